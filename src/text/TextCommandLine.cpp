/*
 * Runs the text commands from the command line. Parse turns the arguments into an Invocation,
 * ReadInput fetches the bytes, EditorText decodes them and Run sends the result through a
 * Utf8Writer to the output. Failures end the run early with a message on the error device and a
 * nonzero code, before any result is written. The output device carries nothing but the result or
 * the requested help, so it can be piped.
 */
#include "TextCommandLine.h"

#include "FindReplace.h"
#include "LineBreaks.h"
#include "TextCommand.h"
#include "TextEncoding.h"
#include "Utf8Writer.h"

#include <QFile>

#include <optional>
#include <stdexcept>

namespace
{

// Exit codes: 1 for input that cannot be opened or decoded, 2 for arguments that make no sense.
const int Done = 0;
const int InputFailed = 1;
const int BadUsage = 2;

// The optionals tell an option that was not given from one given with an empty value.
struct ReplaceRequest {
    std::optional<QString> find;
    std::optional<QString> replacement;
    SearchOptions options;
};

// Once problem is set the other fields may be incomplete, so it has to be checked before they are
// used. A missing file, like "-", means standard input.
struct Invocation {
    QString command;
    ReplaceRequest replace;
    std::optional<QString> file;
    QString problem; // empty when the arguments make sense
};

// The commands come from TextCommandNames, so a new one is listed without a change here; "replace"
// is added by hand because it is no TextCommand.
QString Usage()
{
    return QStringLiteral(
               "usage: lexivo text COMMAND [FILE]\n"
               "       lexivo text replace --find TEXT --with TEXT [--match-case] "
               "[--whole-word] [FILE]\n"
               "Reads FILE, or standard input, as UTF-8 and writes the result to standard "
               "output.\n"
               "Commands: ") +
           TextCommandNames().join(QStringLiteral(", ")) + QStringLiteral(", replace\n");
}

void Write(QIODevice &device, const QString &text)
{
    device.write(text.toUtf8());
}

// Reads the value after an option; records a problem when there is none.
std::optional<QString> OptionValue(const QStringList &arguments, qsizetype &i, QString &problem)
{
    if (i + 1 >= arguments.size()) {
        problem = arguments.at(i) + QStringLiteral(" needs a value");
        return std::nullopt;
    }
    // Moves the caller's index onto the value, so the loop in Parse goes on behind it. The value
    // is taken as it stands, even when it begins with a dash: "--with --" gives "--".
    return arguments.at(++i);
}

// Options of "replace"; false when the argument is none of them.
bool ReadReplaceOption(const QStringList &arguments, qsizetype &i, Invocation &invocation)
{
    const QString &argument = arguments.at(i);
    ReplaceRequest &replace = invocation.replace;
    if (argument == QLatin1String("--find"))
        replace.find = OptionValue(arguments, i, invocation.problem);
    else if (argument == QLatin1String("--with"))
        replace.replacement = OptionValue(arguments, i, invocation.problem);
    else if (argument == QLatin1String("--match-case"))
        replace.options.matchCase = true;
    else if (argument == QLatin1String("--whole-word"))
        replace.options.wholeWord = true;
    else
        return false;
    // Also true when the value was missing; the recorded problem then ends the loop in Parse.
    return true;
}

void CheckReplaceRequest(Invocation &invocation)
{
    const ReplaceRequest &replace = invocation.replace;
    // Presence is tested first, since the next branch dereferences find. An empty replacement is
    // allowed and deletes the matches.
    if (!replace.find || !replace.replacement)
        invocation.problem = QStringLiteral("replace needs --find and --with");
    else if (replace.find->isEmpty())
        invocation.problem = QStringLiteral("the text to find must not be empty");
}

// Stops at the first problem. File and options may come in any order after the command.
Invocation Parse(const QStringList &arguments)
{
    Invocation invocation;
    if (arguments.isEmpty()) {
        invocation.problem = QStringLiteral("no command given");
        return invocation;
    }
    invocation.command = arguments.constFirst();
    const bool isReplace = invocation.command == QLatin1String("replace");
    if (!isReplace && !TextCommandNamed(invocation.command)) {
        invocation.problem = QStringLiteral("unknown command ") + invocation.command;
        return invocation;
    }
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size() && invocation.problem.isEmpty(); ++i) {
        const QString &argument = arguments.at(i);
        if (!optionsEnded) {
            if (argument == QLatin1String("--")) {
                // After "--" an argument is taken as the file even with a leading dash: "upper --
                // -a.txt" reads "-a.txt".
                optionsEnded = true;
                continue;
            }
            if (isReplace && ReadReplaceOption(arguments, i, invocation))
                continue;
            // A lone "-" is no option but the name for standard input, so it falls through to the
            // file.
            if (argument.startsWith(QLatin1Char('-')) && argument != QLatin1String("-")) {
                invocation.problem = QStringLiteral("unknown option ") + argument;
                break;
            }
        }
        if (invocation.file) {
            invocation.problem = QStringLiteral("more than one input file");
            break;
        }
        invocation.file = argument;
    }
    // Skipped when there is a problem already, so "replace --find" keeps the message about the
    // missing value.
    if (isReplace && invocation.problem.isEmpty())
        CheckReplaceRequest(invocation);
    return invocation;
}

