/*
 * Takes a MainWindow through whole recordings and judges each by the files in the takes folder,
 * the list's marks and current row, and the status texts. The test sounds and the two sound
 * objects are made once, while init() gives each test a new takes folder, settings object and
 * window with the same five words. A test presses a key to start, feeds a sound file to the end,
 * and presses a key to stop or cancel. The results are compared straight after that key press, so
 * the window must have finished its work by then.
 */
#include "FakeUserDialogs.h"
#include "MainWindow.h"
#include "MainWindowParts.h"
#include "ProgramSettings.h"
#include "QtSoundCapture.h"
#include "QtSoundPlayback.h"
#include "RecordingSettingsStrip.h"
#include "RecordingsPanel.h"
#include "SoundServer.h"
#include "SoundTestMain.h"
#include "TestSox.h"
#include "WordListMarks.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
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

// A sitting at the microphone of the test sound server: F2, sound or silence
// played into the microphone, F2 or Esc; the real player, the real SoX.
class TestRecordingSession : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void silenceStoresNothingAndKeepsTheEarlierTake();
    void escapeThrowsTheRecordingAway();
    void marksFollowTakesAndDeletes();
    // Qt Test runs the slots in the order declared. This one leaves Lexivo.ini in m_home, which
    // init() does not renew, so a test placed after it would start with that file present.
    void skipLandsPastRecordedWords();

private:
    bool feed(const char *name);
    void press(Qt::Key key) { QTest::keyClick(m_window.get(), key); }
    QString file(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    // "мама" gives мама.wav in the folder init() last set.
    QString take(const QString &word) const { return m_takes.filePath(word + ".wav"); }
    void makeEarlierTake(const QString &word);
    QByteArray contents(const QString &path) const;
    QList<int> recordedRows() const;

    QTemporaryDir m_dir;
    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_takesDir;
    QDir m_takes;
    QString m_sox;
    std::unique_ptr<QtSoundCapture> m_capture;
    std::unique_ptr<QtSoundPlayback> m_playback;
    FakeUserDialogs m_dialogs;
    std::unique_ptr<ProgramSettings> m_settings;
    // Declared last and so destroyed first, ahead of the dialogs, settings and sound objects it
    // was built on.
    std::unique_ptr<MainWindow> m_window;
};

void TestRecordingSession::initTestCase()
{
    LEXIVO_NEED_SOUND_SERVER();
    m_sox = TestSox::Path();
    QVERIFY(!m_sox.isEmpty());
    // execute() waits for the program to end and returns a negative number if it crashes or cannot
    // start, so those cases count as failure too.
    const auto run = [](const QString &program, const QStringList &arguments) {
        return QProcess::execute(program, arguments) == 0;
    };
    QVERIFY(run(QStringLiteral("espeak-ng"), {"-v", "ru", "-w", file("speech.wav"), "мама"}));
    // Resamples the speech and adds 0.3 s of silence at each end, so 0.5 s of speech would become
    // 1.1 s.
    QVERIFY(run(m_sox, {file("speech.wav"), "-r", "44100", file("word.wav"), "pad", "0.3", "0.3"}));
    // With no input file SoX generates silence; 0.8 s at 44100 Hz is 35280 samples in one channel.
    QVERIFY(run(m_sox, {"-n", "-r", "44100", "-c", "1", file("silence.wav"), "trim", "0", "0.8"}));
    m_capture = std::make_unique<QtSoundCapture>(WavFormat{16, 1, 44100});
    m_playback = std::make_unique<QtSoundPlayback>();
}

