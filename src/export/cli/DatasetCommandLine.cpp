/*
 * Turns the words after "dataset" into settings, checks them and runs a dataset engine to its end.
 * Parser applies the options one by one, then checks how they combine and fills in the defaults
 * that depend on the manifest. Problems in the words are answered with usageError(). The later
 * checks, on the settings, on the output folder against each takes folder and on the speakers, are
 * answered with refusal(). The engine is prepared only when all of them have passed.
 */
#include "DatasetCommandLine.h"

#include "AnkiPackage.h"
#include "BatchCommandLine.h"
#include "CommandLineDriver.h"
#include "CommandLineProgress.h"
#include "DatasetEngine.h"
#include "DatasetFolder.h"
#include "DatasetSpeakers.h"
#include "ExportOptions.h"
#include "OptionParser.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace lexivo
{

namespace
{

// Options that expect a value; the two flags are handed to the parser separately. apply() also
// uses this list to tell a bad value of a known option from an unknown option, so a new option has
// to be entered both here and there.
const QStringList ValueOptions = {
    QStringLiteral("manifest"),    QStringLiteral("format"),      QStringLiteral("rate"),
    QStringLiteral("channels"),    QStringLiteral("lang"),        QStringLiteral("pattern"),
    QStringLiteral("mp3-bitrate"), QStringLiteral("mp3-quality"), QStringLiteral("ogg-quality"),
    QStringLiteral("sox"),         QStringLiteral("jobs"),        QStringLiteral("deck")};

QString Usage()
{
    return QStringLiteral(
        "Использование:\n"
        "  lexivo export dataset --manifest ljspeech|csv|anki|commons|piper [параметры]\n"
        "  lexivo export dataset ... ЗАПИСИ... ПАПКА  (несколько папок записей: по диктору)\n"
        "Параметры:\n"
        "  --format wav|ogg|mp3             формат файлов (ljspeech, piper, csv: wav; anki: mp3;\n"
        "                                   commons: по расширению шаблона, иначе ogg)\n"
        "  --rate ЧАСТОТА                   частота, от 8000 до 192000 (ljspeech, piper: 22050,\n"
        "                                   иначе 44100)\n"
        "  --channels 1|2                   каналы (1)\n"
        "  --lang ЯЗЫК                      код языка для шаблона commons (Ru)\n"
        "  --pattern ШАБЛОН                 шаблон имени commons с {lang} и {word}\n"
        "                                   ({lang}-{word}.ogg)\n"
        "  --apkg                           с anki: ещё и пакет <колода>.apkg для импорта в Anki\n"
        "  --deck ИМЯ                       имя колоды пакета (имя папки записей)\n"
        "  --force                          заменить содержимое непустой ПАПКИ\n"
        "  --mp3-bitrate ЧИСЛО              битрейт MP3, от 32 до 320 (128)\n"
        "  --mp3-quality 1..100             качество MP3 (50)\n"
        "  --ogg-quality -1..10             качество OGG (3)\n"
        "  --sox ПУТЬ                       программа SoX (sox из $PATH)\n"
        "  --jobs ЧИСЛО                     процессов SoX одновременно (число ядер)\n"
        "  -h, --help                       эта справка\n"
        "Записи - файлы *.wav папок ЗАПИСИ в порядке имён; диктора каждой папки\n"
        "называет её профиль (lexivo speaker). ПАПКА появляется только готовой.\n");
}

// Both bounds are inclusive. *value is overwritten even on failure (with 0 when the text is not a
// number), so it may be used only after a true result.
bool ToInt(const QString &text, int low, int high, int *value)
{
    bool ok = false;
    *value = text.toInt(&ok);
    return ok && *value >= low && *value <= high;
}

// The settings that the words give; `given` collects the options named.
class Parser
{
public:
    DatasetSettings settings;
    // 0 means that --jobs was not given; DriveExport then leaves the engine's own setting alone.
    int jobs = 0;
    // Lets finish() tell an option left out from one given with a value equal to a default.
    QStringList given;
    // The words that are not options: one or more takes folders, then the output folder.
    QStringList positional;
    // Absolute paths of the takes folders, in the order given; filled by finish().
    QStringList takesFolders;

    // Returns an empty string on success, otherwise the text for the user. The first problem ends
    // the work, and the settings are then only partly filled and must not be used.
    QString parse(const QStringList &arguments)
    {
        // Set before the options are applied, so that --sox can replace it. It is empty when no
        // sox is found in the search path.
        settings.soxPath = QStandardPaths::findExecutable(QStringLiteral("sox"));
        const OptionParser::Parsed parsed =
            OptionParser(ValueOptions, {QStringLiteral("force"), QStringLiteral("apkg")})
                .parse(arguments);
        if (!parsed.error.isEmpty())
            return parsed.error;
        // Options are applied in the parser's order, so a later entry with a value overwrites an
        // earlier one of the same name.
        for (const OptionParser::Option &option : parsed.options) {
            const QString problem = apply(option.name, option.value);
            if (!problem.isEmpty())
                return problem;
            given << option.name;
        }
        positional = parsed.arguments;
        return finish();
    }

private:
    // Each branch tests the name together with its value, so a known option with a bad value falls
    // through to the end of the chain. For example, --channels 3 fails ToInt(), matches no later
    // name and gets the bad value text. --deck has its own branch for the reason its name was
    // refused, and --mp3-bitrate is not refused here, since its text goes through
    // NormalisedBitRate(). A flag given with a value is a bad value too.
    QString apply(const QString &name, const QString &value)
    {
        // Filled by the ToInt() test of the branch that matches the name; after a failed test it
        // may hold a refused number, which no branch stores.
        int number = 0;
        if (name == QStringLiteral("force") && value.isEmpty())
            settings.force = true;
        else if (name == QStringLiteral("apkg") && value.isEmpty())
            settings.ankiPackage = true;
        else if (name == QStringLiteral("deck") && AnkiPackage::DeckNameProblem(value).isEmpty())
            settings.deck = value;
        else if (name == QStringLiteral("deck"))
            return AnkiPackage::DeckNameProblem(value);
        else if (name == QStringLiteral("manifest") &&
                 DatasetSettings::ManifestNames().contains(value))
            settings.manifest = DatasetSettings::ManifestOf(value);
        else if (name == QStringLiteral("format") && OutputFormat::TypeNamed(value))
            settings.format = *OutputFormat::TypeNamed(value);
        else if (name == QStringLiteral("rate") &&
                 ToInt(value, DatasetSettings::LowestRate, DatasetSettings::HighestRate, &number))
            settings.rate = number;
        else if (name == QStringLiteral("channels") && ToInt(value, 1, 2, &number))
            settings.channels = number;
        else if (name == QStringLiteral("lang") && !value.isEmpty())
            settings.language = value;
        else if (name == QStringLiteral("pattern") && !value.isEmpty())
            settings.pattern = value;
        else if (name == QStringLiteral("mp3-bitrate"))
            settings.codec.mp3BitRate = CodecParameters::NormalisedBitRate(value);
        else if (name == QStringLiteral("mp3-quality") && ToInt(value, 1, 100, &number))
            settings.codec.mp3Quality = QString::number(number);
        else if (name == QStringLiteral("ogg-quality") && ToInt(value, -1, 10, &number))
            settings.codec.oggQuality = QString::number(number);
        else if (name == QStringLiteral("sox") && !value.isEmpty())
            settings.soxPath = value;
        else if (name == QStringLiteral("jobs") && ToInt(value, 1, ExportOptions::MaxJobs, &number))
            jobs = number;
        else if (name == QStringLiteral("force") || name == QStringLiteral("apkg") ||
                 ValueOptions.contains(name))
            return QStringLiteral("недопустимое значение --%1 \"%2\"").arg(name, value);
        else
            return QStringLiteral("неизвестный параметр --%1").arg(name);
        return QString();
    }

    // Checks what no single option can decide, so it must run after all of them. The manifest is
    // required first because the default format and rate are derived from it.
    QString finish()
    {
        if (!given.contains(QStringLiteral("manifest")))
            return QStringLiteral("нужен --manifest ljspeech, csv, anki, commons или piper");
        // The smallest valid call has one takes folder and the output folder. With three words,
        // the first two are takes folders.
        if (positional.size() < 2)
            return QStringLiteral("нужны папки: ЗАПИСИ... и ПАПКА");
        // A deck name without a package would have no effect, so it is refused instead of being
        // ignored.
        if (!settings.ankiPackage && given.contains(QStringLiteral("deck")))
            return QStringLiteral("--deck задаёт колоду пакета: нужен и --apkg");
        if (settings.ankiPackage && settings.manifest != DatasetManifest::Anki)
            return QStringLiteral("--apkg пишется только с --manifest anki");
        // The default can be chosen only now: it depends on the manifest and the pattern, and
        // either may follow other options on the command line.
        if (!given.contains(QStringLiteral("format")))
            settings.format = DatasetSettings::DefaultFormat(settings.manifest, settings.pattern);
        if (!given.contains(QStringLiteral("rate")))
            settings.rate = DatasetSettings::DefaultRate(settings.manifest);
        // The last word is left out because it is the output folder, which is not required to
        // exist here.
        for (const QString &folder : positional.first(positional.size() - 1)) {
            const QFileInfo takes(folder);
            if (!takes.isDir())
                return QStringLiteral("нет папки с записями \"%1\"").arg(folder);
            takesFolders << takes.absoluteFilePath();
        }
        // At least two positional words were required above, so the list has a first entry. The
        // settings hold only that one; the full list is read into speakers by the caller.
        settings.takesFolder = takesFolders.first();
        settings.outputFolder = QFileInfo(positional.last()).absoluteFilePath();
        return QString();
    }
};

} // namespace

int RunDatasetCommandLine(const QStringList &arguments, QIODevice &out, QIODevice &err,
                          bool errIsTerminal)
{
    const CommandLineDriver driver(QStringLiteral("lexivo export dataset"), Usage(), out, err);
    // Looked for among the raw words before parsing, so that help is shown even when other words
    // are wrong or missing.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h")))
        return driver.help();
    Parser parser;
    const QString problem = parser.parse(arguments);
    if (!problem.isEmpty())
        return driver.usageError(problem);
    if (const QString refusal = DatasetEngine::Refusal(parser.settings); !refusal.isEmpty())
        return driver.refusal(refusal);
    // Every takes folder is a source, so the output folder has to be acceptable against each of
    // them, not just the first.
    for (const QString &folder : parser.takesFolders) {
        const QString refusal = DatasetFolder::Refusal(parser.settings.outputFolder, folder);
        if (!refusal.isEmpty())
            return driver.refusal(refusal);
    }
    QString error;
    // An empty list is the sign of failure, with the reason in `error`.
    const QList<DatasetSpeaker> speakers = DatasetSpeakers::Read(parser.takesFolders, &error);
    if (speakers.isEmpty())
        return driver.refusal(error);
    DatasetEngine engine;
    // DriveExport starts the engine as it stands, so the settings and speakers must be in place
    // before it is called.
    engine.prepare(parser.settings, speakers);
    CommandLineProgress progress(err, errIsTerminal);
    return DriveExport(engine, parser.jobs, out, err, progress);
}

} // namespace lexivo
