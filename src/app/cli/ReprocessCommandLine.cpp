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

#include <QEventLoop>
#include <QFileInfo>
#include <QStandardPaths>

namespace lexivo
{

namespace
{

QString Usage()
{
    return QStringLiteral(
        "Использование:\n"
        "  lexivo reprocess [--settings INI] [--jobs N] TAKES [WORD...]\n"
        "Обрабатывает записи папки TAKES (или слов WORD) заново из исходных записей\n"
        "цепочкой SoX из настроек INI (без --settings: из файла настроек программы).\n"
        "Прежние записи становятся версиями (lexivo history, lexivo restore).\n"
        "Ctrl+C останавливает обработку: уже обработанные записи остаются новыми,\n"
        "остальные не меняются.\n"
        "  --settings INI    файл настроек\n"
        "  --jobs N          сколько процессов SoX сразу (по умолчанию: число ядер)\n"
        "  -h, --help        эта справка\n");
}

// The effect rows keep their values as text; the window sets the positions
// from them as it reads the settings.
void SetEffectPositions(ProgramSettings &settings)
{
    for (int row = 0; row < 3; ++row) {
        const auto effect = ProgramSettings::EffectRow(row);
        const QString text = settings.effectText.at(row).value();
        int position = 0;
        if (effect == ProgramSettings::Pitch) {
            if (EffectRows::ParsePitch(text))
                position = EffectRows::PitchPosition(text);
        } else if (const auto factor = EffectRows::ParseFactor(text, QLocale::c())) {
            position = EffectRows::FactorPosition(*factor);
        }
        settings.setEffectPosition(effect, position);
    }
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
        return driver.usageError(QStringLiteral("нужна папка с записями TAKES"));
    const QString folder = parsed.arguments.at(0);
    if (!QFileInfo(folder).isDir())
        return driver.usageError(QStringLiteral("нет папки с записями \"%1\"").arg(folder));
    QString ini;
    int jobs = SoxPool::DefaultJobs();
    for (const OptionParser::Option &option : parsed.options) {
        if (option.name == QLatin1String("settings"))
            ini = option.value;
        else if (!IniFile::parseInteger(option.value, &jobs) || jobs < 1)
            return driver.usageError(QStringLiteral("--jobs: нужно целое число от 1"));
    }
    if (!ini.isEmpty() && !QFileInfo(ini).isFile())
        return driver.usageError(QStringLiteral("нет файла настроек \"%1\"").arg(ini));
    ProgramSettings settings(ini.isEmpty() ? QString() : QFileInfo(ini).absolutePath());
    settings.read(IniFile(ini.isEmpty() ? settings.iniPath() : ini));
    settings.setTakesFolder(QFileInfo(folder).absoluteFilePath());
    SetEffectPositions(settings);
    if (settings.soxPath.value().isEmpty())
        settings.set(settings.soxPath, QStandardPaths::findExecutable(QStringLiteral("sox")));

    TakeUndoStack undo;
    TakeReprocessor reprocessor(RecordingSettings::Of(settings), RecorderPaths::Of(settings), undo);
    reprocessor.setJobs(jobs);
    // The takes already replaced stay replaced; the rest are left as they were.
    const InterruptSignals interrupts;
    QObject::connect(&interrupts, &InterruptSignals::interrupted, &reprocessor,
                     &TakeReprocessor::stop);
    QEventLoop loop;
    QObject::connect(&reprocessor, &TakeReprocessor::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    reprocessor.start(parsed.arguments.mid(1));
    loop.exec();

    const TakeReprocessor::Summary &summary = reprocessor.summary();
    for (const QString &word : summary.withoutRaw)
        driver.refusal(QStringLiteral("у записи \"%1\" нет исходной записи").arg(word));
    for (const QString &failure : summary.failed)
        driver.refusal(failure);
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
    return summary.withoutRaw.isEmpty() && summary.failed.isEmpty()
               ? CommandLineDriver::ExitSuccess
               : CommandLineDriver::ExitFailures;
}

} // namespace lexivo
