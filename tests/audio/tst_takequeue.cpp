/*
 * Feeds generated tones to a TakeQueue and looks at what its receiver is given: the number passed
 * with each job, the result kind, the calling thread and whether the sound was normalised. Every
 * job carries a work folder created inside the test's own temporary folder, so a take that is not
 * handed back remains there to be found. The receiver appends to one shared list, which init()
 * empties.
 */
#include "LeftoverRecording.h"
#include "SignalFiles.h"
#include "TakeQueue.h"
#include "TestSox.h"

#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace lexivo;

// Takes handed to the queue are cleaned by the real SoX off the caller's
// thread and come back on it, in the order given.
class TestTakeQueue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void handsTakesBackInOrder();
    void finishAllHandsBackBeforeReturning();
    void aTakeNeverHandedBackIsLeftForTheNextStart();

private:
    TakeJob job(const QString &word) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    struct Received {
        int word;
        ProcessedTake::Kind kind;
        QThread *thread;
        bool normalised;
    };
    std::vector<Received> m_received;
    TakeQueue::Receiver m_receiver;
};

void TestTakeQueue::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_received.clear();
    m_receiver = [this](TakeQueue::Done done) {
        const auto &take = done.take;
        // The tone goes in at about 0.2 * 0.3 = 0.06, so a peak above 0.95 means that
        // normalisation raised it. The workDir test comes first because the folder is dereferenced
        // next.
        const bool normalised =
            take.workDir &&
            MeasureTake(take.workDir->filePath(RecordingWorkFolder::TakeName)).peak > 0.95;
        m_received.push_back({done.word, take.kind, QThread::currentThread(), normalised});
    };
}

TakeJob TestTakeQueue::job(const QString &word) const
{
    TakeJob job;
    job.word = word;
    job.settings.normalize = true;
    job.paths = {m_dir->path(), m_dir->path(), TestSox::Path()};
    QString error;
    job.workDir = RecordingWorkFolder::Create(m_dir->filePath(QStringLiteral(".lexivo-XXXXXX")),
                                              word, job.settings.format(), &error);
    if (!job.workDir)
        qFatal("%s", qPrintable(error));
    // A quiet tone, so that normalisation shows it ran.
    auto samples = SignalFiles::ToneBetweenSilence(job.settings.format(), 0.2, 0.5, 0.2);
    for (float &sample : samples)
        sample *= 0.3f;
    if (!SignalFiles::WriteWav(job.workDir->filePath(RecordingWorkFolder::TakeName),
                               job.settings.format(), samples))
        qFatal("cannot write the take");
    return job;
}

void TestTakeQueue::handsTakesBackInOrder()
{
    TakeQueue queue(m_receiver);
    for (int word = 0; word < 5; ++word)
        queue.add(word, job(QStringLiteral("w%1").arg(word)));
    // No events have been processed since the jobs were added, so nothing may have been delivered
    // yet; the next line runs the event loop.
    QVERIFY(m_received.empty());
    QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), size_t(5), 20000);
    for (int word = 0; word < 5; ++word) {
        QCOMPARE(m_received[size_t(word)].word, word);
        QVERIFY(m_received[size_t(word)].kind == ProcessedTake::Kind::Ready);
        QCOMPARE(m_received[size_t(word)].thread, QThread::currentThread());
        QVERIFY(m_received[size_t(word)].normalised);
    }
}

void TestTakeQueue::finishAllHandsBackBeforeReturning()
{
    TakeQueue queue(m_receiver);
    queue.add(0, job(QStringLiteral("a")));
    queue.add(1, job(QStringLiteral("b")));
    // Delivery has to happen inside this call, as the test runs no event loop of its own here.
    queue.finishAll();
    QCOMPARE(m_received.size(), size_t(2));
    QCOMPARE(m_received[1].word, 1);
}

// A program that ends between the cleaning and the storing of a take leaves
// it where a crash would, and the next start offers it.
void TestTakeQueue::aTakeNeverHandedBackIsLeftForTheNextStart()
{
    {
        // The inner block destroys the queue before any event loop runs, so the receiver must not
        // be called.
        TakeQueue queue(m_receiver);
        queue.add(0, job(QStringLiteral("слово")));
    }
    QVERIFY(m_received.empty());
    const QList<LeftoverRecording> leftovers = LeftoverRecording::findIn(m_dir->path());
    QCOMPARE(leftovers.size(), 1);
    QCOMPARE(leftovers.front().word(), QStringLiteral("слово"));
    // The recording is about 0.2 + 0.5 + 0.2 = 0.9 s long, so more than 0.8 s shows that all of it
    // survived.
    QVERIFY(leftovers.front().seconds() > 0.8);
}

QTEST_GUILESS_MAIN(TestTakeQueue)
#include "tst_takequeue.moc"
