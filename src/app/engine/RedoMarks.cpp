#include "RedoMarks.h"

#include "SharedHelpers.h"
#include "TakeNames.h"
#include "WholeFileWrite.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace lexivo
{

RedoMarks::RedoMarks(QString takesFolder) : m_folder(std::move(takesFolder)) {}

QString RedoMarks::PathIn(const QString &takesFolder)
{
    return JoinPath(takesFolder, QStringLiteral(".lexivo.redo"));
}

// No take, no stamp: a mark on a word whose take was deleted waits for its new one.
QString RedoMarks::stampOf(const QString &word) const
{
    const QFileInfo take(JoinPath(m_folder, TakeNames::FileNameFor(word)));
    if (!take.isFile())
        return QString();
    return QStringLiteral("%1:%2").arg(take.size()).arg(take.lastModified().toMSecsSinceEpoch());
}

bool RedoMarks::load(QString *error)
{
    m_stamps.clear();
    QFile file(PathIn(m_folder));
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Не могу прочитать отметки %1: %2")
                     .arg(file.fileName(), file.errorString());
        return false;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab <= 0)
            continue;
        const QString word = line.left(tab);
        const QString stamp = line.mid(tab + 1);
        const QString now = stampOf(word);
        if (now.isEmpty() || now == stamp)
            m_stamps.insert(word, stamp);
    }
    return true;
}

bool RedoMarks::toggle(const QString &word, QString *error)
{
    QHash<QString, QString> stamps = m_stamps;
    if (!stamps.remove(word))
        stamps.insert(word, stampOf(word));
    if (!save(stamps, error))
        return false;
    m_stamps = std::move(stamps);
    return true;
}

// Sorted, so that the same marks give the same file.
bool RedoMarks::save(const QHash<QString, QString> &stamps, QString *error) const
{
    QStringList words = stamps.keys();
    std::sort(words.begin(), words.end());
    QByteArray text;
    for (const QString &word : words)
        text += (word + QLatin1Char('\t') + stamps.value(word) + QLatin1Char('\n')).toUtf8();
    QString reason;
    if (WriteWholeFile(PathIn(m_folder), text, &reason))
        return true;
    *error = QStringLiteral("Не могу сохранить отметки %1: %2").arg(PathIn(m_folder), reason);
    return false;
}

} // namespace lexivo
