#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace lexivo
{

// The six encodings that word list files are read and written in, in the order
// the open and save dialogs offer them.
enum class TextEncoding { Ansi, Ascii, Utf16LE, Utf16BE, Utf8, Utf7 };

namespace TextEncodings
{

// Dialog captions, in the order of the enum; each says what it is ("ANSI
// (Windows-1251)", the code page following the locale).
QStringList Captions(const QLocale &locale = QLocale());
QString Caption(TextEncoding encoding, const QLocale &locale = QLocale());

// The encoding that bytes most likely are in: the one its byte-order mark
// names, else UTF-8 when they are valid UTF-8, else what ICU's charset
// detector finds among the six (ANSI for any single-byte code page).
TextEncoding Detect(const QByteArray &bytes);

// The legacy Windows code page of the locale's language ("windows-1251" for
// languages written in Cyrillic, "windows-1252" for Western European ones, ...);
// windows-1251 when the locale names no language (C or POSIX).
QString AnsiCodePage(const QLocale &locale);

// The ICU converter name of an encoding; "ANSI" follows the given locale.
QString ConverterName(TextEncoding encoding, const QLocale &locale = QLocale());

// Decodes bytes, skipping a leading byte-order mark of the encoding. Nothing,
// with the reason in `error`, when the converter cannot be opened or fails.
std::optional<QString> Decode(const QByteArray &bytes, TextEncoding encoding,
                              QString *error = nullptr, const QLocale &locale = QLocale());

// Encodes text. Characters the encoding cannot hold are listed in `unmappable`
// (each once, in order of appearance) and written as the converter's substitute.
// Nothing, with the reason in `error`, when the converter cannot be opened or fails.
std::optional<QByteArray> Encode(const QString &text, TextEncoding encoding,
                                 QString *error = nullptr, const QLocale &locale = QLocale(),
                                 QString *unmappable = nullptr);

// Byte-order mark that a file in this encoding starts with when written with one.
QByteArray ByteOrderMark(TextEncoding encoding);

// Splits text into lines: CR LF, a lone LF and a lone CR each end a line; a last
// line without a break counts; a break at the very end adds no empty line.
QStringList SplitLines(const QString &text);

} // namespace TextEncodings

} // namespace lexivo
