#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace lexivo
{

// SIGINT and SIGTERM caught while an object of this class lives, so that a
// command-line export can stop its SoX processes and remove its work before it
// ends. A signal wakes the event loop (through a pipe the handler writes to)
// and is announced by interrupted(); caught() then names it. The previous handlers come back at
// destruction.
class InterruptSignals : public QObject
{
    Q_OBJECT
public:
    InterruptSignals();
    ~InterruptSignals() override;
    InterruptSignals(const InterruptSignals &) = delete;
    InterruptSignals &operator=(const InterruptSignals &) = delete;

    // The signal caught, or 0.
    int caught() const;
    // The exit status for a run ended by `signal`: 128 + its number (130, 143).
    static int ExitStatus(int signal) { return 128 + signal; }

Q_SIGNALS:
    // A signal has been caught; caught() names it.
    void interrupted();

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace lexivo
