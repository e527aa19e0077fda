#pragma once

#include "StatusPanels.h"

#include <QMainWindow>

#include <memory>

class QGroupBox;
class QAction;
class QLabel;
class QMenu;
class QLineEdit;
class QListView;
class QPushButton;
class QTimer;

namespace lexivo
{

class HandsFreeSitting;
class RecordingSession;
class SoundCapture;
class SoundPlayback;
class RecordingSettingsStrip;
class RecordingsPanel;
class TakesFolderView;
class TakeView;
class WaveformChart;
class WordListMarks;
struct RecordingSettings;
struct TakeCheckResult;
class ListEditorWindow;
class CodecParametersWindow;
class ProgramSettings;
class UserDialogs;

// The windows that the main window opens; any of them may be absent in tests.
struct SecondaryWindows {
    ListEditorWindow *editor = nullptr;
    QDialog *noiseModel = nullptr;
    QDialog *about = nullptr;
    QDialog *soxSettings = nullptr;
    QDialog *conversion = nullptr;
    QDialog *merging = nullptr;
    QDialog *database = nullptr;
    QDialog *dataset = nullptr;
    CodecParametersWindow *codecs = nullptr;
};

// The main window: the word to say, the word list, the recording settings,
// the waveform of the last take and the folder of takes.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Takes go to startFolder until the user chooses another.
    MainWindow(UserDialogs &dialogs, ProgramSettings &settings, SoundCapture &capture,
               SoundPlayback &playback, const QString &startFolder, QWidget *parent = nullptr);
    ~MainWindow() override;

    void attachWindows(const SecondaryWindows &windows);

    // The takes folder, as the export windows follow it.
    TakesFolderView &takesFolderView() const;

    QString statusText(StatusPanel panel) const;
    void setStatusText(StatusPanel panel, const QString &text);

    // Reads the settings file once, shortly after start, and reopens the last list.
    void readSettings();
    // Writes the settings file, and the list kept for the next start; false, with
    // the message for the user (the path and the reason) in `error`, when it cannot.
    bool writeSettings(QString *error);
    void restoreDefaults();

    // The list's current row becomes the word shown, also when the row stays.
    void onWordSelected();
    void onEditListClicked();
    void onBackClicked();
    void onClearListClicked();
    void onOpenListClicked();
    void advance();
    void onRecordClicked();
    void onPlayClicked();
    void onTakeClicked();
    // Offers to keep or throw away recordings that a crash left in the takes folder.
    void offerLeftovers();
    // Another running copy writes into the takes folder: this one only shows
    // and plays its takes (until a folder of its own is chosen).
    void setTakesReadOnly(bool readOnly = true);
    // Another folder for the takes, as a click in the recordings panel chooses it.
    void showTakesFolder(const QString &folder);
    RecordingSession &session() const { return *m_session; }
    HandsFreeSitting &handsFree() const { return *m_handsFree; }
    // The marks of recorded words and of takes with a problem in the word list.
    WordListMarks &marks() const { return *m_marks; }
    // Esc while recording: the recording is thrown away.
    void discardRecording();
    // "Следующее незаписанное".
    void nextUnrecordedClick();
    WaveformChart &waveform() const { return *m_waveform; }
    // The editor's "OK" and an opened file: the lines become the list, and its
    // first word (or first unrecorded one, when recorded words are skipped) is
    // shown. False while the session is busy: the list stays as it is.
    bool replaceList(const QStringList &lines);
    // "Выход": closes as the window's close command does, settings written.
    void exitProgram();

Q_SIGNALS:
    // The takes folder was read again, the same one or another.
    void takesChanged();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool closeWithoutSettings(const QString &error);
    QWidget *createWordStrip();
    QWidget *createWordListPanel();
    QWidget *createRecordingArea();
    void createStatusBar();
    void createMenus();
    void selectPosition(int position);
    // The session's word shown, in the field, the list and the status bar.
    void showCurrent(int row, const QString &word);
    // Commands that change the list or move takes wait while the session is
    // busy; the writing ones also while another copy writes into the folder.
    void enableCommands();
    void showListStart();
    void showModally(QDialog *window);
    void findSoxIfUnset();
    // The list of the last run, then its row; a list file that is gone or
    // changed gives way to the built-in list, with a note.
    void resumeList();
    void onListEdited(const QStringList &lines);
    // The take of the word in the field, when it has one.
    QString takeOfWord() const;
    // Draws the take of the word in the field, when it has one, without playing it.
    void showTakeOfWord();

    void storeTake(const QString &path, const TakeCheckResult &check);
    void addSessionCommands(QMenu *menu);
    // F10: the first menu opens, and the arrow keys walk the others.
    void openMenuBar();
    void prepareRecording();

    QLineEdit *m_wordEdit = nullptr;
    QListView *m_wordList = nullptr;
    QPushButton *m_editListButton = nullptr;
    QPushButton *m_clearListButton = nullptr;
    QPushButton *m_recordButton = nullptr;
    QPushButton *m_playButton = nullptr;
    QPushButton *m_backButton = nullptr;
    RecordingSettingsStrip *m_settingsStrip = nullptr;
    RecordingsPanel *m_recordingsPanel = nullptr;
    QTimer *m_settingsTimer = nullptr;
    UserDialogs &m_dialogs;
    ProgramSettings &m_settings;
    SoundCapture &m_capture;
    SoundPlayback &m_playback;
    SecondaryWindows m_windows;
    std::unique_ptr<StatusPanels> m_statusPanels;
    RecordingSession *m_session = nullptr;
    WaveformChart *m_waveform = nullptr;
    HandsFreeSitting *m_handsFree = nullptr;
    WordListMarks *m_marks = nullptr;
    QAction *m_skipRecorded = nullptr;
    QAction *m_playAfterTake = nullptr;
    TakeView *m_takeView = nullptr;
    int m_recordedCount = 0; // takes stored since start
    bool m_takesReadOnly = false;
    bool m_advancing = false; // the list moves on after a take
};

} // namespace lexivo
