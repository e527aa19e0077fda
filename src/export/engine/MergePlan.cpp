/*
 * Plans the SoX runs that join a list of takes through temporary WAV files, without running
 * anything. Takes are joined in groups, then the results in larger groups, until one file is left;
 * takes of another layout get a conversion step first. Each step records the indices of the steps
 * whose files it reads, and always stands after them in m_steps. That order lets the caller run
 * independent steps side by side, and makes the last step the result.
 */
#include "MergePlan.h"

#include "SharedHelpers.h"
#include "SoxFileArguments.h"
#include "TakeNames.h"

#include <algorithm>
#include <climits>

namespace lexivo
{

namespace
{

QString NumberedName(const QString &prefix, int number)
{
    return prefix + QString::number(number) + QStringLiteral(".wav");
}

// A SoX command whose generator (a conversion's dither) starts from the same
// seed in every run, as in the workers' one pass, so that both give the same bytes.
ExternalCommand RepeatableSox(const QString &soxPath)
{
    ExternalCommand command(soxPath);
    command.word(QStringLiteral("-R"));
    return command;
}

} // namespace

MergePlan MergePlan::Build(const QString &soxPath, const QStringList &takeNames,
                           const QString &takesFolder, const QString &privateFolder,
                           const std::vector<bool> &converted, JoinLayout layout)
{
    MergePlan plan;
    if (takeNames.isEmpty())
        return plan;
    // All four levels run even for a short list, so a single take passes through four joins. If
    // GroupSize were 10, 25 takes would give 3, 1, 1 and 1 joins. The last level has no limit on
    // its group and therefore leaves exactly one file.
    std::vector<Input> level1, level2, level3, level4;
    plan.addLevel1(soxPath, {takeNames, takesFolder, converted, layout}, privateFolder, level1);
    plan.addLevel(soxPath, level1, GroupSize, QStringLiteral("temp100_"), privateFolder, level2);
    plan.addLevel(soxPath, level2, GroupSize, QStringLiteral("temp1000_"), privateFolder, level3);
    plan.addLevel(soxPath, level3, INT_MAX, QString(), privateFolder, level4);
    return plan;
}

void MergePlan::addLevel1(const QString &soxPath, const Takes &takes, const QString &privateFolder,
                          std::vector<Input> &outputs)
{
    for (int first = 0; first < takes.names.size(); first += GroupSize) {
        ExternalCommand command = RepeatableSox(soxPath);
        const int takeCount = int(std::min<qsizetype>(GroupSize, takes.names.size() - first));
        std::vector<int> conversions;
        for (int take = first; take < first + takeCount; ++take) {
            // A take beyond the end of `converted` counts as not converted.
            if (size_t(take) < takes.converted.size() && takes.converted[size_t(take)]) {
                const QString path = addConversion(soxPath, takes, take, privateFolder);
                // addConversion() has just appended its step, so the last index is the one this
                // join must wait for.
                conversions.push_back(int(m_steps.size()) - 1);
                SoxFileArguments::AppendQuoted(command, path);
            } else {
                SoxFileArguments::AppendQuoted(command, TakeNames::BareName(takes.names.at(take)));
            }
        }
        const QString outputName = NumberedName(QStringLiteral("temp10_"), int(outputs.size()));
        const QString outputPath = JoinPath(privateFolder, outputName);
        SoxFileArguments::AppendBare(command, outputPath);
        // The size is the index that the step pushed on the next line will get, so the two lines
        // must keep this order.
        outputs.push_back({outputName, int(m_steps.size())});
        m_steps.push_back({command, takes.folder, outputPath, conversions, first, takeCount});
    }
}

QString MergePlan::addConversion(const QString &soxPath, const Takes &takes, int take,
                                 const QString &privateFolder)
{
    ExternalCommand command = RepeatableSox(soxPath);
    SoxFileArguments::AppendQuoted(command, TakeNames::BareName(takes.names.at(take)));
    command.word(QStringLiteral("--channels")).word(QString::number(takes.layout.channels));
    command.word(QStringLiteral("--rate")).word(QString::number(takes.layout.rate));
    // Numbered by the take's place in the whole list, so names stay unique across groups. The
    // options stand before the output because SoX applies them to the file that follows.
    const QString outputPath =
        JoinPath(privateFolder, NumberedName(QStringLiteral("temp1_"), take));
    SoxFileArguments::AppendBare(command, outputPath);
    m_steps.push_back({command, takes.folder, outputPath, {}, take, 1, true});
    return outputPath;
}

void MergePlan::addLevel(const QString &soxPath, const std::vector<Input> &inputs, int groupSize,
                         const QString &prefix, const QString &privateFolder,
                         std::vector<Input> &outputs)
{
    for (size_t first = 0; first < inputs.size(); first += size_t(groupSize)) {
        ExternalCommand command = RepeatableSox(soxPath);
        const size_t end = std::min(inputs.size(), first + size_t(groupSize));
        std::vector<int> joined;
        int takeCount = 0;
        for (size_t i = first; i < end; ++i) {
            // Bare names are enough because these steps run in the private folder, unlike the
            // first level, which runs in the takes folder and needs full paths for its temporary
            // files.
            SoxFileArguments::AppendBare(command, inputs[i].name);
            joined.push_back(inputs[i].step);
            takeCount += m_steps[size_t(inputs[i].step)].takeCount;
        }
        const QString outputName = prefix.isEmpty() ? QStringLiteral("temp_res.wav")
                                                    : NumberedName(prefix, int(outputs.size()));
        const QString outputPath = JoinPath(privateFolder, outputName);
        SoxFileArguments::AppendBare(command, outputName);
        // Inputs are consecutive, so the first one's start and the summed counts describe the
        // whole range of takes in this file.
        const int firstTake = m_steps[size_t(joined.front())].firstTake;
        outputs.push_back({outputName, int(m_steps.size())});
        m_steps.push_back({command, privateFolder, outputPath, joined, firstTake, takeCount});
    }
}

QStringList MergePlan::tempFiles() const
{
    QStringList paths;
    for (const MergeStep &step : m_steps)
        paths << step.outputPath;
    return paths;
}

QString MergePlan::resultPath() const
{
    // The last level is added last and has one step, so the final entry holds the complete join;
    // an empty plan gives an empty path.
    return m_steps.empty() ? QString() : m_steps.back().outputPath;
}

} // namespace lexivo
