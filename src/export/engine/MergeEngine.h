#pragma once

#include "BatchEngine.h"
#include "BatchReport.h"
#include "IndexFile.h"
#include "LabelTrack.h"
#include "MergePlan.h"
#include "OutputFormat.h"
#include "SoxPool.h"
#include "StagedOutputs.h"
#include "TakeInfo.h"
#include "WorkFolder.h"

#include <optional>
#include <vector>

namespace lexivo
{

// How the merge runs SoX and what its output holds, fixed when the run is
// prepared; the file type comes from prepare(), the rest of the output format
// from here.
struct MergeSettings {
    QString soxPath;
    AudioFormat format;
    CodecParameters codec;
};

// Joins every take of a folder into one file and writes the index and a label
// track beside it. When the system's own SoX runs in a libsox worker, the takes
// stream into the output in one pass, in order, one open at a time, a take of
// another layout converted on its way in, and the index comes from the frames
// each take gave. With a SoX program, a plan of joins does the work: takes of
// one rate and channel count are joined as they are and
// converted once at the end; in a folder of mixed takes, those that differ from
// the output's rate and channel count are converted one by one first, so the
// index holds each converted take's exact length. It runs through six stages: information,
// planning, merging, final conversion, deletion of the temporary files, finish. The joins of the
// plan run side by side as soon as their inputs exist, and each temporary file goes as soon as the
// join that reads it has ended, so the work folder holds at most about twice the takes. The merged
// file, its index and its labels appear together, and only when the whole run has succeeded.
class MergeEngine : public BatchEngine
{
public:
    enum class Stage { Idle, Information, Planning, Merging, FinalConversion, Deletion, Finish };

    static ExternalCommand FinalCommand(const QString &joinedPath, const QString &outputPath,
                                        FileType type, const MergeSettings &settings);
    // The one-pass join of the takes, in order, at `layout`, into the output.
    static ExternalCommand OnePassCommand(const QStringList &takeNames, JoinLayout layout,
                                          const QString &outputPath, FileType type,
                                          const MergeSettings &settings);

    MergeEngine();

    // The run keeps what it is given as it is now: its plan and its final
    // conversion read the same format.
    void prepare(const QString &takesFolder, const QStringList &takeNames,
                 const QString &outputPath, FileType type, const MergeSettings &settings);

    bool start(QString *error) override;
    void step() override;
    // Stops the run; the temporary files go with it.
    void cancel() override;
    void setJobs(int jobs) override { m_pool.setJobs(jobs); }
    SoxPool &pool() override { return m_pool; }

    Stage stage() const { return m_stage; }
    bool isFinished() const override { return m_finished; }
    bool isWaiting() const override;
    bool isBusy() const override { return m_pool.isBusy(); }
    int position() const override { return m_position; }
    int maximum() const override { return m_maximum; }
    QString caption() const override { return m_caption; }
    const MergePlan &plan() const { return m_plan; }
    const IndexFile &index() const { return m_index; }
    // The label track that appears beside the index.
    const LabelTrack &labels() const { return m_labels; }
    QString finalMessage() const override;
    // The private folder of the temporary files while a run holds one.
    QString temporaryFolder() const { return m_work.path(); }
    const BatchReport &report() const override { return m_report; }

private:
    struct ReadableTake {
        QString name;
        TakeInfo info;
        // Its length in the joined file, at m_joinLayout's rate: an estimate
        // until its conversion has run.
        qint64 joinedFrames = 0;
    };
    enum class StepState { Waiting, Running, Done };

    void enterProgressStage(int units, const QString &caption);
    void stepInformation();
    void readInformation();
    void finishInformation();
    void chooseJoinLayout();
    bool isConverted(const ReadableTake &take) const;
    void stepPlanning();
    void startOnePass();
    void joinedInOnePass(const SoxRun &run);
    std::optional<SoxJob> nextJoin();
    bool isReady(const MergeStep &step) const;
    void joined(int stepIndex, const SoxRun &run);
    bool readConvertedLength(const MergeStep &step);
    double secondsOf(int firstTake, int takeCount) const;
    void buildIndex();
    void startFinalConversion();
    void converted(const SoxRun &run);
    // Writes the files that go beside the merged one (the index) under their
    // temporary names in m_outputs, which moves them into place with it.
    bool writeSideFiles(QString *error);
    void stepDeletion();
    void fail(const QString &reason);

    Stage m_stage = Stage::Idle;
    bool m_finished = false;
    int m_position = 0;
    int m_maximum = 0;
    QString m_caption;
    QString m_takesFolder;
    QStringList m_takeNames;
    QString m_outputPath;
    MergeSettings m_settings;
    FileType m_type = FileType::Mp3;
    std::vector<ReadableTake> m_readable;
    JoinLayout m_joinLayout;
    IndexFile m_index;
    LabelTrack m_labels;
    MergePlan m_plan;
    std::vector<StepState> m_steps;
    WorkFolder m_work;
    SoxPool m_pool;
    StagedOutputs m_outputs;
    BatchReport m_report;
};

} // namespace lexivo
