/*
 * Converts takes with SoX and stores the sounds as rows of a new SQLite database, which then takes
 * the place of the one at the chosen path. start() creates the new file and the work folder,
 * unit() and store() carry each take from SoX into a row, and step() notices the end of the runs.
 * It then lets finish() decide on the replacement, and stop() clears up whatever the outcome. An
 * open database is what marks the engine as running.
 */
#include "DatabaseEngine.h"

#include "FileErrorText.h"
#include "SharedHelpers.h"
#include "SoxFileArguments.h"
#include "StagedLeftovers.h"
#include "StagedOutputs.h"
#include "TakeInfo.h"
#include "TakeNames.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>

#include <unistd.h>

namespace lexivo
{

namespace
{

const QString CreationError = QStringLiteral("Ошибка создания базы данных!");

// Why the finished database could not take the place of the file at `path`, or
// be made beside it; empty when it can. "Файл занят другим приложением!" is
// kept for what the system calls busy, not for a read-only folder.
QString ReplacementProblem(const QString &path)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        return FileErrorText::Removal(path, std::make_error_code(std::errc::is_a_directory));
    // The folder is tested rather than the file, because the new database is first created beside
    // the old one, which needs a writable folder.
    if (::access(QFile::encodeName(target.absolutePath()).constData(), W_OK) == 0)
        return QString();
    // Read directly after access(), before another system call can overwrite errno.
    const std::error_code code(errno, std::generic_category());
    return target.exists()
               ? FileErrorText::Removal(path, code)
               : FileErrorText::WithReason(CreationError, path, FileErrorText::Reason(code));
}

// SQLite reports a file it cannot create only vaguely; creating it first gets
// the system's reason.
bool CreateEmptyFile(const QString &path, QString *error)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        return true;
    *error = file.errorString();
    return false;
}

// The result is false in every case, so a caller can report and leave in one statement.
bool Refuse(const QString &message, QString *error)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

QStringList DatabaseEngine::TypeItems()
{
    return {QStringLiteral("wav"), QStringLiteral("mp3"), QStringLiteral("ogg")};
}

ExternalCommand DatabaseEngine::Command(const QString &takeName, const QString &temporaryPath,
                                        const DatabaseSettings &settings)
{
    return settings.output.command(settings.soxPath, takeName, temporaryPath);
}

DatabaseEngine::DatabaseEngine()
{
    // SoX processes may still be ending when stop() drops the work folder, so it is swept again
    // once the pool is idle. m_work is declared before m_pool and therefore outlives it, which
    // keeps the lambda's use of it valid.
    QObject::connect(&m_pool, &SoxPool::idle, &m_pool, [this] { m_work.sweep(); });
}

void DatabaseEngine::prepare(const QString &databasePath, const QString &takesFolder,
                             const QStringList &takeNames, const DatabaseSettings &settings)
{
    m_databasePath = databasePath;
    m_takesFolder = takesFolder;
    m_takeNames = takeNames;
    m_settings = settings;
}

bool DatabaseEngine::start(QString *error)
{
    // Must come before the state is reset: it closes a previous run's database and removes its
    // file while m_newDatabasePath still names it.
    cancel();
    m_finished = false;
    m_report.clear();
    m_storedWords.clear();
    StagedLeftovers::ClearIn(QFileInfo(m_databasePath).absolutePath());
    if (const QString problem = ReplacementProblem(m_databasePath); !problem.isEmpty())
        return Refuse(problem, error);
    // An empty database would take the place of one that may hold many rows.
    if (m_takeNames.isEmpty() && QFileInfo::exists(m_databasePath))
        return Refuse(
            QStringLiteral("Нет записей; база данных \"%1\" не изменена").arg(m_databasePath),
            error);
    QString reason;
    if (!m_work.create(QStringLiteral("lexivo-db"), &reason))
        return Refuse(QStringLiteral("Не удалось создать временную папку: ") + reason, error);
    // The work folder already exists at this point, so a failure here has to remove it again.
    if (!createDatabase(error)) {
        m_work.remove();
        return false;
    }
    m_runs.start(int(m_takeNames.size()), [this](int index) { return unit(index); });
    return true;
}

bool DatabaseEngine::createDatabase(QString *error)
{
    m_newDatabasePath = StagedOutputs::TemporaryPathFor(m_databasePath);
    QString reason;
    if (CreateEmptyFile(m_newDatabasePath, &reason) &&
        m_database.create(m_newDatabasePath, &reason))
        return true;
    QFile::remove(m_newDatabasePath);
    // The message names the path the user chose, not the temporary one.
    return Refuse(FileErrorText::WithReason(CreationError, m_databasePath, reason), error);
}

OrderedSoxRuns::Unit DatabaseEngine::unit(int index)
{
    const QString &name = m_takeNames.at(index);
    // The index names the file, not the word, so two takes of the same word cannot overwrite each
    // other while both are being converted.
    const QString soundPath =
        m_work.filePath(QStringLiteral("temp%1").arg(index) + m_settings.output.extension());
    // Stays empty when the header cannot be read; the take is converted and stored all the same.
    std::optional<double> length;
    if (const auto info = TakeInfo::Read(JoinPath(m_takesFolder, name)))
        length = info->seconds();
    OrderedSoxRuns::Unit unit;
    unit.job.command = Command(name, soundPath, m_settings);
    unit.job.workingFolder = m_takesFolder;
    unit.job.outputPath = soundPath;
    unit.job.expectedSeconds = length;
    unit.handle = [this, name, length, soundPath](const SoxRun &run) {
        return store(name, length, soundPath, run);
    };
    return unit;
}

