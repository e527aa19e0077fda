/*
 * Keeps the path of the take on view and has it drawn, or drawn and played, emitting shown only
 * when that succeeded.
 */
#include "TakeView.h"

#include "TakePlayback.h"
#include "WaveformChart.h"

#include <QWidget>

namespace lexivo
{

TakeView::TakeView(WaveformChart &waveform, SoundPlayback &playback, UserDialogs &dialogs,
                   std::function<bool()> busy, QWidget *window)
    : QObject(window), m_waveform(waveform), m_playback(playback), m_dialogs(dialogs),
      m_busy(std::move(busy)), m_window(window)
{
}

void TakeView::show(const QString &path)
{
    m_path = path;
    if (m_waveform.showFile(m_path, m_dialogs, m_window))
        Q_EMIT shown(m_path);
}

void TakeView::play(const QString &path)
{
    // Asked before m_path changes, so a call refused while busy leaves the take on view as it was.
    if (m_busy())
        return;
    if (!path.isEmpty())
        m_path = path;
    if (ShowAndPlayTake(m_path, m_waveform, m_playback, m_dialogs, m_window))
        Q_EMIT shown(m_path);
}

} // namespace lexivo
