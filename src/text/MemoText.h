#pragma once

#include <QChar>
#include <QString>

#include <optional>

class QPlainTextEdit;

// The editor's text control seen the way the text routines count: the text has
// CR LF line breaks and offsets count each break as two characters, while the
// control itself keeps one separator per line.
class MemoText
{
public:
    explicit MemoText(QPlainTextEdit &memo);

    QString text() const;
    // Replaces the whole text (CR LF, LF or CR breaks); the caret goes to the start.
    void setText(const QString &text);

    int selStart() const;
    int selLength() const;
    void setSelection(int start, int length);
    QString selectedText() const;
    void replaceSelection(const QString &text);

    // What the status bar shows about the caret, in displayed (wrapped) lines.
    struct CaretInfo {
        int size = 0;                   // characters of the whole text, breaks counting two
        int line = 0;                   // displayed line of the caret, from 0
        int lineCount = 0;              // displayed lines
        int column = 0;                 // caret's column in its displayed line, from 0
        int lineLength = 0;             // characters of that displayed line
        std::optional<QChar> character; // the character at the selection start
    };
    CaretInfo caretInfo() const;

private:
    int editorOffset(int documentPosition) const;
    int documentPosition(int editorOffset) const;

    QPlainTextEdit &memo_;
};
