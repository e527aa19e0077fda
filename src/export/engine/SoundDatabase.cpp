/*
 * Writes sounds as rows of a new SQLite file through Qt SQL, and reads the words of an existing
 * one. create() makes the table, begins a transaction and prepares the INSERT; insert() adds rows
 * and commits them in batches; flush() commits the rest, closes the file and syncs it. A
 * transaction therefore stays open between successful calls, and insert() needs a create() that
 * succeeded. Qt registers connections by name, so each object and each read takes a name of its
 * own.
 */
#include "SoundDatabase.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace lexivo
{

namespace
{

// A transaction ends after this many rows or bytes, so that what SQLite holds
// in memory for it stays small, whatever the length of the takes.
const int RowsPerTransaction = 500;
// The limit is tested after a row has gone in, so a single large sound can carry a batch past it.
const qint64 BytesPerTransaction = qint64(64) * 1024 * 1024;

// Qt's connection names are shared by the whole process; the atomic counter keeps them distinct
// across threads too.
QString NextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("lexivo-sounds-%1").arg(counter.fetchAndAddRelaxed(1));
}

bool SyncFile(const QString &path, QString *error)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = descriptor >= 0 && ::fsync(descriptor) == 0;
    // The message is taken before close(), which could overwrite errno. If the open failed, fsync
    // is skipped and errno is still the open's.
    if (!synced)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    if (descriptor >= 0)
        ::close(descriptor);
    return synced;
}

} // namespace

const QString SoundDatabase::CreateStatement = QStringLiteral(
    "CREATE TABLE sounds (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,word TEXT NOT NULL,len "
    "REAL,size INTEGER,sound BLOB)");

SoundDatabase::SoundDatabase() : m_connection(NextConnectionName()) {}

std::optional<QStringList> SoundDatabase::WordsIn(const QString &path)
{
    const QString connection = NextConnectionName();
    std::optional<QStringList> words;
    {
        // The handle and the query live in this inner block because Qt requires both to be gone
        // before removeDatabase().
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        // Without this option SQLite would create a missing file instead of failing to open it.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery query(db);
        if (db.open() && query.exec(QStringLiteral("SELECT word FROM sounds"))) {
            // Set only once the query has run, so a table without rows gives an empty list, not an
            // empty optional.
            words.emplace();
            while (query.next())
                words->append(query.value(0).toString());
        }
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return words;
}

SoundDatabase::~SoundDatabase()
{
    close();
}

bool SoundDatabase::create(const QString &path, QString *error)
{
    // An object can be used again: closing frees the connection name before it is registered anew.
    close();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(path);
        m_open = db.open();
        if (!m_open)
            *error = db.lastError().text();
    }
    if (!m_open) {
        QSqlDatabase::removeDatabase(m_connection);
        return false;
    }
    m_path = path;
    m_insert = std::make_unique<QSqlQuery>(QSqlDatabase::database(m_connection, false));
    if (exec(QStringLiteral("PRAGMA journal_mode=OFF"), error) &&
        exec(QStringLiteral("PRAGMA synchronous=OFF"), error) && exec(CreateStatement, error) &&
        exec(QStringLiteral("BEGIN"), error) &&
        m_insert->prepare(QStringLiteral(
            "INSERT INTO sounds (word, len, size, sound) VALUES (:Word, :Len, :Size, :Sound)")))
        return true;
    // exec() reports its own failures, so an empty `error` here means that prepare() failed. This
    // needs `error` to be empty on entry, and the text must be read before close() destroys the
    // query.
    if (error->isEmpty())
        *error = m_insert->lastError().text();
    close();
    return false;
}

bool SoundDatabase::exec(const QString &statement, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (query.exec(statement))
        return true;
    *error = query.lastError().text();
    return false;
}

bool SoundDatabase::insert(const QString &word, std::optional<double> length,
                           const QByteArray &sound, QString *error)
{
    m_insert->bindValue(QStringLiteral(":Word"), word);
    // A null variant of type double is what Qt binds as NULL.
    m_insert->bindValue(QStringLiteral(":Len"),
                        length ? QVariant(*length) : QVariant(QMetaType(QMetaType::Double)));
    m_insert->bindValue(QStringLiteral(":Size"), qint64(sound.size()));
    m_insert->bindValue(QStringLiteral(":Sound"), sound);
    if (!m_insert->exec()) {
        *error = m_insert->lastError().text();
        return false;
    }
    ++m_uncommitted;
    m_uncommittedBytes += sound.size();
    if (m_uncommitted < RowsPerTransaction && m_uncommittedBytes < BytesPerTransaction)
        return true;
    // The next transaction begins at once, so flush() always has one to commit after a successful
    // insert. With 1200 small rows, commits come after rows 500 and 1000, and flush() commits the
    // last 200.
    return commitBatch(error) && exec(QStringLiteral("BEGIN"), error);
}

bool SoundDatabase::commitBatch(QString *error)
{
    m_uncommitted = 0;
    m_uncommittedBytes = 0;
    return exec(QStringLiteral("COMMIT"), error);
}

bool SoundDatabase::flush(QString *error)
{
    const bool committed = commitBatch(error);
    close();
    // Synced only after closing, when SQLite has nothing left to write. A failed commit skips the
    // sync, so `error` keeps the commit's message.
    return committed && SyncFile(m_path, error);
}

void SoundDatabase::close()
{
    if (!m_open)
        return;
    // The prepared query goes first, then the handle in the block, and only then the connection
    // name.
    m_insert.reset();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_open = false;
    m_uncommitted = 0;
    m_uncommittedBytes = 0;
}

} // namespace lexivo
