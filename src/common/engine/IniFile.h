#pragma once

#include <QString>

#include <memory>

namespace lexivo
{

// An INI file with the semantics of the Windows profile functions: sections and
// keys found without regard to case, "key=value" lines, values replaced in place
// or appended to their section, the file's comments kept. Written in UTF-8.
class IniFile
{
public:
    explicit IniFile(QString path);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    const QString &path() const { return m_path; }
    bool exists() const;

    // The value, at most 2,047 characters; the default when the key is missing.
    QString readString(const QString &section, const QString &key, const QString &def) const;
    // Decimal, or hexadecimal after "0x"; the default when missing or not an integer.
    int readInteger(const QString &section, const QString &key, int def) const;
    // Any integer other than 0 is true; the default when missing or not an integer.
    bool readBool(const QString &section, const QString &key, bool def) const;

    // Each write goes to the file at once, as the profile functions do. When it
    // cannot, the old file stays and `error` gets "Unable to write to <path>" with
    // the reason in Russian on the next line.
    bool writeString(const QString &section, const QString &key, const QString &value,
                     QString *error = nullptr);
    bool writeInteger(const QString &section, const QString &key, int value,
                      QString *error = nullptr);
    bool writeBool(const QString &section, const QString &key, bool value,
                   QString *error = nullptr);

    // Sets a value in memory only; commit() then writes every staged value in
    // one write, so that a failure leaves the file as it was.
    void stage(const QString &section, const QString &key, const QString &value);
    bool commit(QString *error);

    // Parses a profile integer; false when the text is not one.
    static bool parseInteger(const QString &text, int *value);

private:
    bool save(QString *error);

    struct Data;
    QString m_path;
    std::unique_ptr<Data> m_data;
};

} // namespace lexivo
