#pragma once

#include "BatchReport.h"
#include "DatasetEntry.h"
#include "DatasetSettings.h"
#include "SoxCommand.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

class DatasetFolder;

// Writes the takes of a folder as a dataset: every readable take converted by
// SoX into a private work folder, the manifest beside them, and the whole
// folder moved into place at the end. A failed or cancelled run leaves no
// dataset and no work folder behind.
class DatasetEngine
{
public:
    enum class Stage { Idle, Reading, Converting, Writing, Finish };

    // One take on its way into the dataset.
    struct Unit {
        QString takeName;
        DatasetEntry entry; // entry.file: relative to the dataset folder
    };

    static SoxCommand Command(const QString &takePath, const QString &outputPath,
                              const DatasetSettings &settings);

    // The text that stops the run before it starts, if any. A folder that holds
    // files needs settings.force, which the window sets after asking.
    static std::optional<QString> Refusal(const DatasetSettings &settings);

    DatasetEngine();
    ~DatasetEngine();

    std::optional<QString> start(const DatasetSettings &settings, const QStringList &takeNames);
    void step();
    // Stops the run; the work folder goes with it.
    void cancel();

    Stage stage() const { return m_stage; }
    bool isFinished() const { return m_finished; }
    int position() const { return m_position; }
    int maximum() const { return m_maximum; }
    QString caption() const;
    const QList<Unit> &units() const { return m_units; }
    int renamedCount() const { return m_renamed; }
    const BatchReport &report() const { return m_report; }
    QString finalMessage() const;

private:
    void stepReading();
    // The take as a unit, or an error text when it cannot go into the dataset.
    std::optional<Unit> readTake(const QString &takeName, QString *error) const;
    void planNames();
    void stepConverting();
    void stepWriting();
    bool writeManifest(QString *error);
    void fail(const QString &reason);

    DatasetSettings m_settings;
    QStringList m_takeNames;
    Stage m_stage = Stage::Idle;
    bool m_finished = false;
    int m_position = 0;
    int m_maximum = 0;
    QList<Unit> m_readable;
    QList<Unit> m_units;
    QList<Unit> m_written;
    int m_renamed = 0;
    std::unique_ptr<DatasetFolder> m_folder;
    BatchReport m_report;
};
