#include "FakeSoundCapture.h"
#include "FakeSoundPlayback.h"
#include "ProgramSettings.h"
#include "RecordingSession.h"
#include "RedoMarks.h"
#include "SignalFiles.h"
#include "TestSox.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <random>

using namespace lexivo;

namespace
{

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The session without a window: a fake capture whose takes hold a prepared
// tone, the real SoX, a takes folder of its own.
struct Fixture {
    QTemporaryDir home;
    QTemporaryDir takes;
    FakeSoundCapture capture;
    FakeSoundPlayback playback;
    ProgramSettings settings{home.path()};
    RecordingSession session{settings, capture, playback};
    QSignalSpy busy{&session, &RecordingSession::busyChanged};

    Fixture()
    {
        settings.set(settings.soxPath, TestSox::Path());
        settings.setTakesFolder(takes.path());
        capture.signal = SignalFiles::ToneBetweenSilence({16, 1, 44100}, 0.2, 0.4, 0.5);
    }
    QString take(const QString &word) const { return takes.filePath(word + ".wav"); }
    QStringList takeFiles() const { return QDir(takes.path()).entryList({"*.wav"}, QDir::Files); }
    QList<bool> busyChanges() const
    {
        QList<bool> changes;
        for (const QList<QVariant> &change : busy)
            changes << change.at(0).toBool();
        return changes;
    }
    // 10 ms blocks into the sitting, as the input would send them: faint
    // room noise, with a tone while the speaker speaks.
    void feed(double seconds, double level)
    {
        constexpr int Rate = 44100;
        std::normal_distribution<float> noise(0, 0.001f);
        for (int block = 0; block < int(seconds * 100); ++block) {
            InputBlock input;
            input.rate = Rate;
            for (int i = 0; i < Rate / 100; ++i, ++fed)
                input.samples.push_back(noise(random) +
                                        float(level * std::sin(2 * M_PI * 440 * fed / Rate)));
            if (capture.listener)
                capture.listener(input);
        }
    }
    qint64 fed = 0;
    std::mt19937 random{3};
};

} // namespace

class TestSessionEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wordsAndTheWordShown();
    void nothingChangesTheWordUnderATake_data();
    void nothingChangesTheWordUnderATake();
    void aTakeIsAChangeOfTheSessionsUndoStack();
    void aSittingIsBusyUntilItEnds();
    void aSittingStoresTheWordItHeard();
    void aRunRecordsTheChosenWordsAndGivesTheListBack();
    void aRunHoldsTheList();
    void aRunStopsBetweenTakes();
    void aSittingOverARunEndsWithIt();
};

void TestSessionEngine::wordsAndTheWordShown()
{
    Fixture f;
    QSignalSpy current(&f.session, &RecordingSession::currentChanged);
    QSignalSpy replaced(&f.session, &RecordingSession::wordsReplaced);

    QVERIFY(f.session.replaceWords({"ма", "па", "ба"}));
    QCOMPARE(replaced.size(), 1);
    QCOMPARE(f.session.wordModel()->rowCount(), 3);
    QCOMPARE(f.session.wordModel()->index(1, 0).data().toString(), QStringLiteral("па"));
    QCOMPARE(f.session.currentRow(), -1);

    QVERIFY(f.session.selectRow(1));
    QCOMPARE(current.size(), 1);
    QCOMPARE(current.at(0), (QList<QVariant>{1, QStringLiteral("па")}));
    QCOMPARE(f.session.currentWord(), QStringLiteral("па"));
    QVERIFY(!f.session.selectRow(3));
    QVERIFY(!f.session.selectRow(-2));
    QCOMPARE(f.session.currentRow(), 1);

    // A typed word is the word shown; the row stays.
    QVERIFY(f.session.setCurrentWord(QStringLiteral("typed")));
    QCOMPARE(f.session.currentRow(), 1);
    QCOMPARE(f.session.currentWord(), QStringLiteral("typed"));
    QVERIFY(f.session.selectRow(-1));
    QCOMPARE(f.session.currentWord(), QStringLiteral("typed"));
    QVERIFY(f.busy.isEmpty());
}

