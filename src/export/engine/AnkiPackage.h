#pragma once

#include "DatasetEntry.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace lexivo
{

// A deck that Anki's "Import" takes in one step: a zip holding the collection
// database (the schema every Anki version still reads), the media map and the
// sound files, so that nothing has to be copied into the collection by hand.
// Each take becomes one note, the word on the front and its sound on the back.
class AnkiPackage
{
public:
    // Why `deck` cannot name a deck and its package file, or an empty text.
    static QString DeckNameProblem(const QString &deck);
    static QString FileName(const QString &deck) { return deck + QStringLiteral(".apkg"); }
    // Why a package of `bytes` cannot be written to `path` on a file system of
    // `fileSystemType` with `available` bytes free, or an empty text.
    static QString SizeProblem(const QString &path, qint64 bytes, qint64 available,
                               const QByteArray &fileSystemType);

    // Writes the package of the entries at `path`, their files read from
    // `folder`. False with `error` set, naming `shownPath`; nothing is left at
    // `path` then.
    static bool Write(const QString &path, const QString &shownPath, const QString &deck,
                      const QList<DatasetEntry> &entries, const QString &folder, QString *error);
};

} // namespace lexivo
