/*
 * Turns UTF-16 pieces into UTF-8 in a fixed buffer that goes to the device whenever it fills.
 * append() takes plain runs through encodeSimple() and the rest through encode(), which may hold
 * back one high surrogate or one CR until the next unit decides its bytes. The output is complete
 * only after finish(), which the destructor also calls.
 */
#include "Utf8Writer.h"

#include <QChar>
#include <QIODevice>

#include <algorithm>
#include <utility>

namespace lexivo
{

namespace
{

const qsizetype ChunkSize = 64 * 1024;
// The most bytes one unit can add: a held CR and a four-byte pair.
const qsizetype UnitRoom = 8;

} // namespace

Utf8Writer::Utf8Writer(QIODevice &device) : device_(device), buffer_(ChunkSize + UnitRoom, '\0') {}

Utf8Writer::~Utf8Writer()
{
    // A failure met here is lost, so a caller who needs the result calls finish() first; this call
    // then finds nothing left to write.
    finish();
}

void Utf8Writer::append(QStringView piece)
{
    const char16_t *next = piece.utf16();
    const char16_t *const end = next + piece.size();
    while (next != end) {
        if (used_ >= ChunkSize)
            flush();
        // A held unit has to meet the next one in encode(), so the fast path waits until nothing
        // is held.
        if (heldHigh_ == 0 && !heldCr_)
            next = encodeSimple(next, end);
        if (next != end)
            encode(*next++);
    }
}

void Utf8Writer::appendLine(QStringView line)
{
    append(line);
    if (used_ >= ChunkSize)
        flush();
    // What the line left held back is followed by CR, not by LF.
    if (heldHigh_ != 0)
        putLone(std::exchange(heldHigh_, 0));
    if (std::exchange(heldCr_, false))
        put('\r');
    put('\n');
}

// Encodes units below U+0800 other than CR, as many as fit, in a tight loop; the
// rest goes through encode().
const char16_t *Utf8Writer::encodeSimple(const char16_t *next, const char16_t *end)
{
    // A unit takes at most two bytes here, so half the free bytes can be filled unchecked. With
    // one byte free the count is 0 and encode() goes on into the spare room.
    const char16_t *const stop = next + std::min<qsizetype>(end - next, (ChunkSize - used_) / 2);
    char *out = buffer_.data() + used_;
    while (next != stop) {
        const char16_t unit = *next;
        if (unit < 0x80 && unit != u'\r') {
            *out++ = char(unit);
        } else if (unit >= 0x80 && unit < 0x800) {
            *out++ = char(0xC0 | (unit >> 6));
            *out++ = char(0x80 | (unit & 0x3F));
        } else {
            break;
        }
        ++next;
    }
    used_ = out - buffer_.data();
    return next;
}

void Utf8Writer::encode(char16_t unit)
{
    if (heldHigh_ != 0) {
        const char16_t high = std::exchange(heldHigh_, 0);
        if (QChar::isLowSurrogate(unit))
            return putPair(high, unit);
        putLone(high);
    }
    // CR LF loses its CR here and the LF is written below. In CR CR LF the second CR releases the
    // first, which gives CR LF.
    if (heldCr_) {
        heldCr_ = false;
        if (unit != u'\n')
            put('\r');
    }
    if (unit < 0x80) {
        if (unit == u'\r')
            heldCr_ = true;
        else
            put(char(unit));
    } else if (unit < 0x800) {
        put(char(0xC0 | (unit >> 6)));
        put(char(0x80 | (unit & 0x3F)));
    } else if (QChar::isHighSurrogate(unit)) {
        heldHigh_ = unit;
    } else if (QChar::isLowSurrogate(unit)) {
        putLone(unit);
    } else {
        put(char(0xE0 | (unit >> 12)));
        put(char(0x80 | ((unit >> 6) & 0x3F)));
        put(char(0x80 | (unit & 0x3F)));
    }
}

void Utf8Writer::putLone(char16_t surrogate)
{
    for (const char byte : QStringView(&surrogate, 1).toUtf8())
        put(byte);
}

void Utf8Writer::putPair(char16_t high, char16_t low)
{
    // The pair D83D DE00 gives U+1F600, written as F0 9F 98 80.
    const char32_t code = QChar::surrogateToUcs4(high, low);
    put(char(0xF0 | (code >> 18)));
    put(char(0x80 | ((code >> 12) & 0x3F)));
    put(char(0x80 | ((code >> 6) & 0x3F)));
    put(char(0x80 | (code & 0x3F)));
}

bool Utf8Writer::finish()
{
    if (heldHigh_ != 0)
        putLone(std::exchange(heldHigh_, 0));
    if (heldCr_)
        put('\r');
    heldCr_ = false;
    flush();
    return !failed_;
}

void Utf8Writer::flush()
{
    if (used_ > 0 && device_.write(buffer_.constData(), used_) != used_)
        failed_ = true;
    // Emptied after a failed write too, so that put() still has room; failed_ keeps the failure
    // for finish().
    used_ = 0;
}

} // namespace lexivo
