/*
 * Shows a take in the chart and then plays it; a take that cannot be shown is not played, and an
 * exception from the player ends as a dialog message and false.
 */
#include "TakePlayback.h"

#include "MediaPlayer.h"
#include "UserDialogs.h"
#include "WaveformChart.h"

#include <stdexcept>

bool ShowAndPlayTake(const QString &path, WaveformChart &chart, MediaPlayer &player,
                     UserDialogs &dialogs, QWidget *dialogParent)
{
    if (!chart.showFile(path, dialogs, dialogParent))
        return false;
    try {
        // The earlier take is stopped before the player gets the new file name.
        if (player.mode() == MediaPlayer::Mode::Playing)
            player.Stop();
        player.setFileName(path);
        player.Open();
        player.Play();
        return true;
    } catch (const std::exception &error) {
        dialogs.message(dialogParent, QString::fromUtf8(error.what()));
        return false;
    }
}
