/*
 * Filters a folder's entries down to the visible files whose names give a word by the rule in
 * TakeNames, and returns them in an order settled by the names alone.
 */
#include "TakeListing.h"

#include "TakeNames.h"

#include <QDir>

#include <algorithm>

namespace lexivo
{

QStringList ListTakes(const QString &folder)
{
    QStringList names;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        if (entry.isHidden() || !entry.isFile())
            continue;
        // The mask "*.wav" matches whatever the case of the extension.
        if (TakeNames::WordOf(entry.fileName()).isEmpty())
            continue;
        names.append(entry.fileName());
    }
    // Names equal but for case fall back to an exact comparison, so "A.wav" comes before "a.wav"
    // whichever of them the folder gave first.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    return names;
}

} // namespace lexivo
