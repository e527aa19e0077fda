#pragma once

#include "TextEncoding.h"

#include <QMainWindow>

class MediaPlayer;
class QChartView;
class QGroupBox;
class QAction;
class QLabel;
class QMenu;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class RecordingSettingsStrip;
class RecordingsPanel;
class TakeRecorder;
class WaveformChart;
class WordListMarks;
struct RecordingSettings;
struct TakeCheckResult;
class ListEditorWindow;
class CodecParametersWindow;
class UserDialogs;
struct SharedState;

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
    MainWindow(UserDialogs &dialogs, SharedState &state, MediaPlayer &player,
               const QString &startFolder, QWidget *parent = nullptr);
    ~MainWindow() override;

    void attachWindows(const SecondaryWindows &windows);

    QLineEdit *wordEdit;
    QPushButton *smallerWordButton;
    QPushButton *largerWordButton;
    QListWidget *wordList;
    QPushButton *editListButton;
    QPushButton *clearListButton;
    QPushButton *recordButton;
    QPushButton *playButton;
    QPushButton *backButton;
    QChartView *waveformView;
    RecordingSettingsStrip *settingsStrip;
    RecordingsPanel *recordingsPanel;
    QTimer *settingsTimer;

    QString statusText(int panel) const;
    void setStatusText(int panel, const QString &text);

    void fitWordStripHeight();
    void readSettings();
    void writeSettings();
    void restoreDefaults();

    void onWordSelected();
    void onSmallerWordClicked();
    void onLargerWordClicked();
    void onEditListClicked();
    void onBackClicked();
    void onClearListClicked();
    void onOpenListClicked();
    void advance();
    void onRecordClicked();
    void onPlayClicked();
    void onTakeClicked();
    void playCurrentTake();
    // Offers to keep or throw away recordings that a crash left in the takes folder.
    void offerLeftovers();
    // Another running copy writes into the takes folder: this one only shows
    // and plays its takes.
    void setTakesReadOnly();
    // The recording settings strip as the record command reads it.
    RecordingSettings recordingSettings() const;
    TakeRecorder &recorder() const { return *m_recorder; }
    // The marks of recorded words and of takes with a problem in the word list.
    WordListMarks &marks() const { return *m_marks; }
    // Esc while recording: the recording is thrown away.
    void discardRecording();
    // "Следующее незаписанное".
    void nextUnrecordedClick();
    WaveformChart &waveform() const { return *m_waveform; }
    // The editor's "OK" and an opened file: the lines become the list, and its
    // first word (or first unrecorded one, when recorded words are skipped) is shown.
    void replaceList(const QStringList &lines);
    void openHelp();
    void openWebHelp();
    void exitProgram();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *createWordStrip();
    QWidget *createWordListPanel();
    QWidget *createRecordingArea();
    void createStatusBar();
    void createMenus();
    void selectPosition(int position);
    void showListStart();
    void showModally(QDialog *window);
    void findSoxIfUnset();
    QString iniPath() const;

    void storeTake(const QString &path, const TakeCheckResult &check);
    void addSessionCommands(QMenu *menu);
    // F10: the first menu opens, and the arrow keys walk the others.
    void openMenuBar();
    void prepareRecording();

    UserDialogs &m_dialogs;
    SharedState &m_state;
    MediaPlayer &m_player;
    SecondaryWindows m_windows;
    QList<QLabel *> m_statusPanels;
    QWidget *m_wordStrip = nullptr;
    WaveformChart *m_waveform = nullptr;
    TakeRecorder *m_recorder = nullptr;
    WordListMarks *m_marks = nullptr;
    QAction *m_skipRecorded = nullptr;
    TextEncoding m_listEncoding = TextEncoding::Utf8;
    bool m_takesReadOnly = false;
};
