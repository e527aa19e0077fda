/*
 * Holds the rules that tie a dataset's settings together: names for manifests and formats, the
 * default format and rate of each manifest, and the check of a whole set of choices. problem()
 * reports the first conflict it meets, or an empty text when there is none. output() then turns
 * the same fields into the format for the conversion, without checking them again.
 */
#include "DatasetSettings.h"

#include "AnkiPackage.h"

#include <QFileInfo>

namespace lexivo
{

// The order must match the DatasetManifest enum, because ManifestOf() and NameOf() convert between
// index and value by a cast: "commons" is at 3, as Commons is. A new manifest needs its place in
// both.
const QStringList &DatasetSettings::ManifestNames()
{
    static const QStringList names = {QStringLiteral("ljspeech"), QStringLiteral("csv"),
                                      QStringLiteral("anki"), QStringLiteral("commons"),
                                      QStringLiteral("piper")};
    return names;
}

const QStringList &DatasetSettings::FormatNames()
{
    static const QStringList names = {QStringLiteral("wav"), QStringLiteral("ogg"),
                                      QStringLiteral("mp3")};
    return names;
}

DatasetManifest DatasetSettings::ManifestOf(const QString &name)
{
    // An unknown name has the index -1, which is raised to 0 and so read as LjSpeech; no error is
    // reported.
    return DatasetManifest(std::max(0, int(ManifestNames().indexOf(name))));
}

QString DatasetSettings::NameOf(DatasetManifest manifest)
{
    return ManifestNames().at(int(manifest));
}

FileType DatasetSettings::DefaultFormat(DatasetManifest manifest, const QString &pattern)
{
    switch (manifest) {
    case DatasetManifest::Anki:
        return FileType::Mp3;
    case DatasetManifest::Commons:
        // The extension in the pattern decides, so the default "{lang}-{word}.ogg" gives Ogg; a
        // pattern with no known type gives Ogg too.
        return OutputFormat::TypeOfPath(pattern).value_or(FileType::Ogg);
    case DatasetManifest::LjSpeech:
    case DatasetManifest::Csv:
    case DatasetManifest::Piper:
        break;
    }
    return FileType::Wav;
}

int DatasetSettings::DefaultRate(DatasetManifest manifest)
{
    // Speech models trained on LJ Speech expect its 22050 Hz.
    return manifest == DatasetManifest::LjSpeech || manifest == DatasetManifest::Piper ? 22050
                                                                                       : 44100;
}

QString DatasetSettings::problem() const
{
    if ((manifest == DatasetManifest::LjSpeech || manifest == DatasetManifest::Piper) &&
        format != FileType::Wav)
        return QStringLiteral("набор %1 хранит записи только в формате wav").arg(NameOf(manifest));
    // Both limits are themselves allowed.
    if (rate < LowestRate || rate > HighestRate)
        return QStringLiteral("частота должна быть от %1 до %2 Гц")
            .arg(LowestRate)
            .arg(HighestRate);
    if (channels < 1 || channels > 2)
        return QStringLiteral("каналов может быть 1 или 2");
    if (ankiPackage && manifest != DatasetManifest::Anki)
        return QStringLiteral("пакет .apkg пишется только с манифестом anki");
    // Nothing is left to check after the deck name: the rules below concern Commons, and a package
    // with any manifest but Anki was turned away above.
    if (ankiPackage)
        return AnkiPackage::DeckNameProblem(deckName());
    if (manifest != DatasetManifest::Commons)
        return QString();
    if (!pattern.contains(QStringLiteral("{word}")))
        return QStringLiteral("в шаблоне имени нужно место для слова: {word}");
    const std::optional<FileType> patternFormat = OutputFormat::TypeOfPath(pattern);
    // A pattern without a known extension passes, since DatasetNaming::fileName() adds the
    // extension itself. Only a contradiction is refused, such as "{word}.ogg" with mp3.
    if (patternFormat && *patternFormat != format)
        return QStringLiteral("расширение шаблона \"%1\" не совпадает с форматом %2")
            .arg(pattern, OutputFormat::NameOf(format));
    if (language.isEmpty())
        return QStringLiteral("код языка не может быть пустым");
    return QString();
}

OutputFormat DatasetSettings::output() const
{
    // The sample size is passed on for wav only; for the other formats it is left empty, whatever
    // is set in bits.
    const QString sampleBits = format == FileType::Wav ? bits : QString();
    return OutputFormat{format, AudioFormat{sampleBits, channels, QString::number(rate)}, codec};
}

QString DatasetSettings::deckName() const
{
    // With no deck set, takes in "/home/words" give the deck "words". problem() checks the name
    // returned here, so the fallback has to pass the same test as a typed one.
    return deck.isEmpty() ? QFileInfo(takesFolder).fileName() : deck;
}

} // namespace lexivo