void TestRecordingSession::init()
{
    // The dialogs object serves all tests, so messages left by one would fail the next that
    // expects none.
    m_dialogs.messages.clear();
    m_takesDir = std::make_unique<QTemporaryDir>();
    m_takes = QDir(m_takesDir->path());
    // An old window must go before the settings it was built on are replaced. After cleanup() it
    // is already gone.
    m_window.reset();
    m_settings = std::make_unique<ProgramSettings>(m_home.path());
    m_settings->set(m_settings->soxPath, m_sox);
    m_window = std::make_unique<MainWindow>(m_dialogs, *m_settings, *m_capture, *m_playback,
                                            m_takesDir->path());
    Parts(m_window).settingsTimer->stop();
    m_window->show();
    // Qt gives window shortcuts only to the active window, so keys must wait for this.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // A sound fed before the input runs would go unheard. If this times out, init() fails and Qt
    // Test does not run the test.
    QTRY_VERIFY_WITH_TIMEOUT(m_capture->inputRunning(), 10000);
    // The tests rely on these rows: "мама" is 0, "кот" is 4, and the total in the progress text is
    // 5.
    m_window->replaceList({"мама", "папа", "баба", "дед", "кот"});
    SelectRow(Parts(m_window).wordList, 0);
}

void TestRecordingSession::cleanup()
{
    // Qt Test calls this after a failed test as well, while the settings and takes folder still
    // exist.
    m_window.reset();
}

bool TestRecordingSession::feed(const char *name)
{
    QProcess player;
    // The spy exists before the start, so the signal cannot be missed. Its wait() runs the event
    // loop, which lets window and capture go on working while the sound plays. A player that
    // cannot start sends no finished signal, so false then comes only after the full 15 s.
    QSignalSpy done(&player, &QProcess::finished);
    player.start(QStringLiteral("paplay"), {file(name)});
    return done.wait(15000) && player.exitCode() == 0;
}

void TestRecordingSession::makeEarlierTake(const QString &word)
{
    // copy() does not overwrite: a take already there would stay as it is.
    QFile::copy(file("word.wav"), take(word));
    Parts(m_window).recordingsPanel->reread();
}

QByteArray TestRecordingSession::contents(const QString &path) const
{
    QFile in(path);
    // A file that cannot be opened reads as empty, just like a file without content.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

QList<int> TestRecordingSession::recordedRows() const
{
    QList<int> rows;
    // The marks are bits in one number, so masking finds the recorded rows whatever other marks
    // they carry.
    for (int row = 0; row < RowCount(Parts(m_window).wordList); ++row)
        if (Parts(m_window).wordList->model()->index(row, 0).data(WordListMarks::MarkRole).toInt() &
            WordListMarks::Recorded)
            rows << row;
    return rows;
}

void TestRecordingSession::silenceStoresNothingAndKeepsTheEarlierTake()
{
    makeEarlierTake(QStringLiteral("мама"));
    // Read before recording, to show later that not a byte of the old take changed.
    const QByteArray earlier = contents(take(QStringLiteral("мама")));
    Parts(m_window)
        .settingsStrip->findChild<QCheckBox *>(QStringLiteral("CheckBox5"))
        ->setChecked(true);

    press(Qt::Key_F2);
    QCOMPARE(Parts(m_window).recordButton->text(), QStringLiteral("Стоп"));
    QVERIFY(feed("silence.wav"));
    press(Qt::Key_F2);

    QCOMPARE(Parts(m_window).recordButton->text(), QStringLiteral("Запись"));
    QCOMPARE(m_window->statusText(StatusPanel::News),
             QStringLiteral("Запись не сохранена: в ней нет звука"));
    QVERIFY2(m_dialogs.messages.isEmpty(), qPrintable(m_dialogs.messages.join('\n')));
    QCOMPARE(contents(take(QStringLiteral("мама"))), earlier);
    QCOMPARE(CurrentRow(Parts(m_window).wordList), 0);
    // Empty although мама.wav is in the folder: a take copied in by makeEarlierTake() is not
    // counted as stored.
    QVERIFY(m_window->statusText(StatusPanel::StoredCount).isEmpty());
    // Hidden entries are listed too, so a leftover working file in the folder would also fail the
    // test.
    QCOMPARE(m_takes.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"мама.wav"});

    // The next word spoken is stored as ever.
    press(Qt::Key_F2);
    QVERIFY(feed("word.wav"));
    press(Qt::Key_F2);
    QVERIFY(contents(take(QStringLiteral("мама"))) != earlier);
    // Only a stored recording moves the list on, here from row 0 to 1; the silent one left it at
    // 0.
    QCOMPARE(CurrentRow(Parts(m_window).wordList), 1);
    QCOMPARE(m_window->statusText(StatusPanel::StoredCount), QStringLiteral("Записано файлов: 1"));
}

