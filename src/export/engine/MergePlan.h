#pragma once

#include "ExternalCommand.h"

#include <QStringList>
#include <vector>

namespace lexivo
{

// The rate and channel count that every input of one SoX join must share.
struct JoinLayout {
    int rate = 0;
    int channels = 0;
};

// One SoX join of up to ten inputs, or the conversion of one take to the join's layout.
struct MergeStep {
    ExternalCommand command;
    QString workingFolder;
    QString outputPath;      // full path of the file the step writes
    std::vector<int> inputs; // the steps whose outputs it joins; none on the first level
    int firstTake = 0;       // the takes its output holds: firstTake, firstTake + 1, ...
    int takeCount = 0;
    bool conversion = false; // converts take firstTake alone
};

// The staged joins that turn any number of takes into one file: groups of ten
// takes into temp10_N.wav, groups of ten of those into temp100_N.wav, then
// temp1000_N.wav, then all of the last level into temp_res.wav. A take marked in
// `converted` is first brought to `layout` as temp1_N.wav (N its position), and its
// group reads that copy. The takes are read in their own folder; every file the
// plan writes lies in `privateFolder`.
class MergePlan
{
public:
    static constexpr int GroupSize = 10;

    static MergePlan Build(const QString &soxPath, const QStringList &takeNames,
                           const QString &takesFolder, const QString &privateFolder,
                           const std::vector<bool> &converted = {}, JoinLayout layout = {});

    const std::vector<MergeStep> &steps() const { return m_steps; }
    QStringList tempFiles() const;
    // The last step's output: every take joined, in order.
    QString resultPath() const;

private:
    struct Input {
        QString name;
        int step;
    };
    struct Takes {
        const QStringList &names;
        const QString &folder;
        const std::vector<bool> &converted;
        JoinLayout layout;
    };
    void addLevel1(const QString &soxPath, const Takes &takes, const QString &privateFolder,
                   std::vector<Input> &outputs);
    // The conversion step of take `take`; its output's full path.
    QString addConversion(const QString &soxPath, const Takes &takes, int take,
                          const QString &privateFolder);
    void addLevel(const QString &soxPath, const std::vector<Input> &inputs, int groupSize,
                  const QString &prefix, const QString &privateFolder, std::vector<Input> &outputs);

    std::vector<MergeStep> m_steps;
};

} // namespace lexivo
