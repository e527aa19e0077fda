/*
 * Turns the words of the convert, merge and db commands into one set of options and holds their
 * usage text. Parse() starts from the defaults, lets applyOption() check and store each option,
 * then requires a command and exactly two paths. The first problem stops it, with a text in
 * `error` and options that are incomplete. Whether the two paths fit what is on the disk is left
 * to the caller.
 */
#include "ExportOptions.h"

#include "FormatLists.h"
#include "OptionParser.h"

#include <QStandardPaths>

namespace lexivo
{

namespace
{

// Options that expect a value; "force" is passed to the parser separately as a flag. A name added
// here also needs a branch in applyOption().
const QStringList ValueOptions = {QStringLiteral("format"),      QStringLiteral("type"),
                                  QStringLiteral("bits"),        QStringLiteral("channels"),
                                  QStringLiteral("rate"),        QStringLiteral("mp3-bitrate"),
                                  QStringLiteral("mp3-quality"), QStringLiteral("ogg-quality"),
                                  QStringLiteral("sox"),         QStringLiteral("jobs")};

// Both bounds are inclusive, and text that is not a whole number, such as "1.5" or an empty
// string, is refused. After a true result the caller can convert the same text again without a
// check.
bool InRange(const QString &text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= low && value <= high;
}

// All three texts go into one arg() call, which replaces the markers together, so a "%3" typed by
// the user is not taken for a marker.
QString BadValue(const QString &name, const QString &value, const QString &allowed)
{
    return QStringLiteral("недопустимое значение --%1 \"%2\" (допустимо: %3)")
        .arg(name, value, allowed);
}

} // namespace

// The ranges and defaults are plain text here, separate from the checks in applyOption(), so a
// change to either has to be repeated in the other.
QString ExportOptions::Usage()
{
    return QStringLiteral(
        "Использование:\n"
        "  lexivo export convert [--format ogg|mp3] [параметры] ЗАПИСИ ПАПКА\n"
        "  lexivo export merge [параметры] ЗАПИСИ ФАЙЛ.mp3|.ogg|.wav\n"
        "  lexivo export db [--type wav|mp3|ogg] [параметры] ЗАПИСИ ФАЙЛ\n"
        "  lexivo export dataset --manifest ljspeech|csv|anki|commons|piper ...\n"
        "Параметры:\n"
        "  --bits 16|24|32                  разрядность (16)\n"
        "  --channels 1|2                   каналы (1)\n"
        "  --rate 32000|44100|48000|96000   частота (44100)\n"
        "  --mp3-bitrate ЧИСЛО              битрейт MP3, от 32 до 320 (128)\n"
        "  --mp3-quality 1..100             качество MP3 (50)\n"
        "  --ogg-quality -1..10             качество OGG (3)\n"
        "  --sox ПУТЬ                       программа SoX (sox из $PATH)\n"
        "  --jobs ЧИСЛО                     процессов SoX одновременно (число ядер)\n"
        "  --force                          db: заменить базу, даже если часть записей не\n"
        "                                   удалась и в новой базе не будет слов старой\n"
        "  -h, --help                       эта справка\n"
        "Записи - файлы *.wav папки ЗАПИСИ в порядке имён; без записей ничего не\n"
        "пишется (\"Нет записей\", статус 1). Параметры набора данных:\n"
        "lexivo export dataset --help.\n");
}

// *error is not touched on success, so the caller must pass in an empty string and test that, not
// the options returned.
ExportOptions ExportOptions::Parse(const QStringList &arguments, QString *error)
{
    ExportOptions options;
    // Found before the options are read, so that --sox overrides it; empty when the search path
    // has no sox.
    options.soxPath = QStandardPaths::findExecutable(QStringLiteral("sox"));
    const OptionParser::Parsed parsed =
        OptionParser(ValueOptions, {QStringLiteral("force")}).parse(arguments);
    if (!parsed.error.isEmpty()) {
        *error = parsed.error;
        return options;
    }
    // Options are applied before the command is looked at, so a bad value is reported ahead of a
    // missing command.
    for (const OptionParser::Option &option : parsed.options) {
        if (!options.applyOption(option.name, option.value, error))
            return options;
    }
    const QStringList &positional = parsed.arguments;
    const QStringList commands = {QStringLiteral("convert"), QStringLiteral("merge"),
                                  QStringLiteral("db")};
    // The test for an empty list must come first, since first() needs an element. "dataset" is
    // named in the message but not accepted here, because RunExportCommandLine() takes it before
    // parsing.
    if (positional.isEmpty() || !commands.contains(positional.first())) {
        *error = QStringLiteral("нужна команда convert, merge, db или dataset");
        return options;
    }
    // The command counts as one of the three words: "merge", a takes folder and a file make 3,
    // while a call that lacks the file makes 2 and is refused.
    if (positional.size() != 3) {
        *error = QStringLiteral("нужны две папки или файла: ЗАПИСИ и цель");
        return options;
    }
    // Filled in last, so `command` is still empty in the options returned with an error.
    options.command = positional.at(0);
    options.takesFolder = positional.at(1);
    options.target = positional.at(2);
    return options;
}

// Stores one option and returns true, or sets *error and returns false with the options unchanged.
// Name and value are tested together, so --mp3-quality 101 passes the name test, fails InRange()
// and ends in the last branch, which reports the allowed "1..100".
bool ExportOptions::applyOption(const QString &name, const QString &value, QString *error)
{
    // Qualities are stored as text made from the parsed number, so "007" becomes "7".
    // --mp3-bitrate takes any text and leaves it to NormalisedBitRate(), and --force ignores its
    // value.
    if (name == QStringLiteral("format") &&
        (value == QStringLiteral("ogg") || value == QStringLiteral("mp3")))
        format = value;
    else if (name == QStringLiteral("type") &&
             QStringList{QStringLiteral("wav"), QStringLiteral("mp3"), QStringLiteral("ogg")}
                 .contains(value))
        type = value;
    else if (name == QStringLiteral("bits") && FormatLists::BitsItems().contains(value))
        audio.bits = value;
    else if (name == QStringLiteral("channels") && InRange(value, 1, 2))
        audio.channels = value.toInt();
    else if (name == QStringLiteral("rate") && FormatLists::RateItems().contains(value))
        audio.rate = value;
    else if (name == QStringLiteral("mp3-bitrate"))
        codec.mp3BitRate = CodecParameters::NormalisedBitRate(value);
    else if (name == QStringLiteral("mp3-quality") && InRange(value, 1, 100))
        codec.mp3Quality = QString::number(value.toInt());
    else if (name == QStringLiteral("ogg-quality") && InRange(value, -1, 10))
        codec.oggQuality = QString::number(value.toInt());
    else if (name == QStringLiteral("sox") && !value.isEmpty())
        soxPath = value;
    else if (name == QStringLiteral("jobs") && InRange(value, 1, MaxJobs))
        jobs = value.toInt();
    else if (name == QStringLiteral("force"))
        force = true;
    else {
        // Built only when an option is refused. The lists for bits and rate are written out here,
        // while FormatLists decides what is accepted, so the two must be changed together. A name
        // without an entry gives an empty list in the message.
        const QMap<QString, QString> allowed = {
            {QStringLiteral("format"), QStringLiteral("ogg, mp3")},
            {QStringLiteral("type"), QStringLiteral("wav, mp3, ogg")},
            {QStringLiteral("bits"), QStringLiteral("16, 24, 32")},
            {QStringLiteral("channels"), QStringLiteral("1, 2")},
            {QStringLiteral("rate"), QStringLiteral("32000, 44100, 48000, 96000")},
            {QStringLiteral("mp3-quality"), QStringLiteral("1..100")},
            {QStringLiteral("ogg-quality"), QStringLiteral("-1..10")},
            {QStringLiteral("sox"), QStringLiteral("путь к программе")},
            {QStringLiteral("jobs"), QStringLiteral("1..%1").arg(MaxJobs)}};
        *error = BadValue(name, value, allowed.value(name));
        return false;
    }
    return true;
}

} // namespace lexivo