// The settings' list arrives on a timer after start, a row is clicked, a word
// is typed: none of them reaches the take being recorded.
void TestSessionEngine::nothingChangesTheWordUnderATake_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("a reopened list") << 0;
    QTest::newRow("another row") << 1;
    QTest::newRow("a typed word") << 2;
}

void TestSessionEngine::nothingChangesTheWordUnderATake()
{
    QFETCH(int, change);
    Fixture f;
    QVERIFY(f.session.replaceWords({"Е", "БА"}));
    QVERIFY(f.session.selectRow(0));
    QCOMPARE(f.session.toggleTake().kind, TakeRecorder::Outcome::Kind::Started);
    QVERIFY(f.session.isBusy());

    const bool changed = change == 0   ? f.session.replaceWords({"два", "три"})
                         : change == 1 ? f.session.selectRow(1)
                                       : f.session.setCurrentWord(QStringLiteral("два"));

    QVERIFY(!changed);
    QCOMPARE(f.session.words(), (QStringList{"Е", "БА"}));
    QCOMPARE(f.session.currentWord(), QStringLiteral("Е"));
    const TakeRecorder::Outcome outcome = f.session.toggleTake();
    QCOMPARE(outcome.kind, TakeRecorder::Outcome::Kind::Stored);
    QCOMPARE(outcome.takePath, f.take(QStringLiteral("Е")));
    QCOMPARE(f.takeFiles(), QStringList{"Е.wav"});
    QCOMPARE(f.busyChanges(), (QList<bool>{true, false}));
    // Idle again, the list may change.
    QVERIFY(f.session.replaceWords({"два"}));
}

void TestSessionEngine::aTakeIsAChangeOfTheSessionsUndoStack()
{
    Fixture f;
    QFile earlier(f.take(QStringLiteral("Е")));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier take");
    earlier.close();
    QVERIFY(f.session.replaceWords({"Е"}));
    QVERIFY(f.session.selectRow(0));

    QCOMPARE(f.session.toggleTake().kind, TakeRecorder::Outcome::Kind::Started);
    QCOMPARE(f.session.toggleTake().kind, TakeRecorder::Outcome::Kind::Stored);
    QVERIFY(ReadAll(f.take(QStringLiteral("Е"))).startsWith("RIFF"));

    QVERIFY(f.session.takeChanges().canUndo());
    QString error;
    QVERIFY2(f.session.takeChanges().undo(&error), qPrintable(error));
    QCOMPARE(ReadAll(f.take(QStringLiteral("Е"))), QByteArray("earlier take"));
}

void TestSessionEngine::aSittingIsBusyUntilItEnds()
{
    Fixture f;
    QString error;
    QVERIFY(f.session.replaceWords({}));
    QVERIFY(!f.session.startSitting(&error));
    QCOMPARE(error, QStringLiteral("Список слов пуст"));
    QVERIFY(!f.session.isSitting());

    QVERIFY(f.session.replaceWords({"ма", "па"}));
    QSignalSpy ended(&f.session, &RecordingSession::sittingEnded);
    QVERIFY(f.session.startSitting(&error));
    QVERIFY(f.session.isSitting());
    QVERIFY(f.session.sitting());
    QCOMPARE(f.session.currentRow(), 0);
    QCOMPARE(f.busyChanges(), QList<bool>{true});
    QVERIFY(f.capture.listener);
    // F2 without the mode and a second sitting wait, as does the list.
    QCOMPARE(f.session.toggleTake().kind, TakeRecorder::Outcome::Kind::Ignored);
    QVERIFY(!f.session.startSitting(&error));
    QVERIFY(!f.session.replaceWords({"два"}));
    QVERIFY(!f.session.selectRow(1));

    f.session.stopSitting(false);
    QVERIFY(ended.wait());
    QVERIFY(!f.session.isSitting());
    QVERIFY(!f.capture.listener);
    QCOMPARE(f.busyChanges(), (QList<bool>{true, false}));
    QVERIFY(f.takeFiles().isEmpty());
}

