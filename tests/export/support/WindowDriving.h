#pragma once

#include "FakeUserDialogs.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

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

// True once a message box was shown; waits for one up to a minute.
inline bool WaitForMessage(FakeUserDialogs &dialogs)
{
    QSignalSpy spy(&dialogs, &FakeUserDialogs::messageShown);
    return !dialogs.messages.isEmpty() || spy.wait(60000);
}

} // namespace WindowDriving
