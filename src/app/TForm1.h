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
class TForm2;
class TForm7;
class UserDialogs;
struct SharedState;

// The windows that the main window opens; any of them may be absent in tests.
struct SecondaryWindows {
    TForm2 *editor = nullptr;
    QDialog *noiseModel = nullptr;
    QDialog *about = nullptr;
    QDialog *soxSettings = nullptr;
    QDialog *conversion = nullptr;
    QDialog *merging = nullptr;
    QDialog *database = nullptr;
    QDialog *dataset = nullptr;
    TForm7 *codecs = nullptr;
};

// The main window: the word to say, the word list, the recording settings,
// the waveform of the last take and the folder of takes.
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    TForm1(UserDialogs &dialogs, SharedState &state, MediaPlayer &player,
           const QString &startFolder, QWidget *parent = nullptr);
    ~TForm1() override;

    void attachWindows(const SecondaryWindows &windows);

    QLineEdit *Edit1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QListWidget *ListBox1;
    QPushButton *BitBtn3;
    QPushButton *BitBtn7;
    QPushButton *BitBtn4;
    QPushButton *BitBtn5;
    QPushButton *BitBtn6;
    QChartView *Chart1;
    RecordingSettingsStrip *Strip;
    RecordingsPanel *Panel3;
    QTimer *Timer2;

    QString statusText(int panel) const;
    void setStatusText(int panel, const QString &text);

    void UpdateTitle();
    void ReadINI();
    void WriteINI();
    void restoreDefaults();

    void ListBox1Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void OpenListClick();
    void Advance();
    void BitBtn4Click();
    void BitBtn5Click();
    void FileListBox1Click();
    void PlayFile();
    // Offers to keep or throw away recordings that a crash left in the takes folder.
    void offerLeftovers();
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
    // The editor's "OK": its lines become the list, with nothing selected.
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
    void showModally(QDialog *window);
    void findSoxIfUnset();
    QString iniPath() const;

    void storeTake(const QString &path, const TakeCheckResult &check);
    void addSessionCommands(QMenu *menu);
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
};
