/*
 * Drives the main window through whole takes against a sound server and checks what the user would
 * see, hear and find on disk. The speech feed, the capture and the playback are made once for the
 * class, while each test gets a new settings object and a new window. Both tests go through one
 * helper that presses F2, plays the feed, presses F2 again and reads the stored file back. The
 * folder for takes and settings is shared by the tests, so files of an earlier test are still
 * there in a later one.
 */
#include "FakeUserDialogs.h"
#include "MainWindow.h"
#include "MainWindowParts.h"
#include "ProgramSettings.h"
#include "QtSoundCapture.h"
#include "QtSoundPlayback.h"
#include "RecordingSettingsStrip.h"
#include "RecordingsPanel.h"
#include "SignalFiles.h"
#include "SoundServer.h"
#include "SoundTestMain.h"
#include "TakeReader.h"
#include "TestSox.h"

#include <QAudioSource>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace lexivo;

using SignalFiles::Peak;
using SignalFiles::Rms;

// The record loop as a user runs it: F2 on the main window, a word spoken into
// the microphone (espeak-ng played into the test server's sink), F2 again; the
// real player, the real SoX.
class TestRecordingWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void storesDrawsPlaysAndAdvances();
    void silenceTrimShortensTheTakeAndKeepsTheWord();

private:
    TakeAudio recordWord(const QString &word);
    // QProcess::execute gives a negative number when the program can't be started or crashes, so a
    // missing tool also yields false here.
    bool run(const QString &program, const QStringList &arguments) const
    {
        return QProcess::execute(program, arguments) == 0;
    }
    QString file(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_dir;
    QTemporaryDir m_home;
    QString m_sox;
    std::unique_ptr<QtSoundCapture> m_capture;
    std::unique_ptr<QtSoundPlayback> m_playback;
    FakeUserDialogs m_dialogs;
    std::unique_ptr<ProgramSettings> m_settings;
    // Declared last, so it is destroyed first, before the dialogs, settings, capture and playback
    // it was built with.
    std::unique_ptr<MainWindow> m_window;
};

void TestRecordingWindow::initTestCase()
{
    LEXIVO_NEED_SOUND_SERVER();
    m_sox = TestSox::Path();
    QVERIFY(!m_sox.isEmpty());
    // Half a second of silence, the word, half a second of silence.
    QVERIFY(run(QStringLiteral("espeak-ng"), {"-v", "ru", "-w", file("speech.wav"), "мама"}));
    QVERIFY(run(m_sox, {file("speech.wav"), "-r", "44100", file("feed.wav"), "pad", "0.5", "0.5"}));
    m_capture = std::make_unique<QtSoundCapture>(WavFormat{16, 1, 44100});
    m_playback = std::make_unique<QtSoundPlayback>();
}

void TestRecordingWindow::init()
{
    // The dialogs object outlives a single test, and the tests require that no message was shown.
    m_dialogs.messages.clear();
    // The old window was built on the settings object that the next line destroys, so it has to go
    // first.
    m_window.reset();
    m_settings = std::make_unique<ProgramSettings>(m_home.path());
    m_settings->set(m_settings->soxPath, m_sox);
    m_window = std::make_unique<MainWindow>(m_dialogs, *m_settings, *m_capture, *m_playback,
                                            m_home.path());
    // The list kept in the settings arrives on a timer after start; stopped, it can't replace the
    // words set below.
    Parts(m_window).settingsTimer->stop();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTRY_VERIFY_WITH_TIMEOUT(m_capture->inputRunning(), 10000);
    // Two words, so that a stored take has a next row to advance to.
    m_window->replaceList({QStringLiteral("мама"), QStringLiteral("папа")});
    SelectRow(Parts(m_window).wordList, 0);
}

void TestRecordingWindow::cleanup()
{
    m_window.reset();
}

// Returns a default TakeAudio when a step fails, since QVERIFY can't be used in a function that
// returns a value; the caller's checks have to notice it.
TakeAudio TestRecordingWindow::recordWord(const QString &word)
{
    TakeAudio none;
    if (Parts(m_window).wordEdit->text() != word)
        return none;
    QTest::keyClick(m_window.get(), Qt::Key_F2);
    if (Parts(m_window).recordButton->text() != QStringLiteral("Стоп"))
        return none;
    QProcess feed;
    // Set up before the start, so that the end of a short playback can't be missed.
    QSignalSpy done(&feed, &QProcess::finished);
    feed.start(QStringLiteral("paplay"), {file("feed.wav")});
    if (!done.wait(15000))
        return none;
    // The file is read right after this key press, so storing must be complete when keyClick
    // returns.
    QTest::keyClick(m_window.get(), Qt::Key_F2);
    QString error;
    return TakeReader::read(m_home.filePath(word + QStringLiteral(".wav")), &error);
}

