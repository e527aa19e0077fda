/*
 * Carries the word list and takes folder from one run of the program to the next through
 * ProgramSettings. rememberFile() records path, encoding and digest at once, while rememberLines()
 * only sets a flag that makes keep() write the lines to a file of their own. On the next start
 * resume() compares the digest before it decodes the file, and drops the stored path when the
 * comparison fails.
 */
#include "ListSession.h"

#include "ProgramSettings.h"
#include "SharedHelpers.h"
#include "TextFile.h"
#include "WholeFileWrite.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lexivo
{

namespace
{

// The list file's bytes as the settings file keeps them, to tell a changed file.
QString Digest(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// Encodings by names that stay when the dialog's captions or order change.
const QStringList EncodingKeys = {QStringLiteral("ANSI"),     QStringLiteral("ASCII"),
                                  QStringLiteral("UTF-16LE"), QStringLiteral("UTF-16BE"),
                                  QStringLiteral("UTF-8"),    QStringLiteral("UTF-7")};

// The enum value is used as an index, so EncodingKeys has to stay in the order of the TextEncoding
// enumerators.
QString EncodingKey(TextEncoding encoding)
{
    return EncodingKeys.value(int(encoding));
}

// A key that is not in the table, such as one from an edited settings file, falls back to UTF-8.
TextEncoding EncodingOfKey(const QString &key)
{
    const qsizetype index = EncodingKeys.indexOf(key);
    return index < 0 ? TextEncoding::Utf8 : TextEncoding(index);
}

} // namespace

ListSession::ListSession(ProgramSettings &settings) : m_settings(settings) {}

QStringList ListSession::BuiltIn()
{
    QFile file(QStringLiteral(":/lexivo/syllables.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return TextEncodings::SplitLines(QString::fromUtf8(file.readAll()));
}

std::optional<QStringList> ListSession::resume(QString *note)
{
    const QString path = m_settings.listFile.value();
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // The error state covers both a failed open and a read that broke off, so partial bytes never
    // reach the digest comparison.
    if (file.error() != QFileDevice::NoError)
        *note = QStringLiteral("Список %1 не найден: открыт встроенный список");
    else if (Digest(bytes) != m_settings.listDigest.value())
        *note = QStringLiteral("Список %1 изменён: открыт встроенный список");
    // A filled note is the failure signal here, so the caller has to pass it in empty.
    if (!note->isEmpty()) {
        *note = note->arg(QDir::toNativeSeparators(path));
        m_settings.set(m_settings.listFile, QString());
        return std::nullopt;
    }
    m_encoding = EncodingOfKey(m_settings.listEncoding.value());
    return TextEncodings::SplitLines(TextFile::Read(path, m_encoding).text);
}

void ListSession::rememberFile(const QString &path)
{
    QFile bytes(path);
    m_ofNoFile = false;
    m_settings.set(m_settings.listFile, path);
    m_settings.set(m_settings.listEncoding, EncodingKey(m_encoding));
    // An unreadable file gets an empty digest, which matches no SHA-1 hex text, so the next
    // resume() refuses it.
    m_settings.set(m_settings.listDigest,
                   bytes.open(QIODevice::ReadOnly) ? Digest(bytes.readAll()) : QString());
}

std::optional<QString> ListSession::resumeTakesFolder(QString *note)
{
    const QString folder = m_settings.listTakesFolder.value();
    if (folder.isEmpty())
        return std::nullopt;
    if (QFileInfo(folder).isDir())
        return folder;
    *note = QStringLiteral("Папка записей %1 не найдена: записи сохраняются в %2")
                .arg(QDir::toNativeSeparators(folder),
                     QDir::toNativeSeparators(m_settings.takesFolder()));
    m_settings.set(m_settings.listTakesFolder, QString());
    return std::nullopt;
}

bool ListSession::keep(const QStringList &lines, int row, QString *error)
{
    m_settings.set(m_settings.listRow, row);
    m_settings.set(m_settings.listTakesFolder, m_settings.takesFolder());
    // A list from a file needs no copy, as rememberFile() has already stored its settings.
    if (!m_ofNoFile)
        return true;
    const QString path = JoinPath(m_settings.programDir(), QStringLiteral("Lexivo.list.txt"));
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + '\n';
    QString reason;
    if (!WriteWholeFile(path, bytes, &reason)) {
        *error = QStringLiteral("Не удалось записать %1: %2")
                     .arg(QDir::toNativeSeparators(path), reason);
        return false;
    }
    // The settings turn to the copy only after the write succeeded; after a failure they still
    // describe the list remembered before. The digest is taken from the very bytes written, so
    // resume() accepts the copy until something changes it.
    m_settings.set(m_settings.listFile, path);
    m_settings.set(m_settings.listEncoding, EncodingKey(TextEncoding::Utf8));
    m_settings.set(m_settings.listDigest, Digest(bytes));
    return true;
}

} // namespace lexivo
