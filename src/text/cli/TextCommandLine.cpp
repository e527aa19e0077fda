/*
 * Runs one text command from argument words to exit status. Parse turns the words into an
 * Invocation, whose help flag and problem are settled before any input is opened. ReadInput then
 * fills an InputBytes by mapping or reading, and commands other than replace are first tried on
 * those UTF-8 bytes directly. If that returns false, or for replace, the bytes are decoded, given
 * CR LF breaks and handed to Run with a Utf8Writer over the output. Messages and the replace count
 * go to the error device, apart from the result.
 */
#include "TextCommandLine.h"

#include "FindReplace.h"
#include "LineBreaks.h"
#include "OptionParser.h"
#include "TextCommand.h"
#include "TextEncoding.h"
#include "Utf8TextCommand.h"
#include "Utf8Writer.h"

#include <QFile>

#include <optional>
#include <utility>

namespace lexivo
{

namespace
{

const int Done = 0;
// Covers input that was read but could not be decoded, too.
const int InputFailed = 1;
const int BadUsage = 2;

struct ReplaceRequest {
    // Unset means the option was not given; an empty replacement is a proper value and deletes the
    // matches.
    std::optional<QString> find;
    std::optional<QString> replacement;
    SearchOptions options;
};

struct Invocation {
    QString command;
    ReplaceRequest replace;
    std::optional<QString> file;
    QString problem; // empty when the arguments make sense
    bool help = false;
};

// "replace" is added by hand because Parse handles it apart from the commands that
// TextCommandNamed looks up.
QString Usage()
{
    return QStringLiteral(
               "Использование:\n"
               "  lexivo text КОМАНДА [ФАЙЛ]\n"
               "  lexivo text replace --find ТЕКСТ --with ТЕКСТ [--match-case] "
               "[--whole-word] [ФАЙЛ]\n"
               "Параметры:\n"
               "  --find ТЕКСТ                     что заменить (replace)\n"
               "  --with ТЕКСТ                     чем заменить (replace)\n"
               "  --match-case                     с учётом регистра (replace)\n"
               "  --whole-word                     только слово целиком (replace)\n"
               "  -h, --help                       эта справка\n"
               "Читает ФАЙЛ или стандартный ввод в UTF-8 и пишет результат в стандартный "
               "вывод.\n"
               "Команды: ") +
           TextCommandNames().join(QStringLiteral(", ")) + QStringLiteral(", replace\n");
}

void Write(QIODevice &device, const QString &text)
{
    device.write(text.toUtf8());
}

void CheckReplaceRequest(Invocation &invocation)
{
    // Runs only while no problem is set, so a parser error is not overwritten. An empty find text
    // is refused here, as ReplaceMatches would just hand the text back unchanged.
    const ReplaceRequest &replace = invocation.replace;
    if (!replace.find || !replace.replacement)
        invocation.problem = QStringLiteral("для replace нужны --find и --with");
    else if (replace.find->isEmpty())
        invocation.problem = QStringLiteral("текст для поиска не может быть пустым");
}

Invocation Parse(const QStringList &arguments)
{
    Invocation invocation;
    // The first word alone is tried for the help flag before it can be taken for a command name;
    // only the flag is used from this parse.
    invocation.help = OptionParser({}).parse(arguments.mid(0, 1)).help;
    if (invocation.help)
        return invocation;
    if (arguments.isEmpty()) {
        invocation.problem = QStringLiteral("не указана команда");
        return invocation;
    }
    invocation.command = arguments.constFirst();
    const bool isReplace = invocation.command == QLatin1String("replace");
    if (!isReplace && !TextCommandNamed(invocation.command)) {
        invocation.problem = QStringLiteral("неизвестная команда ") + invocation.command;
        return invocation;
    }
    const OptionParser parser =
        isReplace ? OptionParser({QStringLiteral("find"), QStringLiteral("with")},
                                 {QStringLiteral("match-case"), QStringLiteral("whole-word")})
                  : OptionParser({});
    const OptionParser::Parsed parsed = parser.parse(arguments.mid(1));
    // The first problem wins: later checks set theirs only while this is empty. Help found here
    // still beats a problem, as the caller tests it first.
    invocation.problem = parsed.error;
    invocation.help = parsed.help;
    if (parsed.arguments.size() > 1 && invocation.problem.isEmpty())
        invocation.problem = QStringLiteral("больше одного входного файла");
    if (!parsed.arguments.isEmpty())
        invocation.file = parsed.arguments.constFirst();
    if (parsed.has(QStringLiteral("find")))
        invocation.replace.find = parsed.value(QStringLiteral("find"));
    if (parsed.has(QStringLiteral("with")))
        invocation.replace.replacement = parsed.value(QStringLiteral("with"));
    invocation.replace.options.matchCase = parsed.has(QStringLiteral("match-case"));
    invocation.replace.options.wholeWord = parsed.has(QStringLiteral("whole-word"));
    if (isReplace && invocation.problem.isEmpty())
        CheckReplaceRequest(invocation);
    return invocation;
}

// The input with every line break (CR LF, LF or CR) made CR LF, as the editor holds
// it. Bytes that were read go as soon as they are decoded.
std::optional<QString> EditorText(QByteArray bytes, QString *error)
{
    const std::optional<QString> decoded = TextEncodings::Decode(bytes, TextEncoding::Utf8, error);
    bytes.clear();
    if (!decoded)
        return std::nullopt;
    return WithCrLfBreaks(*decoded);
}

// The input's bytes. A regular file is mapped rather than read: the pages come
// from the page cache without a copy and without faulting in fresh memory one
// page at a time, which costs more than the commands' own work.
class InputBytes
{
public:
    InputBytes() = default;
    InputBytes(const InputBytes &) = delete;
    InputBytes &operator=(const InputBytes &) = delete;

