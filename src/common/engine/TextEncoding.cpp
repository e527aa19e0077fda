/*
 * Guesses the encoding of raw bytes and converts between bytes and QString through ICU converters.
 * An encoding and a locale give a converter name, the name opens a converter, and that converter
 * serves one Decode or Encode call before it is closed; the locale matters only for ANSI.
 * Detection tries the byte-order marks first, then strict UTF-8, then ICU's statistics. No state
 * is kept between calls, and failures come back as an empty optional with an optional message.
 */
#include "TextEncoding.h"

#include <QStringDecoder>

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/ucsdet.h>

#include <memory>
#include <optional>

namespace lexivo
{

namespace
{

// Closes the converter on every way out of Decode and Encode, early returns included.
struct ConverterCloser {
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// The caller owns the converter. A null result means failure, and `error` may itself be null when
// the caller wants no message.
Converter OpenConverter(const QString &name, QString *error)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name.toLatin1().constData(), &status));
    if (U_FAILURE(status) || !converter) {
        if (error)
            *error = QStringLiteral("Не удалось открыть кодировку %1: %2")
                         .arg(name, QString::fromLatin1(u_errorName(status)));
        return nullptr;
    }
    return converter;
}

// T stands only in the return type, so each call has to name it, as in Failure<QString>.
template <typename T> std::optional<T> Failure(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return std::nullopt;
}

// Tells Decode for which encodings a leading U+FEFF is a mark to drop and not text.
bool IsUnicode(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE ||
           encoding == TextEncoding::Utf8 || encoding == TextEncoding::Utf7;
}

// Code pages by ISO 639 language code, as Windows assigns them.
QString CodePageOfLanguage(QLocale::Language language)
{
    // Goes by language alone. Languages written in more than one script have a single page here,
    // so AnsiCodePage deals with their exceptions before it calls this.
    switch (language) {
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Serbian:
    case QLocale::Macedonian:
    case QLocale::Kazakh:
    case QLocale::Kyrgyz:
    case QLocale::Tatar:
    case QLocale::Mongolian:
    case QLocale::Tajik:
    case QLocale::Bashkir:
        return QStringLiteral("windows-1251");
    case QLocale::Polish:
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Hungarian:
    case QLocale::Slovenian:
    case QLocale::Croatian:
    case QLocale::Bosnian:
    case QLocale::Romanian:
    case QLocale::Albanian:
        return QStringLiteral("windows-1250");
    case QLocale::Greek:
        return QStringLiteral("windows-1253");
    case QLocale::Turkish:
    case QLocale::Azerbaijani:
        return QStringLiteral("windows-1254");
    case QLocale::Hebrew:
        return QStringLiteral("windows-1255");
    case QLocale::Arabic:
    case QLocale::Persian:
    case QLocale::Urdu:
        return QStringLiteral("windows-1256");
    case QLocale::Estonian:
    case QLocale::Latvian:
    case QLocale::Lithuanian:
        return QStringLiteral("windows-1257");
    case QLocale::Vietnamese:
        return QStringLiteral("windows-1258");
    case QLocale::Thai:
        return QStringLiteral("windows-874");
    case QLocale::Japanese:
        return QStringLiteral("windows-932");
    case QLocale::Chinese:
        return QStringLiteral("windows-936");
    case QLocale::Korean:
        return QStringLiteral("windows-949");
    default:
        return QStringLiteral("windows-1252");
    }
}

struct DetectorCloser {
    void operator()(UCharsetDetector *detector) const { ucsdet_close(detector); }
};

std::optional<TextEncoding> EncodingOfMark(const QByteArray &bytes)
{
    // UTF-8 before UTF-16 LE would not matter; UTF-7's mark is "+/v" and a fourth character.
    for (const TextEncoding encoding :
         {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE, TextEncoding::Utf7}) {
        // Ansi and Ascii must stay out of this list: their mark is empty, and every byte array
        // starts with an empty one.
        if (bytes.startsWith(TextEncodings::ByteOrderMark(encoding)))
            return encoding;
    }
    return std::nullopt;
}

bool IsValidUtf8(const QByteArray &bytes)
{
    // Stateless makes a character cut off at the end count as an error; otherwise the decoder
    // would hold its bytes back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The call only returns a proxy, and turning it into a QString is what runs the decoder.
    // Without this line hasError() would have nothing to report.
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

// The last resort of Detect. An ICU failure, no match, or a charset other than the three compared
// below all end as Ansi.
TextEncoding DetectedByIcu(const QByteArray &bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, DetectorCloser> detector(ucsdet_open(&status));
    if (U_FAILURE(status))
        return TextEncoding::Ansi;
    // The detector keeps a pointer to the bytes and owns the match, so both are used only while
    // `bytes` and `detector` live. ICU functions do nothing when handed a failed status, which
    // lets one check below cover both calls.
    ucsdet_setText(detector.get(), bytes.constData(), int32_t(bytes.size()), &status);
    const UCharsetMatch *match = ucsdet_detect(detector.get(), &status);
    if (U_FAILURE(status) || !match)
        return TextEncoding::Ansi;
    const QLatin1String name(ucsdet_getName(match, &status));
    // A sample cut inside a character is no valid UTF-8, and still UTF-8.
    if (name == QLatin1String("UTF-8"))
        return TextEncoding::Utf8;
    if (name == QLatin1String("UTF-16LE"))
        return TextEncoding::Utf16LE;
    if (name == QLatin1String("UTF-16BE"))
        return TextEncoding::Utf16BE;
    return TextEncoding::Ansi;
}

} // namespace

