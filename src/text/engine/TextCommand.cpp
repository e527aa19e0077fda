/*
 * Runs one command over a whole text and writes the result to a TextSink. Sentences, words and
 * syllables are visited one at a time and each becomes a line; case changes produce one string,
 * appended whole; every other command cuts the text into line views, then reorders, drops or
 * rewrites them on the way out. ApplyTextCommand collects that output in a string, except for case
 * changes, which it returns directly. Names and enum values are matched by position.
 */
#include "TextCommand.h"

#include "LineBreaks.h"
#include "LineOperations.h"
#include "TextSink.h"
#include "TextSplitting.h"

#include <algorithm>

namespace lexivo
{

namespace
{

void WriteItems(void (*visit)(QStringView, const ItemVisitor &), QStringView text, TextSink &sink)
{
    visit(text, [&sink](QStringView item) { sink.appendLine(item); });
}

template <typename Transform>
void WriteEachLine(const LineViewList &lines, TextSink &sink, Transform transform)
{
    for (const QStringView line : lines)
        sink.appendLine(transform(line));
}

void WriteAll(const LineViewList &lines, TextSink &sink)
{
    WriteEachLine(lines, sink, [](QStringView line) { return line; });
}

// One buffer serves all lines; CollapseBlanksInto empties it before each use, so nothing carries
// over.
void WriteCollapsed(const LineViewList &lines, TextSink &sink)
{
    QString collapsed;
    for (const QStringView line : lines) {
        CollapseBlanksInto(line, collapsed);
        sink.appendLine(collapsed);
    }
}

// Emptiness is tested before trimming, so a line holding only blanks passes and comes out as an
// empty line.
void WriteNonEmpty(const LineViewList &lines, TextSink &sink)
{
    for (const QStringView line : lines) {
        if (!line.isEmpty())
            sink.appendLine(TrimmedEnd(line));
    }
}

bool IsCaseChange(TextCommand command)
{
    return command == TextCommand::Upper || command == TextCommand::Lower ||
           command == TextCommand::Title || command == TextCommand::Invert;
}

// The case commands work on the text in place when it is not shared.
QString ChangeCase(TextCommand command, QString text)
{
    switch (command) {
    case TextCommand::Upper:
        return UpperCaseText(std::move(text));
    case TextCommand::Lower:
        return LowerCaseText(std::move(text));
    case TextCommand::Title:
        return CapitalizeWords(std::move(text));
    // Only Invert gets here, because both callers check IsCaseChange first.
    default:
        return InvertCase(std::move(text));
    }
}

void WriteLineCommand(TextCommand command, QStringView text, TextSink &sink)
{
    // The views point into the caller's text, which must stay alive and unchanged until the last
    // line is written. Sorting and reversing move views, not characters.
    LineViewList lines = LineViews(text);
    switch (command) {
    case TextCommand::Sort:
        SortLineViews(lines);
        return WriteAll(lines, sink);
    case TextCommand::SortLength:
        SortLineViewsByLength(lines);
        return WriteAll(lines, sink);
    case TextCommand::Reverse:
        std::reverse(lines.begin(), lines.end());
        return WriteAll(lines, sink);
    case TextCommand::Group:
        return WriteGroups(lines, sink);
    case TextCommand::Ungroup:
        return WriteEachLine(lines, sink, StatisticsCut);
    case TextCommand::Dedupe:
        return WriteWithoutRepeats(lines, sink);
    case TextCommand::TrimStart:
        return WriteEachLine(lines, sink, TrimmedStart);
    case TextCommand::TrimEnd:
        return WriteEachLine(lines, sink, TrimmedEnd);
    case TextCommand::Trim:
        return WriteEachLine(lines, sink,
                             [](QStringView line) { return TrimmedStart(TrimmedEnd(line)); });
    case TextCommand::Collapse:
        return WriteCollapsed(lines, sink);
    case TextCommand::DropEmpty:
        return WriteNonEmpty(lines, sink);
    default:
        return;
    }
}

} // namespace

QString ApplyTextCommand(TextCommand command, const QString &text)
{
    if (IsCaseChange(command))
        return ChangeCase(command, text);
    // The two extra units are for a last line without a break, which gains CR LF: sorting "b\r\na"
    // (4 units) gives "a\r\nb\r\n" (6).
    StringSink sink(text.size() + 2);
    WriteTextCommand(command, text, sink);
    return sink.take();
}

void WriteTextCommand(TextCommand command, QString text, TextSink &sink)
{
    switch (command) {
    case TextCommand::Sentences:
        // The joined text is a temporary that lives until WriteItems returns, so the views handed
        // to the sink stay valid.
        return WriteItems(VisitSentences, JoinWrappedLines(text), sink);
    case TextCommand::Words:
        return WriteItems(VisitWords, JoinWrappedLines(text), sink);
    case TextCommand::Syllables:
        return WriteItems(VisitSyllables, text, sink);
    default:
        break;
    }
    // Case changes must leave before WriteLineCommand, which writes nothing for them. Moving the
    // text lets an unshared string be changed in place.
    if (IsCaseChange(command))
        return sink.append(ChangeCase(command, std::move(text)));
    WriteLineCommand(command, text, sink);
}

QStringList TextCommandNames()
{
    return {
        QStringLiteral("sentences"), QStringLiteral("words"),      QStringLiteral("syllables"),
        QStringLiteral("upper"),     QStringLiteral("lower"),      QStringLiteral("title"),
        QStringLiteral("invert"),    QStringLiteral("sort"),       QStringLiteral("sort-length"),
        QStringLiteral("reverse"),   QStringLiteral("group"),      QStringLiteral("ungroup"),
        QStringLiteral("dedupe"),    QStringLiteral("trim-start"), QStringLiteral("trim-end"),
        QStringLiteral("trim"),      QStringLiteral("collapse"),   QStringLiteral("drop-empty")};
}

// The index of the name is cast straight to the enum, so both orders must match: "sort" is at
// index 7, as is Sort. An unknown name gives nullopt.
std::optional<TextCommand> TextCommandNamed(const QString &name)
{
    const qsizetype index = TextCommandNames().indexOf(name);
    if (index < 0)
        return std::nullopt;
    return static_cast<TextCommand>(index);
}

} // namespace lexivo
