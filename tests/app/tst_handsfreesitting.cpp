/*
 * Runs whole hands-free sittings through the main window: spoken words are written to a sound
 * file, played into the test server's microphone, and checked by the takes on disk, the list's
 * current row and the texts the sitting reports. The test calls startSitting first and play after
 * it, so that the sitting already listens when the first word sounds. Tests that need a take
 * caught in cleaning call holdFirstCleaning before both. The capture, the playback and the fake
 * dialogs live through the whole run, while the window and the takes folder are new for every
 * test.
 */
#include "FakeUserDialogs.h"
#include "HandsFreeSitting.h"
#include "MainWindow.h"
#include "MainWindowParts.h"
#include "MicrophoneFeed.h"
#include "ProgramSettings.h"
#include "QtSoundCapture.h"
#include "QtSoundPlayback.h"
#include "SmallDisk.h"
#include "SoundServer.h"
#include "SoundTestMain.h"
#include "SpokenFeed.h"
#include "SpokenLikeness.h"
#include "TakeHistory.h"
#include "TakeReader.h"
#include "TestSox.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

using namespace lexivo;

// Hands-free sittings at the microphone of the test sound server: spoken
// words played into it, the real capture, the real SoX.
class TestHandsFreeSitting : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before all tests, and init and cleanup around every test and every
    // data row; cleanup runs after a failed test too.
    void initTestCase();
    void init();
    void cleanup();
    void oneTakePerWordInOrder();
    void refusedTakeIsSaidAgain();
    void backspaceRecordsThePreviousWordAgain();
    void escapeDiscardsTheTakeAndEnds();
    void nextWordIsHeardWhileATakeIsCleaned();
    void closingStoresEveryEndedTake();
    void recordedWordsAreSkippedWhenAsked();
    void aWordThatCannotNameAFileEndsTheSittingAndSaysWhy();
    void aFullDiskIsToldWithTheRefusal();
    void noTakeIsFiledUnderAnotherWord_data();
    void noTakeIsFiledUnderAnotherWord();

private:
    // Normalisation through a SoX that holds the first run on a take at a
    // named pipe until the test writes to it; returns the pipe's path.
    QString holdFirstCleaning();
    // The record command is at the word of the given position in the list.
    bool startedWord(const QSignalSpy &started, int word) const;
    // Starts playing the feed into the microphone.
    void play(const SpokenFeed &feed, const char *name);
    // The record command starts the sitting; returns its finished spy.
    std::unique_ptr<QSignalSpy> startSitting(const QStringList &words);
    // Length of the stored take of a word, or 0 when it cannot be read, so that a missing take
    // fails any check for a minimum length.
    double seconds(const QString &word) const;
    QString take(const QString &word) const { return m_takes.filePath(word + ".wav"); }

    // Feeds, the gate pipe and the held SoX script go here. The folder serves the whole run, so a
    // feed written under a name already used takes that name over.
    QTemporaryDir m_dir;
    QTemporaryDir m_home;
    // Replaced in init, which deletes the previous test's folder with its takes; m_takes has to be
    // pointed at the new path each time.
    std::unique_ptr<QTemporaryDir> m_takesDir;
    QDir m_takes;
    std::unique_ptr<QtSoundCapture> m_capture;
    std::unique_ptr<QtSoundPlayback> m_playback;
    FakeUserDialogs m_dialogs;
    std::unique_ptr<ProgramSettings> m_settings;
    // Built on references to the dialogs, settings, capture and playback, so it must go before any
    // of them is replaced or destroyed.
    std::unique_ptr<MainWindow> m_window;
    MicrophoneFeed m_microphone;
};

void TestHandsFreeSitting::initTestCase()
{
    LEXIVO_NEED_SOUND_SERVER();
    // Made once and lent to every window in turn; init waits for the input to run before a test
    // begins.
    m_capture = std::make_unique<QtSoundCapture>(WavFormat{16, 1, 44100});
    m_playback = std::make_unique<QtSoundPlayback>();
}

