#include "MainWindowFocus.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace lexivo
{

MainWindowFocus::MainWindowFocus(QWidget *window) : QObject(window), m_window(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool MainWindowFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && watched != m_window && qobject_cast<QDialog *>(watched) &&
        static_cast<QWidget *>(watched)->isWindow())
        // Once the dialog is gone: another one may be opening in its place.
        QTimer::singleShot(0, this, &MainWindowFocus::restore);
    return false;
}

void MainWindowFocus::restore()
{
    if (!m_window->isVisible() || QApplication::activeModalWidget() ||
        QApplication::activePopupWidget())
        return;
    // A window that has just been hidden may still count as the active one.
    const QWidget *active = QApplication::activeWindow();
    if (active && active != m_window && active->isVisible())
        return;
    m_window->activateWindow();
    m_window->raise();
    if (QWidget *focus = m_window->focusWidget())
        focus->setFocus(Qt::ActiveWindowFocusReason);
    else
        m_window->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace lexivo
