/*
 * Carries SIGINT and SIGTERM from a signal handler into the Qt event loop. The handler records the
 * number and writes a byte to a pipe, and a notifier on the read end emits interrupted() from the
 * loop. The pipe and the saved handlers are global to the process, so only one object may live at
 * a time.
 */
#include "InterruptSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace lexivo
{

namespace
{

volatile std::sig_atomic_t CaughtSignal = 0;
int WakePipe[2] = {-1, -1};
struct sigaction OldInterrupt;
struct sigaction OldTerminate;

extern "C" void Catch(int signal)
{
    // Stored before the write, so caught() already has the number when the loop wakes. Only calls
    // allowed in a signal handler may be added here.
    CaughtSignal = signal;
    const char byte = 1;
    const ssize_t written = ::write(WakePipe[1], &byte, 1);
    static_cast<void>(written); // a full pipe has woken the loop already
}

} // namespace

InterruptSignals::InterruptSignals()
{
    CaughtSignal = 0;
    // Non-blocking ends keep the handler from hanging on a full pipe and let the reading loop
    // below stop once the pipe is empty. Close-on-exec keeps the pipe out of programs that are
    // started.
    if (::pipe2(WakePipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_notifier = std::make_unique<QSocketNotifier>(WakePipe[0], QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
            char bytes[16];
            // Empties the pipe, so that several signals waiting together are announced once.
            while (::read(WakePipe[0], bytes, sizeof bytes) > 0) {
            }
            Q_EMIT interrupted();
        });
    }
    struct sigaction action {
    };
    action.sa_handler = Catch;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &OldInterrupt);
    sigaction(SIGTERM, &action, &OldTerminate);
}

InterruptSignals::~InterruptSignals()
{
    // The old handlers return before the pipe is closed, or a late signal would write to a closed
    // descriptor.
    sigaction(SIGINT, &OldInterrupt, nullptr);
    sigaction(SIGTERM, &OldTerminate, nullptr);
    // The notifier watches the read end, so it has to go before that descriptor is closed.
    m_notifier.reset();
    for (int &end : WakePipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

int InterruptSignals::caught() const
{
    return CaughtSignal;
}

} // namespace lexivo