namespace TextEncodings
{

// Caption indexes this list by the enum's value, so the order here and in the enum must change
// together.
QStringList Captions(const QLocale &locale)
{
    QString codePage = AnsiCodePage(locale);
    // Makes "windows-1251" into "Windows-1251". AnsiCodePage never returns an empty name, so there
    // is a first character to change.
    codePage[0] = codePage.at(0).toUpper();
    return {QStringLiteral("ANSI (%1)").arg(codePage),
            QStringLiteral("ASCII"),
            QStringLiteral("Unicode (UTF-16 LE)"),
            QStringLiteral("Big Endian Unicode (UTF-16 BE)"),
            QStringLiteral("UTF-8"),
            QStringLiteral("UTF-7")};
}

QString Caption(TextEncoding encoding, const QLocale &locale)
{
    return Captions(locale).at(static_cast<int>(encoding));
}

// The surest sign comes first. Empty input and plain ASCII both pass the UTF-8 test and give Utf8;
// Ascii is never returned.
TextEncoding Detect(const QByteArray &bytes)
{
    if (const auto marked = EncodingOfMark(bytes))
        return *marked;
    // UTF-16 without a mark is valid UTF-8 too, full of zero bytes.
    if (IsValidUtf8(bytes) && !bytes.contains('\0'))
        return TextEncoding::Utf8;
    return DetectedByIcu(bytes);
}

QString AnsiCodePage(const QLocale &locale)
{
    const QLocale::Language language = locale.language();
    if (language == QLocale::C || language == QLocale::AnyLanguage)
        return QStringLiteral("windows-1251");
    // This and the next two cases must come before the table, where the language alone would give
    // another page: Chinese 936 instead of 950, Serbian 1251 instead of 1250, Azerbaijani 1254
    // instead of 1251.
    if (language == QLocale::Chinese &&
        (locale.script() == QLocale::TraditionalHanScript ||
         locale.territory() == QLocale::Taiwan || locale.territory() == QLocale::HongKong))
        return QStringLiteral("windows-950");
    if (language == QLocale::Serbian && locale.script() == QLocale::LatinScript)
        return QStringLiteral("windows-1250");
    if (language == QLocale::Azerbaijani && locale.script() == QLocale::CyrillicScript)
        return QStringLiteral("windows-1251");
    return CodePageOfLanguage(language);
}

QString ConverterName(TextEncoding encoding, const QLocale &locale)
{
    switch (encoding) {
    case TextEncoding::Ansi:
        return AnsiCodePage(locale);
    case TextEncoding::Ascii:
        return QStringLiteral("US-ASCII");
    case TextEncoding::Utf16LE:
        return QStringLiteral("UTF-16LE");
    case TextEncoding::Utf16BE:
        return QStringLiteral("UTF-16BE");
    case TextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextEncoding::Utf7:
        return QStringLiteral("UTF-7");
    }
    // Reached only by a value outside the enum.
    return QStringLiteral("UTF-8");
}

std::optional<QString> Decode(const QByteArray &bytes, TextEncoding encoding, QString *error,
                              const QLocale &locale)
{
    Converter converter = OpenConverter(ConverterName(encoding, locale), error);
    if (!converter)
        return std::nullopt;
    QString text;
    if (!bytes.isEmpty()) {
        // One UTF-16 unit per input byte, plus room for a flush, holds every encoding
        // offered; should a converter need more, it says how much and runs again.
        UErrorCode status = U_ZERO_ERROR;
        // The length is both the buffer size asked for and, after each pass, the size ICU reports.
        int32_t length = int32_t(bytes.size()) + 16;
        for (int attempt = 0; attempt < 2; ++attempt) {
            text.resize(length);
            // An overflow is a failed status too and would make the second pass do nothing, so it
            // is cleared each time. ucnv_toUChars resets the converter itself, so the second pass
            // starts again from the first byte.
            status = U_ZERO_ERROR;
            length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar *>(text.data()),
                                   int32_t(text.size()), bytes.constData(), int32_t(bytes.size()),
                                   &status);
            if (status != U_BUFFER_OVERFLOW_ERROR)
                break;
        }
        // Malformed bytes do not normally lead here: ICU's default callback writes a replacement
        // character for them and goes on.
        if (U_FAILURE(status))
            return Failure<QString>(error, QStringLiteral("Текст не читается в кодировке %1")
                                               .arg(ConverterName(encoding, locale)));
        // For 2000 bytes the buffer has room for at least 2016 units. As UTF-8 Cyrillic they give
        // 1000 units, and 2016 is above 1000 + 125, so the text is squeezed; in a single-byte page
        // they give 2000, the limit is 2250, and a copy is saved.
        text.resize(length);
        // Cyrillic takes two bytes a unit: give back the unused half of the buffer.
        if (text.capacity() > length + length / 8)
            text.squeeze();
    }
    // Only one mark goes; a second U+FEFF stays as text.
    if (IsUnicode(encoding) && text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

std::optional<QByteArray> Encode(const QString &text, TextEncoding encoding, QString *error,
                                 const QLocale &locale, QString *unmappable)
{
    Converter converter = OpenConverter(ConverterName(encoding, locale), error);
    if (!converter)
        return std::nullopt;
    // The probe runs only when the caller wants the list. It borrows the converter that writes the
    // text later, so its error callback has to be put back afterwards.
    if (unmappable) {
        unmappable->clear();
        // Probed a code point at a time: a character beyond the first plane
        // (an emoji) is a pair of units that only together say what it is.
        for (qsizetype i = 0; i < text.size(); ++i) {
            // The bounds test comes before the look at the next unit, since a text can end in a
            // lone high surrogate.
            const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() &&
                              text.at(i + 1).isLowSurrogate();
            const QString point = text.mid(i, pair ? 2 : 1);
            // Together with the loop's own step this passes over both halves of a pair.
            i += pair ? 1 : 0;
            if (unmappable->contains(point))
                continue;
            // A fresh status and a reset keep one failed probe from spoiling the next. With the
            // STOP callback a character that has no mapping gives an error, where the default
            // would quietly substitute it.
            UErrorCode probe = U_ZERO_ERROR;
            ucnv_reset(converter.get());
            ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr,
                                  nullptr, &probe);
            // Must be large enough for one code point in any of the encodings, since an overflow
            // would also count as a failure and list a character that can be written.
            char buffer[16];
            ucnv_fromUChars(converter.get(), buffer, sizeof buffer,
                            reinterpret_cast<const UChar *>(point.utf16()), int32_t(point.size()),
                            &probe);
            if (U_FAILURE(probe))
                unmappable->append(point);
        }
        // Without this the STOP callback would stay, and the first unmappable character would fail
        // the whole conversion below.
        ucnv_reset(converter.get());
        UErrorCode restore = U_ZERO_ERROR;
        ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr, nullptr,
                              nullptr, &restore);
    }
    // Comes after the probe so that `unmappable` is cleared for an empty text too. The result is
    // an empty array, which is success and not the empty optional.
    if (text.isEmpty())
        return QByteArray();
    UErrorCode status = U_ZERO_ERROR;
    // A pass without a buffer, just to learn the size. The overflow status is its expected
    // outcome; other failures are real.
    const int32_t needed =
        ucnv_fromUChars(converter.get(), nullptr, 0,
                        reinterpret_cast<const UChar *>(text.constData()), text.size(), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return Failure<QByteArray>(error, QStringLiteral("Текст не записывается в кодировке %1")
                                              .arg(ConverterName(encoding, locale)));
    QByteArray bytes(needed, '\0');
    status = U_ZERO_ERROR;
    // The array is exactly as long as the output, so ICU has no room for a closing zero and says
    // so with a warning, which is let through below.
    ucnv_fromUChars(converter.get(), bytes.data(), bytes.size(),
                    reinterpret_cast<const UChar *>(text.constData()), text.size(), &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return Failure<QByteArray>(error, QStringLiteral("Текст не записывается в кодировке %1")
                                              .arg(ConverterName(encoding, locale)));
    return bytes;
}

QByteArray ByteOrderMark(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf16LE:
        return QByteArray("\xFF\xFE", 2);
    case TextEncoding::Utf16BE:
        return QByteArray("\xFE\xFF", 2);
    case TextEncoding::Utf8:
        return QByteArray("\xEF\xBB\xBF", 3);
    case TextEncoding::Utf7:
        return QByteArray("+/v8-");
    // Ansi and Ascii have no mark.
    default:
        return QByteArray();
    }
}

// "a\r\nb\n\n" gives "a", "b" and one empty line; an empty text gives no lines at all.
QStringList SplitLines(const QString &text)
{
    QStringList lines;
    int start = 0;
    const int length = text.size();
    for (int i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise end a second, empty line.
        if (c == QLatin1Char('\r') && i + 1 < length && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // After a break at the very end, start equals length and nothing is added.
    if (start < length)
        lines.append(text.mid(start));
    return lines;
}

} // namespace TextEncodings

} // namespace lexivo
