#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace lexivo
{

class SoundPlayback;
class UserDialogs;
class WaveformChart;

// The take on view in the main window: the waveform draws it and
// "Проиграть" plays it again. Nothing plays while the session is busy, as
// the microphone would hear it.
class TakeView : public QObject
{
    Q_OBJECT
public:
    TakeView(WaveformChart &waveform, SoundPlayback &playback, UserDialogs &dialogs,
             std::function<bool()> busy, QWidget *window);

    QString path() const { return m_path; }
    // Draws the take without playing it.
    void show(const QString &path);
    // Draws and plays the take; an empty path plays the one on view.
    void play(const QString &path = QString());

Q_SIGNALS:
    // The take drawn, for the status bar.
    void shown(const QString &path);

private:
    WaveformChart &m_waveform;
    SoundPlayback &m_playback;
    UserDialogs &m_dialogs;
    std::function<bool()> m_busy;
    QWidget *m_window;
    QString m_path;
};

} // namespace lexivo