// The input with every line break (CR LF, LF or CR) made CR LF, as the editor holds
// it. The bytes go as soon as they are decoded.
QString EditorText(QByteArray bytes)
{
    // RunTextCommandLine catches a std::runtime_error thrown here and returns InputFailed.
    const QString decoded = TextEncodings::Decode(bytes, TextEncoding::Utf8);
    bytes.clear();
    return WithCrLfBreaks(decoded);
}

// No value means the file could not be opened and the message has been written. An empty input is
// a value and is processed like any other.
std::optional<QByteArray> ReadInput(const Invocation &invocation, QIODevice &in, QIODevice &err)
{
    if (!invocation.file || *invocation.file == QLatin1String("-"))
        return in.readAll();
    QFile file(*invocation.file);
    if (!file.open(QIODevice::ReadOnly)) {
        Write(err, QStringLiteral("lexivo text: cannot read %1: %2\n")
                       .arg(*invocation.file, file.errorString()));
        return std::nullopt;
    }
    return file.readAll();
}

// Relies on Parse having found no problem: the command name is known and, for "replace", both
// texts are set, so the optionals are dereferenced unchecked.
void Run(const Invocation &invocation, QString text, TextSink &sink, QIODevice &err)
{
    if (invocation.command != QLatin1String("replace"))
        return WriteTextCommand(*TextCommandNamed(invocation.command), std::move(text), sink);
    const ReplaceRequest &replace = invocation.replace;
    const Replacement done =
        ReplaceMatches(text, *replace.find, *replace.replacement, replace.options);
    // The count goes to the error device to keep it out of the resulting text.
    Write(err, QStringLiteral("replacements: %1\n").arg(done.count));
    sink.append(done.text);
}

} // namespace

int RunTextCommandLine(const QStringList &arguments, QIODevice &in, QIODevice &out, QIODevice &err)
{
    // Help is recognized only as the sole argument; "upper --help" is reported as an unknown
    // option.
    if (arguments.size() == 1 && (arguments.constFirst() == QLatin1String("--help") ||
                                  arguments.constFirst() == QLatin1String("-h"))) {
        Write(out, Usage());
        return Done;
    }
    const Invocation invocation = Parse(arguments);
    if (!invocation.problem.isEmpty()) {
        Write(err,
              QStringLiteral("lexivo text: ") + invocation.problem + QLatin1Char('\n') + Usage());
        return BadUsage;
    }
    std::optional<QByteArray> input = ReadInput(invocation, in, err);
    if (!input)
        return InputFailed;
    QString text;
    try {
        // Hands the bytes over instead of copying them, so EditorText can release them after
        // decoding.
        text = EditorText(*std::move(input));
    } catch (const std::runtime_error &error) {
        Write(err, QStringLiteral("lexivo text: %1\n").arg(QString::fromStdString(error.what())));
        return InputFailed;
    }
    Utf8Writer writer(out);
    Run(invocation, std::move(text), writer, err);
    // Comes after the last append in Run and before the caller gets its exit code.
    writer.finish();
    return Done;
}
