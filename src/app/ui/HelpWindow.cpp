#include "HelpWindow.h"

#include "FileErrorText.h"
#include "SharedHelpers.h"
#include "UserDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace lexivo
{

HelpWindow::HelpWindow(UserDialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_dialogs(dialogs), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Справка"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setAccessibleName(QStringLiteral("Справка"));
    // Every link comes to followLink, which tells the page's own from the web's.
    m_browser->setOpenLinks(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(820, 640);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Справка") : title);
    });
}

QString HelpWindow::PagePath(const QString &homeFolder)
{
    const QString name = QStringLiteral("Lexivo.html");
    const QString programFolder = QCoreApplication::applicationDirPath();
    QString path = JoinPath(homeFolder, name);
    for (const QString &folder :
         {programFolder, JoinPath(programFolder, QStringLiteral("../share/lexivo"))}) {
        if (!QFileInfo::exists(path))
            path = QDir::cleanPath(JoinPath(folder, name));
    }
    return path;
}

bool HelpWindow::showPage(const QString &path, QString *error)
{
    QFile page(path);
    if (!page.open(QIODevice::ReadOnly)) {
        *error = FileErrorText::WithReason(QStringLiteral("Справка не открыта."), path,
                                           page.errorString());
        return false;
    }
    m_browser->setSource(QUrl::fromLocalFile(path));
    show();
    raise();
    activateWindow();
    return true;
}

void HelpWindow::followLink(const QUrl &link)
{
    const QUrl target = m_browser->source().resolved(link);
    if (target.isLocalFile())
        m_browser->setSource(target);
    else
        m_dialogs.openExternally(target);
}

} // namespace lexivo