void TestHandsFreeSitting::init()
{
    // The dialogs outlive each test, and several tests check that no message was shown, so those
    // of earlier tests must not remain.
    m_dialogs.messages.clear();
    m_takesDir = std::make_unique<QTemporaryDir>();
    m_takes = QDir(m_takesDir->path());
    // The home folder is the same for all tests, so the SoX path and the hands-free mode are set
    // here each time and not taken from what an earlier test left.
    m_settings = std::make_unique<ProgramSettings>(m_home.path());
    m_settings->set(m_settings->soxPath, TestSox::Path());
    m_settings->set(m_settings->handsFree, true);
    m_window = std::make_unique<MainWindow>(m_dialogs, *m_settings, *m_capture, *m_playback,
                                            m_takesDir->path());
    Parts(m_window).settingsTimer->stop();
    m_window->show();
    // The sitting is driven by keys, and Qt matches a window's shortcuts only while that window is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // A word played before the input runs would not be heard, and the test would then wait for a
    // take that never comes.
    QTRY_VERIFY_WITH_TIMEOUT(m_capture->inputRunning(), 10000);
}

void TestHandsFreeSitting::cleanup()
{
    // The feed stops before the window goes. The window must be gone before the next init replaces
    // the settings it refers to.
    m_microphone.finish();
    m_window.reset();
}

void TestHandsFreeSitting::play(const SpokenFeed &feed, const char *name)
{
    const QString path = m_dir.filePath(QString::fromUtf8(name));
    // A failure here leaves only this helper: it is recorded as the test's failure, but the
    // calling test still goes on to its own waits.
    QVERIFY(feed.write(path));
    QVERIFY(m_microphone.start(path));
}

std::unique_ptr<QSignalSpy> TestHandsFreeSitting::startSitting(const QStringList &words)
{
    m_window->replaceList(words);
    // The sitting is started from the first row, so positions in the list and in the given words
    // agree.
    SelectRow(Parts(m_window).wordList, 0);
    QTest::keyClick(m_window.get(), Qt::Key_F2);
    // No controller after the key means that no sitting began; callers check the returned pointer
    // before they play anything. The spy is attached after the start, which is early enough
    // because no word has sounded yet.
    SittingController *controller = m_window->handsFree().controller();
    if (!controller)
        return nullptr;
    return std::make_unique<QSignalSpy>(controller, &SittingController::finished);
}

double TestHandsFreeSitting::seconds(const QString &word) const
{
    QString error;
    const TakeAudio audio = TakeReader::read(take(word), &error);
    return error.isEmpty() ? audio.seconds() : 0;
}

