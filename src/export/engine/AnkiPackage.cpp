/*
 * Builds a deck package as a zip of an SQLite collection, a media map and the sound files. Write()
 * has Collection fill the database in a temporary folder, adds up the sizes, checks them with
 * SizeProblem(), and only then lets ZipWriter assemble the archive. Ids come from hashes,
 * constants or one timestamp, so rows in different tables can refer to each other without being
 * read back. The index of an entry ties its sound's name in the zip to its key in the media map.
 */
#include "AnkiPackage.h"

#include "DatasetManifestWriter.h"

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QVariant>

#include <zip.h>

#include <memory>

namespace lexivo
{

namespace
{

// Stored in the ver column of col, so it has to agree with the tables that Schema creates.
const int SchemaVersion = 11;
// The note type keeps one id, so that a second import reuses it instead of
// adding a copy of it to the collection.
const qint64 NoteTypeId = 1734400000000;
// Both the key of the options in dconf and the conf value of each deck, which must match for a
// deck to find its options.
const qint64 DeckOptionsId = 1;
// Stands between the fields in the flds column. In NoteGuid() it also keeps deck "ab" with file
// "c" from hashing like deck "a" with file "bc".
const char FieldSeparator = '\x1f';
// What the zip adds to each file and at its end, generously.
const qint64 ZipBytesPerFile = 256;
const qint64 ZipBytesAtEnd = 64 * 1024;
// 4 GiB less one byte, the largest size that a 32-bit length can express.
const qint64 FatLargestFile = Q_INT64_C(0xFFFFFFFF);
// Counted in encoded bytes, not in characters.
const qsizetype FileNameMax = 255;

// write() splits this at the semicolons and runs the pieces one by one, since the SQLite driver
// takes one statement per exec(). A semicolon inside a statement would cut it in two, and one at
// the very end would add an empty statement.
const QString Schema = QStringLiteral(
    "CREATE TABLE col (id integer primary key, crt integer not null, mod integer not null,"
    " scm integer not null, ver integer not null, dty integer not null, usn integer not null,"
    " ls integer not null, conf text not null, models text not null, decks text not null,"
    " dconf text not null, tags text not null);"
    "CREATE TABLE notes (id integer primary key, guid text not null, mid integer not null,"
    " mod integer not null, usn integer not null, tags text not null, flds text not null,"
    " sfld integer not null, csum integer not null, flags integer not null, data text not null);"
    "CREATE TABLE cards (id integer primary key, nid integer not null, did integer not null,"
    " ord integer not null, mod integer not null, usn integer not null, type integer not null,"
    " queue integer not null, due integer not null, ivl integer not null,"
    " factor integer not null, reps integer not null, lapses integer not null,"
    " left integer not null, odue integer not null, odid integer not null,"
    " flags integer not null, data text not null);"
    "CREATE TABLE revlog (id integer primary key, cid integer not null, usn integer not null,"
    " ease integer not null, ivl integer not null, lastIvl integer not null,"
    " factor integer not null, time integer not null, type integer not null);"
    "CREATE TABLE graves (usn integer not null, oid integer not null, type integer not null);"
    "CREATE INDEX ix_notes_usn on notes (usn);"
    "CREATE INDEX ix_cards_usn on cards (usn);"
    "CREATE INDEX ix_revlog_usn on revlog (usn);"
    "CREATE INDEX ix_cards_nid on cards (nid);"
    "CREATE INDEX ix_cards_sched on cards (did, queue, due);"
    "CREATE INDEX ix_revlog_cid on revlog (cid);"
    "CREATE INDEX ix_notes_csum on notes (csum)");

QByteArray Sha1(const QString &text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1);
}

// Anki finds duplicates by the first 32 bits of the front's SHA-1.
qint64 Checksum(const QString &text)
{
    // Eight hex digits reach 4294967295, which fits a qint64 without turning negative.
    return Sha1(text).toHex().left(8).toLongLong(nullptr, 16);
}

// The same deck and sound file give the same note, so a second import updates
// the notes of the first rather than doubling them. The file, not the word:
// two speakers of one word make two notes.
QString NoteGuid(const QString &deck, const QString &file)
{
    // Ten base64 characters keep 60 bits of the hash.
    return QString::fromLatin1(Sha1(deck + QChar(FieldSeparator) + file)
                                   .toBase64(QByteArray::OmitTrailingEquals)
                                   .left(10));
}

// Depends on the name alone, so the col row and the cards get the same id from separate calls, and
// so does a later package of that deck. Ten hex digits are a 40-bit number; the remainder keeps it
// below 1000000000000, so a hash part of 1000000000005 gives the id 1000000000005.
qint64 DeckId(const QString &deck)
{
    // Within the millisecond timestamps Anki gives its own ids, never 1 (its default deck).
    return 1000000000000 + Sha1(deck).toHex().left(10).toLongLong(nullptr, 16) % 1000000000000;
}

QJsonObject Field(const QString &name, int order)
{
    return {{"name", name},    {"ord", order}, {"sticky", false},      {"rtl", false},
            {"font", "Arial"}, {"size", 20},   {"media", QJsonArray()}};
}

// The names in flds must be the ones the card template puts in double braces, and their ord is the
// position of the field's text in notes.flds. The req entry says that card 0 needs field 0, the
// word, to be filled.
QJsonObject NoteType(qint64 deckId, qint64 now)
{
    const QJsonObject card{{"name", QStringLiteral("Слово и звук")},
                           {"ord", 0},
                           {"qfmt", QStringLiteral("{{Слово}}")},
                           {"afmt", QStringLiteral("{{FrontSide}}<hr id=answer>{{Звук}}")},
                           {"did", QJsonValue::Null},
                           {"bqfmt", ""},
                           {"bafmt", ""}};
    return {
        {"id", QString::number(NoteTypeId)},
        {"name", QStringLiteral("Lexivo: слово и звук")},
        {"type", 0},
        {"mod", now},
        {"usn", -1},
        {"sortf", 0},
        {"did", deckId},
        {"tmpls", QJsonArray{card}},
        {"flds", QJsonArray{Field(QStringLiteral("Слово"), 0), Field(QStringLiteral("Звук"), 1)}},
        {"css", ".card { font-family: arial; font-size: 40px; text-align: center; }"},
        {"latexPre", "\\documentclass[12pt]{article}\n\\special{papersize=3in,5in}\n"
                     "\\usepackage{amssymb,amsmath}\n\\pagestyle{empty}\n"
                     "\\setlength{\\parindent}{0in}\n\\begin{document}\n"},
        {"latexPost", "\\end{document}"},
        {"tags", QJsonArray()},
        {"vers", QJsonArray()},
        {"req", QJsonArray{QJsonArray{0, "any", QJsonArray{0}}}}};
}

// Used for the default deck and for the exported one, which therefore share one group of options
// through conf.
QJsonObject Deck(qint64 id, const QString &name, qint64 now)
{
    const QJsonArray today{0, 0};
    return {{"id", id},           {"name", name},      {"mod", now},        {"usn", -1},
            {"lrnToday", today},  {"revToday", today}, {"newToday", today}, {"timeToday", today},
            {"collapsed", false}, {"desc", ""},        {"dyn", 0},          {"conf", DeckOptionsId},
            {"extendNew", 10},    {"extendRev", 50}};
}

QJsonObject DeckOptions()
{
    return {{"id", DeckOptionsId},
            {"name", "Default"},
            {"new", QJsonObject{{"delays", QJsonArray{1, 10}},
                                {"ints", QJsonArray{1, 4, 7}},
                                {"initialFactor", 2500},
                                {"order", 1},
                                {"perDay", 20},
                                {"bury", true},
                                {"separate", true}}},
            {"lapse", QJsonObject{{"delays", QJsonArray{10}},
                                  {"mult", 0},
                                  {"minInt", 1},
                                  {"leechFails", 8},
                                  {"leechAction", 0}}},
            {"rev", QJsonObject{{"perDay", 200},
                                {"ease4", 1.3},
                                {"fuzz", 0.05},
                                {"minSpace", 1},
                                {"ivlFct", 1},
                                {"maxIvl", 36500},
                                {"bury", true}}},
            {"maxTaken", 60},
            {"timer", 0},
            {"autoplay", true},
            {"replayq", true},
            {"mod", 0},
            {"usn", 0},
            {"dyn", false}};
}

// The col table keeps its settings as JSON text, so each object is flattened to one compact string
// before it is bound.
QString Json(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The collection database, closed and its connection gone when this ends.
class Collection
{
public:
    // Only registers the connection; the file is opened in write(). Qt looks connections up by
    // name in one table for the whole process, hence a fresh name for each object.
    explicit Collection(const QString &path) : m_connection(NextName())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(path);
    }
    ~Collection()
    {
        // Passing false avoids opening the database just to close it. The handle is a temporary
        // that is gone by the next statement, as removeDatabase() requires that no handle or query
        // still uses the connection.
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    Collection(const Collection &) = delete;
    Collection &operator=(const Collection &) = delete;

    // Creates the tables, then puts the col row and all notes and cards into one transaction,
    // which spares SQLite a disk sync per row. A failure returns without a commit. The handle and
    // the query are locals, so they are gone before the destructor removes the connection.
    bool write(const QString &deck, const QList<DatasetEntry> &entries, QString *error)
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (!db.open())
            return failed(db.lastError(), error);
        QSqlQuery query(db);
        for (const QString &statement : Schema.split(QLatin1Char(';')))
            if (!query.exec(statement))
                return failed(query.lastError(), error);
        if (!db.transaction())
            return failed(db.lastError(), error);
        if (!writeCollection(query, deck))
            return failed(query.lastError(), error);
        if (!writeNotes(db, deck, entries, error))
            return false;
        // failed() returns false, so a commit that fails both fills the error and makes the result
        // false.
        return db.commit() || failed(db.lastError(), error);
    }

private:
    static QString NextName()
    {
        // Shared by all objects and atomic, so that packages written from different threads do not
        // get the same name.
        static QAtomicInt counter;
        return QStringLiteral("lexivo-anki-%1").arg(counter.fetchAndAddRelaxed(1));
    }

    static bool failed(const QSqlError &sqlError, QString *error)
    {
        *error = sqlError.text();
        return false;
    }

    // Fills the single row of col. The keys of the models, decks and dconf objects repeat the ids
    // inside them, and the deck id has to be the one writeNotes() gives the cards.
    bool writeCollection(QSqlQuery &query, const QString &deck)
    {
        const qint64 deckId = DeckId(deck);
        const QJsonObject conf{
            {"nextPos", 1},          {"estTimes", true},  {"activeDecks", QJsonArray{1}},
            {"sortType", "noteFld"}, {"timeLim", 0},      {"sortBackwards", false},
            {"addToCur", true},      {"curDeck", 1},      {"newBury", true},
            {"newSpread", 0},        {"dueCounts", true}, {"curModel", QString::number(NoteTypeId)},
            {"collapseTime", 1200}};
        // The default deck is included because conf names deck 1 as current and active.
        const QJsonObject decks{{"1", Deck(1, QStringLiteral("Default"), m_seconds)},
                                {QString::number(deckId), Deck(deckId, deck, m_seconds)}};
        // The values are bound in column order: crt in seconds, mod and scm in milliseconds, then
        // ver. The three zeros are dty, usn and ls, followed by conf, models, decks and dconf;
        // tags is an empty object.
        query.prepare(QStringLiteral("INSERT INTO col VALUES (1, ?, ?, ?, ?, 0, 0, 0, ?, ?, ?, ?, "
                                     "'{}')"));
        query.addBindValue(m_seconds);
        query.addBindValue(m_milliseconds);
        query.addBindValue(m_milliseconds);
        query.addBindValue(SchemaVersion);
        query.addBindValue(Json(conf));
        query.addBindValue(Json({{QString::number(NoteTypeId), NoteType(deckId, m_seconds)}}));
        query.addBindValue(Json(decks));
        query.addBindValue(Json({{QString::number(DeckOptionsId), DeckOptions()}}));
        return query.exec();
    }

    bool writeNotes(const QSqlDatabase &db, const QString &deck, const QList<DatasetEntry> &entries,
                    QString *error)
    {
        // Prepared once and run for each entry; after an exec() the next addBindValue() starts
        // again at the first placeholder.
        QSqlQuery note(db), card(db);
        if (!note.prepare(QStringLiteral("INSERT INTO notes VALUES (?, ?, ?, ?, -1, '', ?, ?, ?, "
                                         "0, '')")) ||
            !card.prepare(QStringLiteral("INSERT INTO cards VALUES (?, ?, ?, 0, ?, -1, 0, 0, ?, "
                                         "0, 0, 0, 0, 0, 0, 0, 0, '')")))
            return failed(note.lastError().isValid() ? note.lastError() : card.lastError(), error);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const DatasetEntry &entry = entries.at(i);
            // One millisecond is added per entry to keep the ids distinct: from 1700000000000,
            // three entries get ids ending in 000, 001 and 002. The card takes the same number as
            // its note, which is no clash because they are in different tables.
            const qint64 id = m_milliseconds + i;
            note.addBindValue(id);
            note.addBindValue(NoteGuid(deck, entry.file));
            note.addBindValue(NoteTypeId);
            note.addBindValue(m_seconds);
            // The order of the two parts follows the fields of NoteType(). A file dom.wav gives
            // [sound:dom.wav] after the separator, and the name must equal the one in the media
            // map for the sound to be found.
            note.addBindValue(DatasetManifestWriter::AnkiFront(entry.word) + QChar(FieldSeparator) +
                              QStringLiteral("[sound:%1]").arg(entry.file));
            // The sort field and the checksum take the plain word, not the AnkiFront() form stored
            // in flds.
            note.addBindValue(entry.word);
            note.addBindValue(Checksum(entry.word));
            if (!note.exec())
                return failed(note.lastError(), error);
            card.addBindValue(id);
            card.addBindValue(id);
            card.addBindValue(DeckId(deck));
            card.addBindValue(m_seconds);
            // For a new card, due is its place in the queue, so the cards are introduced in the
            // order of the entries, starting from 1.
            card.addBindValue(i + 1);
            if (!card.exec())
                return failed(card.lastError(), error);
        }
        return true;
    }

