/*
 * Adds the speaker window's command to the settings menu and keeps a status bar label in step with
 * the takes folder's profile. Both a change of takes and a saved profile lead to showSpeaker(),
 * which reads the profile again and keeps nothing between calls.
 */
#include "SpeakerWiring.h"

#include "MainWindow.h"
#include "SpeakerProfileFile.h"
#include "SpeakerWindow.h"
#include "TakesFolderView.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace lexivo
{

namespace
{

// Matches the menu by its exact title, ampersand included. If the title changes, the result is
// null and the command is left out.
QMenu *SettingsMenu(MainWindow &main)
{
    const QList<QAction *> menus = main.menuBar()->actions();
    for (QAction *action : menus)
        if (action->menu() && action->text() == QStringLiteral("&Настройки"))
            return action->menu();
    return nullptr;
}

} // namespace

SpeakerWiring::SpeakerWiring(MainWindow &main, SpeakerWindow &window)
    : m_main(main), m_label(new QLabel(main.statusBar()))
{
    m_label->setObjectName(QStringLiteral("SpeakerStatus"));
    main.statusBar()->addPermanentWidget(m_label);
    if (QMenu *menu = SettingsMenu(main)) {
        // In an empty menu this is null, and Qt then appends the command and the separator instead
        // of inserting them.
        QAction *first = menu->actions().value(0);
        QAction *open = new QAction(QStringLiteral("Диктор"), menu);
        menu->insertAction(first, open);
        menu->insertSeparator(first);
        connect(open, &QAction::triggered, &window, &QDialog::exec);
    }
    connect(&main, &MainWindow::takesChanged, this, &SpeakerWiring::showSpeaker);
    connect(&window, &SpeakerWindow::profileSaved, this, &SpeakerWiring::showSpeaker);
    showSpeaker();
}

// Writes the tooltip in every case, so toolTip must not be null. A name is preferred, then the id:
// folder "D:/takes/set1" with no name and id "s7" gives "set1: диктор s7". An unreadable profile
// yields a message, with the error as tooltip.
QString SpeakerWiring::StatusText(const QString &takesFolder, QString *toolTip)
{
    const SpeakerProfileFile::Loaded loaded = SpeakerProfileFile::Read(takesFolder);
    const QString folder = QFileInfo(takesFolder).fileName();
    if (!loaded.ok()) {
        *toolTip = loaded.error;
        return QStringLiteral("%1: файл диктора не прочитан").arg(folder);
    }
    *toolTip = QDir::toNativeSeparators(takesFolder);
    if (!loaded.profile)
        return QString();
    const QString name = loaded.profile->name.isEmpty() ? loaded.profile->id : loaded.profile->name;
    return QStringLiteral("%1: диктор %2")
        .arg(folder, name.isEmpty() ? QStringLiteral("без имени") : name);
}

void SpeakerWiring::showSpeaker()
{
    QString toolTip;
    const QString text = StatusText(m_main.takesFolderView().takesFolder(), &toolTip);
    m_label->setText(text);
    m_label->setToolTip(toolTip);
    m_label->setVisible(!text.isEmpty());
}

} // namespace lexivo
