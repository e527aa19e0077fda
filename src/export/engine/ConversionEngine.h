#pragma once

#include "BatchEngine.h"
#include "ExternalCommand.h"
#include "OrderedSoxRuns.h"
#include "OutputFormat.h"
#include "OutputWords.h"
#include "SoxPool.h"

#include <QStringList>

namespace lexivo
{

// Everything one conversion reads, fixed when the run is prepared.
struct ConversionSettings {
    QString soxPath;
    QString takesFolder;
    QString targetFolder;
    OutputFormat output{FileType::Ogg, {}, {}};
};

// Converts the takes of a folder to OGG or MP3, several takes at once. Each
// converted file appears under its own name only once SoX has written it whole.
class ConversionEngine : public BatchEngine
{
public:
    static QString TargetPath(const QString &takeName, const ConversionSettings &settings);
    // The target of a take whose output is named `word` instead of its own word.
    static QString TargetPathOf(const QString &word, const ConversionSettings &settings);
    // The command that converts the take to its target path.
    static ExternalCommand Command(const QString &takeName, const ConversionSettings &settings);
    // The same command writing to `outputPath` instead.
    static ExternalCommand Command(const QString &takeName, const ConversionSettings &settings,
                                   const QString &outputPath);

    // The takes to convert, in order, and how; the run keeps both as they are now.
    void prepare(const QStringList &takeNames, const ConversionSettings &settings);

    bool start(QString *error) override;
    void step() override;
    void cancel() override;
    void setJobs(int jobs) override { m_pool.setJobs(jobs); }
    SoxPool &pool() override { return m_pool; }
    bool isFinished() const override { return m_finished; }
    bool isWaiting() const override { return m_running && m_pool.isBusy(); }
    bool isBusy() const override { return m_pool.isBusy(); }
    int position() const override { return m_runs.handled(); }
    int maximum() const override { return int(m_takeNames.size()); }
    QString caption() const override;
    QString finalMessage() const override;
    const BatchReport &report() const override { return m_report; }

private:
    OrderedSoxRuns::Unit unit(int index);
    bool handle(const QString &takeName, const QString &temporaryPath, const QString &targetPath,
                const SoxRun &run);

    QStringList m_takeNames;
    ConversionSettings m_settings;
    SoxPool m_pool;
    OrderedSoxRuns m_runs{m_pool};
    bool m_running = false;
    bool m_finished = false;
    BatchReport m_report;
    // Files may land on a file system that ignores case.
    OutputWords m_words{Qt::CaseInsensitive};
};

} // namespace lexivo
