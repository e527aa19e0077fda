#include "DatasetNaming.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace lexivo
{

namespace
{

// Long enough for any phrase, short enough that a suffix and an extension
// stay within the 255 bytes that file systems allow.
const int MaxIdLength = 100;
const int MaxPatternNameBytes = 200;

const char *const ToAsciiRules = "Russian-Latin/BGN; Any-Latin; Latin-ASCII";

bool IsIdCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
}

// Separators become one '_'; apostrophes, quotes and other marks vanish, so
// that "д'Артаньян" gives "dArtanyan" rather than "d_Artan_yan".
QString IdFromAscii(const QString &ascii)
{
    QString id;
    bool pendingSeparator = false;
    for (const QChar c : ascii) {
        if (IsIdCharacter(c)) {
            if (pendingSeparator && !id.isEmpty())
                id += QLatin1Char('_');
            pendingSeparator = false;
            id += c;
        } else if (c.isSpace() || c == QLatin1Char('_') || c == QLatin1Char('.') ||
                   c == QLatin1Char('/') || c == QLatin1Char('\\')) {
            pendingSeparator = true;
        }
    }
    // An id starts with a letter or a digit, as a profile's own id must ("- а" gave "_a").
    while (id.startsWith(QLatin1Char('-')) || id.startsWith(QLatin1Char('_')))
        id.remove(0, 1);
    id.truncate(MaxIdLength);
    return id.isEmpty() ? QStringLiteral("word") : id;
}

// Forbidden in file names on common systems or in wiki file titles.
bool IsUnsafeInPatternName(QChar c)
{
    static const QString unsafe = QStringLiteral("/\\:*?\"<>|#[]{}");
    return c.unicode() < 0x20 || c.unicode() == 0x7f || unsafe.contains(c);
}

QString TruncatedToBytes(QString text, int maxBytes)
{
    while (text.toUtf8().size() > maxBytes)
        text.chop(text.size() >= 2 && text.at(text.size() - 1).isLowSurrogate() ? 2 : 1);
    return text;
}

} // namespace

struct DatasetNaming::ToAscii {
    std::unique_ptr<icu::Transliterator> rules;
};

DatasetNaming::DatasetNaming() : m_toAscii(std::make_unique<ToAscii>())
{
    UErrorCode status = U_ZERO_ERROR;
    m_toAscii->rules.reset(icu::Transliterator::createInstance(
        icu::UnicodeString::fromUTF8(ToAsciiRules), UTRANS_FORWARD, status));
    if (U_FAILURE(status))
        m_toAscii->rules.reset();
}

DatasetNaming::~DatasetNaming() = default;

QString DatasetNaming::asciiId(const QString &word) const
{
    const QString normal = word.normalized(QString::NormalizationForm_C);
    if (!m_toAscii->rules)
        return IdFromAscii(normal);
    icu::UnicodeString text(reinterpret_cast<const UChar *>(normal.utf16()), int(normal.size()));
    m_toAscii->rules->transliterate(text);
    return IdFromAscii(QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length()));
}

namespace
{

const QString EmptyNameId = QStringLiteral("_1");

} // namespace

QString DatasetNaming::PatternName(const QString &pattern, const QString &language,
                                   const QString &word)
{
    QString name = pattern;
    name.replace(QStringLiteral("{lang}"), language);
    name.replace(QStringLiteral("{word}"), word.normalized(QString::NormalizationForm_C));
    for (QChar &c : name)
        if (IsUnsafeInPatternName(c))
            c = QLatin1Char('-');
    name = name.trimmed();
    while (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    return TruncatedToBytes(name, MaxPatternNameBytes);
}

QString DatasetNaming::fileName(DatasetManifest manifest, const QString &word,
                                const QString &extension, const QString &language,
                                const QString &pattern) const
{
    switch (manifest) {
    case DatasetManifest::Commons: {
        QString name = PatternName(pattern, language, word);
        if (name.endsWith(extension, Qt::CaseInsensitive))
            name.chop(extension.size());
        // A word of blanks or dashes names no file: a hidden ".ogg" would be
        // skipped by most programs, and its twins would lose their extension.
        if (name.isEmpty())
            name = EmptyNameId;
        return name + extension;
    }
    case DatasetManifest::Anki:
        return AnkiPrefix() + asciiId(word) + extension;
    case DatasetManifest::LjSpeech:
    case DatasetManifest::Csv:
    case DatasetManifest::Piper:
        break;
    }
    return asciiId(word) + extension;
}

} // namespace lexivo
