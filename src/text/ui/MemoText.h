#pragma once

#include <QChar>
#include <QMetaObject>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

class QPlainTextEdit;
class QTextDocument;

namespace lexivo
{

// The editor's text control seen the way the text routines count: the text has
// CR LF line breaks and offsets count each break as two characters, while the
// control itself keeps one separator per line.
//
// A long list is costly to put into the control block by block, so a new text that
// differs from the shown one in a short stretch replaces that stretch alone, and any
// other is built into a document of its own and swapped in. The document shown last
// before stays ready, with its text, so that going back to it (an undo after a
// command) swaps it in again. The text is converted only when the control has changed.
class MemoText
{
public:
    explicit MemoText(QPlainTextEdit &memo);
    ~MemoText();
    MemoText(const MemoText &) = delete;
    MemoText &operator=(const MemoText &) = delete;

    QString text() const;
    // Called after every change of the text, typed, edited or swapped in.
    void setChangeHandler(std::function<void()> changed) { changed_ = std::move(changed); }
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
    struct ShownDocument {
        QString text;
        QTextDocument *document;
    };

    int editorOffset(int documentPosition) const;
    int documentPosition(int editorOffset) const;
    bool editInPlace(const QString &text);
    QTextDocument *takeShown(const QString &text);
    QTextDocument *build(const QString &text) const;
    void show(QTextDocument *document);
    void watch(QTextDocument *document);
    void changed();

    QPlainTextEdit &memo_;
    QMetaObject::Connection changes_;
    std::function<void()> changed_;
    // Counts changes of the control's text, so that a text taken once serves until
    // the next change.
    quint64 version_ = 0;
    mutable quint64 knownVersion_ = 0;
    mutable QString knownText_;
    std::deque<ShownDocument> shown_; // most recently replaced first
};

} // namespace lexivo
