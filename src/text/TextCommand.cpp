/*
 * Turns a text into a new one according to a TextCommand, keeping no state between calls.
 * ApplyTextCommand sends splitting commands through Split, edits of single lines through EachLine
 * and changes to the list as a whole through AllLines, while the case commands work on the text
 * without taking it apart. TextCommandNamed turns a name into a command by its place in
 * TextCommandNames, so that list and the enumeration must keep the same order.
 */
#include "TextCommand.h"

#include "LineOperations.h"
#include "TextSplitting.h"

#include <algorithm>

namespace
{

using SplitFunction = int (*)(const QString &, QStringList &);

// The splitter fills the list and its int result is ignored; ListText then makes one text of the
// pieces.
QString Split(SplitFunction split, const QString &text)
{
    QStringList list;
    split(text, list);
    return ListText(list);
}

// The transform returns one string for one line, so it cannot drop a line. Removing empty lines
// therefore goes through AllLines.
template <typename Transform> QString EachLine(const QString &text, Transform transform)
{
    QStringList lines = TextLines(text);
    for (QString &line : lines)
        line = transform(line);
    return ListText(lines);
}

template <typename Transform> QString AllLines(const QString &text, Transform transform)
{
    return ListText(transform(TextLines(text)));
}

// SortLines works in place. Taking the list by value gives it a copy to change and gives AllLines
// the returned list it expects.
QStringList Sorted(QStringList lines)
{
    SortLines(lines);
    return lines;
}

QStringList SortedByLength(QStringList lines)
{
    SortLinesByLength(lines);
    return lines;
}

QStringList Reversed(QStringList lines)
{
    std::reverse(lines.begin(), lines.end());
    return lines;
}

} // namespace

QString ApplyTextCommand(TextCommand command, const QString &text)
{
    switch (command) {
    case TextCommand::Sentences:
        return Split(SplitIntoSentences, JoinWrappedLines(text));
    case TextCommand::Words:
        return Split(SplitIntoWords, JoinWrappedLines(text));
    case TextCommand::Syllables:
        return Split(SplitIntoSyllables, text);
    case TextCommand::Upper:
        return UpperCaseText(text);
    case TextCommand::Lower:
        return LowerCaseText(text);
    case TextCommand::Title:
        return CapitalizeWords(text);
    case TextCommand::Invert:
        return InvertCase(text);
    case TextCommand::Sort:
        return AllLines(text, Sorted);
    case TextCommand::SortLength:
        return AllLines(text, SortedByLength);
    case TextCommand::Reverse:
        return AllLines(text, Reversed);
    case TextCommand::Group:
        return AllLines(text, GroupLines);
    case TextCommand::Ungroup:
        return EachLine(text, WithoutStatistics);
    case TextCommand::Dedupe:
        return AllLines(text, WithoutRepeats);
    case TextCommand::TrimStart:
        return EachLine(text, TrimStart);
    case TextCommand::TrimEnd:
        return EachLine(text, TrimEnd);
    case TextCommand::Trim:
        return EachLine(text, TrimBoth);
    case TextCommand::Collapse:
        return EachLine(text, CollapseBlanks);
    case TextCommand::DropEmpty:
        return AllLines(text, WithoutEmptyLines);
    }
    // Reached only by a value outside the enumeration. Without a default label, compilers can warn
    // when a new command has no case.
    return text;
}

// The index of a name is the value of its enumerator: "upper" stands at index 3, so it gives the
// command whose value is 3. A new command needs the same place in both.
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

// The match is exact and case-sensitive, so "Upper" gives nothing.
std::optional<TextCommand> TextCommandNamed(const QString &name)
{
    const qsizetype index = TextCommandNames().indexOf(name);
    if (index < 0)
        return std::nullopt;
    return static_cast<TextCommand>(index);
}