void TestHandsFreeSitting::oneTakePerWordInOrder()
{
    const QStringList words{"кот", "собака", "лес"};
    QString error;
    const auto feed = SpokenFeed::Make(words, 1.0, 1.0, &error);
    QVERIFY2(feed, qPrintable(error));
    const auto finished = startSitting(words);
    QVERIFY(finished);
    QSignalSpy rows(Parts(m_window).wordList->selectionModel(),
                    &QItemSelectionModel::currentRowChanged);
    // The word field and the play button are locked while the sitting runs; the end of the test
    // checks that the field is open again.
    QVERIFY(Parts(m_window).wordEdit->isReadOnly());
    QVERIFY(!Parts(m_window).playButton->isEnabled());

    play(*feed, "three.wav");
    // No key ends this sitting: storing the take of the last word does.
    QTRY_COMPARE_WITH_TIMEOUT(finished->size(), 1, 30000);

    const QString summary = QStringLiteral(
        "Список записан: 3 из 3 (сохранено 3, отказано 0, повторов 0, осталось слов 0)");
    QCOMPARE(finished->at(0).at(0).toString(), summary);
    // The status bar is polled, as it need not show the summary at the very moment the signal
    // arrives.
    QTRY_COMPARE(m_window->statusText(StatusPanel::News), summary);
    for (size_t i = 0; i < feed->words.size(); ++i) {
        const SpokenFeed::Word &word = feed->words[i];
        // Start and end are sample positions. A word of 22050 samples at a rate of 44100 lasts 0.5
        // s, so its take must last between 0.7 and 1.2 s. With 1.0 s between words, a take that
        // ran on into the next word would exceed that.
        const double spoken = double(word.end - word.start) / feed->rate;
        // The word, 200 ms before it and 150 ms after, give or take the
        // input's blocks: no pause of the feed, no second word.
        QVERIFY2(seconds(word.text) > spoken + 0.2 && seconds(word.text) < spoken + 0.7,
                 qPrintable(QStringLiteral("%1: %2 s spoken, %3 s taken")
                                .arg(word.text)
                                .arg(spoken)
                                .arg(seconds(word.text))));
    }
    QCOMPARE(m_takes.entryList({"*.wav"}).size(), 3);
    // The list moved on word by word.
    QCOMPARE(rows.size(), 2);
    QVERIFY(!Parts(m_window).wordEdit->isReadOnly());
    QVERIFY(m_dialogs.messages.isEmpty());
    QVERIFY(m_microphone.playedToTheEnd());
}

// A clipped take is refused, the list stays on its word, and the word said
// again is the one take stored.
void TestHandsFreeSitting::refusedTakeIsSaidAgain()
{
    QString error;
    auto feed = SpokenFeed::Make({"кот", "кот"}, 1.0, 1.0, &error);
    QVERIFY2(feed, qPrintable(error));
    // The first word becomes a full-scale square wave, 50 samples at -1 and then 50 at +1: sample
    // 120 gives 120 / 50 = 2, which is even, so -1. The second word is left as spoken and can be
    // accepted.
    const SpokenFeed::Word &first = feed->words.front();
    for (qint64 i = first.start; i < first.end; ++i)
        feed->samples[size_t(i)] = (i / 50) % 2 ? 1.0f : -1.0f;
    const auto finished = startSitting({"кот", "дом"});
    QVERIFY(finished);
    // Collects every status text, since the refusal is followed by others before the test looks.
    QSignalSpy status(m_window->handsFree().controller(), &SittingController::statusChanged);

    play(*feed, "clipped.wav");
    QVERIFY(m_microphone.playedToTheEnd());
    // Row 1 is reached only when the repeated word was stored; the refused one must leave the list
    // on row 0.
    QTRY_COMPARE_WITH_TIMEOUT(CurrentRow(Parts(m_window).wordList), 1, 5000);

    bool refused = false;
    for (const auto &call : status)
        refused = refused || call.at(0).toString() == QStringLiteral("Повторите: перегрузка");
    QVERIFY(refused);
    QCOMPARE(m_takes.entryList({"*.wav"}), QStringList{"кот.wav"});
    // Measured against the second utterance alone: a take that also held the clipped one and the
    // pause between them would be too long.
    const double spoken = double(feed->words.back().end - feed->words.back().start) / feed->rate;
    QVERIFY(seconds(QStringLiteral("кот")) < spoken + 0.7);
    // F2 during a sitting ends it. One word of two is stored by then, so the summary counts one
    // refusal and one word left.
    QTest::keyClick(m_window.get(), Qt::Key_F2);
    QTRY_COMPARE_WITH_TIMEOUT(finished->size(), 1, 10000);
    QCOMPARE(
        finished->at(0).at(0).toString(),
        QStringLiteral(
            "Остановлено: 1 из 2 записано (сохранено 1, отказано 1, повторов 0, осталось слов 1)"));
}

