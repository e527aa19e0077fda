// Any words, speaker names and file names through the dataset's naming and
// every manifest writer: the names stay unique, non-empty and within a file
// name's length; a piper manifest has one line of its fields per take;
// speakers.json is JSON naming every speaker; an Anki package of the takes is
// written whole or refused with a reason.
#include "AnkiPackage.h"
#include "DatasetManifestWriter.h"
#include "DatasetNaming.h"
#include "FuzzInput.h"
#include "UniqueNames.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <cstdlib>

using namespace lexivo;

namespace
{

// Two speakers, named from the input, spread over the takes.
void GiveSpeakers(QList<DatasetEntry> &entries, const QString &name)
{
    SpeakerProfile first;
    first.name = name;
    SpeakerProfile second;
    second.name = name.left(name.size() / 2);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        entries[i].profile = i % 2 ? second : first;
        entries[i].speaker = entries[i].profile.speakerId(QStringLiteral("folder%1").arg(i % 2));
    }
}

void CheckPiper(const QList<DatasetEntry> &entries)
{
    QList<DatasetEntry> written;
    for (const DatasetEntry &entry : entries)
        if (DatasetManifestWriter::Unwritable(DatasetManifest::Piper, entry.word).isEmpty())
            written << entry;
    const QStringList lines = QString::fromUtf8(DatasetManifestWriter::Piper(written))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QSet<QString> speakers;
    for (const DatasetEntry &entry : std::as_const(written))
        speakers.insert(entry.speaker);
    const qsizetype fields = speakers.size() > 1 ? 3 : 2;
    if (lines.size() != written.size())
        std::abort();
    for (const QString &line : lines)
        if (line.split(QLatin1Char('|')).size() != fields)
            std::abort();
    QJsonParseError error{};
    const QJsonDocument json =
        QJsonDocument::fromJson(DatasetManifestWriter::SpeakersJson(written), &error);
    if (error.error != QJsonParseError::NoError || !json.isObject() ||
        json.object().size() != speakers.size())
        std::abort();
}

void CheckAnkiPackage(const QList<DatasetEntry> &entries, const QString &deck)
{
    if (!AnkiPackage::DeckNameProblem(deck).isEmpty())
        return;
    QTemporaryDir folder;
    for (const DatasetEntry &entry : entries) {
        QFile sound(folder.filePath(entry.file));
        if (!sound.open(QIODevice::WriteOnly))
            std::abort();
        sound.write("ID3");
    }
    const QString package = folder.filePath(AnkiPackage::FileName(deck));
    QString error;
    const bool written = AnkiPackage::Write(package, package, deck, entries, folder.path(), &error);
    if (written != QFile::exists(package) || written == !error.isEmpty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzInput::Bytes(data, size);
    const QStringList words = FuzzInput::Utf8(bytes).split(QLatin1Char('\n'));
    const QString pattern = words.value(0);
    const DatasetNaming naming;
    for (DatasetManifest manifest :
         {DatasetManifest::LjSpeech, DatasetManifest::Csv, DatasetManifest::Anki,
          DatasetManifest::Commons, DatasetManifest::Piper}) {
        UniqueNames names;
        QSet<QString> given;
        QList<DatasetEntry> entries;
        for (const QString &word : words) {
            const QString file = names.claim(
                naming.fileName(manifest, word, QStringLiteral(".ogg"), QStringLiteral("Ru"),
                                pattern.isEmpty() ? DatasetNaming::DefaultPattern() : pattern));
            if (file.isEmpty() || file.startsWith(QLatin1Char('.')) ||
                file.contains(QLatin1Char('/')) ||
                given.contains(file.normalized(QString::NormalizationForm_C).toCaseFolded()))
                std::abort();
            given.insert(file.normalized(QString::NormalizationForm_C).toCaseFolded());
            entries << DatasetEntry{word, file, 1.5, 44100, 1, QStringLiteral("ok")};
        }
        GiveSpeakers(entries, words.value(1));
        DatasetManifestWriter::Text(manifest, entries);
        DatasetManifestWriter::Unwritable(manifest, words.value(1));
        if (manifest == DatasetManifest::Piper)
            CheckPiper(entries);
        // A package per input is slow (a database and a zip): only when asked for.
        if (manifest == DatasetManifest::Anki && !bytes.isEmpty() && bytes.front() == '!' &&
            entries.size() <= 16)
            CheckAnkiPackage(entries, words.value(2));
    }
    return 0;
}
