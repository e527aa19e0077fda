#pragma once

#include "AudioFormat.h"
#include "BatchReport.h"
#include "CodecParameters.h"
#include "IndexFile.h"
#include "MergePlan.h"
#include "TakeInfo.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

// The merged file's format: the save dialog's filter entries 1, 2 and 3.
enum class MergeFormat { Mp3 = 1, Ogg = 2, Wav = 3 };

// What the merge reads when its final conversion runs.
struct MergeSettings {
    QString soxPath;
    AudioFormat format;
    CodecParameters codec;
};

// Joins every take of a folder into one file and writes the index beside it, one
// unit per step through six stages: information, planning, merging, final
// conversion, deletion of the temporary files, finish.
class MergeEngine
{
public:
    enum class Stage { Idle, Information, Planning, Merging, FinalConversion, Deletion, Finish };

    static QString Extension(MergeFormat format);
    // The format that an output name's extension names, if any.
    static std::optional<MergeFormat> FormatOfPath(const QString &path);
    static SoxCommand FinalCommand(const QString &joinedPath, const QString &outputPath,
                                   MergeFormat format, const MergeSettings &settings);

    void start(const QString &takesFolder, const QStringList &takeNames, const QString &outputPath,
               MergeFormat format, const QString &soxPath);
    void step(const MergeSettings &settings);
    // Stops the run; the temporary files go with it.
    void cancel();

    Stage stage() const { return m_stage; }
    bool isFinished() const { return m_finished; }
    int position() const { return m_position; }
    int maximum() const { return m_maximum; }
    const QString &caption() const { return m_caption; }
    QString statusText() const;
    const MergePlan &plan() const { return m_plan; }
    const IndexFile &index() const { return m_index; }
    QString finalMessage() const;
    // The private folder of the temporary files while a run holds one.
    QString temporaryFolder() const { return m_private ? m_private->path() : QString(); }
    const BatchReport &report() const { return m_report; }

private:
    struct ReadableTake {
        QString name;
        TakeInfo info;
    };

    void enterProgressStage(int units, const QString &caption);
    void stepInformation();
    void finishInformation();
    QString layoutMismatch() const;
    void stepPlanning();
    void stepMerging();
    void stepFinalConversion(const MergeSettings &settings);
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
    QString m_soxPath;
    MergeFormat m_format = MergeFormat::Mp3;
    std::vector<ReadableTake> m_readable;
    IndexFile m_index;
    MergePlan m_plan;
    std::unique_ptr<QTemporaryDir> m_private;
    BatchReport m_report;
};
