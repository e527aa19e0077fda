/*
 * Presents a QPlainTextEdit as text whose line breaks are CR LF. The document stores a break as
 * one character while callers count two, so an offset outside exceeds the document position by the
 * number of breaks before it, which is the block number. Selection calls pass through
 * editorOffset() or documentPosition(), and text is converted on its way in and out.
 */
#include "MemoText.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace
{

const QChar Cr(0x000D);

QString ToDocumentText(QString text)
{
    // The pairs go first; replacing single CRs first would turn each CR LF into two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(Cr, QLatin1Char('\n'));
    return text;
}

} // namespace

MemoText::MemoText(QPlainTextEdit &memo) : memo_(memo) {}

QString MemoText::text() const
{
    // The raw text keeps no-break spaces that toPlainText() would turn into blanks.
    QString text = memo_.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return text;
}

void MemoText::setText(const QString &text)
{
    // setPlainText() also clears the editor's undo history, whereas replaceSelection() makes an
    // edit that can be undone.
    memo_.setPlainText(ToDocumentText(text));
}

int MemoText::selStart() const
{
    return editorOffset(memo_.textCursor().selectionStart());
}

int MemoText::selLength() const
{
    const QTextCursor cursor = memo_.textCursor();
    // Both ends are converted before subtracting, so that a break inside the selection counts as
    // two: all of "ab\r\ncd" spans 5 document positions but gives 6.
    return editorOffset(cursor.selectionEnd()) - editorOffset(cursor.selectionStart());
}

void MemoText::setSelection(int start, int length)
{
    QTextCursor cursor(memo_.document());
    // The anchor goes to the start and the caret to the end of the selection.
    cursor.setPosition(documentPosition(start));
    cursor.setPosition(documentPosition(start + length), QTextCursor::KeepAnchor);
    memo_.setTextCursor(cursor);
}

QString MemoText::selectedText() const
{
    QString text = memo_.textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return text;
}

void MemoText::replaceSelection(const QString &text)
{
    memo_.textCursor().insertText(ToDocumentText(text));
}

MemoText::CaretInfo MemoText::caretInfo() const
{
    const QTextDocument &document = *memo_.document();
    const QTextCursor cursor = memo_.textCursor();
    CaretInfo info;
    // characterCount() includes a closing separator, which is taken off, and each break between
    // blocks is counted once more. For "ab\r\ncd" that is 6 - 1 + 2 - 1 = 6.
    info.size = document.characterCount() - 1 + document.blockCount() - 1;
    info.lineCount = std::max(document.lineCount(), 1);

    const QTextBlock block = cursor.block();
    const int inBlock = cursor.positionInBlock();
    // Lines here are lines as wrapped on screen, so one block may have several. A block not laid
    // out yet gives an invalid line and is treated below as a single one.
    const QTextLine line =
        block.layout() ? block.layout()->lineForTextPosition(inBlock) : QTextLine();
    if (line.isValid()) {
        info.line = block.firstLineNumber() + line.lineNumber();
        info.column = inBlock - line.textStart();
        info.lineLength = line.textLength();
    } else {
        info.line = block.firstLineNumber();
        info.column = inBlock;
        // The block's length includes its separator, which is not part of the line.
        info.lineLength = block.length() - 1;
    }

    const int start = cursor.selectionStart();
    // At the very end only the closing separator follows, so `character` keeps its default.
    if (start < document.characterCount() - 1) {
        const QChar c = document.characterAt(start);
        info.character = c == QChar::ParagraphSeparator ? Cr : c;
    }
    return info;
}

int MemoText::editorOffset(int documentPosition) const
{
    return documentPosition + memo_.document()->findBlock(documentPosition).blockNumber();
}

int MemoText::documentPosition(int editorOffset) const
{
    // The block whose start, counted with two characters per earlier break, is the
    // last one at or before the offset.
    const QTextDocument &document = *memo_.document();
    int low = 0;
    int high = document.blockCount() - 1;
    while (low < high) {
        // The middle is rounded up so that `low = middle` always makes progress; rounded down, a
        // range of two blocks could loop forever.
        const int middle = low + (high - low + 1) / 2;
        if (document.findBlockByNumber(middle).position() + middle <= editorOffset)
            low = middle;
        else
            high = middle - 1;
    }
    const QTextBlock block = document.findBlockByNumber(low);
    const int position = std::max(editorOffset, 0) - low;
    // An offset between CR and LF has no position of its own: in "ab\r\ncd" offset 3 falls in
    // block 0 and is held to 2, the end of "ab". Offsets below zero or past the text land on its
    // first or last position.
    return std::clamp(position, block.position(), block.position() + block.length() - 1);
}
