/*
 * Plays sound files through a paplay child process, holding at most one in m_paplay. Starting a
 * file first waits for the previous one, and after finish() there is no process to report on.
 */
#include "MicrophoneFeed.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace lexivo
{

MicrophoneFeed::MicrophoneFeed() = default;

MicrophoneFeed::~MicrophoneFeed()
{
    finish();
}

bool MicrophoneFeed::start(const QString &path)
{
    finish();
    m_paplay = std::make_unique<QProcess>();
    m_paplay->start(QStringLiteral("paplay"), {path});
    return m_paplay->waitForStarted(5000);
}

bool MicrophoneFeed::playedToTheEnd()
{
    if (!m_paplay)
        return false;
    // A local event loop keeps this thread's timers and signals running. The 30-second timer also
    // ends it, so the state is checked again.
    if (m_paplay->state() != QProcess::NotRunning) {
        // The program under test keeps hearing the microphone meanwhile.
        QEventLoop loop;
        QObject::connect(m_paplay.get(), &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
        if (m_paplay->state() != QProcess::NotRunning)
            return false;
    }
    return m_paplay->exitStatus() == QProcess::NormalExit && m_paplay->exitCode() == 0;
}

void MicrophoneFeed::finish()
{
    if (m_paplay)
        m_paplay->waitForFinished(20000);
    m_paplay.reset();
}

} // namespace lexivo
