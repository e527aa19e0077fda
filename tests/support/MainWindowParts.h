/*
 * Gathers borrowed pointers to a main window's controls in one struct, looking each one up by its
 * object name when the struct is built. The window owns the controls, so the pointers must not be
 * used after it is destroyed. The free functions below read and drive a list view through its
 * model and current index. The Parts overloads build the same struct from a reference, a raw
 * pointer or a unique_ptr.
 */
#pragma once

#include "MainWindow.h"
#include "RecordingSettingsStrip.h"
#include "RecordingsPanel.h"

#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <memory>

namespace lexivo
{

// The main window's controls as a test reaches them: by their object names,
// as a style sheet or an accessibility tool would.
struct MainWindowParts {
    // Each string must equal the object name set on the control, and the type must match its
    // class, or the lookup finds nothing. Keep this list in the order of the fields, since C++
    // initialises them in declaration order.
    explicit MainWindowParts(const MainWindow &window)
        : wordEdit(Find<QLineEdit>(window, "Edit1")),
          smallerWordButton(Find<QPushButton>(window, "BitBtn1")),
          largerWordButton(Find<QPushButton>(window, "BitBtn2")),
          wordList(Find<QListView>(window, "ListBox1")),
          editListButton(Find<QPushButton>(window, "BitBtn3")),
          clearListButton(Find<QPushButton>(window, "BitBtn7")),
          recordButton(Find<QPushButton>(window, "BitBtn4")),
          playButton(Find<QPushButton>(window, "BitBtn5")),
          backButton(Find<QPushButton>(window, "BitBtn6")),
          waveformView(Find<QChartView>(window, "Chart1")),
          settingsStrip(Find<RecordingSettingsStrip>(window, "RecordingSettings")),
          recordingsPanel(Find<RecordingsPanel>(window, "Panel3")),
          settingsTimer(Find<QTimer>(window, "Timer2")),
          folderLabel(Find<QLabel>(window, "FolderLabel")),
          driveList(Find<QComboBox>(window, "DriveComboBox1")),
          folderTree(Find<QTreeView>(window, "DirectoryListBox1")),
          takeList(Find<QListWidget>(window, "FileListBox1")),
          deleteButton(Find<QPushButton>(window, "BitBtn8")),
          deleteAllButton(Find<QPushButton>(window, "BitBtn9"))
    {
    }

    QLineEdit *wordEdit;
    QPushButton *smallerWordButton;
    QPushButton *largerWordButton;
    QListView *wordList; // over the session's words
    QPushButton *editListButton;
    QPushButton *clearListButton;
    QPushButton *recordButton;
    QPushButton *playButton;
    QPushButton *backButton;
    QChartView *waveformView;
    RecordingSettingsStrip *settingsStrip;
    RecordingsPanel *recordingsPanel;
    QTimer *settingsTimer;
    // The recordings panel's own.
    QLabel *folderLabel;
    QComboBox *driveList;
    QTreeView *folderTree;
    QListWidget *takeList;
    QPushButton *deleteButton;
    QPushButton *deleteAllButton;

private:
    // findChild searches recursively, so controls nested inside the settings strip or the
    // recordings panel are reached from the window too. Where assertions are compiled out, a
    // missing control comes back as null.
    template <typename T> static T *Find(const MainWindow &window, const char *name)
    {
        T *found = window.findChild<T *>(QLatin1String(name));
        Q_ASSERT_X(found, "MainWindowParts", name);
        return found;
    }
};

// The word list's rows, as a test reads and selects them.
inline int RowCount(const QListView *list)
{
    return list->model()->rowCount();
}
inline int CurrentRow(const QListView *list)
{
    // Without a current item the index is invalid and its row is -1.
    return list->currentIndex().row();
}
inline void SelectRow(QListView *list, int row)
{
    // Goes through the view's selection model, so whatever listens for a change of the current row
    // is told.
    list->setCurrentIndex(list->model()->index(row, 0));
}
inline QString WordAt(const QListView *list, int row)
{
    // Data of an invalid index converts to an empty string, so an empty result does not prove that
    // the row exists.
    return list->model()->index(row, 0).data().toString();
}
inline QStringList WordsOf(const QListView *list)
{
    QStringList words;
    for (int row = 0; row < RowCount(list); ++row)
        words << WordAt(list, row);
    return words;
}

inline MainWindowParts Parts(const MainWindow &window)
{
    return MainWindowParts(window);
}
inline MainWindowParts Parts(const MainWindow *window)
{
    return MainWindowParts(*window);
}
inline MainWindowParts Parts(const std::unique_ptr<MainWindow> &window)
{
    return MainWindowParts(*window);
}

} // namespace lexivo