void TestHandsFreeSitting::backspaceRecordsThePreviousWordAgain()
{
    QString error;
    // Two separate feeds, so that the key can be pressed between them, once the first take is
    // stored. The second is a much longer word, which lets the takes be told apart by length
    // alone.
    const auto shortWord = SpokenFeed::Make({"кот"}, 1.0, 1.0, &error);
    const auto longWord = SpokenFeed::Make({"достопримечательность"}, 0.0, 1.0, &error);
    QVERIFY2(shortWord && longWord, qPrintable(error));
    const auto finished = startSitting({"кот", "дом"});
    QVERIFY(finished);

    play(*shortWord, "short.wav");
    QVERIFY(m_microphone.playedToTheEnd());
    QTRY_COMPARE_WITH_TIMEOUT(CurrentRow(Parts(m_window).wordList), 1, 5000);
    const double firstTake = seconds(QStringLiteral("кот"));
    QVERIFY(firstTake > 0);

    // The key goes to the word field itself, which is read-only during a sitting: it must step
    // back one word and leave the text whole.
    QTest::keyClick(Parts(m_window).wordEdit, Qt::Key_Backspace);
    QCOMPARE(CurrentRow(Parts(m_window).wordList), 0);
    QCOMPARE(Parts(m_window).wordEdit->text(), QStringLiteral("кот"));
    play(*longWord, "long.wav");
    QVERIFY(m_microphone.playedToTheEnd());
    // The list returns to row 1 only after the new take of the first word is stored, so the file
    // read next is the new one.
    QTRY_COMPARE_WITH_TIMEOUT(CurrentRow(Parts(m_window).wordList), 1, 5000);

    // Half a second more than the first take shows that the file was replaced by the long word.
    QVERIFY2(seconds(QStringLiteral("кот")) > firstTake + 0.5,
             qPrintable(QString::number(seconds(QStringLiteral("кот")))));
    QCOMPARE(m_takes.entryList({"*.wav"}), QStringList{"кот.wav"});
    // The first take is kept, as after F2.
    const QList<TakeVersion> versions = TakeHistory(m_takes.path()).versions(QStringLiteral("кот"));
    // The one version kept must be the first take, recognised by its exact length.
    QCOMPARE(versions.size(), 1);
    QString readError;
    QCOMPARE(TakeReader::read(versions.front().takePath(), &readError).seconds(), firstTake);
    QTest::keyClick(m_window.get(), Qt::Key_F2);
    QTRY_COMPARE_WITH_TIMEOUT(finished->size(), 1, 10000);
}

