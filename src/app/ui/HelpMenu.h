#pragma once

#include <QObject>

#include <functional>

class QMenuBar;
class QWidget;

namespace lexivo
{

class HelpWindow;
class ProgramSettings;
class UserDialogs;

// The help menu: the help page in the program's own window (F1), the online
// help where the build names its address (Shift+F1), and the about box.
class HelpMenu : public QObject
{
    Q_OBJECT
public:
    HelpMenu(QMenuBar &bar, UserDialogs &dialogs, const ProgramSettings &settings,
             std::function<void()> showAbout, QWidget *window);

    void openHelp();

private:
    void openWebHelp();

    UserDialogs &m_dialogs;
    const ProgramSettings &m_settings;
    QWidget *m_window;
    HelpWindow *m_helpWindow = nullptr; // made at the first F1
};

} // namespace lexivo
