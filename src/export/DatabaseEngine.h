#pragma once

#include "AudioFormat.h"
#include "BatchReport.h"
#include "CodecParameters.h"
#include "SoundDatabase.h"
#include "SoxCommand.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

enum class SoundType { Wav, Mp3, Ogg };

// What one database step reads; a window gathers it afresh for each step.
struct DatabaseSettings {
    QString soxPath;
    AudioFormat format;
    SoundType type = SoundType::Wav;
    CodecParameters codec;
};

// Stores every take of a folder, converted, with its word, length and size in a
// new SQLite database, one take per step.
class DatabaseEngine
{
public:
    // "wav", "mp3", "ogg": the type list's items, also the temporary file's extension.
    static QStringList TypeItems();
    static QString TypeText(SoundType type);
    static SoxCommand Command(const QString &takeName, const QString &temporaryPath,
                              const DatabaseSettings &settings);

    // Replaces the file at `databasePath` with a database holding an empty table
    // `sounds`. On failure returns the message for the user and nothing runs.
    std::optional<QString> start(const QString &databasePath, const QString &takesFolder,
                                 const QStringList &takeNames);
    // Stores take number position(), or ends the export when none is left.
    void step(const DatabaseSettings &settings);
    // Stops the export; the rows stored so far stay in a closed, valid database.
    void cancel();

    bool isRunning() const { return m_database.isOpen() && !m_finished; }
    bool isFinished() const { return m_finished; }
    int position() const { return m_position; }
    int maximum() const { return int(m_takeNames.size()); }
    QString statusText() const;
    QString finalMessage() const;
    // The private folder of the temporary files while a run holds one.
    QString temporaryFolder() const { return m_private ? m_private->path() : QString(); }
    const BatchReport &report() const { return m_report; }

private:
    void storeTake(const QString &name, const DatabaseSettings &settings);
    void finish();

    SoundDatabase m_database;
    std::unique_ptr<QTemporaryDir> m_private;
    QString m_takesFolder;
    QStringList m_takeNames;
    int m_position = 0;
    bool m_finished = false;
    BatchReport m_report;
};