void TestHandsFreeSitting::escapeDiscardsTheTakeAndEnds()
{
    QString error;
    const auto feed = SpokenFeed::Make({"достопримечательность"}, 1.0, 1.0, &error);
    QVERIFY2(feed, qPrintable(error));
    const auto finished = startSitting({"кот", "дом"});
    QVERIFY(finished);
    QSignalSpy started(m_window->handsFree().controller(), &SittingController::takeStarted);

    play(*feed, "long.wav");
    // Escape has to fall inside a take, so the test waits until one has started.
    QVERIFY(started.wait(10000));
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(finished->size(), 1, 5000);

    // The discarded take counts neither as stored nor as refused, and both words remain to be
    // said.
    QCOMPARE(
        finished->at(0).at(0).toString(),
        QStringLiteral(
            "Остановлено: 0 из 2 записано (сохранено 0, отказано 0, повторов 0, осталось слов 2)"));
    QVERIFY(m_takes.entryList({"*.wav"}).isEmpty());
    QTRY_VERIFY(!m_window->handsFree().isRunning());
    // The rest of the word is played out first, to show that sound after Escape makes no take
    // either. Hidden entries are listed too, because the work folders' names begin with a dot.
    QVERIFY(m_microphone.playedToTheEnd());
    QVERIFY(m_takes.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

QString TestHandsFreeSitting::holdFirstCleaning()
{
    const QString gate = m_dir.filePath(QStringLiteral("gate"));
    // A test that failed before opening the gate leaves the pipe behind, and mkfifo fails on a
    // path that exists.
    QFile::remove(gate);
    if (::mkfifo(QFile::encodeName(gate).constData(), 0600) != 0)
        return QString();
    // The script stands in for SoX. A run whose arguments name a .lexivo- path blocks in cat while
    // the pipe exists, until a writer opens and closes it; the pipe is then removed, so later runs
    // pass straight through. Every run ends by becoming the real SoX with the same arguments.
    const QString script = m_dir.filePath(QStringLiteral("held-sox.sh"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // The timeout only keeps a stuck run from outliving a failed test.
    file.write(
        QStringLiteral("#!/bin/bash\n"
                       "case \"$*\" in *.lexivo-*)\n"
                       "  if [ -p '%1' ]; then timeout 60 cat '%1' >/dev/null; rm -f '%1'; fi;;\n"
                       "esac\n"
                       "exec '%2' \"$@\"\n")
            .arg(gate, TestSox::Path())
            .toUtf8());
    // Closing writes the script out in full before anything can run it; the execute permission is
    // needed because it is started as a program in SoX's place.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_settings->set(m_settings->soxPath, script);
    m_settings->set(m_settings->normalize, true);
    return gate;
}

bool TestHandsFreeSitting::startedWord(const QSignalSpy &started, int word) const
{
    // Looks through all calls so far, since the wanted one need not be the last. The signal's
    // first argument is the position in the list, counted from 0.
    return std::any_of(started.begin(), started.end(),
                       [word](const QList<QVariant> &call) { return call.at(0).toInt() == word; });
}

// The first take's cleaning is held: the second word is heard and recorded
// meanwhile, and both takes land in order once it goes on.
void TestHandsFreeSitting::nextWordIsHeardWhileATakeIsCleaned()
{
    const QString gate = holdFirstCleaning();
    QVERIFY(!gate.isEmpty());
    QString error;
    const auto feed = SpokenFeed::Make({"кот", "собака"}, 1.0, 1.0, &error);
    QVERIFY2(feed, qPrintable(error));
    const auto finished = startSitting({"кот", "собака"});
    QVERIFY(finished);
    QSignalSpy started(m_window->handsFree().controller(), &SittingController::takeStarted);

    play(*feed, "two.wav");
    // Word 1 starts while the pipe still exists and the first take is not yet stored, which proves
    // that recording did not wait for the cleaning.
    QTRY_VERIFY_WITH_TIMEOUT(startedWord(started, 1), 15000);
    QVERIFY(QFileInfo::exists(gate));
    QVERIFY(!QFileInfo::exists(take(QStringLiteral("кот"))));
    QCOMPARE(CurrentRow(Parts(m_window).wordList), 1);

    // Opening a pipe for writing waits until a reader has it open, here the script's cat. Closing
    // it gives cat its end of input, and the held run goes on.
    QFile open(gate);
    QVERIFY(open.open(QIODevice::WriteOnly));
    open.write("go\n");
    open.close();
    QTRY_COMPARE_WITH_TIMEOUT(finished->size(), 1, 30000);
    QCOMPARE(finished->at(0).at(0).toString(),
             QStringLiteral(
                 "Список записан: 2 из 2 (сохранено 2, отказано 0, повторов 0, осталось слов 0)"));
    QCOMPARE(m_takes.entryList({"*.wav"}), (QStringList{"кот.wav", "собака.wav"}));
    QVERIFY(m_dialogs.messages.isEmpty());
    QVERIFY(m_microphone.playedToTheEnd());
}

// Closing the window mid-sitting waits for the take being cleaned and keeps it.
void TestHandsFreeSitting::closingStoresEveryEndedTake()
{
    const QString gate = holdFirstCleaning();
    QVERIFY(!gate.isEmpty());
    QString error;
    const auto feed = SpokenFeed::Make({"кот", "достопримечательность"}, 1.0, 1.0, &error);
    QVERIFY2(feed, qPrintable(error));
    // Three words in the list but only two in the feed, so the sitting cannot complete by itself
    // before the window closes.
    const auto finished = startSitting({"кот", "дом", "лес"});
    QVERIFY(finished);
    QSignalSpy started(m_window->handsFree().controller(), &SittingController::takeStarted);

    play(*feed, "closing.wav");
    // The second word is a long one, so it is still being said when its start is seen and the
    // window is closed.
    QTRY_VERIFY_WITH_TIMEOUT(startedWord(started, 1), 15000);
    QVERIFY(!QFileInfo::exists(take(QStringLiteral("кот"))));
    // The gate opens from another process, once the close already waits.
    QProcess opener;
    opener.start(QStringLiteral("sh"),
                 {QStringLiteral("-c"), QStringLiteral("echo go > '%1'").arg(gate)});
    QVERIFY(opener.waitForStarted(5000));
    // The close holds this thread until the cleaning is done, so the test could not open the gate
    // itself from here.
    QVERIFY(m_window->close());
    QVERIFY(opener.waitForFinished(10000));

    QVERIFY(QFileInfo::exists(take(QStringLiteral("кот"))));
    // The word being said when the window closed was ended as after a
    // pause: stored, or refused as too short; no work folder is left behind.
    QCOMPARE(m_takes.entryList({".lexivo-*"}, QDir::Dirs | QDir::Hidden), QStringList());
}

void TestHandsFreeSitting::recordedWordsAreSkippedWhenAsked()
{
    // The file holds plain text and no sound: its presence under the word's name is enough for the
    // word to be skipped.
    QFile recorded(take(QStringLiteral("дом")));
    QVERIFY(recorded.open(QIODevice::WriteOnly));
    recorded.write("take");
    recorded.close();
    // The file was written behind the program's back, so the view of the takes folder is made to
    // read it again before the sitting starts.
    m_window->takesFolderView().reread();
    const QList<QAction *> actions = m_window->findChildren<QAction *>();
    const auto skip = std::find_if(actions.begin(), actions.end(), [](const QAction *action) {
        return action->text() == QStringLiteral("Пропускать записанные");
    });
    QVERIFY(skip != actions.end());
    (*skip)->setChecked(true);
    QString error;
    // The feed leaves out the recorded word. Were it not skipped, the second utterance would be
    // filed under it.
    const auto feed = SpokenFeed::Make({"кот", "лес"}, 1.0, 1.0, &error);
    QVERIFY2(feed, qPrintable(error));
    const auto finished = startSitting({"кот", "дом", "лес"});
    QVERIFY(finished);

    play(*feed, "skipping.wav");
    QTRY_COMPARE_WITH_TIMEOUT(finished->size(), 1, 30000);
    // The skipped word counts in the total of three, but neither as recorded nor as left.
    QCOMPARE(finished->at(0).at(0).toString(),
             QStringLiteral(
                 "Список записан: 2 из 3 (сохранено 2, отказано 0, повторов 0, осталось слов 0)"));
    QVERIFY(seconds(QStringLiteral("кот")) > 0.3);
    QVERIFY(seconds(QStringLiteral("лес")) > 0.3);
    QVERIFY(recorded.open(QIODevice::ReadOnly));
    // The old content must be untouched, byte for byte.
    QCOMPARE(recorded.readAll(), QByteArray("take"));
    QVERIFY(m_microphone.playedToTheEnd());
}

void TestHandsFreeSitting::aWordThatCannotNameAFileEndsTheSittingAndSaysWhy()
{
    QString error;
    const auto feed = SpokenFeed::Make({"кот"}, 1.0, 1.0, &error);
    QVERIFY2(feed, qPrintable(error));
    // The slash would make the name a path into another folder. What the feed says does not matter
    // here; one utterance is enough to bring the sitting to storing a take.
    const auto finished = startSitting({"и/или", "дом"});
    QVERIFY(finished);

    play(*feed, "unnameable.wav");
    QTRY_COMPARE_WITH_TIMEOUT(finished->size(), 1, 10000);
    QTRY_VERIFY(m_window->statusText(StatusPanel::News)
                    .startsWith(QStringLiteral("Остановлено: 0 из 2 записано")));
    QVERIFY2(m_window->statusText(StatusPanel::News)
                 .contains(QStringLiteral("не может быть именем файла")),
             qPrintable(m_window->statusText(StatusPanel::News)));
    QVERIFY(m_dialogs.messages.isEmpty());
    // All kinds of entries are listed, so a folder made from the part before the slash would be
    // found as well as a stray file.
    QVERIFY(m_takes.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    QVERIFY(m_microphone.playedToTheEnd());
}

// A take that cannot be written is no take: the list stays on its word, and
// the status bar says why, so that the speaker does not say it again in vain.
void TestHandsFreeSitting::aFullDiskIsToldWithTheRefusal()
{
    SmallDisk disk(256 * 1024);
    LEXIVO_REQUIRE_SMALL_DISK(disk);
    m_settings->setTakesFolder(disk.path());
    // At 16 bits, mono and 44100 samples a second, 24 KB hold about 0.28 s of sound, less than
    // even the 0.35 s kept around a word, so the take cannot fit.
    QVERIFY(disk.fillLeaving(24 * 1024));
    QString error;
    const auto feed = SpokenFeed::Make({"достопримечательность"}, 1.0, 1.0, &error);
    QVERIFY2(feed, qPrintable(error));
    const auto finished = startSitting({"кот", "дом"});
    QVERIFY(finished);
    QSignalSpy status(m_window->handsFree().controller(), &SittingController::statusChanged);

    play(*feed, "full.wav");
    QVERIFY(m_microphone.playedToTheEnd());
    // Waits for any refusal and checks its reason afterwards, so that a refusal for another reason
    // fails with its text shown and not by a timeout.
    QTRY_VERIFY_WITH_TIMEOUT(!status.isEmpty() && status.last().at(0).toString().startsWith(
                                                      QStringLiteral("Повторите: ")),
                             10000);
    const QString refusal = status.last().at(0).toString();
    QVERIFY2(refusal.startsWith(QStringLiteral("Повторите: запись не сохранена: ")) &&
                 refusal.contains(disk.path()),
             qPrintable(refusal));
    QCOMPARE(CurrentRow(Parts(m_window).wordList), 0);
    // Looked for on the small disk, since m_takes still points at the folder made in init.
    QVERIFY(!QFileInfo::exists(QDir(disk.path()).filePath(QStringLiteral("кот.wav"))));
    QVERIFY(m_dialogs.messages.isEmpty());
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(finished->size(), 1, 5000);
}

LEXIVO_SOUND_TEST_MAIN(TestHandsFreeSitting)
#include "tst_handsfreesitting.moc"

// The ways of speaking that once shifted every later take onto the wrong
// word, played into the microphone: each take stored holds its own word and
// no more, whatever was refused on the way.
namespace
{

// The sound of a take without the room before and after it, as the sitting
// compares utterances.
std::vector<float> Voiced(const std::vector<float> &take)
{
    // The threshold is a tenth of the take's own peak, so the cut does not depend on how loud the
    // take is.
    float peak = 0;
    for (const float sample : take)
        peak = std::max(peak, std::abs(sample));
    const auto loud = [peak](float sample) { return std::abs(sample) > 0.1f * peak; };
    const auto first = std::find_if(take.begin(), take.end(), loud);
    // The search from the back gives the last loud sample, and base() the place just after it. For
    // 0.01, 0.5, -0.8, 0.3, 0.02 the threshold is 0.08 and the middle three samples remain.
    const auto last = std::find_if(take.rbegin(), take.rend(), loud).base();
    // In an empty or wholly silent take nothing is loud: first is the end and last the beginning,
    // so the result is empty.
    return first < last ? std::vector<float>(first, last) : std::vector<float>();
}

} // namespace

void TestHandsFreeSitting::noTakeIsFiledUnderAnotherWord_data()
{
    QTest::addColumn<double>("pause");
    QTest::addColumn<int>("saidTwice"); // the word said again at once, or -1
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("repeats");
    QTest::newRow("read briskly, 0.45 s between words") << 0.45 << -1 << 6 << 0;
    // Position 2 is said twice, which makes seven utterances for six words: six takes stored and
    // one counted as a repeat.
    QTest::newRow("a word said twice") << 1.0 << 2 << 6 << 1;
}

void TestHandsFreeSitting::noTakeIsFiledUnderAnotherWord()
{
    QFETCH(double, pause);
    QFETCH(int, saidTwice);
    QFETCH(int, stored);
    QFETCH(int, repeats);
    const QStringList words{"кот", "собака", "молоко", "лес", "картошка", "дерево"};
    QStringList said = words;
    // The copy goes in right beside its original. If it were stored as the next word's take, that
    // word and those after it would be shifted by one.
    if (saidTwice >= 0)
        said.insert(saidTwice, words.at(saidTwice));
    QString error;
    const auto feed = SpokenFeed::Make(said, 1.0, pause, &error);
    QVERIFY2(feed, qPrintable(error));
    const auto finished = startSitting(words);
    QVERIFY(finished);

    play(*feed, "slips.wav");
    QVERIFY(m_microphone.playedToTheEnd());
    QTRY_COMPARE_WITH_TIMEOUT(finished->size(), 1, 15000);

    const QString summary = finished->at(0).at(0).toString();
    const QStringList takes = m_takes.entryList({"*.wav"});
    QCOMPARE(takes.size(), stored);
    QVERIFY2(summary.contains(QStringLiteral("повторов %1").arg(repeats)), qPrintable(summary));
    // Each take sounds closest to its own word of all the list's words.
    std::vector<SpokenLikeness::Features> alone;
    std::vector<double> aloneSeconds;
    // Each word is said once by itself as a reference; entry i of alone and of aloneSeconds
    // belongs to entry i of words.
    for (const QString &word : words) {
        int rate = 0;
        const auto sound = SpokenFeed::Say(word, {"-v", "ru"}, &rate, &error);
        QVERIFY2(sound, qPrintable(error));
        alone.push_back(SpokenLikeness::Of(*sound, rate));
        aloneSeconds.push_back(double(sound->size()) / rate);
    }
    for (const QString &file : takes) {
        const QString word = QFileInfo(file).completeBaseName();
        const TakeAudio audio = TakeReader::read(take(word), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The room sound at both ends of the take is cut off first, so that only the utterance is
        // compared with the reference.
        const SpokenLikeness::Features heard =
            SpokenLikeness::Of(Voiced(audio.samples), audio.rate);
        QStringList distances;
        // Starts from the first word and moves only to a strictly smaller distance, so the earlier
        // word wins a tie. All distances are kept for the failure message.
        qsizetype closest = 0;
        for (qsizetype i = 0; i < words.size(); ++i) {
            const double distance = SpokenLikeness::Distance(heard, alone[size_t(i)]);
            distances << QStringLiteral("%1 %2").arg(words.at(i)).arg(distance, 0, 'f', 1);
            if (distance < SpokenLikeness::Distance(heard, alone[size_t(closest)]))
                closest = i;
        }
        QVERIFY2(words.at(closest) == word,
                 qPrintable(QStringLiteral("%1.wav sounds like «%2» (%3); %4")
                                .arg(word, words.at(closest), distances.join(", "), summary)));
        // A take that holds its own word and then part of another could still sound closest to its
        // own, so its length is limited as well. The check above has shown that the word is in the
        // list, so indexOf finds it.
        QVERIFY2(audio.seconds() < aloneSeconds[size_t(words.indexOf(word))] + 0.9,
                 qPrintable(QStringLiteral("%1.wav: %2 s").arg(word).arg(audio.seconds())));
    }
}
