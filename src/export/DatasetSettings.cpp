/*
 * Holds the names, defaults and checks of the dataset options. The name lists serve both ways:
 * they translate between text and enum and decide which formats are accepted. problem() returns
 * the first objection found, or an empty string when the settings can be used.
 */
#include "DatasetSettings.h"

namespace
{

// Returns the listed lower-case name whatever the case in the pattern: "{word}.OGG" gives "ogg". A
// pattern without a known extension gives an empty string.
QString PatternFormat(const QString &pattern)
{
    for (const QString &format : DatasetSettings::FormatNames())
        if (pattern.endsWith(QLatin1Char('.') + format, Qt::CaseInsensitive))
            return format;
    return QString();
}

} // namespace

const QStringList &DatasetSettings::ManifestNames()
{
    // ManifestOf() and NameOf() convert by position, so this order must match the values of
    // DatasetManifest.
    static const QStringList names = {QStringLiteral("ljspeech"), QStringLiteral("csv"),
                                      QStringLiteral("anki"), QStringLiteral("commons")};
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
    // An unknown name has index -1, which is raised to 0 and so becomes the first manifest,
    // "ljspeech".
    return DatasetManifest(std::max(0, int(ManifestNames().indexOf(name))));
}

QString DatasetSettings::NameOf(DatasetManifest manifest)
{
    return ManifestNames().at(int(manifest));
}

QString DatasetSettings::DefaultFormat(DatasetManifest manifest, const QString &pattern)
{
    switch (manifest) {
    case DatasetManifest::Anki:
        return QStringLiteral("mp3");
    case DatasetManifest::Commons: {
        // An extension written in the pattern decides: "{word}.wav" gives wav, plain "{word}"
        // gives ogg.
        const QString format = PatternFormat(pattern);
        return format.isEmpty() ? QStringLiteral("ogg") : format;
    }
    case DatasetManifest::LjSpeech:
    case DatasetManifest::Csv:
        break;
    }
    return QStringLiteral("wav");
}

int DatasetSettings::DefaultRate(DatasetManifest manifest)
{
    // Speech models trained on LJ Speech expect its 22050 Hz.
    return manifest == DatasetManifest::LjSpeech ? 22050 : 44100;
}

QString DatasetSettings::problem() const
{
    if (!FormatNames().contains(format))
        return QStringLiteral("формат должен быть wav, ogg или mp3");
    if (manifest == DatasetManifest::LjSpeech && format != QStringLiteral("wav"))
        return QStringLiteral("набор ljspeech хранит записи только в формате wav");
    if (rate < LowestRate || rate > HighestRate)
        return QStringLiteral("частота должна быть от %1 до %2 Гц")
            .arg(LowestRate)
            .arg(HighestRate);
    if (channels < 1 || channels > 2)
        return QStringLiteral("каналов может быть 1 или 2");
    // The remaining checks concern the name pattern and the language code, which are required for
    // Commons alone.
    if (manifest != DatasetManifest::Commons)
        return QString();
    if (!pattern.contains(QStringLiteral("{word}")))
        return QStringLiteral("в шаблоне имени нужно место для слова: {word}");
    const QString patternFormat = PatternFormat(pattern);
    // A pattern without a known extension passes. "{word}.mp3" with format ogg is refused, since
    // the name would contradict the contents.
    if (!patternFormat.isEmpty() && patternFormat.compare(format, Qt::CaseInsensitive) != 0)
        return QStringLiteral("расширение шаблона \"%1\" не совпадает с форматом %2")
            .arg(pattern, format);
    if (language.isEmpty())
        return QStringLiteral("код языка не может быть пустым");
    return QString();
}
