#include "FakeSoundCapture.h"
#include "FakeSoundPlayback.h"
#include "ProgramSettings.h"
#include "RecordingSession.h"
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

QTEST_GUILESS_MAIN(TestSessionEngine)
#include "tst_sessionengine.moc"
