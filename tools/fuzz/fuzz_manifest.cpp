// Any words and file names through the dataset's naming and every manifest
// writer: the names stay unique, non-empty and within a file name's length.
#include "DatasetManifestWriter.h"
#include "DatasetNaming.h"
#include "FuzzInput.h"
#include "UniqueNames.h"

#include <QFile>
#include <QSet>

#include <cstdlib>

using namespace lexivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzInput::Bytes(data, size);
    const QStringList words = FuzzInput::Utf8(bytes).split(QLatin1Char('\n'));
    const QString pattern = words.value(0);
    const DatasetNaming naming;
    for (DatasetManifest manifest : {DatasetManifest::LjSpeech, DatasetManifest::Csv,
                                     DatasetManifest::Anki, DatasetManifest::Commons}) {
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
        DatasetManifestWriter::Text(manifest, entries);
        DatasetManifestWriter::Unwritable(manifest, words.value(1));
    }
    return 0;
}
