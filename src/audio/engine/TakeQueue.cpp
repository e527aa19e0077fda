#include "TakeQueue.h"

#include <QMutexLocker>

namespace lexivo
{

TakeQueue::TakeQueue(Receiver receiver, QObject *parent)
    : QObject(parent), m_receiver(std::move(receiver))
{
    // One worker keeps the takes in the order they were spoken, and leaves
    // the other core to the capture and the window.
    m_worker.setMaxThreadCount(1);
}

TakeQueue::~TakeQueue()
{
    m_worker.waitForDone();
    for (Done &done : m_done)
        if (done.take.workDir)
            done.take.workDir->leaveForRecovery();
}

void TakeQueue::add(int word, TakeJob job)
{
    // std::function needs a copyable callable: the job travels in a shared box.
    auto box = std::make_shared<TakeJob>(std::move(job));
    m_worker.start([this, word, box] {
        QStringList news;
        const TakeProcessingVoice voice{[&news](const QString &text) { news << text; }, {}};
        Done done{word, ProcessTake(std::move(*box), voice), news};
        {
            QMutexLocker locker(&m_lock);
            m_done.push_back(std::move(done));
        }
        QMetaObject::invokeMethod(this, &TakeQueue::handBack, Qt::QueuedConnection);
    });
}

void TakeQueue::finishAll()
{
    m_worker.waitForDone();
    handBack();
}

void TakeQueue::handBack()
{
    for (;;) {
        std::optional<Done> done;
        {
            QMutexLocker locker(&m_lock);
            if (m_done.empty())
                return;
            done.emplace(std::move(m_done.front()));
            m_done.pop_front();
        }
        m_receiver(std::move(*done));
    }
}

} // namespace lexivo
