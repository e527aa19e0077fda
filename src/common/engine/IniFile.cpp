/*
 * Keeps an INI file in memory and answers reads from there. The constructor loads the file once,
 * so later changes on disk are not seen. Writes change the memory first, then one shared save
 * builds the whole text and replaces the file. A stage only changes the memory, and the next
 * commit or direct write takes all staged values to disk.
 */
#include "IniFile.h"

#include "WholeFileWrite.h"

#define SI_CONVERT_ICU
#include <SimpleIni.h>

#include <QFile>

#include <limits>
#include <string>

namespace lexivo
{

namespace
{
constexpr int MaxValueLength = 2047;

std::string Utf8(const QString &text)
{
    // The result is a temporary where it is used: its c_str() lives to the end of the calling
    // statement, long enough for the SimpleIni call.
    return text.toUtf8().toStdString();
}
} // namespace

struct IniFile::Data {
    // UTF-8 text, one value per key, and no values that span lines.
    CSimpleIniA ini{true, false, false};
};

IniFile::IniFile(QString path) : m_path(std::move(path)), m_data(std::make_unique<Data>())
{
    // Lines are written as "key=value", without spaces around the sign.
    m_data->ini.SetSpaces(false);
    QFile file(m_path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        m_data->ini.LoadData(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
}

// Defined here because unique_ptr needs the complete Data type to delete it.
IniFile::~IniFile() = default;

bool IniFile::exists() const
{
    return QFile::exists(m_path);
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    // The null default tells a missing key from a key with an empty value, which comes back as
    // empty text.
    const char *value =
        m_data->ini.GetValue(Utf8(section).c_str(), Utf8(key).c_str(), nullptr, nullptr);
    if (!value)
        return def;
    return QString::fromUtf8(value).trimmed().left(MaxValueLength);
}

bool IniFile::parseInteger(const QString &text, int *value)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    qlonglong number = 0;
    // A bare "0x" is too short for this branch and fails as a decimal.
    if (trimmed.size() > 2 && trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QString digits = trimmed.mid(2);
        // toULongLong takes a sign itself, so "0x-1" has to be refused beforehand.
        if (!digits.startsWith(QLatin1Char('+')) && !digits.startsWith(QLatin1Char('-'))) {
            const qulonglong bits = digits.toULongLong(&ok, 16);
            ok = ok && bits <= 0xFFFFFFFFull;
            // The 32 bits are read as a signed number: "0xFFFFFFFF" gives -1 and "0x10" gives 16.
            number = static_cast<qint32>(static_cast<quint32>(bits));
        }
    } else {
        number = trimmed.toLongLong(&ok, 10);
        ok = ok && number >= std::numeric_limits<int>::min() &&
             number <= std::numeric_limits<int>::max();
    }
    // On failure the caller's value is left untouched.
    if (ok)
        *value = static_cast<int>(number);
    return ok;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    int value = def;
    if (!parseInteger(readString(section, key, QString()), &value))
        return def;
    return value;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value,
                          QString *error)
{
    // The new value stays in memory even when the save fails, so a later save writes it too.
    m_data->ini.SetValue(Utf8(section).c_str(), Utf8(key).c_str(), Utf8(value).c_str());
    return save(error);
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value, QString *error)
{
    return writeString(section, key, QString::number(value), error);
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value, QString *error)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"), error);
}

void IniFile::stage(const QString &section, const QString &key, const QString &value)
{
    m_data->ini.SetValue(Utf8(section).c_str(), Utf8(key).c_str(), Utf8(value).c_str());
}

bool IniFile::commit(QString *error)
{
    return save(error);
}

bool IniFile::save(QString *error)
{
    std::string text;
    // The false leaves out the UTF-8 byte order mark.
    const SI_Error status = m_data->ini.Save(text, false);
    // Written beside and renamed, so a failed write keeps every setting of the old file.
    QString reason = QStringLiteral("не удалось составить текст настроек");
    if (status >= 0 &&
        WriteWholeFile(m_path, QByteArray(text.data(), qsizetype(text.size())), &reason))
        return true;
    if (error)
        *error = QStringLiteral("Unable to write to ") + m_path + QLatin1Char('\n') + reason;
    return false;
}

} // namespace lexivo