// A word heard, its pause, and the take is cleaned on the queue's worker and
// stored under that word while the list moves on.
void TestSessionEngine::aSittingStoresTheWordItHeard()
{
    Fixture f;
    QVERIFY(f.session.replaceWords({"ма", "па"}));
    QSignalSpy stored(&f.session, &RecordingSession::sittingTakeStored);
    QString error;
    QVERIFY(f.session.startSitting(&error));

    f.feed(0.6, 0);
    f.feed(0.4, 0.3);
    f.feed(1.0, 0);
    QVERIFY(stored.wait(15000));
    QCOMPARE(stored.at(0).at(0).toString(), f.take(QStringLiteral("ма")));
    QCOMPARE(f.session.currentRow(), 1);
    QCOMPARE(f.session.currentWord(), QStringLiteral("па"));
    QVERIFY(f.session.takeChanges().canUndo());

    QSignalSpy ended(&f.session, &RecordingSession::sittingEnded);
    f.session.finishBeforeQuit();
    QVERIFY(ended.wait());
    QCOMPARE(f.takeFiles(), QStringList{"ма.wav"});
}

namespace
{

// The words that are marked "to redo" in the takes folder.
QStringList Marked(const Fixture &f, const QStringList &words)
{
    RedoMarks marks(f.takes.path());
    QString error;
    if (!marks.load(&error))
        qFatal("%s", qPrintable(error));
    QStringList marked;
    for (const QString &word : words)
        if (marks.isMarked(word))
            marked << word;
    return marked;
}

bool Mark(const Fixture &f, const QStringList &words)
{
    RedoMarks marks(f.takes.path());
    QString error;
    for (const QString &word : words)
        if (!marks.toggle(word, &error))
            return false;
    return true;
}

QList<QVariant> Shown(int row, const char *word)
{
    return {row, QString::fromUtf8(word)};
}

} // namespace

// The chosen words in the list's order, a word the list lacks after them;
// each take under its own word, its mark cleared; at the end the row and the
// word shown before the run, and the list as it was.
void TestSessionEngine::aRunRecordsTheChosenWordsAndGivesTheListBack()
{
    Fixture f;
    const QStringList list{"ма", "па", "ба", "да"};
    QVERIFY(f.session.replaceWords(list));
    QVERIFY(f.session.selectRow(1));
    QVERIFY(Mark(f, {"да", "ма", "вне", "ба"}));
    QSignalSpy current(&f.session, &RecordingSession::currentChanged);
    QSignalSpy ended(&f.session, &RecordingSession::runEnded);
    QString error;

    QVERIFY(f.session.startRun({"да", "ма", "вне", "ма"}, &error));
    QVERIFY(f.session.isInRun());
    QCOMPARE(f.session.runWordsLeft(), (QStringList{"ма", "да", "вне"}));
    QCOMPARE(f.session.rowToKeep(), 1);
    for (int take = 0; take < 3; ++take) {
        QCOMPARE(f.session.toggleTake().kind, TakeRecorder::Outcome::Kind::Started);
        const TakeRecorder::Outcome stored = f.session.toggleTake();
        QCOMPARE(stored.kind, TakeRecorder::Outcome::Kind::Stored);
        QVERIFY2(stored.notes.isEmpty(), qPrintable(stored.notes.join('\n')));
        QVERIFY(f.session.advanceRun());
    }

    QCOMPARE(current, (QList<QList<QVariant>>{Shown(0, "ма"), Shown(3, "да"), Shown(-1, "вне"),
                                              Shown(1, "па")}));
    QVERIFY(!f.session.isInRun());
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.at(0).at(0).toString(), QStringLiteral("Отмеченные слова записаны: 3 из 3"));
    QCOMPARE(f.session.words(), list);
    QCOMPARE(f.session.currentRow(), 1);
    QCOMPARE(f.session.currentWord(), QStringLiteral("па"));
    QCOMPARE(f.takeFiles(), (QStringList{"вне.wav", "да.wav", "ма.wav"}));
    // The mark of a word the run did not ask for stays.
    QCOMPARE(Marked(f, {"ма", "па", "ба", "да", "вне"}), QStringList{"ба"});
    QVERIFY(!f.session.advanceRun());
}

