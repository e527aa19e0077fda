#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace lexivo
{

// What the targets that work in a takes folder share: the folder, a folder
// outside it that nothing may change, and the means to see a change there.
namespace FuzzFiles
{

// The input decides what may be written; a failure is part of the run.
inline void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// What a folder holds, each entry's name with its size: what a change shows in.
inline QStringList Everything(const QString &folder)
{
    QStringList names;
    for (const QFileInfo &entry :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        names << entry.fileName() + QString::number(entry.size());
    return names;
}

// A fresh takes folder and, beside it, the folder outside.
struct Folders {
    Folders()
        : takes(root.filePath(QStringLiteral("takes"))),
          outside(root.filePath(QStringLiteral("outside")))
    {
        QDir().mkpath(takes);
        QDir().mkpath(outside);
    }

    QTemporaryDir root;
    const QString takes;
    const QString outside;
};

} // namespace FuzzFiles

} // namespace lexivo
