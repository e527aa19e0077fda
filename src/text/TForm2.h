#pragma once

#include "FindReplace.h"
#include "MemoText.h"
#include "TextCommand.h"
#include "TextEncoding.h"
#include "UndoRedo.h"

#include <QDialog>
#include <QFont>
#include <QStringList>

#include <functional>
#include <optional>

class FindDialog;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTimer;
class ReplaceDialog;
class UserDialogs;

// The text processing window: the user turns any text into a word list and hands
// its lines back to the main window. Created once; closing only hides it, so its
// font, current file and undo history last for the whole run.
class TForm2 : public QDialog
{
    Q_OBJECT

public:
    // Asks for a font starting from the given one; nothing when the user cancels.
    using FontChooser = std::function<std::optional<QFont>(QWidget *parent, const QFont &current)>;

    explicit TForm2(UserDialogs &dialogs, QWidget *parent = nullptr);

    // Empties the editor and appends each line.
    void loadLines(const QStringList &lines);
    // The editor's lines, as "OK" hands them back.
    QStringList lines() const;
    QString currentFileName() const { return CurrentFileName; }
    const UndoRedo &undoHistory() const { return UndoRedoHistory; }
    void setFontChooser(FontChooser chooser);

Q_SIGNALS:
    // "OK": the editor's lines, then the window hides.
    void listAccepted(const QStringList &lines);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void FormShow();
    void FormCloseQuery();
    void BitBtn1Click();
    void BitBtn2Click();
    void N3Click();
    void N5Click();
    void N6Click();
    void N8Click();
    void N9Click();
    void N53Click();
    void N11Click();
    void N13Click();
    void N35Click();
    void N36Click();
    void N56Click();
    void N59Click();
    void N38Click();
    void N40Click();
    void Timer1Timer();
    void Timer2Timer();
    void FindDialog1Find();
    void ReplaceDialog1Find();
    void ReplaceDialog1Replace(bool all);

private:
    void buildMenu();
    void buildStatusBar();
    QMenu *addMenu(const char *name, const QString &caption);
    QAction *addItem(QMenu *menu, const char *name, const QString &caption,
                     void (TForm2::*handler)(), const QKeySequence &shortcut = QKeySequence());
    QAction *addCommand(QMenu *menu, const char *name, const QString &caption, TextCommand command);
    void runCommand(TextCommand command);
    void showHistoryText(const QString &text);
    bool search(const QString &find, SearchDirection direction, const SearchOptions &options);
    bool writeLines(const QString &path);

    UserDialogs &dialogs_;
    FontChooser fontChooser_;
    QMenuBar *MainMenu1;
    QPlainTextEdit *Memo1;
    MemoText memo_;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QStatusBar *StatusBar1;
    QList<QLabel *> panels_;
    QTimer *Timer1;
    QTimer *Timer2;
    FindDialog *FindDialog1;
    ReplaceDialog *ReplaceDialog1;
    QAction *N38 = nullptr;
    UndoRedo UndoRedoHistory;
    QString CurrentFileName;
    TextEncoding openEncoding_ = TextEncoding::Utf8;
};
