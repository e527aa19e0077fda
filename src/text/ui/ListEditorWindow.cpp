/*
 * Runs a dialog for editing a list as plain text, one item to a line. Menu items, search dialogs
 * and file operations all read and replace the text through m_memo, which wraps the editor
 * control. While the window is visible, one timer refreshes the status panels and another records
 * the text with its selection in the history that undo and redo step through. The edited list
 * leaves by the listAccepted signal when OK is pressed; closing in another way sends nothing.
 */
#include "ListEditorWindow.h"

#include "TextFileDialog.h"

#include "FindDialog.h"
#include "LineOperations.h"
#include "ReplaceDialog.h"
#include "TextSplitting.h"
#include "UserDialogs.h"
#include "WholeFileWrite.h"

#include <QFile>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace lexivo
{

namespace
{

// Both intervals are in milliseconds, as QTimer takes them.
const int StatusInterval = 500;
// Changes within this time of the first one become one step of the history.
const int UndoInterval = 2000;

// The font chooser used until setFontChooser() puts another in its place. A cancelled dialog gives
// no font, so that onFontClicked() leaves the editor's font alone.
std::optional<QFont> AskForFont(QWidget *parent, const QFont &current)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, current, parent, QStringLiteral("Шрифт"));
    return ok ? std::optional<QFont>(font) : std::nullopt;
}

QPushButton *MakeButton(const QString &caption, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(100, 35);
    // In a QDialog push buttons are auto-default unless told otherwise, and Enter could then press
    // one of them.
    button->setAutoDefault(false);
    return button;
}

// The code in decimal, then in hexadecimal, then the character itself: for U+044F the text is
// "1103 0x44F я". It is empty when there is no character at the caret.
QString CharacterText(const std::optional<QChar> &character)
{
    if (!character)
        return QString();
    const int code = character->unicode();
    // Only the digits are put in upper case, so the x of the prefix stays small.
    return QStringLiteral("%1 0x%2 ").arg(code).arg(QString::number(code, 16).toUpper()) +
           *character;
}

} // namespace

