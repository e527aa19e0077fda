#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace lexivo
{

class FolderHandle;

// One earlier take of a word, kept in the history.
struct TakeVersion {
    QString word;
    QString id;         // also the name of its folder; later ids sort after earlier ones
    QString folder;     // holds take.wav, and the raw capture and settings when kept
    QDateTime recorded; // when the take was written
    double seconds = 0; // 0 when the take cannot be read
    QString verdict;    // the check's verdict kept with the take; empty when none
    bool hasRaw = false;

    QString takePath() const;
};

// The hidden history folder of a takes folder. Every take that is replaced,
// deleted or restored over goes into it as a version, together with its raw
// capture, settings and check verdict. Each move is a rename within the takes
// folder's file system; the one copy is of a take kept in place where the file
// system makes no hard links. A kill at any moment leaves the word with its
// earlier take or with the new one: a version is gathered in a hidden staging
// folder, which the next writer either finishes or puts back. Only a copy of
// the program that holds the takes folder (TakesFolderClaim) may write; the
// listing functions never write, so they may run beside a writer. Every entry
// of the history is opened without following links, and one that is a link is
// refused.
class TakeHistory
{
public:
    static const QString FolderName;

    explicit TakeHistory(QString takesFolder);
    ~TakeHistory();

    QString folder() const;
    // Where the raw capture and settings of the word's present take are kept.
    QString currentFolder(const QString &word) const;

    // Puts `newTake` in place of the word's take; the raw capture and settings
    // found in `captureFolder` come along. An earlier take becomes a version,
    // whose id goes to `versionId` (empty when there was none).
    bool store(const QString &word, const QString &newTake, const QString &captureFolder,
               QString *versionId, QString *error);
    // Moves the word's take into the history, leaving the word without one.
    bool retire(const QString &word, QString *versionId, QString *error);
    // Brings a version back as the word's take; the present take, if any,
    // becomes a version in its turn, its id in `displacedId`.
    bool restore(const QString &word, const QString &versionId, QString *displacedId,
                 QString *error);
    // Finishes or puts back what a writer killed halfway left for every word.
    bool recoverAll(QString *error);
    bool clear(QString *error);
    // Gives the raw capture of the word's take a second name in `workFolder`;
    // its name goes to `name`, empty when the take has none.
    bool linkRawCapture(const QString &word, const QString &workFolder, QString *name,
                        QString *error) const;

    // Oldest first.
    QList<TakeVersion> versions(const QString &word) const;
    QStringList words() const;
    qint64 diskSize() const;

    // Called once the word's present take is staged and before it is
    // replaced or moved: the moment a reader or a kill must not spoil.
    void setStagedHook(std::function<void()> hook) { m_stagedHook = std::move(hook); }

private:
    struct Folders;
    struct Staging;
    // Gets the history folder and one word's folder name; false stops the walk.
    using WordVisit = std::function<bool(const FolderHandle &history, const QString &word)>;

    std::optional<Folders> open(const QString &word, QString *error) const;
    QString newVersionId(const Folders &folders) const;
    bool stage(const Folders &folders, const FolderHandle &staging, bool keepInPlace,
               QString *error) const;
    std::optional<Staging> stageAside(const Folders &folders, bool keepInPlace,
                                      QString *error) const;
    bool finish(const Folders &folders, const Staging &staging, QString *error) const;
    bool recover(const Folders &folders, QString *error) const;
    // Visits every word's folder in the history; no history folder is nothing to visit.
    bool forEachWord(const WordVisit &visit, QString *error) const;

    QString m_takes;
    std::function<void()> m_stagedHook;
};

} // namespace lexivo
