/*
 * Outputs are written under the paths add() hands out, then commit() renames them in that order or
 * discard() deletes them. The list m_staged links these calls, and both commit() and discard()
 * leave it empty, so the discard() in the destructor finds nothing after either. With two or more
 * outputs, commit() also keeps a record file for as long as the renames last.
 */
#include "StagedOutputs.h"

#include "StagedLeftovers.h"
#include "StagedName.h"
#include "WholeFileWrite.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace lexivo
{

QString StagedOutputs::TemporaryPathFor(const QString &finalPath)
{
    // Shared by the whole process, so two requests for the same final path get different numbers.
    // Only the number's uniqueness matters, so relaxed ordering is enough.
    static QAtomicInt counter;
    return StagedName::For(finalPath, QString::number(counter.fetchAndAddRelaxed(1)));
}

bool StagedOutputs::MoveIntoPlace(const QString &temporaryPath, const QString &finalPath,
                                  QString *error)
{
    // rename(2) replaces the target in one step; QFile::rename would not replace it.
    if (std::rename(QFile::encodeName(temporaryPath).constData(),
                    QFile::encodeName(finalPath).constData()) == 0)
        return true;
    *error = QStringLiteral("не удалось записать \"%1\": %2")
                 .arg(finalPath, QString::fromLocal8Bit(std::strerror(errno)));
    QFile::remove(temporaryPath);
    return false;
}

QString StagedOutputs::add(const QString &finalPath)
{
    m_staged.push_back({TemporaryPathFor(finalPath), finalPath});
    return m_staged.back().temporaryPath;
}

bool StagedOutputs::commit(QString *error)
{
    // Several files: a record of the renames, made durable before the first,
    // lets a later run finish a commit that a kill cut short.
    QString record;
    // One file needs no record, since its single rename either happened or did not.
    if (m_staged.size() > 1) {
        QByteArray lines;
        // Each line is the temporary name, a tab, the final name and a newline. Folders are left
        // out, so the names are to be read relative to the record's own folder, that of the first
        // output.
        for (const Staged &staged : m_staged)
            lines += (QFileInfo(staged.temporaryPath).fileName() + QLatin1Char('\t') +
                      QFileInfo(staged.finalPath).fileName() + QLatin1Char('\n'))
                         .toUtf8();
        record = StagedName::For(m_staged.front().finalPath, StagedLeftovers::CommitTag);
        QString reason;
        if (!WriteWholeFile(record, lines, &reason)) {
            *error = QStringLiteral("не удалось записать \"%1\": %2").arg(record, reason);
            discard();
            return false;
        }
    }
    bool moved = true;
    // If the second of three renames fails, MoveIntoPlace() removes the second temporary file and
    // sets the error, and this loop removes the third without trying it.
    for (const Staged &staged : m_staged) {
        if (moved)
            moved = MoveIntoPlace(staged.temporaryPath, staged.finalPath, error);
        else
            QFile::remove(staged.temporaryPath);
    }
    m_staged.clear();
    if (!record.isEmpty())
        QFile::remove(record);
    return moved;
}

void StagedOutputs::discard()
{
    for (const Staged &staged : m_staged)
        QFile::remove(staged.temporaryPath);
    m_staged.clear();
}

} // namespace lexivo
