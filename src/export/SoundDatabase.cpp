/*
 * Writes words and their sounds into an SQLite file through a Qt connection that belongs to one
 * object. open() registers the connection, createTable() and insert() look it up by name, and
 * close() or the destructor unregisters it.
 */
#include "SoundDatabase.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace
{

// Qt finds connections by name, and adding a name twice replaces the first, so every object takes
// a new number: lexivo-sounds-0, then lexivo-sounds-1.
QString NextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("lexivo-sounds-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

const QString SoundDatabase::CreateStatement = QStringLiteral(
    "CREATE TABLE sounds (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,word TEXT NOT NULL,len "
    "REAL,size INTEGER,sound BLOB)");

SoundDatabase::SoundDatabase() : m_connection(NextConnectionName()) {}

SoundDatabase::~SoundDatabase()
{
    close();
}

bool SoundDatabase::open(const QString &path, QString *error)
{
    close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    m_open = db.open();
    if (!m_open) {
        *error = db.lastError().text();
        // Qt wants no live handle when a connection is removed, so this one is emptied first.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
    return m_open;
}

bool SoundDatabase::createTable(QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (query.exec(CreateStatement))
        return true;
    *error = query.lastError().text();
    return false;
}

bool SoundDatabase::insert(const QString &word, std::optional<double> length,
                           const QByteArray &sound, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral(
        "INSERT INTO sounds (word, len, size, sound) VALUES (:Word, :Len, :Size, :Sound)"));
    query.bindValue(QStringLiteral(":Word"), word);
    // A missing length is bound as a null of type double, which SQLite stores as NULL.
    query.bindValue(QStringLiteral(":Len"),
                    length ? QVariant(*length) : QVariant(QMetaType(QMetaType::Double)));
    query.bindValue(QStringLiteral(":Size"), qint64(sound.size()));
    query.bindValue(QStringLiteral(":Sound"), sound);
    if (query.exec())
        return true;
    *error = query.lastError().text();
    return false;
}

void SoundDatabase::close()
{
    if (!m_open)
        return;
    {
        // The inner block destroys the handle before removeDatabase() runs.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_open = false;
}
