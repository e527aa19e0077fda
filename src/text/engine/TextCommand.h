#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace lexivo
{

// The whole-text commands of the editor's menus, shared by the window and the
// command line so that both run exactly the same code.
enum class TextCommand {
    Sentences,
    Words,
    Syllables,
    Upper,
    Lower,
    Title,
    Invert,
    Sort,
    SortLength,
    Reverse,
    Group,
    Ungroup,
    Dedupe,
    TrimStart,
    TrimEnd,
    Trim,
    Collapse,
    DropEmpty,
};

class TextSink;

// The editor text (CR LF breaks) after the command.
QString ApplyTextCommand(TextCommand command, const QString &text);
// The same, written to `sink` piece by piece; lines are worked on as views into
// `text`, never copied one by one.
void WriteTextCommand(TextCommand command, QString text, TextSink &sink);

// Command-line names ("sentences", "sort-length", ...), in the order of the enum.
QStringList TextCommandNames();
std::optional<TextCommand> TextCommandNamed(const QString &name);

} // namespace lexivo
