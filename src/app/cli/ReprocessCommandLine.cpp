/*
 * Cleans takes again from their raw captures, as one run from arguments to exit status. Arguments
 * and settings are checked first, then the folder is claimed, and only then does the reprocessor
 * start, so a refusal leaves the takes untouched. The work runs under a local event loop that ends
 * on the reprocessor's finished signal; a caught signal stops it early. The summary left behind
 * decides the messages and the status.
 */
#include "ReprocessCommandLine.h"

#include "CommandLineDriver.h"
#include "EffectRows.h"
#include "IniFile.h"
#include "InterruptSignals.h"
#include "OptionParser.h"
#include "ProgramSettings.h"
#include "SoxPool.h"
#include "TakeReprocessor.h"
#include "TakeUndoStack.h"
#include "TakesFolderClaim.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QStandardPaths>

#include <array>

namespace lexivo
{

namespace
{

QString Usage()
{
    return QStringLiteral(
        "Использование:\n"
        "  lexivo reprocess [--settings ФАЙЛ] [--jobs ЧИСЛО] ЗАПИСИ [СЛОВО...]\n"
        "Параметры:\n"
        "  --settings ФАЙЛ                  файл настроек (файл настроек программы)\n"
        "  --jobs ЧИСЛО                     процессов SoX одновременно (число ядер)\n"
        "  -h, --help                       эта справка\n"
        "Обрабатывает записи папки ЗАПИСИ (или слов СЛОВО) заново из исходных записей\n"
        "цепочкой SoX из настроек ФАЙЛА. Прежние записи становятся версиями\n"
        "(lexivo history, lexivo restore). Ctrl+C останавливает обработку: уже\n"
        "обработанные записи остаются новыми, остальные не меняются. Запись, которая\n"
        "после обработки осталась бы без звука или слишком короткой, не заменяется\n"
        "(код 1). ФАЙЛ, который не файл настроек или со значением вне допустимого,\n"
        "отвергается до начала (код 2). Пока папку ЗАПИСИ держит другая запущенная\n"
        "копия Lexivo, ничего не меняется (код 1).\n");
}

// The effect rows keep their values as text; the window sets the positions
// from them as it reads the settings. A text that is no value of its row, or
// lies outside the row's range, is named, and nothing is set.
QString SetEffectPositions(ProgramSettings &settings)
{
    // Positions are gathered here and set only after all three rows pass, so a bad third row does
    // not leave the first two changed.
    std::array<int, 3> positions{};
    for (int row = 0; row < 3; ++row) {
        const auto effect = ProgramSettings::EffectRow(row);
        const QString text = settings.effectText.at(row).value();
        if (effect == ProgramSettings::Pitch) {
            // The range is the value at each end of the track, so the limits follow the track if
            // it changes. The parsed number serves only this check; the position is worked out
            // from the text.
            const auto pitch = EffectRows::ParsePitch(text);
            if (!pitch || *pitch < EffectRows::PitchValue(EffectRows::TrackMin) ||
                *pitch > EffectRows::PitchValue(EffectRows::TrackMax))
                return EffectRows::NotAPitchMessage(text);
            positions.at(row) = EffectRows::PitchPosition(text);
            continue;
        }
        // Read in the C locale, with a point as the decimal mark, whatever the system's language;
        // the message below shows the number the same way.
        const auto factor = EffectRows::ParseFactor(text, QLocale::c());
        // The ends of the range as typed ("0.4", "3") are in it, whatever the rounding.
        constexpr double Slack = 1e-9;
        if (!factor || *factor < EffectRows::FactorValue(EffectRows::TrackMin) - Slack ||
            *factor > EffectRows::FactorValue(EffectRows::TrackMax) + Slack)
            return EffectRows::NotAFactorMessage(text, QLocale::c());
        positions.at(row) = EffectRows::FactorPosition(*factor);
    }
    for (int row = 0; row < 3; ++row)
        settings.setEffectPosition(ProgramSettings::EffectRow(row), positions.at(row));
    return QString();
}

} // namespace

int RunReprocessCommandLine(const QStringList &arguments, QIODevice &out, QIODevice &err)
{
    const CommandLineDriver driver(QStringLiteral("lexivo reprocess"), Usage(), out, err);
    const OptionParser::Parsed parsed =
        OptionParser({QStringLiteral("settings"), QStringLiteral("jobs")}).parse(arguments);
    if (parsed.help)
        return driver.help();
    if (!parsed.error.isEmpty())
        return driver.usageError(parsed.error);
    if (parsed.arguments.isEmpty())
        return driver.usageError(QStringLiteral("нужна папка записей ЗАПИСИ"));
    const QString folder = parsed.arguments.at(0);
    if (!QFileInfo(folder).isDir())
        return driver.usageError(QStringLiteral("нет папки с записями \"%1\"").arg(folder));
    QString ini;
    int jobs = SoxPool::DefaultJobs();
    // A repeated option replaces the earlier one, yet each --jobs is checked as it comes: "--jobs
    // 0 --jobs 4" is refused at the 0.
    for (const OptionParser::Option &option : parsed.options) {
        if (option.name == QLatin1String("settings"))
            ini = option.value;
        else if (!IniFile::parseInteger(option.value, &jobs) || jobs < 1)
            return driver.usageError(QStringLiteral("--jobs: нужно целое число от 1"));
    }
    if (!ini.isEmpty() && !QFileInfo(ini).isFile())
        return driver.usageError(QStringLiteral("нет файла настроек \"%1\"").arg(ini));
    QString problem;
    // Only a file named with --settings is checked as a whole; the program's own file goes
    // straight to the reading below.
    if (!ini.isEmpty() && !ProgramSettings::CheckFile(ini, &problem)) {
        driver.refusal(problem);
        return CommandLineDriver::ExitUsage;
    }
    ProgramSettings settings(ini.isEmpty() ? QString() : QFileInfo(ini).absolutePath());
    settings.read(IniFile(ini.isEmpty() ? settings.iniPath() : ini));
    // Set after the reading, so that the folder from the command line is the one that counts. It
    // is made absolute and so does not depend on the current folder.
    settings.setTakesFolder(QFileInfo(folder).absoluteFilePath());
    // Must follow the reading, which supplies the texts, and precede RecordingSettings::Of, which
    // takes the settings as they stand.
    problem = SetEffectPositions(settings);
    if (!problem.isEmpty()) {
        driver.refusal(problem);
        return CommandLineDriver::ExitUsage;
    }
    // The takes change only in a folder that no other running copy writes.
    TakesFolderClaim claim;
    // Tried once the arguments and settings have passed, so their errors give status 2 even if the
    // folder is in use. The claim object lives until this function returns, past the whole run.
    if (!claim.claim(folder)) {
        driver.refusal(TakesFolderClaim::InUseText(folder));
        return CommandLineDriver::ExitFailures;
    }
    // A path from the settings wins; the search in PATH is only for an empty one. It has to come
    // before RecorderPaths::Of reads the settings. When nothing is found the path stays empty.
    if (settings.soxPath.value().isEmpty())
        settings.set(settings.soxPath, QStandardPaths::findExecutable(QStringLiteral("sox")));

    // Declared before the reprocessor that is given it, and so destroyed after it.
    TakeUndoStack undo;
    TakeReprocessor reprocessor(RecordingSettings::Of(settings), RecorderPaths::Of(settings), undo);
    reprocessor.setJobs(jobs);
    // The takes already replaced stay replaced; the rest are left as they were.
    const InterruptSignals interrupts;
    QObject::connect(&interrupts, &InterruptSignals::interrupted, &reprocessor,
                     &TakeReprocessor::stop);
    QEventLoop loop;
    // Queued because finished may come while start() is still running: a direct quit() would reach
    // a loop that has not begun, and exec() would then wait forever. A queued one is delivered
    // once the loop runs.
    QObject::connect(&reprocessor, &TakeReprocessor::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    // What follows the folder are the words; with none given the list is empty, which stands for
    // the whole folder.
    reprocessor.start(parsed.arguments.mid(1));
    loop.exec();

    const TakeReprocessor::Summary &summary = reprocessor.summary();
    for (const QString &word : summary.withoutRaw)
        driver.refusal(QStringLiteral("у записи \"%1\" нет исходной записи").arg(word));
    for (const QString &failure : summary.failed)
        driver.refusal(failure);
    // Comes after the refusals, so problems met before the stop are still named. An interrupted
    // run skips the notes and the usual total, and its status wins over that of failures: SIGINT,
    // number 2, gives 130.
    if (const int signal = interrupts.caught()) {
        CommandLineDriver::WriteLine(
            err, QStringLiteral("Прервано: обработано заново %1, оставлено как было %2")
                     .arg(summary.done)
                     .arg(summary.stopped.size()));
        return InterruptSignals::ExitStatus(signal);
    }
    for (const QString &note : summary.notes)
        CommandLineDriver::WriteLine(out, note);
    CommandLineDriver::WriteLine(out, QStringLiteral("Обработано заново: %1").arg(summary.done));
    // Notes do not affect the status; a single take without a raw capture or with a failed run
    // does, even if the others succeeded.
    return summary.withoutRaw.isEmpty() && summary.failed.isEmpty()
               ? CommandLineDriver::ExitSuccess
               : CommandLineDriver::ExitFailures;
}

} // namespace lexivo
