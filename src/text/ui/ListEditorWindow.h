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

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTimer;

namespace lexivo
{

class FindDialog;
class ReplaceDialog;
class UserDialogs;

// The text processing window: the user turns any text into a word list and hands
// its lines back to the main window. Created once; closing only hides it, so its
// font, current file and undo history last for the whole run.
class ListEditorWindow : public QDialog
{
    Q_OBJECT

public:
    // Asks for a font starting from the given one; nothing when the user cancels.
    using FontChooser = std::function<std::optional<QFont>(QWidget *parent, const QFont &current)>;

    explicit ListEditorWindow(UserDialogs &dialogs, QWidget *parent = nullptr);

    // Empties the editor and appends each line.
    void loadLines(const QStringList &lines);
    // The editor's lines, as "OK" hands them back.
    QStringList lines() const;
    QString currentFileName() const { return m_currentFileName; }
    void setFontChooser(FontChooser chooser);

Q_SIGNALS:
    // "OK": the editor's lines, then the window hides.
    void listAccepted(const QStringList &lines);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void onShown();
    void onHidden();
    void onOkClicked();
    void onCancelClicked();
    void onOpenClicked();
    void onSaveClicked();
    void onSaveAsClicked();
    void onCloseClicked();
    void onCopyClicked();
    void onCutClicked();
    void onPasteClicked();
    void onSelectAllClicked();
    void onUndoClicked();
    void onRedoClicked();
    void onFindClicked();
    void onReplaceClicked();
    void onWordWrapClicked();
    void onFontClicked();
    void onStatusTick();
    void onHistoryTick();
    void onFindNext();
    void onReplaceFindNext();
    void onReplace(bool all);

private:
    void buildMenu();
    void buildStatusBar();
    QMenu *addMenu(const char *name, const QString &caption);
    QAction *addItem(QMenu *menu, const char *name, const QString &caption,
                     void (ListEditorWindow::*handler)(),
                     const QKeySequence &shortcut = QKeySequence());
    QAction *addCommand(QMenu *menu, const char *name, const QString &caption, TextCommand command);
    void runCommand(TextCommand command);
    void showHistoryText(const QString &text);
    bool search(const QString &find, SearchDirection direction, const SearchOptions &options);
    bool writeLines(const QString &path);

    UserDialogs &m_dialogs;
    FontChooser m_fontChooser;
    QMenuBar *m_menuBar;
    QPlainTextEdit *m_editor;
    MemoText m_memo;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
    QStatusBar *m_statusBar;
    QList<QLabel *> m_panels;
    QTimer *m_statusTimer;
    QTimer *m_historyTimer;
    FindDialog *m_findDialog;
    ReplaceDialog *m_replaceDialog;
    QAction *m_wordWrap = nullptr;
    UndoRedo m_history;
    QString m_currentFileName;
    TextEncoding m_openEncoding = TextEncoding::Utf8;
};

} // namespace lexivo
