/*
 * Runs a SoX command line inside this process through libsox. Start initialises the library and
 * saves the settings that Run restores before each command. Run makes a Runner, which parses the
 * arguments, opens the inputs, settles the signals, opens the output, builds the effects chain and
 * lets samples flow through it; its destructor closes what is left. With --join, inputs of
 * different layouts are read one after another as a single stream. The message target and the
 * libsox globals are shared by the whole process, so Start must come first and Run calls must not
 * overlap.
 */
#include "SoxCommand.h"

#include <sox.h>

#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace lexivo
{

namespace SoxCommand
{

namespace
{

// The string that the running command's messages are added to. It belongs to Run's caller and is
// null between commands, when Append drops what it gets.
std::string *RunningMessages = nullptr;
// Read by Start right after sox_init. Run puts both values back, because a command uses up the
// seed and --buffer changes the block size.
sox_int32_t InitialSeed = 0;
size_t InitialBlockBytes = 0;

// Levels count from 1 (FAIL) to 4 (DBUG), and higher ones are shown as DBUG. At the verbosity of 2
// that Run sets, FAIL and WARN get through while INFO and DBUG do not.
void Append(unsigned level, const char *subsystem, const char *text)
{
    static const char *const Levels[] = {"FAIL", "WARN", "INFO", "DBUG"};
    if (!RunningMessages || sox_get_globals()->verbosity < level)
        return;
    *RunningMessages += std::string("sox ") + Levels[std::min(level, 4u) - 1] + ' ' + subsystem +
                        ": " + text + '\n';
}

// libsox calls this for its own messages. The source file's base name becomes the subsystem, and
// text beyond 4095 characters is cut.
void CollectMessage(unsigned level, const char *filename, const char *format, va_list arguments)
{
    char base[128] = "";
    sox_basename(base, sizeof base, filename);
    char text[4096];
    vsnprintf(text, sizeof text, format, arguments);
    Append(level, base, text);
}

// A message of the program itself, as `sox` words it.
void Say(unsigned level, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Say(1, "missing filename") adds the line "sox FAIL sox: missing filename".
void Say(unsigned level, const char *format, ...)
{
    char text[4096];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    Append(level, "sox", text);
}

// libsox asks this before it replaces an existing file; the answer lets the output overwrite one.
sox_bool OverwritePermitted(const char *)
{
    return sox_true;
}

// One file of the command with the options given before its name. For an input, signal and
// encoding hold what the command asked for, while opened and openedEncoding hold what libsox
// found; later steps rely on the second pair, since ft is null while a joined input waits.
struct File {
    std::string name;
    std::string type; // empty: from the name
    sox_signalinfo_t signal{};
    sox_encodinginfo_t encoding{};
    // Freed by ~Runner once the File is in m_files.
    sox_comments_t comments = nullptr;
    bool noGlob = false;
    bool hasOptions = false;
    sox_format_t *ft = nullptr;
    // As opened: a joined input is closed until its turn, and after it.
    sox_signalinfo_t opened{};
    sox_encodinginfo_t openedEncoding{};
    uint64_t clips = 0;
    // A joined input of another layout, converted whole, and how far it is read.
    bool ready = false; // opened (and converted) for its turn
    // Interleaved samples at the join's channel count. convertedRead counts samples, while frames
    // below counts whole frames.
    std::vector<sox_sample_t> converted;
    size_t convertedRead = 0;
    uint64_t frames = 0; // frames it gave the chain

    // Sets the marks for options not given, such as the HUGE_VAL compression that run tests for.
    File() { sox_init_encodinginfo(&encoding); }
    const char *typeOrNull() const { return type.empty() ? nullptr : type.c_str(); }
};

// A join: the inputs, opened one at a time, at this layout; one of another is
// converted in the pass as `sox -R input --channels C --rate R temp.wav` would.
struct JoinLayout {
    // Zero means no join; parseOptions refuses a --join whose rate is not above zero.
    double rate = 0;
    unsigned channels = 0;
    bool active() const { return rate > 0; }
};

struct Effect {
    std::string name;
    std::vector<std::string> arguments;
};

// The state of one command, from its arguments to its closed files.
class Runner
{
public:
    // Keeps a reference, so the argument vector must outlive the Runner.
    explicit Runner(const std::vector<std::string> &arguments) : m_arguments(arguments) {}
    ~Runner();
    Runner(const Runner &) = delete;
    Runner &operator=(const Runner &) = delete;

    int run();
    // A join's frames per input, one line each.
    std::string joinedFrames() const;

private:
    // A step returns 0 to go on; any other value becomes the status of the whole command.
    enum { Usage = 1, OpenFailed = 2 };
    int parseFiles(size_t &index);
    int parseOptions(File &file, size_t &index, bool &isNull);
    int addFile(File file, const std::string &name);
    void parseEffects(size_t index);
    int openInputs();
    int createEffects();
    int combine();
    void setEncodings();
    void setOutputSignal();
    int openOutput();
    int addEffects();
    int autoEffects(sox_effects_chain_t *chain, sox_signalinfo_t &signal,
                    const sox_signalinfo_t &out, bool dither);
    int autoEffect(sox_effects_chain_t *chain, const char *name, sox_signalinfo_t &signal,
                   const sox_signalinfo_t &out);
    void warnOfClips();
    bool isConverted(const File &file) const;
    uint64_t expectedFrames(const File &file) const;
    bool openJoined(File &file);
    bool convert(File &file);
    size_t readJoined(sox_sample_t *into, size_t frames);
    size_t readJoinedInput(sox_sample_t *into, size_t frames);

    static int InputStart(sox_effect_t *effp);
    static int InputDrain(sox_effect_t *effp, sox_sample_t *obuf, size_t *osamp);
    static int OutputStart(sox_effect_t *effp);
    static int OutputFlow(sox_effect_t *effp, const sox_sample_t *ibuf, sox_sample_t *obuf,
                          size_t *isamp, size_t *osamp);
    static int TakeDrain(sox_effect_t *effp, sox_sample_t *obuf, size_t *osamp);
    static int CollectFlow(sox_effect_t *effp, const sox_sample_t *ibuf, sox_sample_t *obuf,
                           size_t *isamp, size_t *osamp);
    sox_effect_t *ownEffect(const sox_effect_handler_t &handler);

    const std::vector<std::string> &m_arguments;
    std::vector<File> m_files; // the inputs, then the output
    std::vector<Effect> m_effectArguments;
    // Made by createEffects. An entry becomes null once the chain has taken the effect over, so
    // the destructor frees just the ones left.
    std::vector<sox_effect_t *> m_effects;
    sox_effects_chain_t *m_chain = nullptr;
    // The signal that all inputs together present to the chain. Its length counts samples over all
    // channels, not frames.
    sox_signalinfo_t m_combiner{};
    sox_encodinginfo_t m_combinerEncoding{};
    sox_signalinfo_t m_outputOptions{};
    sox_encodinginfo_t m_outputEncodingOptions{};
    bool m_noDither = false;
    bool m_success = false;
    // Set when a joined input cannot be opened or converted. This happens inside a callback of the
    // flow, so run looks here after the flow has ended.
    int m_inputFailed = 0;
    // The input being read, shared by the callbacks of the main chain and of a conversion.
    size_t m_current = 0;
    JoinLayout m_join;

    size_t inputCount() const { return m_files.size() - 1; }
    File &output() { return m_files.back(); }
};

Runner::~Runner()
{
    // The chain goes first, while the files that its effects refer to are still open.
    if (m_chain)
        sox_delete_effects_chain(m_chain);
    for (sox_effect_t *effect : m_effects)
        free(effect);
    // Written as i + 1 because m_files is empty after an error in the very first options, and an
    // unsigned size minus one would wrap.
    for (size_t i = 0; i + 1 < m_files.size(); ++i)
        if (m_files[i].ft)
            sox_close(m_files[i].ft);
    if (!m_files.empty() && output().ft) {
        // A failed run leaves no output behind, as the program's clean-up does.
        struct stat status {
        };
        // Only a regular file is removed, so a device or pipe named as the output stays. The name
        // belongs to ft, so this must come before sox_close.
        if (!m_success && output().ft->io_type == lsx_io_file &&
            stat(output().ft->filename, &status) == 0 && S_ISREG(status.st_mode))
            unlink(output().ft->filename);
        sox_close(output().ft);
    }
    for (File &file : m_files)
        sox_delete_comments(&file.comments);
}

// The order of the steps matters. Effects are created before combine and setOutputSignal because
// both look at the channels or rates that effects state, and the output's signal and encoding must
// be settled before it is opened. The chain comes last, as it needs the signal of the opened
// output.
int Runner::run()
{
    size_t index = 0;
    if (const int status = parseFiles(index))
        return status;
    if (m_files.size() < 2) {
        Say(1, "No input filenames specified");
        return Usage;
    }
    // HUGE_VAL is libsox's mark for a compression that was not given.
    for (size_t i = 0; i < inputCount(); ++i)
        if (m_files[i].encoding.compression != HUGE_VAL || m_files[i].comments) {
            Say(1, "Compression and comments can be given only for an output file");
            return Usage;
        }
    if (const int status = openInputs())
        return status;
    parseEffects(index);
    if (const int status = createEffects())
        return status;
    if (const int status = combine())
        return status;
    setEncodings();
    setOutputSignal();
    if (const int status = openOutput())
        return status;
    if (const int status = addEffects())
        return status;
    sox_flow_effects(m_chain, nullptr, nullptr);
    // Returning here leaves m_success false, so the destructor also removes the partly written
    // output.
    if (m_inputFailed)
        return m_inputFailed;
    // As the program: a run that flowed to its end ends with status 0, even
    // after a failed write (a full disk), which only its FAIL line tells.
    sox_delete_effects_chain(m_chain);
    // Null, so that the destructor does not delete the chain a second time.
    m_chain = nullptr;
    warnOfClips();
    m_success = true;
    return 0;
}

// Reads files up to the first argument that names an effect and leaves index there for
// parseEffects. Each file is its options followed by its name: `-r 8000 a.wav b.wav trim 0 1`
// gives two files, the rate belonging to the first, and stops at trim.
int Runner::parseFiles(size_t &index)
{
    while (index < m_arguments.size() && !sox_find_effect(m_arguments[index].c_str())) {
        File file;
        bool isNull = false;
        if (const int status = parseOptions(file, index, isNull))
            return status;
        // A null file has no name, so the next argument is left for the file after it.
        if (isNull) {
            file.type = "null";
            m_files.push_back(std::move(file));
            continue;
        }
        if (index >= m_arguments.size() || sox_find_effect(m_arguments[index].c_str())) {
            // Options that belong to a file need a name after them. Those for the whole command,
            // such as -q, --join or --buffer, do not set hasOptions and may stand last.
            if (file.hasOptions) {
                Say(1, "missing filename");
                return Usage;
            }
            break;
        }
        if (const int status = addFile(std::move(file), m_arguments[index++]))
            return status;
    }
    return 0;
}

// Adds one entry for each path that the name expands to, all with the same options; with --no-glob
// the name is taken literally.
int Runner::addFile(File file, const std::string &name)
{
    if (file.noGlob) {
        file.name = name;
        m_files.push_back(std::move(file));
        return 0;
    }
    glob_t found{};
    // GLOB_NOCHECK returns the pattern itself when nothing matches. An output that does not exist
    // yet keeps its name that way, and a missing input is reported when it is opened.
    if (glob(name.c_str(), GLOB_BRACE | GLOB_TILDE | GLOB_NOCHECK, nullptr, &found) != 0) {
        Say(1, "glob: %s", strerror(errno));
        return Usage;
    }
    for (size_t i = 0; i < found.gl_pathc; ++i) {
        File copy = file;
        // Copying a File copies just the pointer to its comments. Each entry needs a list of its
        // own because the destructor frees one per entry.
        copy.comments = sox_copy_comments(file.comments);
        copy.name = found.gl_pathv[i];
        m_files.push_back(std::move(copy));
    }
    globfree(&found);
    sox_delete_comments(&file.comments);
    return 0;
}

// Takes options until an argument is shorter than two characters or has no leading dash, so a lone
// `-` counts as a name. On success index points at the first argument not used. Settings for the
// whole command go to the Runner or the libsox globals, the rest into file.
int Runner::parseOptions(File &file, size_t &index, bool &isNull)
{
    // Takes the next argument as the value whatever it looks like, even one that starts with a
    // dash.
    auto value = [&](const std::string &option, std::string &text) {
        if (index >= m_arguments.size()) {
            Say(1, "option `%s' requires an argument", option.c_str());
            return false;
        }
        text = m_arguments[index++];
        return true;
    };
    auto positiveValue = [&](const std::string &option, const char *name, unsigned &to) {
        std::string text;
        int number = 0;
        char extra = 0;
        if (!value(option, text))
            return false;
        // The trailing %c detects leftovers: "16" converts one item and passes, "16k" converts two
        // and is refused.
        if (sscanf(text.c_str(), "%d %c", &number, &extra) != 1 || number <= 0) {
            Say(1, "%s value `%s' is not a positive integer", name, text.c_str());
            return false;
        }
        to = unsigned(number);
        return true;
    };
    while (index < m_arguments.size()) {
        const std::string &option = m_arguments[index];
        if (option.size() < 2 || option[0] != '-')
            return 0;
        ++index;
        std::string text;
        char extra = 0;
        int number = 0;
        // Accepted without doing anything: Run makes every command repeatable, and the flow is
        // given no progress callback.
        if (option == "-R" || option == "-q" || option == "--no-show-progress")
            continue;
        if (option == "--join") {
            // Lexivo's own: a join at this rate and channel count (see JoinLayout).
            std::string channels;
            if (!value(option, text) || !value(option, channels))
                return Usage;
            m_join.rate = atof(text.c_str());
            m_join.channels = unsigned(atoi(channels.c_str()));
            if (m_join.rate <= 0 || m_join.channels == 0) {
                Say(1, "join layout `%s %s' is not a rate and a channel count", text.c_str(),
                    channels.c_str());
                return Usage;
            }
            continue;
        }
        if (option == "--buffer") {
            // Block sizes change how an OGG file is paged, so they are the caller's.
            if (!value(option, text))
                return Usage;
            // %i also reads hexadecimal, so 0x2000 means 8192. The smallest size accepted is 17.
            if (sscanf(text.c_str(), "%i %c", &number, &extra) != 1 || number <= 16) {
                Say(1, "Buffer size `%s' must be > 16", text.c_str());
                return Usage;
            }
            // A libsox global, which holds for this command until the next Run resets it.
            sox_get_globals()->bufsiz = size_t(number);
            continue;
        }
        file.hasOptions = true;
        if (option == "--no-glob") {
            file.noGlob = true;
        } else if (option == "-n" || option == "--null") {
            // Ends the options of this file at once; options after -n belong to the next file.
            isNull = true;
            return 0;
        } else if (option == "-D" || option == "--no-dither") {
            m_noDither = true;
        } else if (option == "-t" || option == "--type") {
            if (!value(option, text))
                return Usage;
            // ".wav" and "wav" name the same type.
            file.type = text[0] == '.' ? text.substr(1) : text;
        } else if (option == "-b" || option == "--bits") {
            if (!positiveValue(option, "Bits", file.encoding.bits_per_sample))
                return Usage;
        } else if (option == "-c" || option == "--channels") {
            if (!positiveValue(option, "Channels", file.signal.channels))
                return Usage;
        } else if (option == "-r" || option == "--rate") {
            if (!value(option, text))
                return Usage;
            char k = 0;
            // "8000" converts one item and is taken as it stands; "8k" converts two and becomes 8
            // * 1000 = 8000. "8x" fails on the letter and "8kk" on its third item.
            const int n = sscanf(text.c_str(), "%lf %c %c", &file.signal.rate, &k, &extra);
            if (n < 1 || file.signal.rate <= 0 || (n > 1 && k != 'k') || n > 2) {
                Say(1, "Rate value `%s' is not a positive number", text.c_str());
                return Usage;
            }
            file.signal.rate *= k == 'k' ? 1000. : 1.;
        } else if (option == "-C" || option == "--compression") {
            if (!value(option, text))
                return Usage;
            if (sscanf(text.c_str(), "%lf %c", &file.encoding.compression, &extra) != 1) {
                Say(1, "Compression value `%s' is not a number", text.c_str());
                return Usage;
            }
        } else if (option == "--comment") {
            if (!value(option, text))
                return Usage;
            // An empty first comment tells the output to drop the input's comments.
            sox_append_comment(&file.comments, "");
            if (!text.empty())
                sox_append_comment(&file.comments, text.c_str());
        } else if (option == "--add-comment") {
            if (!value(option, text))
                return Usage;
            sox_append_comment(&file.comments, text.c_str());
        } else {
            Say(1, "option `%s' is not one that Lexivo runs in its own process", option.c_str());
            return Usage;
        }
    }
    return 0;
}

// An effect's arguments run up to the next argument that is itself an effect name: `trim 0 5 rate
// 8000` gives trim with 0 and 5, then rate with 8000. parseFiles has left index at an effect name
// or at the end.
void Runner::parseEffects(size_t index)
{
    while (index < m_arguments.size()) {
        Effect effect{m_arguments[index++], {}};
        while (index < m_arguments.size() && !sox_find_effect(m_arguments[index].c_str()))
            effect.arguments.push_back(m_arguments[index++]);
        m_effectArguments.push_back(std::move(effect));
    }
}

int Runner::openInputs()
{
    // In reverse order, as the program opens them.
    for (size_t i = inputCount(); i-- > 0;) {
        File &file = m_files[i];
        file.ft = sox_open_read(file.name.c_str(), &file.signal, &file.encoding, file.typeOrNull());
        if (!file.ft)
            return OpenFailed;
        file.opened = file.ft->signal;
        file.openedEncoding = file.ft->encoding;
        // A join holds one input open at a time: the first, until its turn is over.
        if (m_join.active() && i > 0) {
            // openJoined opens it again with the same options when its turn comes. The first input
            // stays open because openOutput takes comments and loops from it.
            sox_close(file.ft);
            file.ft = nullptr;
        }
    }
    return 0;
}

int Runner::createEffects()
{
    for (const Effect &arguments : m_effectArguments) {
        // The lookup succeeds because parseEffects starts an entry only at a name that
        // sox_find_effect knows.
        sox_effect_t *effect = sox_create_effect(sox_find_effect(arguments.name.c_str()));
        m_effects.push_back(effect);
        if (effect->handler.flags & SOX_EFF_DEPRECATED)
            Say(2, "effect `%s' is deprecated; see sox(1) for an alternative",
                effect->handler.name);
        else if (effect->handler.flags & SOX_EFF_ALPHA)
            Say(2, "effect `%s' is experimental/incomplete", effect->handler.name);
        else if (effect->handler.flags & SOX_EFF_INTERNAL) {
            Say(1, "`%s' is a libSoX-only effect", effect->handler.name);
            return Usage;
        }
        // The pointers lead into m_effectArguments, which no longer changes after parseEffects, so
        // they stay valid as long as the Runner. The effect's own name is not among them.
        std::vector<char *> argv;
        for (const std::string &argument : arguments.arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        if (sox_effect_options(effect, int(argv.size()), argv.data()) == SOX_EOF)
            return Usage;
    }
    return 0;
}

// Settles m_combiner, the single signal that the chain sees. A plain run puts the inputs end to
// end and needs equal rates and channel counts; a join takes both from --join and lets the inputs
// differ.
int Runner::combine()
{
    // An input that does not say its channels (-n) takes the first effect's, or one.
    for (size_t i = 0; i < inputCount(); ++i) {
        unsigned &channels = m_files[i].opened.channels;
        for (size_t j = 0; j < m_effects.size() && !channels; ++j)
            channels = m_effects[j]->in_signal.channels;
        if (!channels)
            channels = 1;
        // The open handle needs the count too, since InputDrain divides by it.
        if (m_files[i].ft)
            m_files[i].ft->signal.channels = channels;
    }
    if (m_join.active()) {
        uint64_t frames = 0;
        for (size_t i = 0; i < inputCount(); ++i)
            frames += expectedFrames(m_files[i]);
        // Precision stays that of the first input; just the rate, channels and length are
        // replaced. Inputs expected to give 1000 and 500 frames to a stereo join make a length of
        // 1500 * 2 = 3000 samples.
        m_combiner = m_files[0].opened;
        m_combiner.rate = m_join.rate;
        m_combiner.channels = m_join.channels;
        m_combiner.length = frames * m_join.channels;
        return 0;
    }
    unsigned minChannels = UINT_MAX, maxChannels = 0;
    double minRate = HUGE_VAL, maxRate = 0;
    uint64_t total = 0;
    for (size_t i = 0; i < inputCount(); ++i) {
        const sox_signalinfo_t &signal = m_files[i].opened;
        minChannels = std::min(minChannels, signal.channels);
        maxChannels = std::max(maxChannels, signal.channels);
        minRate = std::min(minRate, signal.rate);
        maxRate = std::max(maxRate, signal.rate);
        // One input without a length makes the total unknown for good, because the first test then
        // fails for all later inputs.
        if (total != SOX_UNKNOWN_LEN && signal.length)
            total += signal.length;
        else
            total = SOX_UNKNOWN_LEN;
    }
    // The return for differing rates waits until the channels are checked, so a command with both
    // mismatches gets both messages.
    if (minRate != maxRate)
        Say(1, "Input files must have the same sample-rate");
    if (minChannels != maxChannels) {
        Say(1, "Input files must have the same # channels");
        return Usage;
    }
    if (minRate != maxRate)
        return Usage;
    m_combiner = m_files[0].opened;
    m_combiner.channels = maxChannels;
    m_combiner.length = total;
    return 0;
}

// What the output options leave open is taken from the first input, but only when the output
// format can store the result. Otherwise the options stay as given and libsox settles the encoding
// on opening.
void Runner::setEncodings()
{
    m_combinerEncoding = m_files[0].openedEncoding;
    m_outputEncodingOptions = output().encoding;
    sox_encodinginfo_t wanted = output().encoding;
    if (!wanted.encoding)
        wanted.encoding = m_combinerEncoding.encoding;
    if (!wanted.bits_per_sample)
        wanted.bits_per_sample = m_combinerEncoding.bits_per_sample;
    if (sox_format_supports_encoding(output().name.c_str(), output().typeOrNull(), &wanted))
        output().encoding = wanted;
}

// Rate and channels each come from the first source that states them: the output's options, then
// the effects, then the combined inputs.
void Runner::setOutputSignal()
{
    bool knownLength = true;
    uint64_t frames = 0;
    for (size_t i = 0; i < inputCount(); ++i) {
        knownLength = knownLength && m_files[i].opened.length != SOX_UNSPEC;
        frames += expectedFrames(m_files[i]);
    }
    m_outputOptions = output().signal;
    sox_signalinfo_t &signal = output().signal;
    // Searched from the back, so the last effect that states a rate decides; the channels below
    // work the same way.
    for (size_t i = 0; i < m_effects.size() && !signal.rate; ++i)
        signal.rate = m_effects[m_effects.size() - 1 - i]->out_signal.rate;
    for (size_t i = 0; i < m_effects.size() && !signal.channels; ++i)
        signal.channels = m_effects[m_effects.size() - 1 - i]->out_signal.channels;
    if (!signal.rate)
        signal.rate = m_combiner.rate;
    if (!signal.channels)
        signal.channels = m_combiner.channels;
    signal.precision = m_combiner.precision;
    // An effect with SOX_EFF_LENGTH may change how long the sound is, so the length is then left
    // at 0, which means unspecified.
    for (const sox_effect_t *effect : m_effects)
        knownLength = knownLength && !(effect->handler.flags & SOX_EFF_LENGTH);
    if (!knownLength)
        frames = 0;
    // 44100 mono frames at 44100 Hz going to 8000 Hz give 44100 * 8000 / 44100 = 8000 samples; the
    // .5 rounds to the nearest.
    signal.length = uint64_t(double(frames * signal.channels) * signal.rate / m_combiner.rate + .5);
}

int Runner::openOutput()
{
    File &out = output();
    // This copies the struct with its pointers, so the comments are then replaced by a copy that
    // can be changed and deleted without touching the input's.
    sox_oob_t oob = m_files[0].ft->oob;
    oob.comments = sox_copy_comments(m_files[0].ft->oob.comments);
    sox_comments_t given = out.comments;
    if (!oob.comments && !given) {
        sox_append_comment(&oob.comments, "Processed by SoX");
    } else if (given) {
        // `--comment A` stores an empty entry and then A: the empty one clears the input's
        // comments and is skipped, so only A is written. `--add-comment A` stores just A, which
        // joins the input's.
        if (!(*given)[0]) {
            sox_delete_comments(&oob.comments);
            ++given;
        }
        while (*given)
            sox_append_comment(&oob.comments, *given++);
    }
    // Loop points count samples at the input's rate. When the output has half that rate, a start
    // of 44100 becomes 22050.
    const double factor = out.signal.rate / m_combiner.rate;
    for (sox_loopinfo_t &loop : oob.loops) {
        loop.start = uint64_t(double(loop.start) * factor);
        loop.length = uint64_t(double(loop.length) * factor);
    }
    out.ft = sox_open_write(out.name.c_str(), &out.signal, &out.encoding, out.typeOrNull(), &oob,
                            OverwritePermitted);
    sox_delete_comments(&oob.comments);
    return out.ft ? 0 : OpenFailed;
}

// Makes an effect from one of the handlers here and puts this into its private data, whose size of
// one pointer the handlers declare; the static callbacks read it back from there. The chain copies
// the effect when it is added and takes over the private data, so callers release the struct alone
// with free.
sox_effect_t *Runner::ownEffect(const sox_effect_handler_t &handler)
{
    sox_effect_t *effect = sox_create_effect(&handler);
    *static_cast<Runner **>(effect->priv) = this;
    return effect;
}

// Builds the chain in order: input end, the user's effects up to a dither, the automatic
// conversions, the dither with whatever follows it, output end. Each sox_add_effect updates signal
// to what leaves that effect, so the next one is set up for what it will receive.
int Runner::addEffects()
{
    // The input end keeps the precision of the inputs (it modifies nothing).
    static const sox_effect_handler_t Input = {
        "input",         nullptr,    SOX_EFF_MCHAN | SOX_EFF_MODIFY,
        nullptr,         InputStart, nullptr,
        InputDrain,      nullptr,    nullptr,
        sizeof(Runner *)};
    // SOX_EFF_MCHAN gives one instance all channels interleaved, so OutputFlow can pass its blocks
    // straight to sox_write. SOX_EFF_PREC keeps the file's precision as the effect's output
    // precision, which OutputStart compares with the chain's.
    static const sox_effect_handler_t Output = {
        "output",        nullptr,     SOX_EFF_MCHAN | SOX_EFF_MODIFY | SOX_EFF_PREC,
        nullptr,         OutputStart, OutputFlow,
        nullptr,         nullptr,     nullptr,
        sizeof(Runner *)};
    m_chain = sox_create_effects_chain(&m_combinerEncoding, &output().ft->encoding);
    sox_signalinfo_t signal = m_combiner;
    const sox_signalinfo_t &outputSignal = output().ft->signal;
    sox_effect_t *input = ownEffect(Input);
    sox_add_effect(m_chain, input, &signal, &outputSignal);
    free(input);
    size_t i = 0;
    // Stops at a dither the user gave: it has to act on samples that already have the final rate
    // and channels, so the conversions go in before it.
    for (; i < m_effects.size() && strcmp(m_effects[i]->handler.name, "dither") != 0; ++i) {
        if (sox_add_effect(m_chain, m_effects[i], &signal, &outputSignal) != SOX_SUCCESS)
            return OpenFailed;
        free(m_effects[i]);
        m_effects[i] = nullptr;
    }
    // i reaches the end only if the user gave no dither; then, unless -D was given, one may be
    // added automatically.
    if (const int status =
            autoEffects(m_chain, signal, outputSignal, i == m_effects.size() && !m_noDither))
        return status;
    for (; i < m_effects.size(); ++i) {
        if (sox_add_effect(m_chain, m_effects[i], &signal, &outputSignal) != SOX_SUCCESS)
            return OpenFailed;
        free(m_effects[i]);
        m_effects[i] = nullptr;
    }
    sox_effect_t *out = ownEffect(Output);
    const int added = sox_add_effect(m_chain, out, &signal, &outputSignal);
    free(out);
    return added == SOX_SUCCESS ? 0 : OpenFailed;
}

// What the program adds between the user's effects and the output.
int Runner::autoEffects(sox_effects_chain_t *chain, sox_signalinfo_t &signal,
                        const sox_signalinfo_t &out, bool dither)
{
    // Rate first when the channels grow, so that it works on fewer of them.
    if (signal.channels < out.channels && signal.rate != out.rate)
        if (const int status = autoEffect(chain, "rate", signal, out))
            return status;
    // From stereo at 44100 to mono at 8000 the channels are mixed first and rate then works on
    // one. From mono to stereo, rate was added above and signal.rate already equals out.rate, so
    // the test below adds no second one.
    if (signal.channels != out.channels)
        if (const int status = autoEffect(chain, "channels", signal, out))
            return status;
    if (signal.rate != out.rate)
        if (const int status = autoEffect(chain, "rate", signal, out))
            return status;
    // Dither is added when bits are lost and fewer than 24 remain: 32 to 16 gets it, 16 to 16 and
    // 32 to 24 do not.
    if (dither && signal.precision > out.precision && out.precision < 24)
        return autoEffect(chain, "dither", signal, out);
    return 0;
}

// Adds an effect without options, so it takes its target rate, channels or precision from out.
int Runner::autoEffect(sox_effects_chain_t *chain, const char *name, sox_signalinfo_t &signal,
                       const sox_signalinfo_t &out)
{
    sox_effect_t *effect = sox_create_effect(sox_find_effect(name));
    if (sox_effect_options(effect, 0, nullptr) == SOX_EOF) {
        free(effect);
        return Usage;
    }
    const int added = sox_add_effect(chain, effect, &signal, &out);
    free(effect);
    return added == SOX_SUCCESS ? 0 : OpenFailed;
}

void Runner::warnOfClips()
{
    for (size_t i = 0; i < m_files.size(); ++i) {
        const File &file = m_files[i];
        // A joined input that has been read is closed by now, and its count was saved in the File
        // before that.
        const uint64_t clips = file.ft ? file.ft->clips : file.clips;
        if (clips == 0)
            continue;
        if (i < inputCount())
            Say(2, "`%s' input clipped %" PRIu64 " samples", file.name.c_str(), clips);
        else
            Say(2, "`%s' output clipped %" PRIu64 " samples; decrease volume?", file.name.c_str(),
                clips);
    }
}

std::string Runner::joinedFrames() const
{
    std::string lines;
    if (m_join.active())
        for (size_t i = 0; i < inputCount(); ++i)
            lines += std::to_string(m_files[i].frames) + '\n';
    return lines;
}

// An input already at the join's layout is read straight from its file; only one that differs goes
// through convert.
bool Runner::isConverted(const File &file) const
{
    return file.opened.rate != m_join.rate || file.opened.channels != m_join.channels;
}

// 44100 frames at 44100 Hz are expected to give 48000 in a join at 48000 Hz. This is an estimate
// for the lengths stated before reading; File::frames counts what was really delivered. combine
// fills in missing channel counts before its first call, which keeps the divisor above zero.
uint64_t Runner::expectedFrames(const File &file) const
{
    const uint64_t frames = file.opened.length / file.opened.channels;
    if (!m_join.active() || !isConverted(file))
        return frames;
    return uint64_t(std::llround(double(frames) * m_join.rate / file.opened.rate));
}

// Prepares an input when its turn comes. The first is still open from openInputs, later ones are
// opened again. An input of another layout is converted here in full before its first frame is
// delivered, and its samples are dropped at its end, so one converted input at most is in memory.
bool Runner::openJoined(File &file)
{
    if (!file.ft)
        file.ft = sox_open_read(file.name.c_str(), &file.signal, &file.encoding, file.typeOrNull());
    if (!file.ft) {
        m_inputFailed = OpenFailed;
        return false;
    }
    // Cleared so that a later test of sox_errno does not see an older error.
    file.ft->sox_errno = errno = 0;
    if (isConverted(file) && !convert(file)) {
        m_inputFailed = OpenFailed;
        return false;
    }
    file.ready = true;
    return true;
}

// Fills the block with the next frames of the join, across the inputs' ends:
// the blocks are those of the joined file that the old joins made, so that an
// encoder pages its output the same way.
size_t Runner::readJoined(sox_sample_t *into, size_t frames)
{
    size_t filled = 0;
    while (filled < frames) {
        // filled counts frames and the pointer moves by samples: after 100 stereo frames, writing
        // goes on at sample 200.
        const size_t got = readJoinedInput(into + filled * m_join.channels, frames - filled);
        // Zero means that the inputs are used up or one has failed; the frames gathered so far
        // still go out as a shorter block.
        if (!got)
            break;
        filled += got;
    }
    return filled;
}

// The next frames of the current input, or of the next one once it has given all.
size_t Runner::readJoinedInput(sox_sample_t *into, size_t frames)
{
    while (m_current < inputCount() && !m_inputFailed) {
        File &file = m_files[m_current];
        if (!file.ready && !openJoined(file))
            return 0;
        size_t got = 0;
        if (isConverted(file)) {
            // The division turns samples into frames, the unit of the request.
            const size_t left = (file.converted.size() - file.convertedRead) / m_join.channels;
            got = std::min(frames, left);
            std::copy_n(file.converted.begin() + ptrdiff_t(file.convertedRead),
                        got * m_join.channels, into);
            file.convertedRead += got * m_join.channels;
        } else {
            got = sox_read(file.ft, into, frames * m_join.channels) / m_join.channels;
            if (!got && file.ft->sox_errno)
                Say(1, "`%s' %s: %s", file.ft->filename, file.ft->sox_errstr,
                    sox_strerror(file.ft->sox_errno));
        }
        if (got) {
            // Returns even when fewer frames came than were asked for; readJoined calls again for
            // the rest, which moves on to the next input if this one has ended.
            file.frames += got;
            return got;
        }
        file.clips = file.ft->clips;
        sox_close(file.ft);
        file.ft = nullptr;
        // Swapping with an empty vector gives the memory back, while clear would keep it reserved.
        std::vector<sox_sample_t>().swap(file.converted);
        ++m_current;
    }
    return 0;
}

// The input, whole, as `sox -R input --channels C --rate R temp.wav` writes
// it: resampled, dithered to its own bits, and stored at them.
bool Runner::convert(File &file)
{
    static const sox_effect_handler_t Take = {
        "input",         nullptr, SOX_EFF_MCHAN | SOX_EFF_MODIFY,
        nullptr,         nullptr, nullptr,
        TakeDrain,       nullptr, nullptr,
        sizeof(Runner *)};
    static const sox_effect_handler_t Collect = {
        "output",        nullptr,     SOX_EFF_MCHAN | SOX_EFF_MODIFY | SOX_EFF_PREC,
        nullptr,         OutputStart, CollectFlow,
        nullptr,         nullptr,     nullptr,
        sizeof(Runner *)};
    // Each conversion was a command of its own, so its dither starts afresh.
    sox_get_globals()->ranqd1 = InitialSeed;
    // The input's own precision is the target, so a conversion changes the rate and channels but
    // not the bits.
    const sox_signalinfo_t out = {m_join.rate, m_join.channels, file.ft->signal.precision, 0,
                                  nullptr};
    // A chain of its own, run to its end while the main chain waits inside InputDrain. m_current
    // tells TakeDrain and CollectFlow which file they work on.
    sox_effects_chain_t *chain = sox_create_effects_chain(&file.ft->encoding, &file.ft->encoding);
    sox_signalinfo_t signal = file.ft->signal;
    sox_effect_t *take = ownEffect(Take);
    sox_add_effect(chain, take, &signal, &out);
    free(take);
    // Since out has the input's own precision, autoEffects adds dither only if the conversion has
    // raised signal.precision above it.
    bool made = autoEffects(chain, signal, out, true) == 0;
    if (made) {
        sox_effect_t *collect = ownEffect(Collect);
        made = sox_add_effect(chain, collect, &signal, &out) == SOX_SUCCESS;
        free(collect);
    }
    if (made)
        made = sox_flow_effects(chain, nullptr, nullptr) == SOX_SUCCESS;
    sox_delete_effects_chain(chain);
    return made;
}

// Source end of a conversion. The request is rounded down to whole frames: room for 8191 samples
// in stereo asks for 8190. Reading nothing ends the conversion.
int Runner::TakeDrain(sox_effect_t *effp, sox_sample_t *obuf, size_t *osamp)
{
    Runner &runner = **static_cast<Runner **>(effp->priv);
    sox_format_t *ft = runner.m_files[runner.m_current].ft;
    const size_t channels = ft->signal.channels;
    *osamp = sox_read(ft, obuf, *osamp / channels * channels);
    return *osamp ? SOX_SUCCESS : SOX_EOF;
}

// Last effect of a conversion: brings each sample to the file's bits, as storing and reading it
// back would, and appends it to converted. It passes nothing on, so *osamp becomes 0, and leaving
// *isamp unchanged reports the whole block as used.
int Runner::CollectFlow(sox_effect_t *effp, const sox_sample_t *ibuf, sox_sample_t *, size_t *isamp,
                        size_t *osamp)
{
    Runner &runner = **static_cast<Runner **>(effp->priv);
    File &file = runner.m_files[runner.m_current];
    // Declares the temporaries that the sample macros below work with.
    SOX_SAMPLE_LOCALS;
    sox_uint64_t clips = 0;
    for (size_t i = 0; i < *isamp; ++i) {
        sox_sample_t sample = ibuf[i];
        switch (effp->out_signal.precision) {
        case 8:
            sample = SOX_SIGNED_TO_SAMPLE(8, SOX_SAMPLE_TO_SIGNED(8, sample, clips));
            break;
        case 16:
            // Rounds to 16 bits and widens again: 0x00012345 becomes 1 and then 0x00010000.
            sample = SOX_SIGNED_TO_SAMPLE(16, SOX_SAMPLE_TO_SIGNED(16, sample, clips));
            break;
        case 24:
            sample = SOX_SIGNED_TO_SAMPLE(24, SOX_SAMPLE_TO_SIGNED(24, sample, clips));
            break;
        // Other precisions keep the sample as the chain delivered it.
        default:
            break;
        }
        file.converted.push_back(sample);
    }
    file.clips += clips;
    *osamp = 0;
    return SOX_SUCCESS;
}

// Clears old errors on the first input, so that InputDrain reports only those from its own reads.
int Runner::InputStart(sox_effect_t *effp)
{
    Runner &runner = **static_cast<Runner **>(effp->priv);
    runner.m_files[runner.m_current].ft->sox_errno = errno = 0;
    return SOX_SUCCESS;
}

// Feeds the main chain. A join takes its blocks from readJoined, which may fill one from several
// inputs; a plain run reads the current input and moves on when it gives no frames. Returning
// SOX_EOF with no samples tells libsox that the inputs have ended.
int Runner::InputDrain(sox_effect_t *effp, sox_sample_t *obuf, size_t *osamp)
{
    Runner &runner = **static_cast<Runner **>(effp->priv);
    if (runner.m_join.active()) {
        const size_t frames = runner.readJoined(obuf, *osamp / runner.m_combiner.channels);
        *osamp = frames * effp->in_signal.channels;
        return frames ? SOX_SUCCESS : SOX_EOF;
    }
    size_t frames = 0;
    while (runner.m_current < runner.inputCount()) {
        sox_format_t *ft = runner.m_files[runner.m_current].ft;
        // Requests are worked out in whole frames, while sox_read counts samples over all
        // channels.
        const size_t wanted = *osamp / runner.m_combiner.channels;
        frames = sox_read(ft, obuf, wanted * ft->signal.channels) / ft->signal.channels;
        if (!frames && ft->sox_errno)
            Say(1, "`%s' %s: %s", ft->filename, ft->sox_errstr, sox_strerror(ft->sox_errno));
        // m_current advances only when no frames came. After the last input it equals inputCount,
        // so a further call skips the loop and reports the end at once.
        if (frames || ++runner.m_current == runner.inputCount())
            break;
        // Does for the next input what InputStart did for the first.
        runner.m_files[runner.m_current].ft->sox_errno = errno = 0;
    }
    *osamp = frames * effp->in_signal.channels;
    return frames ? SOX_SUCCESS : SOX_EOF;
}

int Runner::OutputStart(sox_effect_t *effp)
{
    // The headroom the program leaves when the output has fewer bits than the chain.
    const unsigned precision = effp->out_signal.precision;
    // For 16 bits the factor is 1 - 32768 / 2147483647, about 0.999985, which leaves room for
    // rounding up at full scale. mult may be null, when no effect offers a gain to lower.
    if (effp->in_signal.mult && effp->in_signal.precision > precision)
        *effp->in_signal.mult *= 1 - (1 << (31 - precision)) * (1. / SOX_SAMPLE_MAX);
    return SOX_SUCCESS;
}

// Sink of the main chain: writes the block and passes nothing on. An empty block counts as success
// without a write; a short write ends the flow with SOX_EOF.
int Runner::OutputFlow(sox_effect_t *effp, const sox_sample_t *ibuf, sox_sample_t *, size_t *isamp,
                       size_t *osamp)
{
    Runner &runner = **static_cast<Runner **>(effp->priv);
    sox_format_t *ft = runner.output().ft;
    *osamp = 0;
    const size_t written = *isamp ? sox_write(ft, ibuf, *isamp) : 0;
    if (written == *isamp)
        return SOX_SUCCESS;
    if (ft->sox_errno)
        Say(1, "`%s' %s: %s", ft->filename, ft->sox_errstr, sox_strerror(ft->sox_errno));
    return SOX_EOF;
}

} // namespace

// Has to succeed before the first Run. The seed and block size are read here, before a command can
// change them.
bool Start()
{
    if (sox_init() != SOX_SUCCESS)
        return false;
    sox_get_globals()->output_message_handler = CollectMessage;
    InitialSeed = sox_get_globals()->ranqd1;
    InitialBlockBytes = sox_get_globals()->bufsiz;
    return true;
}

// Adds to messages but replaces output, which receives the frame counts of a join and is empty for
// a plain run. The result is the command's status, 0 for success.
int Run(const std::vector<std::string> &arguments, std::string &messages, std::string &output)
{
    // What `sox -R` starts from: libsox's first seed, the C library's first
    // generator state, and the settings of a fresh program.
    sox_globals_t &globals = *sox_get_globals();
    globals.ranqd1 = InitialSeed;
    globals.repeatable = sox_true;
    globals.verbosity = 2;
    globals.bufsiz = InitialBlockBytes;
    srand(1);
    RunningMessages = &messages;
    int status = 0;
    {
        // The inner block destroys the Runner while RunningMessages is still set, so messages from
        // closing the files reach the caller too.
        Runner runner(arguments);
        status = runner.run();
        output = runner.joinedFrames();
    }
    RunningMessages = nullptr;
    return status;
}

} // namespace SoxCommand

} // namespace lexivo
