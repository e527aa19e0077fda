/*
 * Turns dataset entries into the text of the chosen manifest, in memory; nothing here touches the
 * disk. Text() picks the builder, while FileName() and SoundFolder() give the layout for the same
 * choice. The LjSpeech and Piper lines have no quoting, so words must pass Unwritable() before
 * they get there; Csv and Anki quote their fields instead. Commons has no manifest, which shows as
 * an empty name and an empty text.
 */
#include "DatasetManifestWriter.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace lexivo
{

namespace
{

bool HoldsLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// A spreadsheet takes a cell that starts with one of these for a formula, which
// a word must never become: such a cell gets an apostrophe in front, as the
// spreadsheet programs advise.
bool StartsLikeFormula(const QString &text)
{
    // The empty test must come first: front() may not be called on an empty string.
    return !text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front());
}

QString CsvField(const QString &cell)
{
    // The apostrophe goes in before quoting is judged, so both can apply: =1,2 becomes '=1,2 and
    // then "'=1,2", whereas -a only becomes '-a.
    const QString text = StartsLikeFormula(cell) ? QLatin1Char('\'') + cell : cell;
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !HoldsLineBreak(text))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is added, otherwise the outer pair would be
    // doubled too: a "b" becomes "a ""b""".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Anki reads the file with CSV quoting and takes lines starting with '#' for
// comments, so such fields are quoted too.
QString AnkiField(const QString &text)
{
    // A word arrives here after AnkiFront(), which leaves tabs, quotes, line breaks and '#' as
    // they are, so they still have to be handled: #1 becomes "#1" in quotes.
    if (!text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('"')) &&
        !HoldsLineBreak(text) && !text.startsWith(QLatin1Char('#')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

namespace DatasetManifestWriter
{

QString FileName(DatasetManifest manifest)
{
    // No default branch, so a compiler that checks switches over enums can point here when a
    // manifest is added.
    switch (manifest) {
    case DatasetManifest::LjSpeech:
    case DatasetManifest::Csv:
    case DatasetManifest::Piper:
        return QStringLiteral("metadata.csv");
    case DatasetManifest::Anki:
        return QStringLiteral("anki.txt");
    case DatasetManifest::Commons:
        break;
    }
    return QString();
}

QString SoundFolder(DatasetManifest manifest)
{
    return manifest == DatasetManifest::LjSpeech || manifest == DatasetManifest::Piper
               ? QStringLiteral("wavs")
               : QString();
}

QString Unwritable(DatasetManifest manifest, const QString &word)
{
    // The bar separates the columns and cannot be escaped: the word a|b would make the LjSpeech
    // line id|a|b|a|b, five columns instead of three.
    if ((manifest == DatasetManifest::LjSpeech || manifest == DatasetManifest::Piper) &&
        (word.contains(QLatin1Char('|')) || HoldsLineBreak(word)))
        return QStringLiteral("в строке metadata.csv слово не может содержать \"|\" или "
                              "перевод строки");
    return QString();
}

QString Seconds(double seconds)
{
    // QString::number ignores the user's locale, so 1.5 is "1.500000" everywhere; a decimal comma
    // would split the CSV column in two.
    return QString::number(seconds, 'f', 6);
}

QByteArray LjSpeech(const QList<DatasetEntry> &entries)
{
    QString text;
    for (const DatasetEntry &entry : entries) {
        // Only the folder and the last extension are dropped: "wavs/dom.v2.wav" gives "dom.v2".
        const QString id = QFileInfo(entry.file).completeBaseName();
        // LJ Speech has one column for the transcription as written and one for its normalised
        // form; the word fills both unchanged.
        text +=
            id + QLatin1Char('|') + entry.word + QLatin1Char('|') + entry.word + QLatin1Char('\n');
    }
    return text.toUtf8();
}

QByteArray Csv(const QList<DatasetEntry> &entries)
{
    QString text = QStringLiteral("file,word,duration,sample_rate,channels,verdict,speaker,"
                                  "language,gender,age,region,licence\r\n");
    // The values must keep the order of the twelve header names above. The numbers skip
    // CsvField(), which would put an apostrophe before a leading minus.
    for (const DatasetEntry &entry : entries)
        text += QStringList{CsvField(entry.file),
                            CsvField(entry.word),
                            Seconds(entry.seconds),
                            QString::number(entry.rate),
                            QString::number(entry.channels),
                            CsvField(entry.verdict),
                            CsvField(entry.speaker),
                            CsvField(entry.profile.language),
                            CsvField(entry.profile.gender),
                            CsvField(entry.profile.age),
                            CsvField(entry.profile.region),
                            CsvField(entry.profile.licence)}
                    .join(QLatin1Char(',')) +
                QStringLiteral("\r\n");
    return text.toUtf8();
}

QByteArray Piper(const QList<DatasetEntry> &entries)
{
    // The speakers are counted over the whole list before the first line is written, so that every
    // line has the same number of columns: two for one speaker, three as soon as a second id
    // appears.
    QSet<QString> speakers;
    for (const DatasetEntry &entry : entries)
        speakers.insert(entry.speaker);
    QString text;
    for (const DatasetEntry &entry : entries) {
        QStringList fields{QFileInfo(entry.file).completeBaseName()};
        if (speakers.size() > 1)
            fields << entry.speaker;
        fields << entry.word;
        text += fields.join(QLatin1Char('|')) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

QByteArray SpeakersJson(const QList<DatasetEntry> &entries)
{
    QJsonObject names;
    // Inserting an existing key replaces its value, so a speaker with many takes appears once,
    // under the name from the last of them.
    for (const DatasetEntry &entry : entries)
        names.insert(entry.speaker,
                     entry.profile.name.isEmpty() ? entry.speaker : entry.profile.name);
    return QJsonDocument(names).toJson();
}

// The front of a card is HTML, so that a word holding "[sound:x]" shows it as
// text: Anki looks for its sound tags in the field's HTML, where "&#91;" is no
// bracket, and a browser shows it as one.
QString AnkiFront(const QString &word)
{
    QString html;
    // One pass over the original characters, so the '&' of an entity just written is not escaped
    // again: <b> becomes &lt;b&gt;. The closing bracket can stay, as without its opening one it
    // makes no tag.
    for (const QChar c : word) {
        if (c == QLatin1Char('&'))
            html += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            html += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            html += QStringLiteral("&gt;");
        else if (c == QLatin1Char('['))
            html += QStringLiteral("&#91;");
        else
            html += c;
    }
    return html;
}

QByteArray Anki(const QList<DatasetEntry> &entries)
{
    QString text = QStringLiteral("#separator:tab\n#html:true\n");
    // The sound field bypasses AnkiFront(), since its bracket must stay a real one for Anki to
    // play the file. The word [a] thus gives &#91;a], a tab and then a tag such as
    // [sound:lexivo_a.mp3].
    for (const DatasetEntry &entry : entries)
        text += AnkiField(AnkiFront(entry.word)) + QLatin1Char('\t') +
                AnkiField(QStringLiteral("[sound:%1]").arg(entry.file)) + QLatin1Char('\n');
    return text.toUtf8();
}

QByteArray Text(DatasetManifest manifest, const QList<DatasetEntry> &entries)
{
    switch (manifest) {
    case DatasetManifest::LjSpeech:
        return LjSpeech(entries);
    case DatasetManifest::Csv:
        return Csv(entries);
    case DatasetManifest::Anki:
        return Anki(entries);
    case DatasetManifest::Piper:
        return Piper(entries);
    case DatasetManifest::Commons:
        break;
    }
    return QByteArray();
}

} // namespace DatasetManifestWriter

} // namespace lexivo
