#pragma once

#include <QObject>

class QLabel;

namespace lexivo
{

class MainWindow;
class SpeakerWindow;

// Ties the "Диктор" window to the main window: its command in the settings
// menu, and the speaker of the takes folder in the status bar, kept current
// when the folder changes or the profile is saved.
class SpeakerWiring : public QObject
{
    Q_OBJECT
public:
    SpeakerWiring(MainWindow &main, SpeakerWindow &window);

    // What the status bar shows: empty for a folder without a profile.
    static QString StatusText(const QString &takesFolder, QString *toolTip);

private:
    void showSpeaker();

    MainWindow &m_main;
    QLabel *m_label;
};

} // namespace lexivo
