#pragma once

#include "BatchEngine.h"
#include "BatchReport.h"
#include "DatasetEntry.h"
#include "DatasetSettings.h"
#include "DatasetSpeakers.h"
#include "ExternalCommand.h"
#include "OrderedSoxRuns.h"
#include "SoxPool.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

namespace lexivo
{

class DatasetFolder;

// Writes the takes of a folder as a dataset: every readable take converted by
// SoX, several at once, into a private work folder, the manifest beside them,
// and the whole folder moved into place at the end. A failed or cancelled run
// leaves no dataset and no work folder behind.
class DatasetEngine : public BatchEngine
{
public:
    enum class Stage { Idle, Reading, Converting, Finish };

    // One take on its way into the dataset.
    struct Unit {
        QString takeName;
        int speaker = 0; // index into the speakers
        double takeSeconds = 0;
        DatasetEntry entry; // entry.file: relative to the dataset folder
    };

    static ExternalCommand Command(const QString &takePath, const QString &outputPath,
                                   const DatasetSettings &settings,
                                   const QStringList &comments = {});

    // The text that stops the run before it starts, if any. A folder that holds
    // files needs settings.force, which the window sets after asking.
    static QString Refusal(const DatasetSettings &settings);

    DatasetEngine();
    ~DatasetEngine() override;

    // The takes of settings.takesFolder, spoken by the speaker its profile names.
    void prepare(const DatasetSettings &settings, const QStringList &takeNames);
    // The takes of several folders; their ids are unique across speakers.
    void prepare(const DatasetSettings &settings, const QList<DatasetSpeaker> &speakers);

    bool start(QString *error) override;
    void step() override;
    // Stops the run; the work folder goes with it.
    void cancel() override;
    void setJobs(int jobs) override { m_pool.setJobs(jobs); }
    SoxPool &pool() override { return m_pool; }

    Stage stage() const { return m_stage; }
    bool isFinished() const override { return m_finished; }
    bool isWaiting() const override;
    bool isBusy() const override { return m_pool.isBusy(); }
    int position() const override;
    int maximum() const override;
    QString caption() const override;
    const QList<Unit> &units() const { return m_units; }
    int renamedCount() const { return m_renamed; }
    const BatchReport &report() const override { return m_report; }
    QString finalMessage() const override;

private:
    void stepReading();
    // The take as a unit, or an error text when it cannot go into the dataset.
    std::optional<Unit> readTake(int take, QString *error) const;
    QString takePath(const Unit &unit) const;
    // Whether SoX writes the dictionary tags itself, as it does in OGG files.
    bool taggedBySox() const;
    // What the trainer of piper datasets cannot use, told but not refused.
    void notePiperLimits();
    void planNames(QList<Unit> readable);
    OrderedSoxRuns::Unit runUnit(int index);
    bool converted(int index, const SoxRun &run);
    void finishConverting();
    bool writeManifest(QString *error);
    bool writeWorkFile(const QString &name, const QByteArray &text, QString *error);
    void dropWorkFolder();
    void fail(const QString &reason);

    DatasetSettings m_settings;
    QStringList m_takeNames;
    QList<int> m_takeSpeakers; // the speaker of each take name
    QList<DatasetSpeaker> m_speakers;
    Stage m_stage = Stage::Idle;
    bool m_finished = false;
    int m_read = 0;
    QList<Unit> m_readable;
    QList<Unit> m_units;
    QList<Unit> m_written;
    int m_renamed = 0;
    std::unique_ptr<DatasetFolder> m_folder;
    // A work folder given up while SoX processes may still write into it.
    QString m_abandoned;
    SoxPool m_pool;
    OrderedSoxRuns m_runs{m_pool};
    BatchReport m_report;
};

} // namespace lexivo
