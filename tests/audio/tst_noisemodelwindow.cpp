/*
 * Drives NoiseModelWindow through its real buttons while the sound input and the message boxes are
 * fakes that log what they were asked. A click on the record button starts the window's recorder,
 * which counts down, has SoX make the profile and emits finished; the window then shows the
 * outcome. The tests change the fakes or m_format between clicks and look at the labels, the
 * logged calls and the files left in the temporary folder.
 */
#include "FakeSoundCapture.h"
#include "FakeUserDialogs.h"
#include "NoiseModelWindow.h"
#include "RecordingSettings.h"
#include "TestSox.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace lexivo;

// The noise model window: its controls, its countdown and its buttons.
class TestNoiseModelWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_capture = std::make_unique<FakeSoundCapture>();
        m_capture->signal.assign(22050, 0.01f);
        m_dialogs = std::make_unique<FakeUserDialogs>();
        m_format = WavFormat{16, 1, 44100};
        // The window asks for the format through a function, so a test can change m_format later
        // and see which moment counts.
        m_window = std::make_unique<NoiseModelWindow>(
            *m_dialogs, *m_capture, [this] { return m_format; }, m_dir->path(),
            [] { return TestSox::Path(); });
        // Short ticks keep the countdown to a fraction of a second.
        m_window->recorder().setTickInterval(50);
    }

    void showsItsControls()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Создание модели шума"));
        QCOMPARE(m_window->size(), QSize(261, 375));
        QCOMPARE(Button("BitBtn1")->text(), QStringLiteral("Запись"));
        QCOMPARE(Button("BitBtn3")->text(), QStringLiteral("Закрыть"));
        const auto *memo = m_window->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
        // Compared to the letter, including the space at the end of the fourth line.
        QCOMPARE(memo->toPlainText().split(QLatin1Char('\n')),
                 (QStringList{"Включите микрофон.", "Нажмите кнопку [Запись].",
                              "Постарайтесь не шуметь 3-4 секунды.",
                              "Дождитесь сообщения об окончании ", "операции."}));
        QVERIFY(m_window->statusText(0).isEmpty());
    }

    void countdownRunsOnAfterClosing()
    {
        m_window->show();
        QCOMPARE(m_window->profileFormatText(), QStringLiteral("Модель шума ещё не записана"));
        // Connected before the click, so that no signal can be missed.
        QSignalSpy finished(&m_window->recorder(), &NoiseProfileRecorder::finished);
        m_format = WavFormat{24, 2, 48000};

        Button("BitBtn1")->click();
        QCOMPARE(m_window->statusText(0), QStringLiteral("3"));
        m_format = WavFormat{16, 1, 32000};
        Button("BitBtn1")->click(); // ignored while counting down
        // Closing only hides the window. The recorder goes on, and the message and the labels
        // checked below still have to be updated.
        Button("BitBtn3")->click();
        QVERIFY(!m_window->isVisible());
        // The 10 s are an upper bound that leaves SoX time to run; the wait ends with the signal.
        QVERIFY(finished.wait(10000));

        QCOMPARE(m_capture->calls.filter(QStringLiteral("StartTake ")).size(), 1);
        QCOMPARE(m_capture->openedFormat, (WavFormat{24, 2, 48000}));
        QVERIFY(m_window->statusText(0).isEmpty());
        QCOMPARE(m_dialogs->messages, QStringList{"Модель шума создана"});
        QVERIFY(QFile::exists(NoiseProfilePath(m_dir->path())));
        // The format of the click, not the one chosen since.
        QCOMPARE(m_window->profileFormatText(),
                 QStringLiteral("Модель шума записана: стерео, 24 бит, 48000 Гц"));
    }

    void startFailureIsShownInABox()
    {
        m_capture->startError = QStringLiteral("Нет устройства записи");
        m_window->show();
        Button("BitBtn1")->click();
        QCOMPARE(m_dialogs->messages, QStringList{"Нет устройства записи"});
        QVERIFY(!m_window->recorder().isRecording());
    }

private:
    QPushButton *Button(const char *name) const
    {
        // Finds the button by its object name. An unknown name gives a null pointer, which the
        // callers use unchecked.
        return m_window->findChild<QPushButton *>(QString::fromLatin1(name));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeSoundCapture> m_capture;
    std::unique_ptr<FakeUserDialogs> m_dialogs;
    WavFormat m_format;
    // Declared last and so destroyed first, before the dialogs and the capture it was given.
    std::unique_ptr<NoiseModelWindow> m_window;
};

QTEST_MAIN(TestNoiseModelWindow)
#include "tst_noisemodelwindow.moc"