    // Maps what is left of `file`, or reads it when it cannot be mapped (a pipe,
    // a terminal, an empty file).
    void take(QFile &file)
    {
        // A file that was partly read goes on from its position: at 40 in a file of 100 bytes, 60
        // bytes are mapped from 40. A sequential device gets size 0, which sends it to readAll.
        const qint64 start = file.pos();
        const qint64 size = file.isSequential() ? 0 : file.size() - start;
        if (size > 0)
            mapped_ = file.map(start, size);
        if (mapped_) {
            // No copy is made: the array points into the mapping, which QFile drops when it is
            // destroyed. The file must outlive this array, also once it is released.
            bytes_ = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped_), size);
            return;
        }
        bytes_ = file.readAll();
    }
    void read(QIODevice &device) { bytes_ = device.readAll(); }
    // Valid while this object and the file it took live.
    const QByteArray &bytes() const { return bytes_; }
    // Leaves this object empty, so that bytes which were read are not kept alive from here while
    // the receiver wants to free them.
    QByteArray release() { return std::exchange(bytes_, QByteArray()); }

private:
    uchar *mapped_ = nullptr;
    QByteArray bytes_;
};

bool ReadInput(const Invocation &invocation, QIODevice &in, QFile &named, InputBytes &input,
               QIODevice &err)
{
    // Without a file name, or with "-", the input device is used; when that is a QFile, it can be
    // mapped as well.
    if (!invocation.file || *invocation.file == QLatin1String("-")) {
        if (auto *file = qobject_cast<QFile *>(&in))
            input.take(*file);
        else
            input.read(in);
        return true;
    }
    // Opened in the caller's QFile, since a local one would take the mapping with it on return.
    named.setFileName(*invocation.file);
    if (!named.open(QIODevice::ReadOnly)) {
        Write(err, QStringLiteral("lexivo text: не удалось прочитать %1: %2\n")
                       .arg(*invocation.file, named.errorString()));
        return false;
    }
    input.take(named);
    return true;
}

void Run(const Invocation &invocation, QString text, TextSink &sink, QIODevice &err)
{
    // Parse has refused unknown names, so the lookup may be dereferenced; the two optionals of
    // replace are set for the same reason.
    if (invocation.command != QLatin1String("replace"))
        return WriteTextCommand(*TextCommandNamed(invocation.command), std::move(text), sink);
    const ReplaceRequest &replace = invocation.replace;
    const Replacement done =
        ReplaceMatches(text, *replace.find, *replace.replacement, replace.options);
    Write(err, QStringLiteral("замен: %1\n").arg(done.count));
    sink.append(done.text);
}

} // namespace

int RunTextCommandLine(const QStringList &arguments, QIODevice &in, QIODevice &out, QIODevice &err)
{
    const Invocation invocation = Parse(arguments);
    if (invocation.help) {
        Write(out, Usage());
        return Done;
    }
    if (!invocation.problem.isEmpty()) {
        Write(err,
              QStringLiteral("lexivo text: ") + invocation.problem + QLatin1Char('\n') + Usage());
        return BadUsage;
    }
    // The named file outlives the input, which may be mapped from it.
    QFile named;
    InputBytes input;
    if (!ReadInput(invocation, in, named, input, err))
        return InputFailed;
    // Most commands give the same bytes without a trip through UTF-16.
    if (invocation.command != QLatin1String("replace") &&
        WriteTextCommandOnUtf8(*TextCommandNamed(invocation.command), input.bytes(), out))
        return Done;
    // Reached by replace and by commands for which the UTF-8 attempt returned false. The bytes are
    // released only now because that attempt still needed them.
    QString problem;
    std::optional<QString> text = EditorText(input.release(), &problem);
    if (!text) {
        Write(err, QStringLiteral("lexivo text: %1\n").arg(problem));
        return InputFailed;
    }
    Utf8Writer writer(out);
    Run(invocation, *std::move(text), writer, err);
    writer.finish();
    return Done;
}

} // namespace lexivo
