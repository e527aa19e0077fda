/*
 * Joins the chart and the player so that sound starts only after the file has been drawn, and a
 * failure of either step returns false.
 */
#include "TakePlayback.h"

#include "SoundPlayback.h"
#include "UserDialogs.h"
#include "WaveformChart.h"

namespace lexivo
{

bool ShowAndPlayTake(const QString &path, WaveformChart &chart, SoundPlayback &playback,
                     UserDialogs &dialogs, QWidget *dialogParent)
{
    if (!chart.showFile(path, dialogs, dialogParent))
        return false;
    QString error;
    if (playback.play(path, &error))
        return true;
    dialogs.message(dialogParent, error);
    return false;
}

} // namespace lexivo