void TestRecordingSession::escapeThrowsTheRecordingAway()
{
    makeEarlierTake(QStringLiteral("мама"));
    const QByteArray earlier = contents(take(QStringLiteral("мама")));
    press(Qt::Key_F2);
    // A file with speech in it, so the take is dropped because of Esc and not for lack of sound.
    QVERIFY(feed("word.wav"));
    press(Qt::Key_Escape);

    QCOMPARE(Parts(m_window).recordButton->text(), QStringLiteral("Запись"));
    QCOMPARE(m_window->statusText(StatusPanel::News), QStringLiteral("Запись отменена"));
    QVERIFY(m_dialogs.messages.isEmpty());
    QCOMPARE(contents(take(QStringLiteral("мама"))), earlier);
    QCOMPARE(CurrentRow(Parts(m_window).wordList), 0);
    QVERIFY(m_window->statusText(StatusPanel::StoredCount).isEmpty());
    QCOMPARE(m_takes.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"мама.wav"});
}

void TestRecordingSession::marksFollowTakesAndDeletes()
{
    QCOMPARE(m_window->statusText(StatusPanel::Progress), QStringLiteral("Записано 0 из 5"));
    press(Qt::Key_F2);
    QVERIFY(feed("word.wav"));
    press(Qt::Key_F2);
    QCOMPARE(recordedRows(), QList<int>{0});
    QCOMPARE(m_window->statusText(StatusPanel::Progress), QStringLiteral("Записано 1 из 5"));
    QCOMPARE(Parts(m_window).recordingsPanel->takeNames(), QStringList{"мама.wav"});

    // The take is picked first, as the delete button works on the selection. click() runs its
    // handlers before it returns, so the file can be checked at once.
    Parts(m_window).takeList->setCurrentRow(0);
    Parts(m_window).deleteButton->click();
    QVERIFY(!QFile::exists(take(QStringLiteral("мама"))));
    QVERIFY(recordedRows().isEmpty());
    QCOMPARE(m_window->statusText(StatusPanel::Progress), QStringLiteral("Записано 0 из 5"));
}

void TestRecordingSession::skipLandsPastRecordedWords()
{
    // These takes fill rows 1 to 3, leaving only rows 0 and 4 without one.
    for (const char *word : {"папа", "баба", "дед"})
        makeEarlierTake(QString::fromUtf8(word));
    SelectRow(Parts(m_window).wordList, 0);
    QFile ini(m_home.filePath(QStringLiteral("Lexivo.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Session]\nSkipRecorded=1\n");
    // Closing writes out the buffered text, which must be on disk before readSettings() looks for
    // it.
    ini.close();
    m_window->readSettings();

    press(Qt::Key_F2);
    QVERIFY(feed("word.wav"));
    press(Qt::Key_F2);

    // Without skipping, the list would stop at row 1; rows 1 to 3 have takes, so it goes on to 4.
    QCOMPARE(CurrentRow(Parts(m_window).wordList), 4);
    QCOMPARE(Parts(m_window).wordEdit->text(), QStringLiteral("кот"));
    // Row 0 comes from the recording just made and the others from the copied takes, hence 4 of 5.
    QCOMPARE(recordedRows(), (QList<int>{0, 1, 2, 3}));
    QCOMPARE(m_window->statusText(StatusPanel::Progress), QStringLiteral("Записано 4 из 5"));
}

LEXIVO_SOUND_TEST_MAIN(TestRecordingSession)
#include "tst_recordingsession.moc"
