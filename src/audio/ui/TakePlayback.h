#pragma once

#include <QString>

class QWidget;

namespace lexivo
{

class SoundPlayback;
class UserDialogs;
class WaveformChart;

// Draws a take and plays it: the take is read and drawn first; when it cannot
// be read, the user is told why, the chart keeps what it showed and the player
// is not touched. A take playing already is stopped. Returns whether the take
// plays.
bool ShowAndPlayTake(const QString &path, WaveformChart &chart, SoundPlayback &playback,
                     UserDialogs &dialogs, QWidget *dialogParent);

} // namespace lexivo
