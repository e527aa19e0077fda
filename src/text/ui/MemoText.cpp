#include "MemoText.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace lexivo
{

namespace
{

const QChar Cr(0x000D);
// Documents of earlier texts kept for going back to them: the last one serves an
// undo after a command and a redo after that undo; each costs as much memory as
// the document shown.
const std::size_t KeptDocuments = 1;

QString ToDocumentText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(Cr, QLatin1Char('\n'));
    return text;
}

// True when the control would give the text back unchanged: every break is CR LF,
// and no character that the control takes for a break of its own is there.
bool RoundTrips(QStringView text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' && (i + 1 == size || text[i + 1] != u'\n'))
            return false;
        if (c == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            return false;
        if (c == QChar::ParagraphSeparator || c == 0xFDD0 || c == 0xFDD1)
            return false;
    }
    return true;
}

// The raw text with each block separator made CR LF, in one pass.
QString WithCrLf(const QString &raw)
{
    const qsizetype breaks = raw.count(QChar::ParagraphSeparator);
    QString text;
    text.reserve(raw.size() + breaks);
    qsizetype start = 0;
    for (qsizetype at = raw.indexOf(QChar::ParagraphSeparator); at >= 0;
         at = raw.indexOf(QChar::ParagraphSeparator, start)) {
        text.append(QStringView(raw).mid(start, at - start));
        text.append(QLatin1String("\r\n"));
        start = at + 1;
    }
    text.append(QStringView(raw).mid(start));
    return text;
}

} // namespace

MemoText::MemoText(QPlainTextEdit &memo) : memo_(memo), version_(1)
{
    watch(memo_.document());
}

MemoText::~MemoText()
{
    QObject::disconnect(changes_);
}

QString MemoText::text() const
{
    if (knownVersion_ != version_) {
        // The raw text keeps no-break spaces that toPlainText() would turn into blanks.
        knownText_ = WithCrLf(memo_.document()->toRawText());
        knownVersion_ = version_;
    }
    return knownText_;
}

void MemoText::setText(const QString &text)
{
    const bool roundTrips = RoundTrips(text);
    if (!(roundTrips && editInPlace(text))) {
        QTextDocument *next = takeShown(text);
        show(next ? next : build(text));
    }
    if (roundTrips) {
        knownText_ = text;
        knownVersion_ = version_;
    }
}

// A text that differs from the shown one in a short stretch (an undo of some
// typing) is put in by replacing that stretch alone; the caret goes to the start as
// after any replacement of the whole text.
bool MemoText::editInPlace(const QString &text)
{
    if (knownVersion_ != version_)
        return false;
    const QStringView old(knownText_);
    const qsizetype limit = std::min(old.size(), text.size());
    const char16_t *a = old.utf16();
    const char16_t *b = QStringView(text).utf16();
    qsizetype prefix = std::mismatch(a, a + limit, b).first - a;
    qsizetype suffix = 0;
    while (suffix < limit - prefix && a[old.size() - 1 - suffix] == b[text.size() - 1 - suffix])
        ++suffix;
    // Never cut a surrogate pair: the changed stretch takes in both its halves.
    const auto splitsPair = [](QStringView in, qsizetype at) {
        return at > 0 && at < in.size() && in[at - 1].isHighSurrogate() && in[at].isLowSurrogate();
    };
    if (splitsPair(old, prefix) || splitsPair(text, prefix))
        --prefix;
    if (splitsPair(old, old.size() - suffix) || splitsPair(text, text.size() - suffix))
        --suffix;
    const qsizetype removed = old.size() - prefix - suffix;
    const qsizetype inserted = text.size() - prefix - suffix;
    const auto insidePair = [&old](qsizetype at) {
        return at > 0 && at < old.size() && old[at - 1] == Cr && old[at] == QLatin1Char('\n');
    };
    if ((removed + inserted) * 4 > text.size() || insidePair(prefix) ||
        insidePair(prefix + removed))
        return false;
    QTextCursor cursor(memo_.document());
    cursor.setPosition(documentPosition(int(prefix)));
    cursor.setPosition(documentPosition(int(prefix + removed)), QTextCursor::KeepAnchor);
    cursor.insertText(text.mid(prefix, inserted));
    memo_.moveCursor(QTextCursor::Start);
    return true;
}

QTextDocument *MemoText::takeShown(const QString &text)
{
    const auto found =
        std::find_if(shown_.begin(), shown_.end(),
                     [&text](const ShownDocument &shown) { return shown.text == text; });
    if (found == shown_.end())
        return nullptr;
    QTextDocument *document = found->document;
    shown_.erase(found);
    return document;
}

// Filled before it gets a layout or a view, so that no block is laid out or
// announced while the text goes in.
QTextDocument *MemoText::build(const QString &text) const
{
    const QTextDocument &current = *memo_.document();
    auto *document = new QTextDocument(&memo_);
    document->setUndoRedoEnabled(current.isUndoRedoEnabled());
    document->setDocumentMargin(current.documentMargin());
    document->setPlainText(text);
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    return document;
}

void MemoText::show(QTextDocument *document)
{
    QTextDocument *previous = memo_.document();
    // The control deletes the document it made itself when it gets another.
    const bool ours = previous->parent() == &memo_;
    // A document kept from before takes the control's present font and options.
    document->setDefaultFont(previous->defaultFont());
    document->setDefaultTextOption(previous->defaultTextOption());
    memo_.setDocument(document);
    watch(document);
    if (ours && knownVersion_ == version_)
        shown_.push_front({knownText_, previous});
    else if (ours)
        delete previous;
    while (shown_.size() > KeptDocuments) {
        delete shown_.back().document;
        shown_.pop_back();
    }
    changed();
}

void MemoText::changed()
{
    ++version_;
    if (changed_)
        changed_();
}

void MemoText::watch(QTextDocument *document)
{
    QObject::disconnect(changes_);
    changes_ = QObject::connect(document, &QTextDocument::contentsChanged, [this] { changed(); });
}

int MemoText::selStart() const
{
    return editorOffset(memo_.textCursor().selectionStart());
}

int MemoText::selLength() const
{
    const QTextCursor cursor = memo_.textCursor();
    return editorOffset(cursor.selectionEnd()) - editorOffset(cursor.selectionStart());
}

void MemoText::setSelection(int start, int length)
{
    QTextCursor cursor(memo_.document());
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
    info.size = document.characterCount() - 1 + document.blockCount() - 1;
    info.lineCount = std::max(document.lineCount(), 1);

    const QTextBlock block = cursor.block();
    const int inBlock = cursor.positionInBlock();
    const QTextLine line =
        block.layout() ? block.layout()->lineForTextPosition(inBlock) : QTextLine();
    if (line.isValid()) {
        info.line = block.firstLineNumber() + line.lineNumber();
        info.column = inBlock - line.textStart();
        info.lineLength = line.textLength();
    } else {
        info.line = block.firstLineNumber();
        info.column = inBlock;
        info.lineLength = block.length() - 1;
    }

    const int start = cursor.selectionStart();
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
        const int middle = low + (high - low + 1) / 2;
        if (document.findBlockByNumber(middle).position() + middle <= editorOffset)
            low = middle;
        else
            high = middle - 1;
    }
    const QTextBlock block = document.findBlockByNumber(low);
    const int position = std::max(editorOffset, 0) - low;
    return std::clamp(position, block.position(), block.position() + block.length() - 1);
}

} // namespace lexivo