// Members are initialized in the order of their declaration, not of this list, so m_editor has to
// be declared before m_memo, which is bound to the control it points to. The widgets and timers
// have the window as parent, which deletes them with itself.
ListEditorWindow::ListEditorWindow(UserDialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_dialogs(dialogs), m_fontChooser(AskForFont), m_menuBar(new QMenuBar(this)),
      m_editor(new QPlainTextEdit(this)), m_memo(*m_editor),
      m_okButton(MakeButton(QStringLiteral("OK"), "BitBtn1", this)),
      m_cancelButton(MakeButton(QStringLiteral("Отмена"), "BitBtn2", this)),
      m_statusBar(new QStatusBar(this)), m_statusTimer(new QTimer(this)),
      m_historyTimer(new QTimer(this)), m_findDialog(new FindDialog(this)),
      m_replaceDialog(new ReplaceDialog(this))
{
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Обработка текста"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    m_menuBar->setObjectName(QStringLiteral("MainMenu1"));
    m_editor->setObjectName(QStringLiteral("Memo1"));
    m_editor->setAccessibleName(QStringLiteral("Текст"));
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Matches the word wrap item, which buildMenu() creates checked.
    m_editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The window keeps its own history; the control's would only hold a second copy.
    m_editor->setUndoRedoEnabled(false);
    m_editor->installEventFilter(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    m_statusTimer->setObjectName(QStringLiteral("Timer1"));
    m_statusTimer->setInterval(StatusInterval);
    m_historyTimer->setObjectName(QStringLiteral("Timer2"));
    m_historyTimer->setInterval(UndoInterval);
    // One shot for each burst of changes: the next change after it has fired starts it anew.
    m_historyTimer->setSingleShot(true);
    // The history hears of a change from the text itself: nothing runs while
    // the text stays as it is.
    m_memo.setChangeHandler([this] {
        // A running timer is left to run out, as restarting it at every key would put off the
        // recording for as long as the user types. Changes at 0, 500 and 1900 ms are recorded
        // together at 2000 ms. Text loaded before the window is visible starts nothing, since
        // onShown() starts the timer itself.
        if (isVisible() && !m_historyTimer->isActive())
            m_historyTimer->start();
    });

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(41);
    auto *panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(3, 3, 3, 3);
    panelLayout->addStretch();
    panelLayout->addWidget(m_okButton);
    panelLayout->addWidget(m_cancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menuBar);
    // The stretch gives the editor all the height that the fixed panel and the status bar leave.
    layout->addWidget(m_editor, 1);
    layout->addWidget(panel);
    layout->addWidget(m_statusBar);
    // These two fill m_wordWrap and m_panels, which onShown() and onStatusTick() use without a
    // check, so both have to run before the window is first shown.
    buildMenu();
    buildStatusBar();
    // The menu bar takes its height from the window, so it is added to leave 640 pixels for the
    // rest.
    resize(783, 640 + m_menuBar->sizeHint().height());

    connect(m_okButton, &QPushButton::clicked, this, &ListEditorWindow::onOkClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &ListEditorWindow::onCancelClicked);
    connect(m_statusTimer, &QTimer::timeout, this, &ListEditorWindow::onStatusTick);
    connect(m_historyTimer, &QTimer::timeout, this, &ListEditorWindow::onHistoryTick);
    connect(m_findDialog, &FindDialog::findNextRequested, this, &ListEditorWindow::onFindNext);
    connect(m_replaceDialog, &ReplaceDialog::findNextRequested, this,
            &ListEditorWindow::onReplaceFindNext);
    connect(m_replaceDialog, &ReplaceDialog::replaceRequested, this, &ListEditorWindow::onReplace);
}

// Items that act on the window or the control go through addItem() with a handler; those that
// transform the text go through addCommand() and share runCommand(). A new text command therefore
// needs just a line here and its TextCommand value.
void ListEditorWindow::buildMenu()
{
    QMenu *file = addMenu("N1", QStringLiteral("Файл"));
    addItem(file, "N3", QStringLiteral("Открыть"), &ListEditorWindow::onOpenClicked);
    file->addSeparator();
    addItem(file, "N5", QStringLiteral("Сохранить"), &ListEditorWindow::onSaveClicked);
    addItem(file, "N6", QStringLiteral("Сохранить как"), &ListEditorWindow::onSaveAsClicked);
    file->addSeparator();
    addItem(file, "N8", QStringLiteral("Закрыть"), &ListEditorWindow::onCloseClicked);

    QMenu *edit = addMenu("N2", QStringLiteral("Редактирование"));
    addItem(edit, "N9", QStringLiteral("Копировать"), &ListEditorWindow::onCopyClicked,
            Qt::CTRL | Qt::Key_C);
    edit->addSeparator();
    addItem(edit, "N53", QStringLiteral("Вырезать"), &ListEditorWindow::onCutClicked,
            Qt::CTRL | Qt::Key_X);
    edit->addSeparator();
    addItem(edit, "N11", QStringLiteral("Вставить"), &ListEditorWindow::onPasteClicked,
            Qt::CTRL | Qt::Key_V);
    edit->addSeparator();
    addItem(edit, "N13", QStringLiteral("Выделить всё"), &ListEditorWindow::onSelectAllClicked,
            Qt::CTRL | Qt::Key_A);
    edit->addSeparator();
    // With the focus in the editor, eventFilter() can take this key before the shortcut does. Both
    // ways lead to the same handler, so a change of the key has to be made in both places.
    addItem(edit, "N35", QStringLiteral("Отмена"), &ListEditorWindow::onUndoClicked,
            Qt::CTRL | Qt::Key_Z);
    addItem(edit, "N36", QStringLiteral("Повтор"), &ListEditorWindow::onRedoClicked,
            Qt::CTRL | Qt::Key_Y);

    QMenu *search = addMenu("N55", QStringLiteral("Поиск"));
    addItem(search, "N56", QStringLiteral("Найти"), &ListEditorWindow::onFindClicked,
            Qt::CTRL | Qt::Key_F);
    search->addSeparator();
    addItem(search, "N59", QStringLiteral("Замена"), &ListEditorWindow::onReplaceClicked,
            Qt::CTRL | Qt::Key_H);

    QMenu *view = addMenu("N37", QStringLiteral("Вид"));
    // Kept in a member because the handler and onShown() need the item's check mark.
    m_wordWrap =
        addItem(view, "N38", QStringLiteral("Перенос строк"), &ListEditorWindow::onWordWrapClicked);
    m_wordWrap->setCheckable(true);
    // Setting the mark from code does not emit triggered, so onWordWrapClicked() does not run
    // here.
    m_wordWrap->setChecked(true);
    view->addSeparator();
    addItem(view, "N40", QStringLiteral("Шрифт"), &ListEditorWindow::onFontClicked);

    QMenu *split = addMenu("N14", QStringLiteral("Разбивка"));
    addCommand(split, "N15", QStringLiteral("На предложения"), TextCommand::Sentences);
    split->addSeparator();
    addCommand(split, "N17", QStringLiteral("На слова"), TextCommand::Words);
    split->addSeparator();
    addCommand(split, "N19", QStringLiteral("На слоги"), TextCommand::Syllables);

    QMenu *letterCase = addMenu("N20", QStringLiteral("Регистр"));
    addCommand(letterCase, "N21", QStringLiteral("ВЕРХНИЙ"), TextCommand::Upper);
    letterCase->addSeparator();
    addCommand(letterCase, "N23", QStringLiteral("нижний"), TextCommand::Lower);
    letterCase->addSeparator();
    addCommand(letterCase, "N25", QStringLiteral("Первая Заглавная"), TextCommand::Title);
    letterCase->addSeparator();
    addCommand(letterCase, "N43", QStringLiteral("иНВЕРСИЯ рЕГИСТРА"), TextCommand::Invert);

    QMenu *sort = addMenu("N26", QStringLiteral("Сортировка"));
    addCommand(sort, "N27", QStringLiteral("По алфавиту"), TextCommand::Sort);
    addCommand(sort, "N44", QStringLiteral("По длине строки"), TextCommand::SortLength);
    sort->addSeparator();
    addCommand(sort, "N29", QStringLiteral("Обратный порядок"), TextCommand::Reverse);

    QMenu *group = addMenu("N30", QStringLiteral("Группировка"));
    addCommand(group, "N31", QStringLiteral("Сгруппировать со статистикой"), TextCommand::Group);
    group->addSeparator();
    addCommand(group, "N45", QStringLiteral("Убрать статистику"), TextCommand::Ungroup);
    group->addSeparator();
    addCommand(group, "N33", QStringLiteral("Удалить повторяющиеся строки"), TextCommand::Dedupe);

    QMenu *clean = addMenu("N41", QStringLiteral("Очистка"));
    addCommand(clean, "N47", QStringLiteral("Удаление пробелов в начале строки"),
               TextCommand::TrimStart);
    addCommand(clean, "N48", QStringLiteral("Удаление пробелов в конце строки"),
               TextCommand::TrimEnd);
    addCommand(clean, "N49", QStringLiteral("Удаление пробелов в начале и в конце строки"),
               TextCommand::Trim);
    addCommand(clean, "N50", QStringLiteral("Удаление многочисленных пробелов внутри строки"),
               TextCommand::Collapse);
    clean->addSeparator();
    addCommand(clean, "N52", QStringLiteral("Удаление пустых строк"), TextCommand::DropEmpty);
}

// Creates the panels from left to right. onStatusTick() finds them by index, so the order in which
// they are appended to m_panels has to stay the order of its texts.
void ListEditorWindow::buildStatusBar()
{
    const int widths[] = {150, 150, 150, 150, 50};
    for (int i = 0; i < 5; ++i) {
        auto *label = new QLabel(m_statusBar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setFixedWidth(widths[i]);
        label->setAlignment(i < 4 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        m_statusBar->addWidget(label);
        m_panels.append(label);
    }
}

QMenu *ListEditorWindow::addMenu(const char *name, const QString &caption)
{
    QMenu *menu = m_menuBar->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

QAction *ListEditorWindow::addItem(QMenu *menu, const char *name, const QString &caption,
                                   void (ListEditorWindow::*handler)(),
                                   const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    // An empty sequence leaves the item without a shortcut.
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, handler);
    return action;
}

QAction *ListEditorWindow::addCommand(QMenu *menu, const char *name, const QString &caption,
                                      TextCommand command)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    // The command is captured by value, as the parameter is gone by the time the item is clicked.
    // With the window as context the connection ends when the window is destroyed.
    connect(action, &QAction::triggered, this, [this, command] { runCommand(command); });
    return action;
}

// Replaces the text alone; the history and the current file name are not reset here.
void ListEditorWindow::loadLines(const QStringList &lines)
{
    m_memo.setText(ListText(lines));
}

QStringList ListEditorWindow::lines() const
{
    return TextLines(m_memo.text());
}

// onFontClicked() calls the chooser without testing it, so it has to be callable.
void ListEditorWindow::setFontChooser(FontChooser chooser)
{
    m_fontChooser = std::move(chooser);
}

// Qt can also send show and hide events when the window is restored or minimized, so onShown() and
// onHidden() have to bear being run repeatedly, not just once for each opening.
void ListEditorWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    onShown();
}

void ListEditorWindow::hideEvent(QHideEvent *event)
{
    onHidden();
    QDialog::hideEvent(event);
}

bool ListEditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The text control claims Ctrl+Z and Ctrl+Y for its own undo, which the window
    // replaces with its history.
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The combination includes the modifiers, so Ctrl+Shift+Z does not match Ctrl+Z and goes
        // on to the control.
        const QKeySequence pressed(key->keyCombination());
        if (pressed == QKeySequence(Qt::CTRL | Qt::Key_Z)) {
            onUndoClicked();
            // Returning true keeps the key from the control, which would otherwise handle it as
            // well.
            return true;
        }
        if (pressed == QKeySequence(Qt::CTRL | Qt::Key_Y)) {
            onRedoClicked();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ListEditorWindow::onShown()
{
    // Brings the mark in line with the control, whose mode may have been set elsewhere than in the
    // menu.
    m_wordWrap->setChecked(m_editor->lineWrapMode() != QPlainTextEdit::NoWrap);
    m_statusTimer->start();
    // The text shown on opening is the first step, as soon as it has been seen.
    m_historyTimer->start();
}

void ListEditorWindow::onHidden()
{
    m_statusTimer->stop();
    // A change still waiting is not recorded now. The next onShown() starts the timer again, and
    // the text is recorded when it runs out.
    m_historyTimer->stop();
    // The search dialogs work on this window's text and go with it.
    m_findDialog->hide();
    m_replaceDialog->hide();
}

void ListEditorWindow::onOkClicked()
{
    // Emitted before accept() hides the window, so directly connected receivers have the list by
    // the time the dialog reports its result.
    Q_EMIT listAccepted(lines());
    accept();
}

void ListEditorWindow::onCancelClicked()
{
    // Hides the window without listAccepted, so the caller's list stays as it was. The text
    // remains in the editor until it is replaced.
    reject();
}

void ListEditorWindow::onCloseClicked()
{
    reject();
}

void ListEditorWindow::onOpenClicked()
{
    const auto file = OpenTextFile(m_dialogs, this, QStringLiteral("Открыть"), m_openEncoding);
    if (!file)
        return;
    m_memo.setText(file->text);
    // From now on onSaveClicked() writes to this path without asking. A cancelled or failed
    // opening returns above and keeps both the text and the former name.
    m_currentFileName = file->path;
}

void ListEditorWindow::onSaveClicked()
{
    // Without a name from an earlier opening or saving, the user is asked for one.
    if (m_currentFileName.isEmpty())
        onSaveAsClicked();
    else
        writeLines(m_currentFileName);
}

void ListEditorWindow::onSaveAsClicked()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Сохранить как");
    const std::optional<FileChoice> choice = m_dialogs.saveFile(this, request);
    // The name is taken over only once the file has been written, so after a cancelled dialog or a
    // failed write the next save still goes to the former file.
    if (choice && writeLines(choice->path))
        m_currentFileName = choice->path;
}

// Writes the text as UTF-8 with a byte-order mark, whatever encoding the file was opened in. The
// text passes through lines() and ListText(), so it is saved in the form that loadLines() would
// give the same list. On failure the user is told the reason and the caller gets false.
bool ListEditorWindow::writeLines(const QString &path)
{
    QString reason;
    if (WriteWholeFile(
            path, TextEncodings::ByteOrderMark(TextEncoding::Utf8) + ListText(lines()).toUtf8(),
            &reason))
        return true;
    m_dialogs.message(this, QStringLiteral("Не удалось сохранить файл %1: %2").arg(path, reason));
    return false;
}

void ListEditorWindow::onCopyClicked()
{
    m_editor->copy();
}

void ListEditorWindow::onCutClicked()
{
    m_editor->cut();
}

void ListEditorWindow::onPasteClicked()
{
    m_editor->paste();
}

void ListEditorWindow::onSelectAllClicked()
{
    m_editor->selectAll();
}

void ListEditorWindow::onUndoClicked()
{
    // Before the first recording the history would hand back its start marker or
    // lose the text shown; taking the text now keeps it reachable by redo.
    if (!m_history.hasRecorded())
        onHistoryTick();
    showHistoryText(m_history.undo());
}

void ListEditorWindow::onRedoClicked()
{
    // As in onUndoClicked(), the history has to hold the shown text before it is asked for a step.
    if (!m_history.hasRecorded())
        onHistoryTick();
    showHistoryText(m_history.redo());
}

// Shows the step that undo() or redo() has just moved to. The selection is read after that move,
// so it belongs to the same step, and is set after the text because its positions count in the new
// text.
void ListEditorWindow::showHistoryText(const QString &text)
{
    m_memo.setText(text);
    const TextSelection selection = m_history.selection();
    m_memo.setSelection(selection.start, selection.length);
}

// The dialog is modeless and may already be open behind the window; show() alone would then change
// nothing, so it is also raised and activated.
void ListEditorWindow::onFindClicked()
{
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
}

void ListEditorWindow::onReplaceClicked()
{
    m_replaceDialog->show();
    m_replaceDialog->raise();
    m_replaceDialog->activateWindow();
}

void ListEditorWindow::onWordWrapClicked()
{
    // A checkable item switches its mark before it emits triggered, so this reads the new state.
    m_editor->setLineWrapMode(m_wordWrap->isChecked() ? QPlainTextEdit::WidgetWidth
                                                      : QPlainTextEdit::NoWrap);
}

void ListEditorWindow::onFontClicked()
{
    if (const std::optional<QFont> font = m_fontChooser(this, m_editor->font()))
        m_editor->setFont(*font);
}

// Works on the whole text, whatever is selected, and puts the result in its place. No history step
// is recorded here.
void ListEditorWindow::runCommand(TextCommand command)
{
    m_memo.setText(ApplyTextCommand(command, m_memo.text()));
}

// Asks for the caret data once for all the panels, so that they describe the same moment. It runs
// on a timer, so the panels may lag behind the caret by up to one interval.
void ListEditorWindow::onStatusTick()
{
    const MemoText::CaretInfo info = m_memo.caretInfo();
    m_panels[0]->setText(QStringLiteral("Размер: %1").arg(info.size));
    m_panels[1]->setText(QStringLiteral("Строка %1 из %2").arg(info.line).arg(info.lineCount));
    m_panels[2]->setText(QStringLiteral("Колонка %1 из %2").arg(info.column).arg(info.lineLength));
    m_panels[3]->setText(QStringLiteral("Символ: ") + CharacterText(info.character));
}

// Runs when the history timer fires, and directly from undo and redo when nothing has been
// recorded yet. The selection is stored with the text so that showHistoryText() can restore both.
void ListEditorWindow::onHistoryTick()
{
    m_history.recordText(m_memo.text(), {m_memo.selStart(), m_memo.selLength()});
}

// Looks for the text from the start of the selection and selects the match. Returns false for an
// empty search text without a word to the user, and after a beep and a message when nothing is
// found; the selection then stays as it was.
bool ListEditorWindow::search(const QString &find, SearchDirection direction,
                              const SearchOptions &options)
{
    if (find.isEmpty())
        return false;
    const int position = FindNextMatch(m_memo.text(), find, m_memo.selStart(), direction, options);
    if (position == NoMatch) {
        m_dialogs.beep();
        m_dialogs.message(this, QStringLiteral("Искомая строка не найдена"));
        return false;
    }
    // Matches are counted from 1 and selections from 0: a match at 5 for a text of three
    // characters selects 3 characters from 4.
    m_memo.setSelection(position - 1, int(find.size()));
    m_editor->setFocus();
    return true;
}

void ListEditorWindow::onFindNext()
{
    search(m_findDialog->findText(), m_findDialog->direction(), m_findDialog->options());
}

// Searches downward in every case. onReplace() uses it as well to reach the next match.
void ListEditorWindow::onReplaceFindNext()
{
    search(m_replaceDialog->findText(), SearchDirection::Down, m_replaceDialog->options());
}

// Replaces all matches at once, or one at a time. A single replacement first makes sure that the
// selection is a match, searching for one if it is not, so that one press can both find and
// replace.
void ListEditorWindow::onReplace(bool all)
{
    const QString find = m_replaceDialog->findText();
    const QString replacement = m_replaceDialog->replacementText();
    const SearchOptions options = m_replaceDialog->options();
    if (find.isEmpty())
        return;
    if (all) {
        // The count comes back with the new text and decides between the two messages.
        const Replacement done = ReplaceMatches(m_memo.text(), find, replacement, options);
        m_memo.setText(done.text);
        m_dialogs.message(this, done.count > 0
                                    ? QStringLiteral("Произведено замен: %1").arg(done.count)
                                    : QStringLiteral("Заданная строка не найдена!"));
        return;
    }
    if (!SameSearchText(m_memo.selectedText(), find, options.matchCase))
        onReplaceFindNext();
    // Tested again because the search may have found nothing, and the text selected before must
    // then not be overwritten.
    if (SameSearchText(m_memo.selectedText(), find, options.matchCase)) {
        // Read before the replacement, which may move the selection. The inserted text is then
        // selected from the same place: after "cat" becomes "dog", "dog" is selected, and the next
        // press finds no match in it and searches on.
        const int start = m_memo.selStart();
        m_memo.replaceSelection(replacement);
        m_memo.setSelection(start, int(replacement.size()));
    }
    m_editor->setFocus();
}

} // namespace lexivo