    // Only the name is kept, because a QSqlDatabase member would still hold the connection when
    // the destructor removes it.
    QString m_connection;
    // Read once, so that all rows carry one time and the ids count up from one base. It must stay
    // declared before m_seconds, which is initialized from it.
    qint64 m_milliseconds = QDateTime::currentMSecsSinceEpoch();
    qint64 m_seconds = m_milliseconds / 1000;
};

// Copies the message, since the text belongs to the archive and goes with it.
QString ZipReason(zip_t *archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

// The archive under construction; dropped unwritten unless closed.
class ZipWriter
{
public:
    ZipWriter() = default;
    ~ZipWriter()
    {
        if (m_archive)
            zip_discard(m_archive);
    }
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    bool open(const QString &path, QString *error)
    {
        int code = 0;
        // With these flags a file already at the path is treated as empty rather than extended.
        m_archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (m_archive)
            return true;
        // A failed open leaves no archive to ask for a message, so the text is built from the code
        // alone.
        zip_error_t reason;
        zip_error_init_with_code(&reason, code);
        *error = QString::fromLocal8Bit(zip_error_strerror(&reason));
        zip_error_fini(&reason);
        return false;
    }

    // The file is read when the archive is closed.
    bool addFile(const QString &name, const QString &path, bool compress, QString *error)
    {
        // From offset 0 to the end of the file, which is what -1 stands for. A null source is left
        // to add() to report.
        zip_source_t *source =
            zip_source_file(m_archive, QFile::encodeName(path).constData(), 0, -1);
        return add(name, source, compress, error);
    }

    // `bytes` must live until the archive is closed.
    bool addBytes(const QString &name, const QByteArray &bytes, QString *error)
    {
        // The last argument tells libzip not to free the buffer, which stays the caller's.
        zip_source_t *source =
            zip_source_buffer(m_archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        return add(name, source, true, error);
    }

    // Here the archive is really written, so an unreadable sound file or a full disk may show up
    // only now.
    bool close(QString *error)
    {
        if (zip_close(m_archive) == 0) {
            // A successful zip_close() has freed the archive, and the null keeps the destructor
            // from discarding it again. After a failure it stays set and the destructor drops it.
            m_archive = nullptr;
            return true;
        }
        *error = ZipReason(m_archive);
        return false;
    }

private:
    // Once zip_file_add() succeeds the archive owns the source. Until then it is ours, so it is
    // freed here when the call fails, but not when the compression setting fails later.
    bool add(const QString &name, zip_source_t *source, bool compress, QString *error)
    {
        const zip_int64_t index =
            source ? zip_file_add(m_archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8)
                   : -1;
        if (index < 0) {
            *error = ZipReason(m_archive);
            if (source)
                zip_source_free(source);
            return false;
        }
        // Compressed sound barely shrinks; storing it keeps the package quick to write.
        if (!compress &&
            zip_set_file_compression(m_archive, zip_uint64_t(index), ZIP_CM_STORE, 0) < 0) {
            *error = ZipReason(m_archive);
            return false;
        }
        return true;
    }

    zip_t *m_archive = nullptr;
};

} // namespace

// The name serves as both deck name and file name, so the rules of both apply. The first rule
// broken is the one reported.
QString AnkiPackage::DeckNameProblem(const QString &deck)
{
    if (deck.trimmed().isEmpty())
        return QStringLiteral("имя колоды не может быть пустым");
    // The line and paragraph separators have Unicode categories of their own, so the control
    // category does not cover them.
    for (const QChar c : deck)
        if (c == QLatin1Char('/') || c.category() == QChar::Other_Control ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return QStringLiteral("имя колоды \"%1\" не может содержать \"/\" или управляющие "
                                  "знаки")
                .arg(deck);
    if (deck == QStringLiteral(".") || deck == QStringLiteral(".."))
        return QStringLiteral("имя колоды не может быть \"%1\"").arg(deck);
    // The suffix takes 5 of the 255 bytes. In UTF-8, 125 Cyrillic letters make 255 bytes with it
    // and pass, while 126 make 257 and are refused.
    if (QFile::encodeName(FileName(deck)).size() > FileNameMax)
        return QStringLiteral("имя колоды \"%1\" длиннее %2 байт вместе с \".apkg\"")
            .arg(deck)
            .arg(FileNameMax);
    return QString();
}

// A negative `available` means that the free space is unknown, and that check is skipped. The file
// system limit comes first, because freeing space would not help there.
QString AnkiPackage::SizeProblem(const QString &path, qint64 bytes, qint64 available,
                                 const QByteArray &fileSystemType)
{
    // The need is rounded up and the free space down, so the message does not show two equal
    // numbers: 10485761 bytes needed with 10485760 free reads as 11 and 10 MiB.
    const auto mebibytes = [](qint64 count) { return QString::number((count >> 20) + 1); };
    // The FAT family holds no file of 4 GiB or more, zip64 or not.
    const bool fat = fileSystemType == "vfat" || fileSystemType == "msdos" ||
                     fileSystemType == "fat" || fileSystemType == "fat32";
    if (fat && bytes > FatLargestFile)
        return QStringLiteral("пакет \"%1\" занял бы %2 МиБ, а файловая система %3 не хранит "
                              "файлы больше 4 ГиБ; выберите папку на другом диске")
            .arg(path, mebibytes(bytes), QString::fromLatin1(fileSystemType));
    if (available >= 0 && bytes > available)
        return QStringLiteral("для пакета \"%1\" нужно %2 МиБ, а на диске свободно %3 МиБ")
            .arg(path, mebibytes(bytes), QString::number(available >> 20));
    return QString();
}

bool AnkiPackage::Write(const QString &path, const QString &shownPath, const QString &deck,
                        const QList<DatasetEntry> &entries, const QString &folder, QString *error)
{
    // Clears away whatever is at `path` and puts the reason into a message that names `shownPath`.
    const auto fail = [&](const QString &reason) {
        *error = QStringLiteral("не удалось записать \"%1\": %2").arg(shownPath, reason);
        QFile::remove(path);
        return false;
    };
    // Beside the package, on its file system: the database is zipped from there.
    QTemporaryDir work(QFileInfo(path).absoluteDir().filePath(QStringLiteral(".anki-XXXXXX")));
    if (!work.isValid())
        return fail(work.errorString());
    // The scope below closes the database before its size is taken and the zip reads it.
    const QString database = work.filePath(QStringLiteral("collection.anki2"));
    {
        Collection collection(database);
        QString reason;
        if (!collection.write(deck, entries, &reason))
            return fail(reason);
    }
    QJsonObject mediaMap;
    // An estimate on the high side: the database and the media map are counted at full size though
    // they are compressed.
    qint64 bytes = QFileInfo(database).size() + ZipBytesAtEnd;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Maps the name in the zip to the real file name, for example "0" to the first entry's
        // file. The loop that adds the sounds must use the same indexes.
        mediaMap.insert(QString::number(i), entries.at(i).file);
        bytes += QFileInfo(QDir(folder).filePath(entries.at(i).file)).size() + ZipBytesPerFile;
    }
    // Declared before the ZipWriter, which reads these bytes only on closing, so they outlive it.
    const QByteArray media = QJsonDocument(mediaMap).toJson(QJsonDocument::Compact);
    bytes += media.size();
    // The temporary folder lies beside the package, so its volume is the one the package will
    // fill.
    const QStorageInfo volume(work.path());
    *error = SizeProblem(shownPath, bytes, volume.isValid() ? volume.bytesAvailable() : -1,
                         volume.fileSystemType());
    if (!error->isEmpty())
        return false;
    ZipWriter zip;
    QString reason;
    bool written = zip.open(path, &reason) &&
                   zip.addFile(QStringLiteral("collection.anki2"), database, true, &reason) &&
                   zip.addBytes(QStringLiteral("media"), media, &reason);
    // Stops at the first file that cannot be added, which leaves its reason in place for the
    // message.
    for (qsizetype i = 0; written && i < entries.size(); ++i)
        written = zip.addFile(QString::number(i), QDir(folder).filePath(entries.at(i).file), false,
                              &reason);
    // close() is not tried after a failed addition; the destructor then discards the archive.
    if (!written || !zip.close(&reason))
        return fail(reason);
    return true;
}

} // namespace lexivo
