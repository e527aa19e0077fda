#pragma once

#include "BatchEngine.h"
#include "ExternalCommand.h"
#include "OrderedSoxRuns.h"
#include "OutputFormat.h"
#include "SoundDatabase.h"
#include "SoxPool.h"
#include "WorkFolder.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace lexivo
{

// What the database export reads, fixed when the run is prepared.
struct DatabaseSettings {
    QString soxPath;
    OutputFormat output;
};

// Stores every take of a folder, converted, with its word, length and size in a
// new SQLite database. Several takes are converted at once; the rows go in in
// the takes' order. The database is built in a hidden file beside the chosen
// path and replaces the file there in one step when complete, so a cancel, a
// failure or a kill leaves the older database as it was.
class DatabaseEngine : public BatchEngine
{
public:
    DatabaseEngine();

    // "wav", "mp3", "ogg": the type list's items.
    static QStringList TypeItems();
    static ExternalCommand Command(const QString &takeName, const QString &temporaryPath,
                                   const DatabaseSettings &settings);

    void prepare(const QString &databasePath, const QString &takesFolder,
                 const QStringList &takeNames, const DatabaseSettings &settings);
    // Asked, with the question for the user, when some takes failed and the
    // older database holds words the new one lacks; without an answer of true
    // the older database stays.
    void setLossConfirmation(std::function<bool(const QString &question)> confirm)
    {
        m_confirmLoss = std::move(confirm);
    }

    // Makes the new database with an empty table `sounds`; on failure returns
    // the message for the user and nothing runs.
    bool start(QString *error) override;
    void step() override;
    void cancel() override;
    void setJobs(int jobs) override { m_pool.setJobs(jobs); }
    SoxPool &pool() override { return m_pool; }
    bool isRunning() const { return m_database.isOpen() && !m_finished; }
    bool isFinished() const override { return m_finished; }
    bool isWaiting() const override { return isRunning() && m_pool.isBusy(); }
    bool isBusy() const override { return m_pool.isBusy(); }
    int position() const override { return m_runs.handled(); }
    int maximum() const override { return int(m_takeNames.size()); }
    QString caption() const override;
    QString finalMessage() const override;
    const BatchReport &report() const override { return m_report; }
    // The private folder of the temporary files while a run holds one.
    QString temporaryFolder() const { return m_work.path(); }

private:
    bool createDatabase(QString *error);
    OrderedSoxRuns::Unit unit(int index);
    bool store(const QString &name, std::optional<double> length, const QString &soundPath,
               const SoxRun &run);
    void finish();
    bool mayReplace();
    void stop();

    QString m_databasePath;
    QString m_takesFolder;
    QStringList m_takeNames;
    DatabaseSettings m_settings;
    std::function<bool(const QString &)> m_confirmLoss;
    SoundDatabase m_database;
    QStringList m_storedWords;
    QString m_newDatabasePath;
    WorkFolder m_work;
    SoxPool m_pool;
    OrderedSoxRuns m_runs{m_pool};
    bool m_finished = false;
    BatchReport m_report;
};

} // namespace lexivo