void TestRecordingWindow::storesDrawsPlaysAndAdvances()
{
    Parts(m_window)
        .settingsStrip->findChild<QComboBox *>(QStringLiteral("ComboBox3"))
        ->setCurrentIndex(2); // 48000 Hz
    Parts(m_window)
        .settingsStrip->findChild<QComboBox *>(QStringLiteral("ComboBox2"))
        ->setCurrentIndex(1); // stereo

    // What the program plays is heard back on the sink's monitor.
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    const TakeAudio take = recordWord(QStringLiteral("мама"));
    // Opened only after the feed has ended; otherwise the spoken feed itself could pass for the
    // program's playback.
    QAudioSource monitor(format);
    QIODevice *heard = monitor.start();
    QVERIFY(heard);

    QVERIFY2(m_dialogs.messages.isEmpty(), qPrintable(m_dialogs.messages.join('\n')));
    QCOMPARE(Parts(m_window).recordButton->text(), QStringLiteral("Запись"));
    // The capture was created with 44100 Hz mono, so 48000 and stereo show that the choices in the
    // strip took effect.
    QCOMPARE(take.rate, 48000);
    QCOMPARE(take.channels, 2);
    QCOMPARE(take.bits, 16);
    // The feed has two pads of 0.5 s around the word, so an untrimmed take lasts more than 1 s.
    QVERIFY2(take.seconds() > 1.0, qPrintable(QString::number(take.seconds())));
    QVERIFY2(Peak(take) > 0.2, qPrintable(QString::number(Peak(take))));

    QCOMPARE(m_window->statusText(StatusPanel::StoredCount), QStringLiteral("Записано файлов: 1"));
    QCOMPARE(m_window->statusText(StatusPanel::StoredCount), QStringLiteral("Записано файлов: 1"));
    QCOMPARE(Parts(m_window).recordingsPanel->takeNames(), QStringList{QStringLiteral("мама.wav")});
    QCOMPARE(m_window->statusText(StatusPanel::PlayedTake),
             "Файл: " + m_home.filePath(QStringLiteral("мама.wav")));
    QCOMPARE(Parts(m_window).waveformView->chart()->title(),
             QStringLiteral("48000 Гц, 16-разрядный, стерео"));
    const auto *upper =
        qobject_cast<QLineSeries *>(Parts(m_window).waveformView->chart()->series().at(0));
    QVERIFY(upper->count() > 100);
    QCOMPARE(CurrentRow(Parts(m_window).wordList), 1);
    QCOMPARE(Parts(m_window).wordEdit->text(), QStringLiteral("папа"));
    QVERIFY(m_playback->isPlaying());

    QByteArray played;
    // The condition is evaluated on each poll, and each time it appends what has arrived since.
    // The duration is in microseconds: 0.9 s at 48000 mono samples of 2 bytes is 86400 bytes.
    QTRY_VERIFY_WITH_TIMEOUT((played += heard->readAll()).size() > format.bytesForDuration(900000),
                             10000);
    double peak = 0;
    const auto *samples = reinterpret_cast<const qint16 *>(played.constData());
    // Two bytes make a sample; a sample of 16384 counts as 0.5 of full scale.
    for (qsizetype i = 0; i < played.size() / 2; ++i)
        peak = std::max(peak, std::abs(samples[i]) / 32768.0);
    QVERIFY2(peak > 0.1, qPrintable(QString::number(peak)));
}

void TestRecordingWindow::silenceTrimShortensTheTakeAndKeepsTheWord()
{
    const TakeAudio plain = recordWord(QStringLiteral("мама"));
    QVERIFY(plain.seconds() > 1.0);
    // Storing the first take moved the list on to the second word, and recordWord gives up unless
    // its word is the one shown.
    SelectRow(Parts(m_window).wordList, 0);
    Parts(m_window)
        .settingsStrip->findChild<QCheckBox *>(QStringLiteral("CheckBox5"))
        ->setChecked(true);
    const TakeAudio trimmed = recordWord(QStringLiteral("мама"));
    QVERIFY2(m_dialogs.messages.isEmpty(), qPrintable(m_dialogs.messages.join('\n')));
    // More than half of the 1 s of padding must be gone: a plain take of 1.6 s needs a trimmed one
    // under 1.1 s.
    QVERIFY2(trimmed.seconds() < plain.seconds() - 0.5,
             qPrintable(QStringLiteral("%1 s trimmed, %2 s plain")
                            .arg(trimmed.seconds())
                            .arg(plain.seconds())));
    // The lower bound catches a trim that cuts away the word along with the silence.
    QVERIFY2(trimmed.seconds() > 0.2, qPrintable(QString::number(trimmed.seconds())));
    QVERIFY(Peak(trimmed) > 0.2);
    // The same word over less silence has a higher average level: halving the length at equal
    // energy turns 0.1 into about 0.14.
    QVERIFY(Rms(trimmed, 0, trimmed.seconds()) > Rms(plain, 0, plain.seconds()));
    // Both takes went to the same file name, so the figure counts takes stored in this window, not
    // different files.
    QCOMPARE(m_window->statusText(StatusPanel::StoredCount), QStringLiteral("Записано файлов: 2"));
}

LEXIVO_SOUND_TEST_MAIN(TestRecordingWindow)
#include "tst_recordingwindow.moc"
