#pragma once

#include <QString>
#include <QStringList>

// What the command line asks of a start of the window program.
struct StartupOptions {
    QString programDir; // --home DIR, or the executable's folder
    QString error;      // a message when the arguments are not understood

    static StartupOptions Parse(const QStringList &arguments, const QString &executablePath);
};
