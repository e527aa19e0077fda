#include "LexivoApplication.h"

#include "QtTranslations.h"
#include "UserDialogs.h"

#include <QIcon>

#include <exception>

namespace lexivo
{

LexivoApplication::LexivoApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // No display name: the platform would append it to every window's caption.
    setApplicationName(QStringLiteral("Lexivo"));
    setDesktopFileName(QStringLiteral("org.example.Lexivo"));
    setWindowIcon(QIcon(QStringLiteral(":/lexivo/icons/lexivo.svg")));
    QtTranslations::InstallRussian(*this);
}

bool LexivoApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        report(QString::fromUtf8(error.what()));
    } catch (...) {
        report(QString());
    }
    return false;
}

void LexivoApplication::report(const QString &text)
{
    if (m_dialogs)
        m_dialogs->message(activeWindow(), text);
}

} // namespace lexivo
