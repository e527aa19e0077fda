/*
 * Builds the text window entirely in code and runs everything in it. A menu action either calls
 * its own handler or goes through runCommand, which sends the whole text through ApplyTextCommand
 * and puts the result back. Text and selection are reached through memo_, whose offsets count a
 * line break as two characters, so a position found in memo_.text() can be selected without
 * conversion. While the window is shown, one timer refreshes the status bar and another feeds the
 * undo history; both stop when it hides. The OK button emits the lines before it closes the
 * window, and the two search dialogs report back through signals.
 */
#include "TForm2.h"

#include "TextFile.h"

#include "FindDialog.h"
#include "LineOperations.h"
#include "ReplaceDialog.h"
#include "TextSplitting.h"
#include "UserDialogs.h"

#include <QFile>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace
{

// Both intervals are in milliseconds: the status bar refreshes twice a second, and the undo
// history gets the text every two seconds, so edits made between two ticks share one snapshot.
const int StatusInterval = 500;
const int UndoInterval = 2000;

// The default font chooser. getFont returns a font even when the user cancels, so the ok flag, not
// the font, decides whether there is a result.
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
    // Push buttons in a QDialog are auto-default, which lets Enter click one of them; here a
    // button must be clicked or focused on purpose.
    button->setAutoDefault(false);
    return button;
}

// Decimal code, hexadecimal code, then the character itself: "Я" is 1071, so the panel reads "1071
// 0x42F Я". The code is one UTF-16 unit, so for a character outside the basic plane it is that of
// a surrogate. No character gives an empty string.
QString CharacterText(const std::optional<QChar> &character)
{
    if (!character)
        return QString();
    const int code = character->unicode();
    return QStringLiteral("%1 0x%2 ").arg(code).arg(QString::number(code, 16).toUpper()) +
           *character;
}

} // namespace

