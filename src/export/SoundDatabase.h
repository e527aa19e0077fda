#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The SQLite file of the sound export: the table `sounds` and its rows. Every
// statement commits by itself, so the file is valid whenever the export stops.
class SoundDatabase
{
public:
    static const QString CreateStatement;

    SoundDatabase();
    ~SoundDatabase();
    SoundDatabase(const SoundDatabase &) = delete;
    SoundDatabase &operator=(const SoundDatabase &) = delete;

    // Opens the file, creating it; false with `error` set when SQLite cannot.
    bool open(const QString &path, QString *error);
    bool createTable(QString *error);
    // One row with all four values; `length` empty stores NULL.
    bool insert(const QString &word, std::optional<double> length, const QByteArray &sound,
                QString *error);
    void close();
    bool isOpen() const { return m_open; }

private:
    QString m_connection;
    bool m_open = false;
};