// Only the run's rows can be chosen; the list, a typed word and a second
// sitting's list wait for its end.
void TestSessionEngine::aRunHoldsTheList()
{
    Fixture f;
    QString error;
    QVERIFY(f.session.replaceWords({"ма", "па", "ба"}));
    QVERIFY(!f.session.startRun({}, &error));
    QCOMPARE(error, QStringLiteral("Нет отмеченных слов"));
    QVERIFY(f.session.startRun({"ба", "ма"}, &error));

    QVERIFY(!f.session.replaceWords({"два"}));
    QVERIFY(!f.session.selectRow(1));
    QVERIFY(!f.session.setCurrentWord(QStringLiteral("typed")));
    QVERIFY(f.session.selectRow(2));
    QCOMPARE(f.session.currentWord(), QStringLiteral("ба"));
    QCOMPARE(f.session.runWordsLeft(), QStringList{"ба"});
    QVERIFY(f.session.selectRow(0));
    QCOMPARE(f.session.words(), (QStringList{"ма", "па", "ба"}));
    QCOMPARE(f.session.toggleTake().kind, TakeRecorder::Outcome::Kind::Started);
    QVERIFY(!f.session.startRun({"па"}, &error));
    QCOMPARE(error, QStringLiteral("Идёт запись"));
}

// Esc during a take throws the take away and the run goes on; Esc between
// takes ends it. The words not reached keep their marks.
void TestSessionEngine::aRunStopsBetweenTakes()
{
    Fixture f;
    QVERIFY(f.session.replaceWords({"ма", "па", "ба"}));
    QVERIFY(f.session.selectRow(2));
    QVERIFY(Mark(f, {"ма", "па", "ба"}));
    QString error;
    QVERIFY(f.session.startRun({"ма", "па", "ба"}, &error));
    QCOMPARE(f.session.toggleTake().kind, TakeRecorder::Outcome::Kind::Started);
    QCOMPARE(f.session.toggleTake().kind, TakeRecorder::Outcome::Kind::Stored);
    QVERIFY(f.session.advanceRun());
    QCOMPARE(f.session.toggleTake().kind, TakeRecorder::Outcome::Kind::Started);
    QCOMPARE(f.session.discardTake().kind, TakeRecorder::Outcome::Kind::Discarded);
    QVERIFY(f.session.isInRun());
    QCOMPARE(f.session.currentWord(), QStringLiteral("па"));

    QSignalSpy ended(&f.session, &RecordingSession::runEnded);
    f.session.discardTake();
    QVERIFY(!f.session.isInRun());
    QCOMPARE(ended.at(0).at(0).toString(), QStringLiteral("Отмеченные слова записаны: 1 из 3"));
    QCOMPARE(f.session.currentRow(), 2);
    QCOMPARE(f.takeFiles(), QStringList{"ма.wav"});
    QCOMPARE(Marked(f, {"ма", "па", "ба"}), (QStringList{"па", "ба"}));
}

// A sitting started in a run hears the run's words and ends with the last.
void TestSessionEngine::aSittingOverARunEndsWithIt()
{
    Fixture f;
    QVERIFY(f.session.replaceWords({"ма", "па", "ба"}));
    QVERIFY(f.session.selectRow(1));
    QVERIFY(Mark(f, {"ба", "ма"}));
    // The same tone twice is no word said again.
    f.settings.set(f.settings.catchRepeats, false);
    QString error;
    QVERIFY(f.session.startRun({"ба", "ма"}, &error));
    QSignalSpy stored(&f.session, &RecordingSession::sittingTakeStored);
    QSignalSpy ended(&f.session, &RecordingSession::runEnded);
    QVERIFY(f.session.startSitting(&error));
    QCOMPARE(f.session.currentWord(), QStringLiteral("ма"));

    f.feed(0.6, 0);
    for (int word = 0; word < 2; ++word) {
        f.feed(0.4, 0.3);
        f.feed(1.0, 0);
    }
    QVERIFY(ended.wait(15000));
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored.at(0).at(0).toString(), f.take(QStringLiteral("ма")));
    QCOMPARE(stored.at(1).at(0).toString(), f.take(QStringLiteral("ба")));
    QVERIFY(!f.session.isSitting());
    QVERIFY(!f.session.isInRun());
    QCOMPARE(f.session.currentRow(), 1);
    QCOMPARE(f.session.words(), (QStringList{"ма", "па", "ба"}));
    QVERIFY(Marked(f, {"ма", "па", "ба"}).isEmpty());
}

QTEST_GUILESS_MAIN(TestSessionEngine)
#include "tst_sessionengine.moc"
