#include "TakeHistory.h"

#include "FileErrorText.h"
#include "FileReplacement.h"
#include "LogCategories.h"
#include "RawCapture.h"
#include "SharedHelpers.h"
#include "StoredVerdict.h"
#include "TakeInfo.h"
#include "TakeNames.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace lexivo
{

namespace
{

const QString TakeFile = QStringLiteral("take.wav");
const QString CurrentName = QStringLiteral("current");

QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

QString SystemReason(int code)
{
    return FileErrorText::Reason(std::error_code(code, std::generic_category()));
}

bool Fail(const QString &text, const QString &path, QString *error)
{
    *error = FileErrorText::WithReason(text, path, SystemReason(errno));
    return false;
}

bool Exists(const QString &path)
{
    struct stat info {
    };
    return ::lstat(Native(path).constData(), &info) == 0;
}

bool SameFile(const QString &a, const QString &b)
{
    struct stat first {
    };
    struct stat second {
    };
    return ::lstat(Native(a).constData(), &first) == 0 &&
           ::lstat(Native(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// A rename that never replaces: a piece already at `to` wins.
bool MoveIfPresent(const QString &from, const QString &to, QString *error)
{
    if (!Exists(from) || Exists(to))
        return true;
    if (::rename(Native(from).constData(), Native(to).constData()) == 0)
        return true;
    return Fail(QStringLiteral("Не могу переместить файл"), from, error);
}

bool MakeFolder(const QString &path, QString *error)
{
    if (QFileInfo(path).isSymLink())
        return Fail(QStringLiteral("Папка истории записей — ссылка, не трогаю её"), path, error);
    if (QDir().mkpath(path))
        return true;
    return Fail(QStringLiteral("Не могу создать папку"), path, error);
}

// The raw capture and settings go between a word's current folder and a version's.
bool MovePieces(const QString &from, const QString &to, QString *error)
{
    for (const QString &name :
         {RawCapture::FlacName, RawCapture::WavName, RawCapture::SettingsName})
        if (!MoveIfPresent(JoinPath(from, name), JoinPath(to, name), error))
            return false;
    return true;
}

// A word that is no file name could lead out of the history folder.
bool NamesFile(const QString &word, QString *error)
{
    if (TakeNames::CanNameFile(word))
        return true;
    *error = QStringLiteral("Слово \"") + word + QStringLiteral("\" не может быть именем файла");
    return false;
}

QStringList SubFolders(const QString &folder, QDir::Filters extra = {})
{
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | extra,
                                  QDir::Name);
}

} // namespace

const QString TakeHistory::FolderName = QStringLiteral(".lexivo.history");

QString TakeVersion::takePath() const
{
    return JoinPath(folder, TakeFile);
}

TakeHistory::TakeHistory(QString takesFolder) : m_takes(std::move(takesFolder)) {}

QString TakeHistory::folder() const
{
    return JoinPath(m_takes, FolderName);
}

QString TakeHistory::wordFolder(const QString &word) const
{
    return JoinPath(folder(), word);
}

QString TakeHistory::currentFolder(const QString &word) const
{
    return JoinPath(wordFolder(word), CurrentName);
}

// The panel lists a take whatever the case of its extension ("БА.WAV"); a
// take brought back where the word has none is named "<word>.wav".
QString TakeHistory::takePath(const QString &word) const
{
    const QString usual = JoinPath(m_takes, TakeNames::FileNameFor(word));
    if (Exists(usual))
        return usual;
    const QStringList names = QDir(m_takes).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        if (TakeNames::WordOf(name) == word)
            return JoinPath(m_takes, name);
    return usual;
}

QString TakeHistory::newVersionId(const QString &word) const
{
    QDateTime now = QDateTime::currentDateTimeUtc();
    for (;;) {
        const QString id = now.toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz"));
        if (!Exists(JoinPath(wordFolder(word), id)) &&
            !Exists(JoinPath(wordFolder(word), QLatin1Char('.') + id)))
            return id;
        now = now.addMSecs(1);
    }
}

bool TakeHistory::stage(const QString &word, const QString &staging, bool keepInPlace,
                        QString *error)
{
    const QString take = takePath(word);
    const QString stagedTake = JoinPath(staging, TakeFile);
    if (!MakeFolder(staging, error))
        return false;
    if (keepInPlace && ::link(Native(take).constData(), Native(stagedTake).constData()) != 0)
        return Fail(QStringLiteral("Не могу сохранить прежнюю запись в истории"), take, error);
    if (!MovePieces(currentFolder(word), staging, error) ||
        !MoveIfPresent(StoredVerdict::PathFor(take), StoredVerdict::PathFor(stagedTake), error))
        return false;
    if (!keepInPlace && ::rename(Native(take).constData(), Native(stagedTake).constData()) != 0)
        return Fail(QStringLiteral("Не могу перенести запись в историю"), take, error);
    return true;
}

std::optional<TakeHistory::Staging> TakeHistory::stageAside(const QString &word, bool keepInPlace,
                                                            QString *error)
{
    Staging staging;
    if (!Exists(takePath(word)))
        return staging;
    staging.id = newVersionId(word);
    staging.folder = JoinPath(wordFolder(word), QLatin1Char('.') + staging.id);
    if (!stage(word, staging.folder, keepInPlace, error)) {
        recover(word);
        return std::nullopt;
    }
    return staging;
}

bool TakeHistory::finish(const QString &word, const Staging &staging, QString *error)
{
    if (staging.id.isEmpty())
        return true;
    const QString version = JoinPath(wordFolder(word), staging.id);
    if (::rename(Native(staging.folder).constData(), Native(version).constData()) == 0)
        return true;
    return Fail(QStringLiteral("Не могу перенести запись в историю"), staging.folder, error);
}

// A staging folder whose take is still the word's take was never committed:
// its pieces go back. One with a take of its own is a finished move. A
// version without its take was restored; its pieces belong to the word.
void TakeHistory::recover(const QString &word) const
{
    const QString take = takePath(word);
    const QString words = wordFolder(word);
    QString ignored;
    for (const QString &name : SubFolders(words, QDir::Hidden)) {
        if (name == CurrentName)
            continue;
        const QString path = JoinPath(words, name);
        const QString stagedTake = JoinPath(path, TakeFile);
        const bool hidden = name.startsWith(QLatin1Char('.'));
        if (hidden && Exists(stagedTake) && !SameFile(stagedTake, take)) {
            LogInfo(LogHistory(), QStringLiteral("finishing a move cut short: %1").arg(path));
            ::rename(Native(path).constData(), Native(JoinPath(words, name.mid(1))).constData());
            continue;
        }
        if (!hidden && Exists(stagedTake))
            continue;
        LogInfo(LogHistory(),
                QStringLiteral("putting back the pieces of %1 to %2").arg(path, take));
        QDir().mkpath(currentFolder(word));
        MovePieces(path, currentFolder(word), &ignored);
        MoveIfPresent(StoredVerdict::PathFor(stagedTake), StoredVerdict::PathFor(take), &ignored);
        if (Exists(stagedTake))
            ::unlink(Native(stagedTake).constData());
        QDir().rmdir(path);
    }
}

bool TakeHistory::store(const QString &word, const QString &newTake, const QString &captureFolder,
                        QString *versionId, QString *error)
{
    versionId->clear();
    if (!NamesFile(word, error))
        return false;
    recover(word);
    const QString take = takePath(word);
    const std::optional<Staging> staging = stageAside(word, true, error);
    if (!staging)
        return false;
    if (!ReplaceFile(newTake, take, error)) {
        *error =
            FileErrorText::WithReason(QStringLiteral("Не могу сохранить запись"), take, *error);
        recover(word);
        return false;
    }
    if (!MakeFolder(currentFolder(word), error) ||
        !MovePieces(captureFolder, currentFolder(word), error))
        return false;
    if (!finish(word, *staging, error))
        return false;
    *versionId = staging->id;
    LogInfo(LogHistory(),
            QStringLiteral("stored %1, the earlier take is version %2").arg(take, staging->id));
    return true;
}

bool TakeHistory::retire(const QString &word, QString *versionId, QString *error)
{
    versionId->clear();
    if (!NamesFile(word, error))
        return false;
    recover(word);
    if (!Exists(takePath(word))) {
        *error = QStringLiteral("У слова \"") + word + QStringLiteral("\" нет записи");
        return false;
    }
    const std::optional<Staging> staging = stageAside(word, false, error);
    if (!staging || !finish(word, *staging, error))
        return false;
    *versionId = staging->id;
    LogInfo(LogHistory(),
            QStringLiteral("retired the take of %1 as version %2").arg(word, staging->id));
    return true;
}

bool TakeHistory::restore(const QString &word, const QString &versionId, QString *displacedId,
                          QString *error)
{
    displacedId->clear();
    if (!NamesFile(word, error))
        return false;
    recover(word);
    const QString version = JoinPath(wordFolder(word), versionId);
    const QString versionTake = JoinPath(version, TakeFile);
    if (versionId.isEmpty() || versionId.startsWith(QLatin1Char('.')) ||
        versionId.contains(QLatin1Char('/')) || versionId == CurrentName ||
        !QFileInfo(versionTake).isFile()) {
        *error = QStringLiteral("Нет версии \"") + versionId + QStringLiteral("\" у слова \"") +
                 word + QLatin1Char('"');
        return false;
    }
    const QString take = takePath(word);
    const std::optional<Staging> staging = stageAside(word, true, error);
    if (!staging)
        return false;
    if (::rename(Native(versionTake).constData(), Native(take).constData()) != 0) {
        Fail(QStringLiteral("Не могу восстановить запись"), take, error);
        recover(word);
        return false;
    }
    if (!MakeFolder(currentFolder(word), error) ||
        !MovePieces(version, currentFolder(word), error) ||
        !MoveIfPresent(StoredVerdict::PathFor(versionTake), StoredVerdict::PathFor(take), error))
        return false;
    QDir().rmdir(version);
    if (!finish(word, *staging, error))
        return false;
    *displacedId = staging->id;
    LogInfo(LogHistory(), QStringLiteral("restored version %1 of %2, the displaced take is "
                                         "version %3")
                              .arg(versionId, word, staging->id));
    return true;
}

QList<TakeVersion> TakeHistory::versions(const QString &word) const
{
    QList<TakeVersion> found;
    if (!TakeNames::CanNameFile(word))
        return found;
    recover(word);
    for (const QString &id : SubFolders(wordFolder(word))) {
        TakeVersion version;
        version.word = word;
        version.id = id;
        version.folder = JoinPath(wordFolder(word), id);
        const QFileInfo take(version.takePath());
        if (id == CurrentName || !take.isFile())
            continue;
        version.recorded = take.lastModified();
        if (const auto info = TakeInfo::Read(take.filePath()))
            version.seconds = info->seconds();
        if (const auto verdict = StoredVerdict::Read(take.filePath()))
            version.verdict = verdict->verdict;
        version.hasRaw = !RawCapture::In(version.folder).isEmpty();
        found.append(version);
    }
    return found;
}

QStringList TakeHistory::words() const
{
    QStringList found;
    for (const QString &word : SubFolders(folder(), QDir::Hidden))
        if (!versions(word).isEmpty())
            found.append(word);
    return found;
}

qint64 TakeHistory::diskSize() const
{
    qint64 total = 0;
    QDirIterator files(folder(), QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        total += files.fileInfo().size();
    }
    return total;
}

bool TakeHistory::clear(QString *error)
{
    for (const QString &word : SubFolders(folder(), QDir::Hidden))
        for (const TakeVersion &version : versions(word))
            if (!QDir(version.folder).removeRecursively())
                return Fail(QStringLiteral("Не могу удалить версию записи"), version.folder, error);
    return true;
}

} // namespace lexivo
