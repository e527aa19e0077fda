#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace lexivo
{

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
// capture, settings and check verdict; nothing is ever copied: each move is a
// rename within the takes folder's file system. A kill at any moment leaves
// the word with its earlier take or with the new one: a version is gathered in
// a hidden staging folder, which the next operation on the word either
// finishes or puts back.
class TakeHistory
{
public:
    static const QString FolderName;

    explicit TakeHistory(QString takesFolder);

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

    // Oldest first.
    QList<TakeVersion> versions(const QString &word) const;
    QStringList words() const;
    qint64 diskSize() const;
    bool clear(QString *error);

private:
    // The word's present take set aside as a version in the making; no id
    // when the word had no take.
    struct Staging {
        QString id;
        QString folder;
    };

    QString wordFolder(const QString &word) const;
    QString takePath(const QString &word) const;
    QString newVersionId(const QString &word) const;
    // Gathers the word's present take into a staging folder: linked when it is
    // to be replaced (`keepInPlace`), moved otherwise.
    bool stage(const QString &word, const QString &staging, bool keepInPlace, QString *error);
    // Stages the word's take, when it has one, under a new version id; on a
    // failure puts every piece back.
    std::optional<Staging> stageAside(const QString &word, bool keepInPlace, QString *error);
    // Makes the staged take a version.
    bool finish(const QString &word, const Staging &staging, QString *error);
    void recover(const QString &word) const;

    QString m_takes;
};

} // namespace lexivo
