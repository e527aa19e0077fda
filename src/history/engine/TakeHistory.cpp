/*
 * Keeps earlier takes of each word under the history folder, in one folder per word: `current`
 * holds the raw capture and settings of the present take, and each version folder holds a take
 * with its own pieces. store, retire and restore share one path: open the folders, recover what an
 * earlier run left, stage the present take in a hidden ".<id>" folder, change the word's take,
 * then rename the staging to its id. The change of the word's take decides the outcome. Before it
 * recover() undoes the staging, after it recover() completes it, so the order of steps must stay.
 */
#include "TakeHistory.h"

#include "FileErrorText.h"
#include "FileReplacement.h"
#include "FolderHandle.h"
#include "LogCategories.h"
#include "RawCapture.h"
#include "SharedHelpers.h"
#include "StoredVerdict.h"
#include "TakeInfo.h"
#include "TakeNames.h"

#include <QFileInfo>

#include <utility>

namespace lexivo
{

namespace
{

const QString TakeFile = QStringLiteral("take.wav");
const QString CurrentName = QStringLiteral("current");

using Kind = FolderHandle::Kind;

QString VerdictName(const QString &takeName)
{
    // The verdict's file name follows the take's, so it is renamed as it travels: named after the
    // word's take in the takes folder, and after take.wav inside a version. Only the name is kept,
    // since FolderHandle works on single names.
    return QFileInfo(StoredVerdict::PathFor(takeName)).fileName();
}

// A rename that never replaces: a piece already at `toName` wins.
bool MoveIfPresent(const FolderHandle &from, const QString &name, const FolderHandle &to,
                   const QString &toName, QString *error)
{
    // A missing piece is success, as a take need not have each of them. A taken target is success
    // too, which lets a recovery that was itself cut short run again over pieces already put back.
    if (from.kind(name) == Kind::Missing || to.kind(toName) != Kind::Missing)
        return true;
    return from.move(name, to, toName, error);
}

// The raw capture and settings go between a word's current folder and a version's.
bool MovePieces(const FolderHandle &from, const FolderHandle &to, QString *error)
{
    for (const QString &name :
         {RawCapture::FlacName, RawCapture::WavName, RawCapture::SettingsName})
        if (!MoveIfPresent(from, name, to, name, error))
            return false;
    return true;
}

// A word that is no file name could lead out of the history folder.
bool IsFileName(const QString &word)
{
    return TakeNames::CanNameFile(word);
}

bool NoWord(const QString &word, QString *error)
{
    *error = QStringLiteral("Слово \"") + word + QStringLiteral("\" не может быть именем файла");
    return false;
}

bool RefuseLink(const FolderHandle &folder, const QString &name, QString *error)
{
    *error = FileErrorText::WithReason(QStringLiteral("Запись — ссылка, не трогаю её"),
                                       folder.filePath(name),
                                       QStringLiteral("это символическая ссылка"));
    return false;
}

std::optional<FolderHandle> Existing(const FolderHandle &parent, const QString &name)
{
    QString ignored;
    // Tests the kind first, so a link or a missing folder gives nullopt without a message. The
    // reading methods use this and so neither create folders nor fail on them.
    return parent.kind(name) == Kind::Folder ? parent.folder(name, false, &ignored) : std::nullopt;
}

// The history folder when there is one that is no link; nothing is made.
std::optional<FolderHandle> ExistingHistory(const QString &takes)
{
    QString ignored;
    const std::optional<FolderHandle> folder = FolderHandle::Open(takes, &ignored);
    return folder ? Existing(*folder, TakeHistory::FolderName) : std::nullopt;
}

qint64 SizeOf(const FolderHandle &folder)
{
    // Adds up plain files at all depths, the `current` folders and stagings included. Links are
    // neither counted nor followed.
    qint64 total = 0;
    for (const QString &name : folder.entries(Kind::File))
        total += QFileInfo(folder.filePath(name)).size();
    for (const QString &name : folder.entries(Kind::Folder))
        if (const auto inner = Existing(folder, name))
            total += SizeOf(*inner);
    return total;
}

} // namespace

// The folders of one word, each opened without following links, and the name
// of the word's take in the takes folder.
struct TakeHistory::Folders {
    // The three handles own their descriptors, which stay open for the whole operation, so its
    // steps all work on the same folders.
    FolderHandle takes;
    FolderHandle history;
    FolderHandle word;
    QString takeName;
};

// The word's present take set aside as a version in the making; no id when
// the word had no take.
struct TakeHistory::Staging {
    QString id;
};

const QString TakeHistory::FolderName = QStringLiteral(".lexivo.history");

QString TakeVersion::takePath() const
{
    return JoinPath(folder, TakeFile);
}

TakeHistory::TakeHistory(QString takesFolder) : m_takes(std::move(takesFolder)) {}

TakeHistory::~TakeHistory() = default;

QString TakeHistory::folder() const
{
    return JoinPath(m_takes, FolderName);
}

QString TakeHistory::currentFolder(const QString &word) const
{
    return JoinPath(JoinPath(folder(), word), CurrentName);
}

// The panel lists a take whatever the case of its extension ("БА.WAV"); a
// take brought back where the word has none is named "<word>.wav".
std::optional<TakeHistory::Folders> TakeHistory::open(const QString &word, QString *error) const
{
    // Checked before anything is opened or made, because the word becomes a folder name below.
    if (!IsFileName(word)) {
        NoWord(word, error);
        return std::nullopt;
    }
    std::optional<FolderHandle> takes = FolderHandle::Open(m_takes, error);
    if (!takes)
        return std::nullopt;
    // Makes the history folder, and below it the word's folder, when missing. Callers that must
    // leave no trace, such as linkRawCapture, look before they call open().
    std::optional<FolderHandle> history = takes->folder(FolderName, true, error);
    if (!history)
        return std::nullopt;
    std::optional<FolderHandle> words = history->folder(word, true, error);
    if (!words)
        return std::nullopt;
    QString takeName = TakeNames::FileNameFor(word);
    if (takes->kind(takeName) == Kind::Missing)
        for (const Kind kind : {Kind::File, Kind::Link})
            for (const QString &name : takes->entries(kind))
                if (TakeNames::WordOf(name) == word)
                    takeName = name;
    // Refused here, before a piece is staged, so the refusal leaves the word's take and its pieces
    // where they are.
    for (const auto &[parent, name] :
         {std::pair<const FolderHandle &, QString>{*takes, takeName}, {*words, CurrentName}})
        if (parent.kind(name) == Kind::Link) {
            RefuseLink(parent, name, error);
            return std::nullopt;
        }
    return Folders{std::move(*takes), std::move(*history), std::move(*words), takeName};
}

QString TakeHistory::newVersionId(const Folders &folders) const
{
    QDateTime now = QDateTime::currentDateTimeUtc();
    for (;;) {
        // The UTC time down to the millisecond: 5 March 2024, 14:07:09.042 gives
        // 20240305T140709042. The fixed width makes order by name the same as order by time.
        const QString id = now.toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz"));
        // Both the finished and the hidden name must be free, as finish() renames one to the
        // other. Two takes set aside within one millisecond get ids one millisecond apart.
        if (folders.word.kind(id) == Kind::Missing &&
            folders.word.kind(QLatin1Char('.') + id) == Kind::Missing)
            return id;
        now = now.addMSecs(1);
    }
}

// Gathers the word's present take into a staging folder: linked when it is
// to be replaced (`keepInPlace`), moved otherwise.
bool TakeHistory::stage(const Folders &folders, const FolderHandle &staging, bool keepInPlace,
                        QString *error) const
{
    // The link comes before the pieces move, so the word's take stays in place throughout. Until
    // that take is replaced, recover() sees the same take in both places and knows to undo the
    // staging.
    if (keepInPlace && !folders.takes.link(folders.takeName, staging, TakeFile, error))
        return false;
    // A word has no `current` folder until a raw capture or settings were kept for it, and that is
    // no error.
    if (folders.word.kind(CurrentName) != Kind::Missing) {
        const std::optional<FolderHandle> current = folders.word.folder(CurrentName, false, error);
        if (!current || !MovePieces(*current, staging, error))
            return false;
    }
    if (!MoveIfPresent(folders.takes, VerdictName(folders.takeName), staging, VerdictName(TakeFile),
                       error))
        return false;
    // When the take is moved it must go last. Up to then the staging has no take, so recover()
    // returns the pieces; once the take is in, recover() treats the move as done and finishes it.
    // Moved first, a stop halfway would leave the pieces behind in `current`.
    return keepInPlace || folders.takes.move(folders.takeName, staging, TakeFile, error);
}

// Stages the word's take, when it has one, under a new version id; on a
// failure puts every piece back.
std::optional<TakeHistory::Staging> TakeHistory::stageAside(const Folders &folders,
                                                            bool keepInPlace, QString *error) const
{
    Staging staging;
    // No take means nothing to set aside: the id stays empty, and finish() then does nothing.
    if (folders.takes.kind(folders.takeName) == Kind::Missing)
        return staging;
    staging.id = newVersionId(folders);
    const std::optional<FolderHandle> handle =
        folders.word.folder(QLatin1Char('.') + staging.id, true, error);
    if (!handle || !stage(folders, *handle, keepInPlace, error)) {
        // The recovery's own message is dropped, so the caller reports the failure that came
        // first.
        QString ignored;
        recover(folders, &ignored);
        return std::nullopt;
    }
    // Called with the staging complete and not yet committed, the state that recover() has to tell
    // apart.
    if (m_stagedHook)
        m_stagedHook();
    return staging;
}

bool TakeHistory::finish(const Folders &folders, const Staging &staging, QString *error) const
{
    // Dropping the leading dot is what makes the version appear: versions() skips hidden folders,
    // so a staging is not listed before this rename.
    return staging.id.isEmpty() ||
           folders.word.move(QLatin1Char('.') + staging.id, folders.word, staging.id, error);
}

// A staging folder whose take is still the word's take was never committed:
// its pieces go back. One with a take of its own is a finished move. A
// version without its take was restored; its pieces belong to the word.
bool TakeHistory::recover(const Folders &folders, QString *error) const
{
    // The list is taken once and sorted, and dots sort before digits. After an interrupted restore
    // the staging is therefore finished first, and then the restored version's pieces go to
    // `current`.
    for (const QString &name : folders.word.entries(Kind::Folder)) {
        if (name == CurrentName)
            continue;
        const std::optional<FolderHandle> entry = folders.word.folder(name, false, error);
        if (!entry)
            return false;
        // Name and contents together tell the cases apart: hidden with a take of its own is a
        // finished move, hidden with the word's take or none is an unfinished staging, visible
        // with a take is an ordinary version, and visible without one was restored.
        const bool hidden = name.startsWith(QLatin1Char('.'));
        const Kind take = entry->kind(TakeFile);
        // Neither this program's staging nor a version it restored: not touched.
        if (take != Kind::File && take != Kind::Missing)
            continue;
        const bool hasTake = take == Kind::File;
        // The word's take may be gone altogether, as after a retire cut short. sameTake is then
        // false, and the staged take becomes a version.
        if (hidden && hasTake && !entry->sameTake(TakeFile, folders.takes, folders.takeName)) {
            LogInfo(LogHistory(), QStringLiteral("finishing a move cut short: %1").arg(name));
            // mid(1) drops the dot: ".20240305T140709042" becomes "20240305T140709042".
            if (!folders.word.move(name, folders.word, name.mid(1), error))
                return false;
            continue;
        }
        // A complete version; there is nothing to recover.
        if (!hidden && hasTake)
            continue;
        LogInfo(LogHistory(), QStringLiteral("putting back the pieces of %1").arg(name));
        const std::optional<FolderHandle> current = folders.word.folder(CurrentName, true, error);
        // Pieces already at their place are kept and not replaced. All moves must succeed before
        // the folder is removed below, since removing a staging deletes whatever is still in it.
        if (!current || !MovePieces(*entry, *current, error) ||
            !MoveIfPresent(*entry, VerdictName(TakeFile), folders.takes,
                           VerdictName(folders.takeName), error))
            return false;
        // What is left of an uncommitted staging is a second name or a copy
        // of the word's take; a restored version's folder is empty.
        if (!(hidden ? folders.word.removeTree(name, error) : folders.word.remove(name, error)))
            return false;
    }
    return true;
}

bool TakeHistory::store(const QString &word, const QString &newTake, const QString &captureFolder,
                        QString *versionId, QString *error)
{
    versionId->clear();
    const std::optional<Folders> folders = open(word, error);
    // Leftovers of an earlier run are settled first; otherwise a new staging could be mixed up
    // with the old one's pieces.
    if (!folders || !recover(*folders, error))
        return false;
    const std::optional<Staging> staging = stageAside(*folders, true, error);
    if (!staging)
        return false;
    const QString take = folders->takes.filePath(folders->takeName);
    // The commit. On failure the old take is still in place, so the recovery below hands its
    // pieces back and drops the staging.
    if (!ReplaceFile(newTake, take, error)) {
        *error =
            FileErrorText::WithReason(QStringLiteral("Не могу сохранить запись"), take, *error);
        QString ignored;
        recover(*folders, &ignored);
        return false;
    }
    // From here a failure is returned without undoing anything, because the new take is already in
    // place. The staged take now differs from it, so the next recover() turns the staging into a
    // version.
    const std::optional<FolderHandle> current = folders->word.folder(CurrentName, true, error);
    const std::optional<FolderHandle> capture = FolderHandle::Open(captureFolder, error);
    // The old pieces left `current` during staging, which makes room for the new ones; MovePieces
    // would leave a new piece behind wherever an old one still stood.
    if (!current || !capture || !MovePieces(*capture, *current, error) ||
        !finish(*folders, *staging, error))
        return false;
    *versionId = staging->id;
    LogInfo(LogHistory(), QStringLiteral("stored the take of %1, the earlier take is version %2")
                              .arg(word, staging->id));
    return true;
}

bool TakeHistory::retire(const QString &word, QString *versionId, QString *error)
{
    versionId->clear();
    const std::optional<Folders> folders = open(word, error);
    if (!folders || !recover(*folders, error))
        return false;
    // Unlike store and restore, this needs a take to work on: without one stageAside would succeed
    // with an empty id.
    if (folders->takes.kind(folders->takeName) != Kind::File) {
        *error = QStringLiteral("У слова \"") + word + QStringLiteral("\" нет записи");
        return false;
    }
    // Moves the take and does not link it, since the word is to end up without one. The move
    // inside stage() is the commit here.
    const std::optional<Staging> staging = stageAside(*folders, false, error);
    if (!staging || !finish(*folders, *staging, error))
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
    const std::optional<Folders> folders = open(word, error);
    if (!folders || !recover(*folders, error))
        return false;
    const QString noVersion = QStringLiteral("Нет версии \"") + versionId +
                              QStringLiteral("\" у слова \"") + word + QLatin1Char('"');
    // An id must name a version folder directly: a leading dot would reach a staging, a slash
    // another folder, and "current" the present pieces. A link is let through, so that folder()
    // below refuses it with its own message and not as a missing version.
    const auto kind = folders->word.kind(versionId);
    if (versionId.isEmpty() || versionId.startsWith(QLatin1Char('.')) ||
        versionId.contains(QLatin1Char('/')) || versionId == CurrentName ||
        (kind != Kind::Folder && kind != Kind::Link)) {
        *error = noVersion;
        return false;
    }
    const std::optional<FolderHandle> version = folders->word.folder(versionId, false, error);
    if (!version)
        return false;
    if (version->kind(TakeFile) == Kind::Link)
        return RefuseLink(*version, TakeFile, error);
    // A folder without a take is no version, as in versions(). This too is settled before staging,
    // so a wrong id does not disturb the present take.
    if (version->kind(TakeFile) != Kind::File) {
        *error = noVersion;
        return false;
    }
    const std::optional<Staging> staging = stageAside(*folders, true, error);
    if (!staging)
        return false;
    // The commit: the rename replaces the word's take in one step, and the displaced take lives on
    // under its second name in the staging. If the rename fails, recover() puts the displaced
    // take's pieces back.
    if (!version->move(TakeFile, folders->takes, folders->takeName, error)) {
        QString ignored;
        recover(*folders, &ignored);
        return false;
    }
    // The version folder now has no take, which marks it as restored. If the program stops
    // anywhere after this, recover() finishes the staging, moves the remaining pieces over and
    // removes the folder.
    const std::optional<FolderHandle> current = folders->word.folder(CurrentName, true, error);
    if (!current || !MovePieces(*version, *current, error) ||
        !MoveIfPresent(*version, VerdictName(TakeFile), folders->takes,
                       VerdictName(folders->takeName), error) ||
        !folders->word.remove(versionId, error) || !finish(*folders, *staging, error))
        return false;
    *displacedId = staging->id;
    LogInfo(LogHistory(), QStringLiteral("restored version %1 of %2, the displaced take is "
                                         "version %3")
                              .arg(versionId, word, staging->id));
    return true;
}

bool TakeHistory::forEachWord(const WordVisit &visit, QString *error) const
{
    const std::optional<FolderHandle> takes = FolderHandle::Open(m_takes, error);
    if (!takes)
        return false;
    // No history yet means no words to visit, which is success; the folder is not made for it.
    if (takes->kind(FolderName) == Kind::Missing)
        return true;
    const std::optional<FolderHandle> history = takes->folder(FolderName, false, error);
    if (!history)
        return false;
    // Stops at the first visit that returns false. The visit must have filled in `error` itself,
    // as nothing is added here.
    for (const QString &word : history->entries(Kind::Folder))
        if (!visit(*history, word))
            return false;
    return true;
}

bool TakeHistory::recoverAll(QString *error)
{
    return forEachWord(
        [&](const FolderHandle &, const QString &word) {
            // Each word gets the same open and recover steps that store, retire and restore begin
            // with, so running this beforehand is not a condition for them.
            const std::optional<Folders> folders = open(word, error);
            return folders && recover(*folders, error);
        },
        error);
}

bool TakeHistory::clear(QString *error)
{
    return forEachWord(
        [&](const FolderHandle &history, const QString &word) {
            const std::optional<FolderHandle> words = history.folder(word, false, error);
            if (!words)
                return false;
            // Only what versions() lists is removed. The `current` folder, stagings and the word's
            // folder itself stay, so the present take keeps its raw capture and settings.
            for (const TakeVersion &version : versions(word))
                if (!words->removeTree(version.id, error))
                    return false;
            return true;
        },
        error);
}

bool TakeHistory::linkRawCapture(const QString &word, const QString &workFolder, QString *name,
                                 QString *error) const
{
    name->clear();
    // Nothing is made for a word that has no raw capture; what is there is
    // opened as a writer opens it, refusing links.
    const QFileInfo kept(currentFolder(word));
    // exists() follows links and is false for a dangling one, hence the second test: such a link
    // must reach open() and be refused. A word that cannot be a file name goes on to open() too,
    // which supplies the message.
    if (IsFileName(word) && !kept.exists() && !kept.isSymLink())
        return true;
    const std::optional<Folders> folders = open(word, error);
    if (!folders)
        return false;
    const std::optional<FolderHandle> current = folders->word.folder(CurrentName, false, error);
    const std::optional<FolderHandle> work = FolderHandle::Open(workFolder, error);
    if (!current || !work)
        return false;
    // FLAC is preferred, and only the first one found is linked. With neither there the result is
    // still true and `name` stays empty, so callers must look at `name`. When the work folder is
    // on another file system, link() writes a copy.
    for (const QString &raw : {RawCapture::FlacName, RawCapture::WavName}) {
        if (current->kind(raw) == Kind::Missing)
            continue;
        if (!current->link(raw, *work, raw, error))
            return false;
        *name = raw;
        return true;
    }
    return true;
}

QList<TakeVersion> TakeHistory::versions(const QString &word) const
{
    QList<TakeVersion> found;
    const std::optional<FolderHandle> history = ExistingHistory(m_takes);
    const std::optional<FolderHandle> words =
        history && IsFileName(word) ? Existing(*history, word) : std::nullopt;
    if (!words)
        return found;
    for (const QString &id : words->entries(Kind::Folder)) {
        const std::optional<FolderHandle> folder = Existing(*words, id);
        // Leaves out stagings, the present take's folder, and folders without a plain take, which
        // are restored versions waiting for recover().
        if (id.startsWith(QLatin1Char('.')) || id == CurrentName || !folder ||
            folder->kind(TakeFile) != Kind::File)
            continue;
        TakeVersion version;
        version.word = word;
        version.id = id;
        version.folder = words->filePath(id);
        const QFileInfo take(version.takePath());
        // The take file's own modification time. It can differ from the time in the id, which
        // tells when the take was set aside.
        version.recorded = take.lastModified();
        // A take whose header or verdict cannot be read is still listed; the field merely keeps
        // its default.
        if (const auto info = TakeInfo::Read(take.filePath()))
            version.seconds = info->seconds();
        if (const auto verdict = StoredVerdict::Read(take.filePath()))
            version.verdict = verdict->verdict;
        version.hasRaw = folder->kind(RawCapture::FlacName) == Kind::File ||
                         folder->kind(RawCapture::WavName) == Kind::File;
        found.append(version);
    }
    return found;
}

QStringList TakeHistory::words() const
{
    QStringList found;
    if (const std::optional<FolderHandle> history = ExistingHistory(m_takes))
        for (const QString &word : history->entries(Kind::Folder))
            if (!versions(word).isEmpty())
                found.append(word);
    return found;
}

qint64 TakeHistory::diskSize() const
{
    const std::optional<FolderHandle> history = ExistingHistory(m_takes);
    // Without a history folder, or with a link in its place, the size is 0.
    return history ? SizeOf(*history) : 0;
}

} // namespace lexivo
