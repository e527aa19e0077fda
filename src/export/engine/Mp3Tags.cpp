/*
 * Builds an ID3 tag in memory with libid3tag and rewrites an MP3 file with that tag ahead of its
 * sound. Prepend reads the whole file, Render turns each `KEY=value` comment into a frame, and tag
 * and sound go out together in one write. The library takes its strings as UCS-4, so the text of a
 * frame passes through ToUcs4 first. A finished frame belongs to the tag it is attached to and is
 * freed with it.
 */
#include "Mp3Tags.h"

#include "WholeFileWrite.h"

#include <QFile>

#include <id3tag.h>

#include <cstdlib>
#include <memory>

namespace lexivo
{

namespace
{

struct TagDeleter {
    void operator()(id3_tag *tag) const { id3_tag_delete(tag); }
};
struct Ucs4Deleter {
    // libid3tag allocates the string with malloc, so it goes back through free, not delete.
    void operator()(id3_ucs4_t *text) const { std::free(text); }
};
using Ucs4 = std::unique_ptr<id3_ucs4_t, Ucs4Deleter>;

Ucs4 ToUcs4(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return Ucs4(id3_utf8_ucs4duplicate(reinterpret_cast<const id3_utf8_t *>(utf8.constData())));
}

// A text frame, its strings in UTF-8, which only ID3v2.4 allows besides UTF-16.
id3_frame *TextFrame(const char *id, const QString &value)
{
    id3_frame *frame = id3_frame_new(id);
    id3_field_settextencoding(id3_frame_field(frame, 0), ID3_FIELD_TEXTENCODING_UTF_8);
    // The library wants an array of plain pointers and copies the strings, so the one released
    // here is still this function's to free.
    id3_ucs4_t *strings[] = {ToUcs4(value).release()};
    id3_field_setstrings(id3_frame_field(frame, 1), 1, strings);
    std::free(strings[0]);
    return frame;
}

// A comment or user text frame: a description, then the text.
id3_frame *DescribedFrame(const char *id, const QString &description, const QString &value)
{
    id3_frame *frame = id3_frame_new(id);
    id3_field_settextencoding(id3_frame_field(frame, 0), ID3_FIELD_TEXTENCODING_UTF_8);
    // Field 0 is the encoding in both frames. In a comment frame the language is 1, the
    // description 2 and the text 3; a user text frame has no language, so there the description is
    // 1 and the text 2.
    int field = 1;
    if (qstrcmp(id, ID3_FRAME_COMMENT) == 0)
        id3_field_setlanguage(id3_frame_field(frame, field++), "und");
    id3_field_setstring(id3_frame_field(frame, field++), ToUcs4(description).get());
    // Each setter accepts its own type of field: the text of a comment frame is a full string,
    // which may hold line breaks, that of a user text frame a plain one.
    if (qstrcmp(id, ID3_FRAME_COMMENT) == 0)
        id3_field_setfullstring(id3_frame_field(frame, field), ToUcs4(value).get());
    else
        id3_field_setstring(id3_frame_field(frame, field), ToUcs4(value).get());
    return frame;
}

// Keys match in upper case only: `title` falls through to the last line and becomes a user text
// frame described as `title`.
id3_frame *FrameOf(const QString &key, const QString &value)
{
    if (key == QStringLiteral("TITLE"))
        return TextFrame(ID3_FRAME_TITLE, value);
    if (key == QStringLiteral("ARTIST"))
        return TextFrame(ID3_FRAME_ARTIST, value);
    if (key == QStringLiteral("LANGUAGE"))
        return TextFrame("TLAN", value);
    // This constant stands for TDRC, the recording time of ID3v2.4, which can hold a full date as
    // well as a year.
    if (key == QStringLiteral("DATE"))
        return TextFrame(ID3_FRAME_YEAR, value);
    if (key == QStringLiteral("COMMENT"))
        return DescribedFrame(ID3_FRAME_COMMENT, QString(), value);
    return DescribedFrame("TXXX", key, value);
}

} // namespace

namespace Mp3Tags
{

QByteArray Render(const QStringList &comments)
{
    const std::unique_ptr<id3_tag, TagDeleter> tag(id3_tag_new());
    // Readers that know only older versions still skip a plain tag by its size.
    id3_tag_options(
        tag.get(),
        ID3_TAG_OPTION_COMPRESSION | ID3_TAG_OPTION_CRC | ID3_TAG_OPTION_UNSYNCHRONISATION, 0);
    id3_tag_setlength(tag.get(), 0);
    // The split is at the first `=`, so a value may contain more of them: `COMMENT=a=b` gives the
    // key `COMMENT` and the value `a=b`.
    for (const QString &comment : comments)
        id3_tag_attachframe(tag.get(), FrameOf(comment.section(QLatin1Char('='), 0, 0),
                                               comment.section(QLatin1Char('='), 1)));
    // Without a buffer the call only returns the size; the second call fills the array made to
    // that size.
    QByteArray bytes(qsizetype(id3_tag_render(tag.get(), nullptr)), Qt::Uninitialized);
    id3_tag_render(tag.get(), reinterpret_cast<id3_byte_t *>(bytes.data()));
    return bytes;
}

bool Prepend(const QString &path, const QStringList &comments, QString *error)
{
    QFile file(path);
    QByteArray sound;
    if (file.open(QIODevice::ReadOnly))
        sound = file.readAll();
    // One check covers both a failed open and a failed read, as either leaves its code in error().
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("не удалось прочитать \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    file.close();
    QString reason;
    if (WriteWholeFile(path, Render(comments) + sound, &reason))
        return true;
    *error = QStringLiteral("не удалось записать \"%1\": %2").arg(path, reason);
    return false;
}

} // namespace Mp3Tags

} // namespace lexivo
