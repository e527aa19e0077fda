#pragma once

#include "TextSink.h"

#include <QByteArray>

class QIODevice;

namespace lexivo
{

// Streams a command's result to a device as UTF-8 with LF line ends: every CR LF
// pair becomes LF, and each code point is encoded as one conversion of the whole
// text would encode it (a lone surrogate as Qt does), even where a pair or a CR LF
// is split between two pieces. The bytes go out in chunks, never as one copy.
class Utf8Writer : public TextSink
{
public:
    explicit Utf8Writer(QIODevice &device);
    ~Utf8Writer() override;
    Utf8Writer(const Utf8Writer &) = delete;
    Utf8Writer &operator=(const Utf8Writer &) = delete;

    void append(QStringView piece) override;
    // The break is written as LF straight away.
    void appendLine(QStringView line) override;
    // Writes out what is held back; true when every write succeeded.
    bool finish();

private:
    void encode(char16_t unit);
    const char16_t *encodeSimple(const char16_t *next, const char16_t *end);
    void put(char byte) { buffer_[used_++] = byte; }
    void putLone(char16_t surrogate);
    void putPair(char16_t high, char16_t low);
    void flush();

    QIODevice &device_;
    QByteArray buffer_;
    qsizetype used_ = 0;
    char16_t heldHigh_ = 0; // a high surrogate ending the last piece, waiting for its pair
    bool heldCr_ = false;   // a CR ending the last piece, waiting to see whether LF follows
    bool failed_ = false;
};

} // namespace lexivo
