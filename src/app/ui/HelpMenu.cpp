#include "HelpMenu.h"

#include "HelpWindow.h"
#include "MenuItems.h"
#include "ProgramSettings.h"
#include "UserDialogs.h"

#include <QUrl>
#include <QWidget>

namespace lexivo
{

namespace
{

// The address of the online help, a setting of the build; empty when there is none.
QString WebHelpUrl()
{
    return QStringLiteral(LEXIVO_WEB_HELP_URL);
}

} // namespace

HelpMenu::HelpMenu(QMenuBar &bar, UserDialogs &dialogs, const ProgramSettings &settings,
                   std::function<void()> showAbout, QWidget *window)
    : QObject(window), m_dialogs(dialogs), m_settings(settings), m_window(window)
{
    std::vector<MenuItem> items = {{"Справка", QKeySequence(Qt::Key_F1), [this] { openHelp(); }},
                                   {"-", {}, {}}};
    // A build without an address of its online help has no item that leads nowhere.
    if (!WebHelpUrl().isEmpty())
        items.insert(items.end(),
                     {{"Сетевая справка (обновляется)", QKeySequence(Qt::SHIFT | Qt::Key_F1),
                       [this] { openWebHelp(); }},
                      {"-", {}, {}}});
    items.push_back({"О программе", QKeySequence(Qt::CTRL | Qt::Key_F1), std::move(showAbout)});
    AddMenu(bar, QStringLiteral("&Помощь"), items, this);
}

void HelpMenu::openHelp()
{
    if (!m_helpWindow)
        m_helpWindow = new HelpWindow(m_dialogs, m_window);
    const QString page = HelpWindow::PagePath(m_settings.programDir());
    if (QString error; !m_helpWindow->showPage(page, &error))
        m_dialogs.message(m_window, error);
}

void HelpMenu::openWebHelp()
{
    m_dialogs.openExternally(QUrl(WebHelpUrl()));
}

} // namespace lexivo