// Members are initialized in the order the class declares them, and memo_ binds to *Memo1, so
// Memo1 must stay declared before memo_. The widgets and timers take this window as parent, which
// deletes them with it.
TForm2::TForm2(UserDialogs &dialogs, QWidget *parent)
    : QDialog(parent), dialogs_(dialogs), fontChooser_(AskForFont), MainMenu1(new QMenuBar(this)),
      Memo1(new QPlainTextEdit(this)), memo_(*Memo1),
      BitBtn1(MakeButton(QStringLiteral("OK"), "BitBtn1", this)),
      BitBtn2(MakeButton(QStringLiteral("Отмена"), "BitBtn2", this)),
      StatusBar1(new QStatusBar(this)), Timer1(new QTimer(this)), Timer2(new QTimer(this)),
      FindDialog1(new FindDialog(this)), ReplaceDialog1(new ReplaceDialog(this))
{
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Обработка текста"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Has to agree with the initial check mark that buildMenu gives N38.
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The window keeps its own history; the control's would only hold a second copy.
    Memo1->setUndoRedoEnabled(false);
    // Lets eventFilter see the key presses of Memo1 before the control handles them.
    Memo1->installEventFilter(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The timers get their intervals here but stay idle until FormShow starts them.
    Timer1->setInterval(StatusInterval);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(UndoInterval);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(41);
    auto *panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(3, 3, 3, 3);
    panelLayout->addStretch();
    panelLayout->addWidget(BitBtn1);
    panelLayout->addWidget(BitBtn2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(Memo1, 1);
    layout->addWidget(panel);
    layout->addWidget(StatusBar1);
    buildMenu();
    buildStatusBar();
    // The menu bar's height comes on top of the 640 pixels for the rest. buildMenu must have run
    // by now, because the size hint depends on the menus in the bar.
    resize(783, 640 + MainMenu1->sizeHint().height());

    connect(BitBtn1, &QPushButton::clicked, this, &TForm2::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm2::BitBtn2Click);
    connect(Timer1, &QTimer::timeout, this, &TForm2::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TForm2::Timer2Timer);
    connect(FindDialog1, &FindDialog::findNextRequested, this, &TForm2::FindDialog1Find);
    connect(ReplaceDialog1, &ReplaceDialog::findNextRequested, this, &TForm2::ReplaceDialog1Find);
    connect(ReplaceDialog1, &ReplaceDialog::replaceRequested, this, &TForm2::ReplaceDialog1Replace);
}

// The object names given here are the handles by which actions and menus can be looked up. Items
// with a handler of their own use addItem; those that just transform the text use addCommand and
// need nothing but a TextCommand value.
void TForm2::buildMenu()
{
    QMenu *file = addMenu("N1", QStringLiteral("Файл"));
    addItem(file, "N3", QStringLiteral("Открыть"), &TForm2::N3Click);
    file->addSeparator();
    addItem(file, "N5", QStringLiteral("Сохранить"), &TForm2::N5Click);
    addItem(file, "N6", QStringLiteral("Сохранить как"), &TForm2::N6Click);
    file->addSeparator();
    addItem(file, "N8", QStringLiteral("Закрыть"), &TForm2::N8Click);

    QMenu *edit = addMenu("N2", QStringLiteral("Редактирование"));
    addItem(edit, "N9", QStringLiteral("Копировать"), &TForm2::N9Click, Qt::CTRL | Qt::Key_C);
    edit->addSeparator();
    addItem(edit, "N53", QStringLiteral("Вырезать"), &TForm2::N53Click, Qt::CTRL | Qt::Key_X);
    edit->addSeparator();
    addItem(edit, "N11", QStringLiteral("Вставить"), &TForm2::N11Click, Qt::CTRL | Qt::Key_V);
    edit->addSeparator();
    addItem(edit, "N13", QStringLiteral("Выделить всё"), &TForm2::N13Click, Qt::CTRL | Qt::Key_A);
    edit->addSeparator();
    addItem(edit, "N35", QStringLiteral("Отмена"), &TForm2::N35Click, Qt::CTRL | Qt::Key_Z);
    addItem(edit, "N36", QStringLiteral("Повтор"), &TForm2::N36Click, Qt::CTRL | Qt::Key_Y);

    QMenu *search = addMenu("N55", QStringLiteral("Поиск"));
    addItem(search, "N56", QStringLiteral("Найти"), &TForm2::N56Click, Qt::CTRL | Qt::Key_F);
    search->addSeparator();
    addItem(search, "N59", QStringLiteral("Замена"), &TForm2::N59Click, Qt::CTRL | Qt::Key_H);

    QMenu *view = addMenu("N37", QStringLiteral("Вид"));
    // Kept in a member because FormShow sets its check mark and N38Click reads it.
    N38 = addItem(view, "N38", QStringLiteral("Перенос строк"), &TForm2::N38Click);
    N38->setCheckable(true);
    // setChecked does not emit triggered, so this does not run N38Click.
    N38->setChecked(true);
    view->addSeparator();
    addItem(view, "N40", QStringLiteral("Шрифт"), &TForm2::N40Click);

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

// The order of the panels matters: Timer1Timer writes to them by index, size in 0, line in 1,
// column in 2 and character in 3.
void TForm2::buildStatusBar()
{
    const int widths[] = {150, 150, 150, 150, 50};
    for (int i = 0; i < 5; ++i) {
        auto *label = new QLabel(StatusBar1);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setFixedWidth(widths[i]);
        label->setAlignment(i < 4 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        StatusBar1->addWidget(label);
        panels_.append(label);
    }
}

QMenu *TForm2::addMenu(const char *name, const QString &caption)
{
    QMenu *menu = MainMenu1->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

// The default shortcut is an empty key sequence, which leaves the action without one.
QAction *TForm2::addItem(QMenu *menu, const char *name, const QString &caption,
                         void (TForm2::*handler)(), const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, handler);
    return action;
}

QAction *TForm2::addCommand(QMenu *menu, const char *name, const QString &caption,
                            TextCommand command)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    // The command is captured by value, since the lambda runs long after this call has returned.
    // Passing this as context ends the connection when the window is destroyed.
    connect(action, &QAction::triggered, this, [this, command] { runCommand(command); });
    return action;
}

// Replaces the text but leaves UndoRedoHistory and CurrentFileName as they are, so a later
// "Сохранить" still writes to the file opened or saved before.
void TForm2::loadLines(const QStringList &lines)
{
    memo_.setText(ListText(lines));
}

QStringList TForm2::lines() const
{
    return TextLines(memo_.text());
}

void TForm2::setFontChooser(FontChooser chooser)
{
    fontChooser_ = std::move(chooser);
}

// Timers are tied to the show and hide events rather than to the buttons, so they follow the
// window's visibility whichever way it was shown or closed.
void TForm2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TForm2::hideEvent(QHideEvent *event)
{
    FormCloseQuery();
    QDialog::hideEvent(event);
}

bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    // The text control claims Ctrl+Z and Ctrl+Y for its own undo, which the window
    // replaces with its history.
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The sequence includes the modifiers, so Ctrl+Shift+Z, for instance, does not match and
        // goes on to the control.
        const QKeySequence pressed(key->keyCombination());
        if (pressed == QKeySequence(Qt::CTRL | Qt::Key_Z)) {
            N35Click();
            // Returning true stops the event here; otherwise the control would get the same key
            // press as well.
            return true;
        }
        if (pressed == QKeySequence(Qt::CTRL | Qt::Key_Y)) {
            N36Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm2::FormShow()
{
    // The wrap mode of the control is the reference, and the check mark is brought in line with it
    // at each showing.
    N38->setChecked(Memo1->lineWrapMode() != QPlainTextEdit::NoWrap);
    Timer1->start();
    // The first snapshot comes a full interval after this, which is why N35Click and N36Click
    // check whether anything has been recorded.
    Timer2->start();
}

void TForm2::FormCloseQuery()
{
    // With the timers stopped, text loaded while the window is hidden enters the history no
    // earlier than the next showing.
    Timer1->stop();
    Timer2->stop();
    // The search dialogs work on this window's text and go with it.
    FindDialog1->hide();
    ReplaceDialog1->hide();
}

void TForm2::BitBtn1Click()
{
    // Emitted before accept(), so directly connected receivers get the lines while the window is
    // still open. accept() then hides it, which leads through hideEvent to FormCloseQuery.
    Q_EMIT listAccepted(lines());
    accept();
}

// Closes without emitting listAccepted. The editor keeps its text, so the next showing starts from
// it unless loadLines is called first.
void TForm2::BitBtn2Click()
{
    reject();
}

void TForm2::N8Click()
{
    reject();
}

// Text and file name change together and only when a file comes back; otherwise both stay as they
// were.
void TForm2::N3Click()
{
    const auto file = TextFile::Open(dialogs_, this, QStringLiteral("Открыть"), openEncoding_);
    if (!file)
        return;
    memo_.setText(file->text);
    CurrentFileName = file->path;
}

void TForm2::N5Click()
{
    // An empty name means that no file has been opened or saved yet, so the user has to choose
    // one.
    if (CurrentFileName.isEmpty())
        N6Click();
    else
        writeLines(CurrentFileName);
}

void TForm2::N6Click()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Сохранить как");
    const std::optional<FileChoice> choice = dialogs_.saveFile(this, request);
    // The name is taken over only after a successful write. If the write fails, "Сохранить" goes
    // on using the previous file.
    if (choice && writeLines(choice->path))
        CurrentFileName = choice->path;
}

// QSaveFile writes to a temporary file and replaces the target in commit(), so a failure at any
// step leaves an existing file as it was. The chain stops at the first step that fails; write()
// reports an error as a negative number. The output is UTF-8 with a byte order mark, whatever
// openEncoding_ holds.
bool TForm2::writeLines(const QString &path)
{
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(TextEncodings::ByteOrderMark(TextEncoding::Utf8)) >= 0 &&
                         file.write(ListText(lines()).toUtf8()) >= 0 && file.commit();
    if (!written) {
        // The two-argument form of arg() fills both places in one pass, so a "%2" inside the path
        // is not mistaken for the place of the error text.
        dialogs_.message(
            this, QStringLiteral("Не удалось сохранить файл %1: %2").arg(path, file.errorString()));
    }
    return written;
}

void TForm2::N9Click()
{
    Memo1->copy();
}

void TForm2::N53Click()
{
    Memo1->cut();
}

void TForm2::N11Click()
{
    Memo1->paste();
}

void TForm2::N13Click()
{
    Memo1->selectAll();
}

void TForm2::N35Click()
{
    // Before the first recording the history would hand back its start marker or
    // lose the text shown; taking the text now keeps it reachable by redo.
    if (!UndoRedoHistory.HasRecorded())
        Timer2Timer();
    showHistoryText(UndoRedoHistory.Undo());
}

// Takes a first snapshot when there is none, for the same reason as N35Click.
void TForm2::N36Click()
{
    if (!UndoRedoHistory.HasRecorded())
        Timer2Timer();
    showHistoryText(UndoRedoHistory.Redo());
}

// Call it with the result of Undo or Redo: the argument is evaluated first, so the selection
// fields are read after the history has moved. The selection is set last because setText puts the
// caret at the start.
void TForm2::showHistoryText(const QString &text)
{
    memo_.setText(text);
    memo_.setSelection(UndoRedoHistory.CurSelStart, UndoRedoHistory.CurSelLength);
}

// The dialog stays open beside the window. show() alone does nothing for one that is already
// visible, so raise() and activateWindow() bring it to the front.
void TForm2::N56Click()
{
    FindDialog1->show();
    FindDialog1->raise();
    FindDialog1->activateWindow();
}

void TForm2::N59Click()
{
    ReplaceDialog1->show();
    ReplaceDialog1->raise();
    ReplaceDialog1->activateWindow();
}

void TForm2::N38Click()
{
    // A checkable action toggles before it emits triggered, so isChecked() already gives the new
    // state.
    Memo1->setLineWrapMode(N38->isChecked() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TForm2::N40Click()
{
    if (const std::optional<QFont> font = fontChooser_(this, Memo1->font()))
        Memo1->setFont(*font);
}

// Works on the whole text, whatever is selected, and leaves the caret at the start. The result
// reaches the history at the next Timer2 tick, not here.
void TForm2::runCommand(TextCommand command)
{
    memo_.setText(ApplyTextCommand(command, memo_.text()));
}

// Polls the caret instead of following the control's signals, so the panels can lag by up to half
// a second. Line and column are shown as caretInfo counts them, from 0.
void TForm2::Timer1Timer()
{
    const MemoText::CaretInfo info = memo_.caretInfo();
    panels_[0]->setText(QStringLiteral("Размер: %1").arg(info.size));
    panels_[1]->setText(QStringLiteral("Строка %1 из %2").arg(info.line).arg(info.lineCount));
    panels_[2]->setText(QStringLiteral("Колонка %1 из %2").arg(info.column).arg(info.lineLength));
    panels_[3]->setText(QStringLiteral("Символ: ") + CharacterText(info.character));
}

// The selection fields are filled right before RecordText, so they describe the same moment as the
// text. Besides the timer, N35Click and N36Click call this when nothing has been recorded yet.
void TForm2::Timer2Timer()
{
    UndoRedoHistory.CurSelStart = memo_.selStart();
    UndoRedoHistory.CurSelLength = memo_.selLength();
    UndoRedoHistory.RecordText(memo_.text());
}

// Selects the next match, counted from the selection start, and returns whether there was one. An
// empty search text returns false silently; a failed search beeps, shows a message and leaves the
// selection alone.
bool TForm2::search(const QString &find, SearchDirection direction, const SearchOptions &options)
{
    if (find.isEmpty())
        return false;
    const int position = FindNextMatch(memo_.text(), find, memo_.selStart(), direction, options);
    if (position == NoMatch) {
        dialogs_.beep();
        dialogs_.message(this, QStringLiteral("Искомая строка не найдена"));
        return false;
    }
    // FindNextMatch counts from 1 and setSelection from 0: position 5 for a three-letter word
    // selects offsets 4 to 6.
    memo_.setSelection(position - 1, int(find.size()));
    Memo1->setFocus();
    return true;
}

void TForm2::FindDialog1Find()
{
    search(FindDialog1->findText(), FindDialog1->direction(), FindDialog1->options());
}

// Searches from this dialog always go down, as no direction is read from it.
void TForm2::ReplaceDialog1Find()
{
    search(ReplaceDialog1->findText(), SearchDirection::Down, ReplaceDialog1->options());
}

void TForm2::ReplaceDialog1Replace(bool all)
{
    const QString find = ReplaceDialog1->findText();
    const QString replacement = ReplaceDialog1->replacementText();
    const SearchOptions options = ReplaceDialog1->options();
    if (find.isEmpty())
        return;
    if (all) {
        // Covers the whole text, not just the part after the caret. The text is put back even when
        // the count is 0, so the caret goes to the start in either case.
        const Replacement done = ReplaceMatches(memo_.text(), find, replacement, options);
        memo_.setText(done.text);
        dialogs_.message(this, done.count > 0
                                   ? QStringLiteral("Произведено замен: %1").arg(done.count)
                                   : QStringLiteral("Заданная строка не найдена!"));
        return;
    }
    // A match that is already selected is replaced at once; otherwise the next one is looked up
    // first, so a single click can both find and replace.
    if (!SameSearchText(memo_.selectedText(), find, options.matchCase))
        ReplaceDialog1Find();
    // Tested again because the search may have failed, in which case the selection still differs
    // and nothing is replaced.
    if (SameSearchText(memo_.selectedText(), find, options.matchCase)) {
        const int start = memo_.selStart();
        memo_.replaceSelection(replacement);
        // Leaves the new text selected: replacing a match at offset 4 with "собака" selects
        // offsets 4 to 9.
        memo_.setSelection(start, int(replacement.size()));
    }
    Memo1->setFocus();
}
