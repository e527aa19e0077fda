/*
 * Fills a new SQLite database with converted takes. start() replaces the database file, creates
 * the table and a private temporary folder; each step() then has SoX write one take into that
 * folder, reads the result back and inserts it as a row. The open database marks a run in
 * progress: step() does nothing once it is closed, and both cancel() and finish() close it.
 */
#include "DatabaseEngine.h"

#include "FileErrorText.h"
#include "SharedHelpers.h"
#include "SoxFileArguments.h"
#include "SoxRun.h"
#include "TakeInfo.h"
#include "TakeNames.h"

#include <QDir>
#include <QFile>

#include <filesystem>

namespace
{

const QString CreationError = QStringLiteral("Ошибка создания базы данных!");

// Removes a file, or a link, but never a folder; no error when nothing is there.
std::error_code RemoveFile(const QString &path)
{
    const std::filesystem::path native(QFile::encodeName(path).toStdString());
    std::error_code code;
    // symlink_status does not follow links, so a link to a folder counts as a link and is removed
    // itself, leaving the folder it points to untouched.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(native, code)))
        return std::make_error_code(std::errc::is_a_directory);
    std::filesystem::remove(native, code);
    return code;
}

// SQLite reports a file it cannot create only vaguely; creating it first gets
// the system's reason.
bool CreateEmptyFile(const QString &path, QString &error)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        return true;
    error = file.errorString();
    return false;
}

} // namespace

QStringList DatabaseEngine::TypeItems()
{
    return {QStringLiteral("wav"), QStringLiteral("mp3"), QStringLiteral("ogg")};
}

QString DatabaseEngine::TypeText(SoundType type)
{
    // The enum value is used as an index, so SoundType and TypeItems() must keep the same order:
    // Mp3 is 1 and gives "mp3".
    return TypeItems().at(int(type));
}

SoxCommand DatabaseEngine::Command(const QString &takeName, const QString &temporaryPath,
                                   const DatabaseSettings &settings)
{
    SoxCommand command(settings.soxPath);
    SoxFileArguments::AppendQuoted(command, takeName);
    command.append(QStringLiteral(" "), {});
    settings.format.appendTo(command);
    if (settings.type == SoundType::Mp3)
        command.word(QStringLiteral("-C")).word(settings.codec.mp3Compression());
    else if (settings.type == SoundType::Ogg)
        command.word(QStringLiteral("-C")).word(settings.codec.oggCompression());
    SoxFileArguments::AppendQuoted(command, temporaryPath);
    return command;
}

std::optional<QString> DatabaseEngine::start(const QString &databasePath,
                                             const QString &takesFolder,
                                             const QStringList &takeNames)
{
    // An earlier run may still hold a database open, perhaps this very file, so it is closed
    // before the file is removed. The counters and list are cleared before the first possible
    // failure, so a failed start shows no old progress.
    cancel();
    m_finished = false;
    m_position = 0;
    m_report.clear();
    m_takeNames.clear();
    if (const std::error_code code = RemoveFile(databasePath))
        return FileErrorText::Removal(databasePath, code);
    QString error;
    if (!CreateEmptyFile(databasePath, error) || !m_database.open(databasePath, &error))
        return FileErrorText::WithReason(CreationError, databasePath, error);
    if (!m_database.createTable(&error)) {
        m_database.close();
        return FileErrorText::WithReason(CreationError, databasePath, error);
    }
    m_private =
        std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("lexivo-db-XXXXXX")));
    if (!m_private->isValid()) {
        m_database.close();
        return QStringLiteral("Не удалось создать временную папку: ") + m_private->errorString();
    }
    m_takesFolder = takesFolder;
    m_takeNames = takeNames;
    return std::nullopt;
}

void DatabaseEngine::step(const DatabaseSettings &settings)
{
    if (m_finished || !m_database.isOpen())
        return;
    // Ending takes a step of its own after the last take. m_takeNames is kept, since statusText()
    // and finalMessage() still need its size.
    if (m_position >= maximum())
        return finish();
    storeTake(m_takeNames.at(m_position), settings);
    ++m_position;
}

void DatabaseEngine::storeTake(const QString &name, const DatabaseSettings &settings)
{
    const QString temporaryPath =
        JoinPath(m_private->path(), QStringLiteral("temp.") + TypeText(settings.type));
    // Takes of one type share this path. Removing the previous output first keeps it from being
    // stored as the sound of the current take.
    QFile::remove(temporaryPath);
    const SoxRun run =
        SoxRun::Checked(Command(name, temporaryPath, settings), m_takesFolder, temporaryPath);
    if (!run.started) {
        m_report.setFatal(run.error);
        return finish();
    }
    if (!run.succeeded)
        return m_report.addFailure(name, run.error);
    QFile file(temporaryPath);
    if (!file.open(QIODevice::ReadOnly))
        return m_report.addFailure(name, file.errorString());
    const QByteArray sound = file.readAll();
    std::optional<double> length;
    // The length comes from the original take, not from the converted file. When its header cannot
    // be read, the row is still inserted, with an empty length.
    if (const auto info = TakeInfo::Read(JoinPath(m_takesFolder, name)))
        length = info->seconds();
    QString error;
    if (!m_database.insert(TakeNames::WordOf(name), length, sound, &error))
        m_report.addFailure(name, QStringLiteral("ошибка записи в базу данных: ") + error);
}

// Also the clean-up of an ordinary end, through finish(). Resetting m_private deletes the
// temporary folder with its contents. m_finished is left alone, so a cancelled run does not count
// as finished.
void DatabaseEngine::cancel()
{
    m_database.close();
    m_private.reset();
}

void DatabaseEngine::finish()
{
    cancel();
    m_finished = true;
}

QString DatabaseEngine::statusText() const
{
    return QStringLiteral("Обработано файлов: %1 из %2").arg(m_position).arg(maximum());
}

QString DatabaseEngine::finalMessage() const
{
    return m_report.finalMessage(QStringLiteral("Операция завершена"), maximum());
}
