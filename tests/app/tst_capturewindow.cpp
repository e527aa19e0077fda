/*
 * Plays signal files through the sound server and checks how the main window's meter, clip light
 * and takes respond, then checks that a recording left in a work folder is recovered. One capture
 * and one playback serve the whole run, while init makes new dialogs and settings for each test.
 * The tests build their window with OpenWindow, which returns once the input is running, so
 * anything the window should find at start must be on disk before that call.
 */
#include "FakeUserDialogs.h"
#include "InputLevelMeter.h"
#include "MainWindow.h"
#include "MainWindowParts.h"
#include "ProgramSettings.h"
#include "QtSoundCapture.h"
#include "QtSoundPlayback.h"
#include "RecordingsPanel.h"
#include "SignalFiles.h"
#include "SoundServer.h"
#include "SoundTestMain.h"
#include "TakeReader.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace lexivo;

// The level meter and the crash recovery in the main window, with the real
// player on the test sound server.
class TestCaptureWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        LEXIVO_NEED_SOUND_SERVER();
        m_capture = std::make_unique<QtSoundCapture>(WavFormat{16, 1, 44100});
        m_playback = std::make_unique<QtSoundPlayback>();
        const WavFormat format{16, 1, 44100};
        // Half a second at 44100 samples a second: 4410 samples, or 0.1 s, of silence at each end
        // and 0.3 s of square wave between. The sign flips every 50 samples, which makes 441 Hz,
        // and each sample is at full scale, enough to light the clip light.
        std::vector<float> square(22050, 0.0f);
        for (size_t i = 4410; i < square.size() - 4410; ++i)
            square[i] = (i / 50) % 2 ? 1.0f : -1.0f;
        QVERIFY(SignalFiles::WriteWav(File("square.wav"), format, square));
        QVERIFY(SignalFiles::WriteWav(File("tone.wav"), format,
                                      SignalFiles::ToneBetweenSilence(format, 0.1, 0.6, 0.5)));
    }
    void init()
    {
        m_dialogs = std::make_unique<FakeUserDialogs>();
        m_window.reset();
        m_settings = std::make_unique<ProgramSettings>(m_home.path());
        m_settings->set(m_settings->soxPath, QStandardPaths::findExecutable(QStringLiteral("sox")));
    }
    // The window is built on the dialogs and settings that init replaces, so it has to be gone
    // before the next test starts. This runs after a failed test too.
    void cleanup() { m_window.reset(); }

    // The meter beside the word moves before any take; full scale lights the
    // clip light, which stays through the end of the take until a click or
    // the next F2 puts it out.
    void meterAndClipLight()
    {
        OpenWindow();
        auto *meter = m_window->findChild<InputLevelMeter *>(QStringLiteral("LevelMeter"));
        QVERIFY(meter);
        QVERIFY(meter->isVisible());
        Play("tone.wav");
        // Play returns when paplay has exited and the tone is over, so the held level is read and
        // not the momentary one.
        QTRY_VERIFY_WITH_TIMEOUT(meter->shown().holdDb > -8, 5000);
        // The button still offers to record, so the level came without a take running.
        QCOMPARE(Parts(m_window).recordButton->text(), QStringLiteral("Запись"));

        QTest::keyClick(m_window.get(), Qt::Key_F2);
        Play("square.wav");
        QTRY_VERIFY_WITH_TIMEOUT(meter->shown().clipLit, 5000);
        QTest::keyClick(m_window.get(), Qt::Key_F2);
        QVERIFY(m_capture->lastTakeClipped());
        QVERIFY(m_dialogs->messages.isEmpty());
        // The take recorded under the light is marked in the list.
        QVERIFY(m_window->statusText(StatusPanel::News).contains(QStringLiteral("Перегрузка")));
        QVERIFY(meter->shown().clipLit);
        // The take plays back into the microphone too: wait for its end.
        QSignalSpy played(m_playback.get(), &QtSoundPlayback::finished);
        QVERIFY(played.wait(5000));
        // The input has to fall quiet before the click, or the rest of the sound could light the
        // clip light again.
        QTRY_VERIFY_WITH_TIMEOUT(meter->shown().peakDb < -60, 5000);

        // The clip light is hit 5 pixels from the meter's right edge, at half its height.
        const QPoint clipLight(meter->width() - 5, meter->height() / 2);
        QTest::mouseClick(meter, Qt::LeftButton, {}, clipLight);
        QVERIFY(!meter->shown().clipLit);
        QTRY_VERIFY(!meter->shown().clipLit);

        // Lights the clip light again outside a take, so that the F2 below has something to put
        // out.
        Play("square.wav");
        QTRY_VERIFY_WITH_TIMEOUT(meter->shown().clipLit, 5000);
        QTest::keyClick(m_window.get(), Qt::Key_F2);
        QTRY_VERIFY(!meter->shown().clipLit);
        Play("tone.wav");
        QTest::keyClick(m_window.get(), Qt::Key_F2);
        // The first take was clipped and this one was not, so the flag must describe the last take
        // alone.
        QVERIFY(!m_capture->lastTakeClipped());
        QVERIFY(!meter->shown().clipLit);
    }

    // A recording left by a crash is offered once the window is up; kept, it
    // is the word's take in the panel, and no work folder is left.
    void leftoverIsOfferedAtStart()
    {
        const QString workDir = m_home.filePath(QStringLiteral(".lexivo-AbCdEf"));
        QVERIFY(QDir().mkpath(workDir));
        const WavFormat format{16, 1, 44100};
        QFile take(workDir + QStringLiteral("/temp.wav"));
        QVERIFY(take.open(QIODevice::WriteOnly));
        take.write(CanonicalWavHeader(format, 0)); // as a killed recording leaves it
        take.write(
            SignalFiles::PcmBytes(format, SignalFiles::ToneBetweenSilence(format, 0.2, 0.5, 0.5)));
        take.close();
        QFile word(workDir + QStringLiteral("/word.txt"));
        QVERIFY(word.open(QIODevice::WriteOnly));
        word.write(QStringLiteral("дом").toUtf8());
        word.close();
        // Answers the recovery question with the first choice. It is set before the window opens
        // because the question comes up without further input from the test.
        m_dialogs->choiceAnswers = {0};

        OpenWindow();

        QTRY_COMPARE(m_dialogs->questions.size(), 1);
        QVERIFY(m_dialogs->questions.first().contains(QStringLiteral("\"дом\"")));
        QVERIFY(!QFileInfo::exists(workDir));
        QVERIFY(Parts(m_window).recordingsPanel->takeNames().contains(QStringLiteral("дом.wav")));
        QString error;
        const TakeAudio audio =
            TakeReader::read(m_home.filePath(QStringLiteral("дом.wav")), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // 0.2 s of silence on each side of a 0.5 s tone makes 0.9 s, or 39690 frames. The header
        // was written with a data length of 0, so the length has to come from the bytes that are
        // really there.
        QCOMPARE(audio.frames(), qint64(0.9 * 44100));
    }

private:
    // Opens the window on the shared home folder and brings it to the state the tests start from:
    // active so that it gets the keys, input running so that no played signal is missed, and the
    // first of four words selected.
    void OpenWindow()
    {
        m_window = std::make_unique<MainWindow>(*m_dialogs, *m_settings, *m_capture, *m_playback,
                                                m_home.path());
        Parts(m_window).settingsTimer->stop();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTRY_VERIFY_WITH_TIMEOUT(m_capture->inputRunning(), 10000);
        m_window->replaceList({QStringLiteral("один"), QStringLiteral("два"), QStringLiteral("три"),
                               QStringLiteral("четыре")});
        SelectRow(Parts(m_window).wordList, 0);
    }

    // Blocks until paplay has ended, while the event loop keeps running so that the meter can
    // follow. The spy exists before the start, so even a very quick exit is seen.
    void Play(const char *name)
    {
        QProcess feed;
        QSignalSpy done(&feed, &QProcess::finished);
        feed.start(QStringLiteral("paplay"), {File(name)});
        QVERIFY(done.wait(10000));
    }

    QString File(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // Members are destroyed in reverse order, so the window goes first, then what it was built on,
    // and the two folders last.
    QTemporaryDir m_dir;
    QTemporaryDir m_home;
    std::unique_ptr<QtSoundCapture> m_capture;
    std::unique_ptr<QtSoundPlayback> m_playback;
    std::unique_ptr<FakeUserDialogs> m_dialogs;
    std::unique_ptr<ProgramSettings> m_settings;
    std::unique_ptr<MainWindow> m_window;
};

LEXIVO_SOUND_TEST_MAIN(TestCaptureWindow)
#include "tst_capturewindow.moc"
