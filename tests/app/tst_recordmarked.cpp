#include "FakeUserDialogs.h"
#include "HandsFreeSitting.h"
#include "MainWindow.h"
#include "MainWindowParts.h"
#include "MicrophoneFeed.h"
#include "ProgramSettings.h"
#include "QtSoundCapture.h"
#include "QtSoundPlayback.h"
#include "RecordingSession.h"
#include "RedoMarks.h"
#include "SoundServer.h"
#include "SoundTestMain.h"
#include "SpokenFeed.h"
#include "TakeReviewModel.h"
#include "TakeReviewWindow.h"
#include "TestSox.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace lexivo;

namespace
{

// The user's list, opened from a file, at "дом"; three words of it marked.
const QStringList List{"кот", "мама", "дом", "лес", "сад"};
constexpr int UserRow = 2;
const QStringList MarkedInListOrder{"кот", "лес", "сад"};

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// "Записать отмеченные" at the microphone of the test sound server: the review
// opened from the menu, the real capture and SoX, F2 takes and hands-free
// sittings over the marked words, and the user's list as it was afterwards.
class TestRecordMarked : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void byF2();
    void byHandsFreeSitting();
    void stoppedMidway_data();
    void stoppedMidway();

private:
    void recordMarked();
    bool feedWord();
    void takeByF2();
    // The words as espeak-ng says them, written before a sitting starts:
    // speaking them takes longer than a sitting waits.
    QString spoken(const QStringList &words);
    void play(const QString &feed);
    // The list, its file and its row are the user's, also in the settings.
    void checkListIsTheUsers();
    void checkSettingsKeepTheUsersList();
    // Which words have a new take, which are still marked.
    void checkTakes(const QStringList &recorded);
    QString take(const QString &word) const { return m_takes.filePath(word + ".wav"); }
    QString file(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_dir;
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_takesDir;
    QDir m_takes;
    QString m_listFile;
    QMap<QString, QByteArray> m_earlier;
    std::unique_ptr<QtSoundCapture> m_capture;
    std::unique_ptr<QtSoundPlayback> m_playback;
    FakeUserDialogs m_dialogs;
    std::unique_ptr<ProgramSettings> m_settings;
    std::unique_ptr<MainWindow> m_window;
    MicrophoneFeed m_microphone;
};

void TestRecordMarked::initTestCase()
{
    LEXIVO_NEED_SOUND_SERVER();
    const QString sox = TestSox::Path();
    QVERIFY(!sox.isEmpty());
    QCOMPARE(QProcess::execute("espeak-ng", {"-v", "ru", "-w", file("speech.wav"), "мама"}), 0);
    QCOMPARE(QProcess::execute(
                 sox, {file("speech.wav"), "-r", "44100", file("word.wav"), "pad", "0.3", "0.3"}),
             0);
    m_capture = std::make_unique<QtSoundCapture>(WavFormat{16, 1, 44100});
    m_playback = std::make_unique<QtSoundPlayback>();
}

void TestRecordMarked::init()
{
    m_dialogs.messages.clear();
    m_home = std::make_unique<QTemporaryDir>();
    m_takesDir = std::make_unique<QTemporaryDir>();
    m_takes = QDir(m_takesDir->path());
    // Every word has a take; three are marked to redo.
    RedoMarks marks(m_takes.path());
    QString error;
    for (const QString &word : List) {
        QVERIFY(QFile::copy(file("word.wav"), take(word)));
        m_earlier[word] = ReadAll(take(word));
    }
    for (const QString &word :
         {QStringLiteral("сад"), QStringLiteral("кот"), QStringLiteral("лес")})
        QVERIFY2(marks.toggle(word, &error), qPrintable(error));
    m_listFile = m_dir.filePath(QStringLiteral("list.txt"));
    QFile list(m_listFile);
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write(List.join('\n').toUtf8());
    list.close();

    m_settings = std::make_unique<ProgramSettings>(m_home->path());
    m_settings->set(m_settings->soxPath, TestSox::Path());
    m_window = std::make_unique<MainWindow>(m_dialogs, *m_settings, *m_capture, *m_playback,
                                            m_takesDir->path());
    Parts(m_window).settingsTimer->stop();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTRY_VERIFY_WITH_TIMEOUT(m_capture->inputRunning(), 10000);
    QVERIFY(m_window->replaceList(List));
    m_window->session().listMemory().rememberFile(m_listFile);
    SelectRow(Parts(m_window).wordList, UserRow);
}

void TestRecordMarked::cleanup()
{
    // A stored take is played back, and the test microphone hears the
    // speakers: the next test's sitting would take it for the room.
    m_playback->stop();
    m_microphone.finish();
    m_window.reset();
}

// The review from the menu, its figures in, and its "Записать отмеченные".
void TestRecordMarked::recordMarked()
{
    QAction *open = nullptr;
    for (QAction *action : m_window->menuBar()->findChildren<QAction *>())
        if (action->text() == QStringLiteral("Обзор записей…"))
            open = action;
    QVERIFY(open);
    open->trigger();
    auto *review = m_window->findChild<TakeReviewWindow *>();
    QVERIFY(review && review->isVisible());
    const auto *model = review->findChild<TakeReviewModel *>();
    QSignalSpy measured(model, &TakeReviewModel::measured);
    while (!model->isMeasured())
        QVERIFY(measured.wait(10000));
    review->findChild<QPushButton *>(QStringLiteral("RecordMarked"))->click();
    QVERIFY(!review->isVisible());
    QVERIFY(m_window->session().isInRun());
}

bool TestRecordMarked::feedWord()
{
    QProcess player;
    QSignalSpy done(&player, &QProcess::finished);
    player.start(QStringLiteral("paplay"), {file("word.wav")});
    return done.wait(15000) && player.exitCode() == 0;
}

// The run has started the take of its word: the word is said, F2 ends it.
void TestRecordMarked::takeByF2()
{
    QCOMPARE(Parts(m_window).recordButton->text(), QStringLiteral("Стоп"));
    QVERIFY(feedWord());
    QTest::keyClick(m_window.get(), Qt::Key_F2);
    QCOMPARE(Parts(m_window).recordButton->text(), QStringLiteral("Запись"));
}

QString TestRecordMarked::spoken(const QStringList &words)
{
    QString error;
    const auto feed = SpokenFeed::Make(words, 1.0, 1.0, &error);
    const QString path = m_dir.filePath(words.join('-') + QStringLiteral(".wav"));
    if (!feed || !feed->write(path))
        qWarning("%s", qPrintable(error));
    return feed ? path : QString();
}

void TestRecordMarked::play(const QString &feed)
{
    QVERIFY(m_microphone.start(feed));
}

void TestRecordMarked::checkListIsTheUsers()
{
    QCOMPARE(WordsOf(Parts(m_window).wordList), List);
    QCOMPARE(CurrentRow(Parts(m_window).wordList), UserRow);
    QCOMPARE(Parts(m_window).wordEdit->text(), List.at(UserRow));
    checkSettingsKeepTheUsersList();
}

void TestRecordMarked::checkSettingsKeepTheUsersList()
{
    QString error;
    QVERIFY2(m_window->writeSettings(&error), qPrintable(error));
    QCOMPARE(m_settings->listFile.value(), m_listFile);
    QCOMPARE(m_settings->listRow.value(), UserRow);
    QCOMPARE(m_settings->takesFolder(), m_takes.path());
}

void TestRecordMarked::checkTakes(const QStringList &recorded)
{
    RedoMarks marks(m_takes.path());
    QString error;
    QVERIFY(marks.load(&error));
    for (const QString &word : List) {
        QVERIFY2((ReadAll(take(word)) != m_earlier[word]) == recorded.contains(word),
                 qPrintable(word));
        const bool markKept = MarkedInListOrder.contains(word) && !recorded.contains(word);
        QVERIFY2(marks.isMarked(word) == markKept, qPrintable(word));
    }
    QCOMPARE(m_takes.entryList({"*.wav"}).size(), List.size());
}

// F2 on each marked word in the list's order, the row on its word; the end
// of the run brings the user's row back.
void TestRecordMarked::byF2()
{
    recordMarked();
    QStringList shown;
    for (int word = 0; word < MarkedInListOrder.size(); ++word) {
        shown << Parts(m_window).wordEdit->text() + QLatin1Char('@') +
                     QString::number(CurrentRow(Parts(m_window).wordList));
        // Mid-run, the settings still keep the user's row.
        if (word == 1)
            checkSettingsKeepTheUsersList();
        if (word > 0)
            QTest::keyClick(m_window.get(), Qt::Key_F2);
        takeByF2();
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(shown, (QStringList{"кот@0", "лес@3", "сад@4"}));
    QVERIFY(!m_window->session().isInRun());
    QCOMPARE(m_window->statusText(StatusPanel::News),
             QStringLiteral("Отмеченные слова записаны: 3 из 3"));
    QVERIFY2(m_dialogs.messages.isEmpty(), qPrintable(m_dialogs.messages.join('\n')));
    checkListIsTheUsers();
    checkTakes(MarkedInListOrder);
}

void TestRecordMarked::byHandsFreeSitting()
{
    m_settings->set(m_settings->handsFree, true);
    const QString feed = spoken(MarkedInListOrder);
    QVERIFY(!feed.isEmpty());
    QSignalSpy ended(&m_window->session(), &RecordingSession::runEnded);
    recordMarked();
    QVERIFY(m_window->handsFree().isRunning());
    QCOMPARE(Parts(m_window).wordEdit->text(), QStringLiteral("кот"));
    QSignalSpy rows(Parts(m_window).wordList->selectionModel(),
                    &QItemSelectionModel::currentRowChanged);

    play(feed);
    QVERIFY2(ended.wait(30000), qPrintable(m_window->statusText(StatusPanel::News)));
    QVERIFY(m_microphone.playedToTheEnd());
    QStringList visited;
    for (const QList<QVariant> &row : rows)
        visited << QString::number(row.at(0).toModelIndex().row());
    QCOMPARE(visited, (QStringList{"3", "4", QString::number(UserRow)}));
    QVERIFY(!m_window->handsFree().isRunning());
    QCOMPARE(m_window->statusText(StatusPanel::News),
             QStringLiteral(
                 "Список записан: 3 из 3 (сохранено 3, отказано 0, повторов 0, осталось слов 0)"));
    QVERIFY2(m_dialogs.messages.isEmpty(), qPrintable(m_dialogs.messages.join('\n')));
    checkListIsTheUsers();
    checkTakes(MarkedInListOrder);
}

void TestRecordMarked::stoppedMidway_data()
{
    QTest::addColumn<bool>("handsFree");
    QTest::addColumn<int>("taken");
    QTest::newRow("F2, Esc in the first take and after it") << false << 0;
    QTest::newRow("F2, Esc after the first take") << false << 1;
    QTest::newRow("F2, Esc after the second take") << false << 2;
    QTest::newRow("hands-free, Esc before a word") << true << 0;
    QTest::newRow("hands-free, Esc after the first word") << true << 1;
}

// Esc ends the run where it is: the words taken lose their marks, the rest
// keep theirs, and the list is the user's.
void TestRecordMarked::stoppedMidway()
{
    QFETCH(bool, handsFree);
    QFETCH(int, taken);
    m_settings->set(m_settings->handsFree, handsFree);
    QSignalSpy ended(&m_window->session(), &RecordingSession::runEnded);
    QSignalSpy stored(&m_window->session(), &RecordingSession::takeStored);
    const QString feed =
        handsFree && taken > 0 ? spoken(MarkedInListOrder.mid(0, taken)) : QString();
    recordMarked();
    if (handsFree) {
        if (taken > 0) {
            play(feed);
            QVERIFY(m_microphone.playedToTheEnd());
            while (stored.size() < taken)
                QVERIFY(stored.wait(10000));
        }
    } else {
        for (int word = 0; word < taken; ++word) {
            if (word > 0)
                QTest::keyClick(m_window.get(), Qt::Key_F2);
            takeByF2();
        }
        if (taken == 0) {
            // A take being recorded is thrown away; the run stays on its word.
            QVERIFY(feedWord());
            QTest::keyClick(m_window.get(), Qt::Key_Escape);
            QCOMPARE(m_window->statusText(StatusPanel::News), QStringLiteral("Запись отменена"));
            QVERIFY(m_window->session().isInRun());
            QCOMPARE(Parts(m_window).wordEdit->text(), QStringLiteral("кот"));
        }
    }
    QCOMPARE(stored.size(), taken);
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    if (ended.isEmpty())
        QVERIFY(ended.wait(10000));

    QVERIFY(!m_window->session().isInRun());
    QVERIFY(!m_window->session().isBusy());
    if (!handsFree)
        QCOMPARE(m_window->statusText(StatusPanel::News),
                 QStringLiteral("Отмеченные слова записаны: %1 из 3").arg(taken));
    checkListIsTheUsers();
    checkTakes(MarkedInListOrder.mid(0, taken));
}

LEXIVO_SOUND_TEST_MAIN(TestRecordMarked)
#include "tst_recordmarked.moc"
