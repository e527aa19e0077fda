#pragma once

#include "TakeProcessing.h"

#include <QMutex>
#include <QObject>
#include <QThreadPool>

#include <deque>
#include <functional>
#include <optional>

namespace lexivo
{

// Processes takes on a worker of its own, one after another in the order
// given, while the thread that recorded them goes on recording. Each
// processed take is handed back on that thread, with the news its processing
// had for the user; steps never show their command lines from here.
class TakeQueue : public QObject
{
    Q_OBJECT
public:
    struct Done {
        int word;
        ProcessedTake take;
        QStringList news;
    };
    using Receiver = std::function<void(Done)>;

    explicit TakeQueue(Receiver receiver, QObject *parent = nullptr);
    // Waits for the takes added. One never handed back is left in its work
    // folder, as a crash would leave it, for the next start to offer.
    ~TakeQueue() override;

    void add(int word, TakeJob job);
    // Waits for every take added, and hands each back before returning.
    void finishAll();

private:
    void handBack();

    Receiver m_receiver;
    QThreadPool m_worker;
    QMutex m_lock;
    std::deque<Done> m_done; // processed, not yet handed back
};

} // namespace lexivo
