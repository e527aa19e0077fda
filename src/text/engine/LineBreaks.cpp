/*
 * Finds line breaks in UTF-16 text, either to rewrite them as CR LF or to cut the text into lines.
 * Both public functions walk the text twice with NextBreak and BreakLength, first to count and
 * then to build, so that storage is reserved once.
 */
#include "LineBreaks.h"

namespace lexivo
{

namespace
{

const char16_t Cr = u'\r';
const char16_t Lf = u'\n';

// Index of the next CR or LF at or after `from`, or the text's size.
qsizetype NextBreak(QStringView text, qsizetype from)
{
    const char16_t *data = text.utf16();
    const qsizetype size = text.size();
    while (from < size && data[from] != Cr && data[from] != Lf)
        ++from;
    return from;
}

// 2 for a CR LF pair at `at`, else 1.
qsizetype BreakLength(QStringView text, qsizetype at)
{
    return text[at] == Cr && at + 1 < text.size() && text[at + 1] == Lf ? 2 : 1;
}

} // namespace

QString WithCrLfBreaks(QStringView text)
{
    // Only a lone CR or LF grows, by one unit: "a", LF, "b", CR LF, "c" has 6 units and one lone
    // break, so 7 are reserved.
    qsizetype lone = 0;
    for (qsizetype at = NextBreak(text, 0); at < text.size(); at = NextBreak(text, at)) {
        const qsizetype length = BreakLength(text, at);
        lone += length == 1 ? 1 : 0;
        at += length;
    }
    QString result;
    result.reserve(text.size() + lone);
    qsizetype start = 0;
    for (qsizetype at = NextBreak(text, 0); at < text.size(); at = NextBreak(text, start)) {
        result.append(text.mid(start, at - start));
        result.append(u"\r\n");
        start = at + BreakLength(text, at);
    }
    result.append(text.mid(start));
    return result;
}

std::vector<QStringView> LineViews(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype at = NextBreak(text, 0); at < text.size(); at = NextBreak(text, at)) {
        at += BreakLength(text, at);
        ++count;
    }
    std::vector<QStringView> lines;
    // One line per break and perhaps a last one without a break: "a", LF, LF, "b", LF gives "a",
    // "" and "b".
    lines.reserve(std::size_t(count + 1));
    qsizetype start = 0;
    for (qsizetype at = NextBreak(text, 0); at < text.size(); at = NextBreak(text, start)) {
        lines.push_back(text.mid(start, at - start));
        start = at + BreakLength(text, at);
    }
    if (start < text.size())
        lines.push_back(text.mid(start));
    return lines;
}

} // namespace lexivo
