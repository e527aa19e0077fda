#pragma once

#include "BatchRun.h"
#include "FakeUserDialogs.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace lexivo
{

// Driving a batch window by the names of its controls, as a user would.
namespace WindowDriving
{

template <typename T> T *Child(QWidget &window, const char *name)
{
    T *child = window.findChild<T *>(QLatin1String(name));
    if (!child)
        qFatal("no child %s", name);
    return child;
}

inline void Click(QWidget &window, const char *button)
{
    QTest::mouseClick(Child<QPushButton>(window, button), Qt::LeftButton);
}

// True while the window's export runs, as a user sees by "Закрыть" doing nothing.
inline bool IsExporting(QWidget &window)
{
    return Child<BatchRun>(window, "exportRun")->isRunning();
}

// True once the window's export has reported its progress `count` times.
inline bool WaitForProgress(QWidget &window, int count)
{
    QSignalSpy spy(Child<BatchRun>(window, "exportRun"), &BatchRun::progressed);
    while (spy.count() < count)
        if (!spy.wait(10000))
            return false;
    return true;
}

// True once a message box was shown; waits for one up to a minute.
inline bool WaitForMessage(FakeUserDialogs &dialogs)
{
    QSignalSpy spy(&dialogs, &FakeUserDialogs::messageShown);
    return !dialogs.messages.isEmpty() || spy.wait(60000);
}

} // namespace WindowDriving

} // namespace lexivo