// Returns false, with a fatal error, when SoX did not start or a row could not be inserted, since
// the next takes would hardly fare better. A failed conversion or an unreadable sound file costs
// just that take and returns true.
bool DatabaseEngine::store(const QString &name, std::optional<double> length,
                           const QString &soundPath, const SoxRun &run)
{
    if (!run.started) {
        m_report.setFatal(run.error);
        return false;
    }
    if (!run.succeeded) {
        m_report.addFailure(name, run.error);
        return true;
    }
    QFile file(soundPath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_report.addFailure(name, QStringLiteral("\"%1\": %2").arg(soundPath, file.errorString()));
        return true;
    }
    const QByteArray sound = file.readAll();
    // Removed as soon as it is in memory, so the work folder does not grow to the size of the
    // whole export.
    file.remove();
    QString error;
    if (!m_database.insert(TakeNames::WordOf(name), length, sound, &error)) {
        m_report.setFatal(QStringLiteral("ошибка записи в базу данных: ") + error);
        return false;
    }
    // Holds the words whose rows went in, repeats included; mayReplace() counts them against the
    // older database.
    m_storedWords << TakeNames::WordOf(name);
    return true;
}

void DatabaseEngine::step()
{
    // stop() closes the database, which makes isRunning() false, so steps after the end do
    // nothing.
    if (!isRunning() || !m_runs.isDone())
        return;
    // After a fatal error finish() is skipped, and stop() deletes the new file while the older
    // database stays.
    if (!m_report.isFatal())
        finish();
    stop();
    m_finished = true;
}

// A database of the takes that succeeded replaces the older one only when
// every word of the older one is in it, or when the user agrees to lose them.
bool DatabaseEngine::mayReplace()
{
    // A run without takes passes this test and yields an empty database; start() allows it just
    // where no file exists yet.
    if (m_storedWords.isEmpty() && !m_takeNames.isEmpty()) {
        m_report.setFatal(QStringLiteral("ни одну запись не удалось сохранить; база данных "
                                         "\"%1\" не изменена")
                              .arg(m_databasePath));
        return false;
    }
    // Without failures the older database is replaced unasked, whatever words it holds.
    if (m_report.failureCount() == 0 || !QFileInfo::exists(m_databasePath))
        return true;
    const auto oldWords = SoundDatabase::WordsIn(m_databasePath);
    int lost = 0;
    if (oldWords) {
        // Words are counted, not merely looked up, because a word may have several rows. If the
        // old database has "a", "a", "b" and the new one "a", "b", the count of "a" goes 1, 0, -1
        // and that of "b" goes 1, 0, so one row is lost. A word missing from the new one starts at
        // 0 and counts at once.
        QHash<QString, int> kept;
        for (const QString &word : std::as_const(m_storedWords))
            ++kept[word];
        for (const QString &word : *oldWords)
            lost += --kept[word] < 0 ? 1 : 0;
    }
    if (oldWords && lost == 0)
        return true;
    const QString question =
        QStringLiteral("Не удалось сохранить записей: %1. В прежней базе \"%2\" %3, которых нет "
                       "в новой. Заменить её новой базой?")
            .arg(m_report.failureCount())
            .arg(m_databasePath, oldWords ? QStringLiteral("есть строки (%1)").arg(lost)
                                          : QStringLiteral("могут быть строки"));
    // With no callback set, the answer counts as a refusal.
    if (m_confirmLoss && m_confirmLoss(question))
        return true;
    m_report.setFatal(QStringLiteral("часть записей не удалась, и в прежней базе \"%1\" есть "
                                     "строки, которых нет в новой; база не изменена (заменить: "
                                     "--force)")
                          .arg(m_databasePath));
    return false;
}

void DatabaseEngine::finish()
{
    if (!mayReplace())
        return;
    if (const QString note = TakeNames::RepeatedWordsNote(m_storedWords); !note.isEmpty())
        m_report.addNote(note);
    QString error;
    // The flush comes first, and a failed one skips the move, so an incomplete file never replaces
    // the older database.
    if (!m_database.flush(&error) ||
        !StagedOutputs::MoveIntoPlace(m_newDatabasePath, m_databasePath, &error))
        m_report.setFatal(QStringLiteral("не удалось записать базу данных \"%1\": %2")
                              .arg(m_databasePath, error));
}

void DatabaseEngine::cancel()
{
    // The runs stop before the database closes, so that no result is stored into a closed one.
    m_runs.cancel();
    stop();
}

// Ends both cancelled and completed runs. After a successful move nothing is left at the temporary
// path, so the removal touches nothing.
void DatabaseEngine::stop()
{
    m_database.close();
    if (!m_newDatabasePath.isEmpty())
        QFile::remove(m_newDatabasePath);
    m_newDatabasePath.clear();
    m_work.remove();
}

QString DatabaseEngine::caption() const
{
    return QStringLiteral("База данных");
}

QString DatabaseEngine::finalMessage() const
{
    return m_report.finalMessage(QStringLiteral("Операция завершена"), maximum());
}

} // namespace lexivo
