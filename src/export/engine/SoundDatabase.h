#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSqlQuery;

namespace lexivo
{

// The SQLite file of the sound export: the table `sounds` and its rows. The file
// is a private one that replaces the user's database only when complete, so it
// is written fast: no journal, no sync per statement, many rows per transaction,
// the INSERT prepared once; flush() makes it durable before the replacement.
class SoundDatabase
{
public:
    static const QString CreateStatement;

    // The words of the rows of an existing database, read-only; empty when the
    // file is not such a database.
    static std::optional<QStringList> WordsIn(const QString &path);

    SoundDatabase();
    ~SoundDatabase();
    SoundDatabase(const SoundDatabase &) = delete;
    SoundDatabase &operator=(const SoundDatabase &) = delete;

    // Creates the file and the empty table `sounds` in it; false with `error`
    // set when SQLite cannot.
    bool create(const QString &path, QString *error);
    // One row with all four values; `length` empty stores NULL.
    bool insert(const QString &word, std::optional<double> length, const QByteArray &sound,
                QString *error);
    // Commits every row inserted and closes the file, its bytes on the disk.
    bool flush(QString *error);
    // Closes the file as it is: a database closed before flush() is incomplete,
    // to be thrown away.
    void close();
    bool isOpen() const { return m_open; }

private:
    bool exec(const QString &statement, QString *error);
    bool commitBatch(QString *error);

    QString m_connection;
    QString m_path;
    bool m_open = false;
    std::unique_ptr<QSqlQuery> m_insert;
    int m_uncommitted = 0;
    qint64 m_uncommittedBytes = 0;
};

} // namespace lexivo
