#pragma once

#include <QObject>
#include <QString>

namespace lexivo
{

class BatchEngine;

// One run of a batch engine, driven by events rather than a timer: the engine
// steps at once while it has work due, and again whenever one of its SoX runs
// ends. Windows and the command line connect to its signals.
class BatchRun : public QObject
{
    Q_OBJECT
public:
    explicit BatchRun(QObject *parent = nullptr);

    // Starts the engine's prepared run; false, with the message for the user in
    // `error`, when it cannot start. The engine outlives the run.
    bool start(BatchEngine &engine, QString *error);
    // Stops the run; no signal comes from it afterwards.
    void cancel();
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    // The current stage's name and how far it is, after every step.
    void progressed(const QString &caption, int position, int maximum);
    // "Обработано файлов: 3 из 12", after every step.
    void statusChanged(const QString &text);
    // The run has ended; `message` is the engine's final message.
    void finished(const QString &message);

private:
    void scheduleTurn();
    void turn();

    BatchEngine *m_engine = nullptr;
    bool m_running = false;
    bool m_turnDue = false;
};

} // namespace lexivo
