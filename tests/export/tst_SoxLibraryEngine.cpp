// The in-process SoX engine against the `sox` program: every command Lexivo
// builds, run by a libsox worker, writes the same bytes as `sox -R` of the
// same arguments; the pool's runs do too, twice over; a dead worker is a crash.

#include "OutputFormat.h"
#include "ProcessRunner.h"
#include "ProcessingChain.h"
#include "SoxEngine.h"
#include "SoxPool.h"
#include "SoxWorkers.h"
#include "TestSox.h"

#include <QCryptographicHash>
#include <QtTest>

#include <QDirIterator>

#include <csignal>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace lexivo;

namespace
{

// The name is also the stem of the take's file in the test folder, and some rows below spell it
// out, so a renamed take has to be changed there too.
struct Take {
    const char *name;
    int rate;
    int bits;
    int channels;
};

// Mono and stereo, 8 to 32 bits, 8 to 96 kHz.
const Take Takes[] = {
    {"8k-8bit-mono", 8000, 8, 1},       {"16k-16bit-stereo", 16000, 16, 2},
    {"22k-24bit-mono", 22050, 24, 1},   {"44k-16bit-mono", 44100, 16, 1},
    {"48k-32bit-stereo", 48000, 32, 2}, {"96k-24bit-stereo", 96000, 24, 2},
};

// An unreadable file gives a text with its path instead of an empty value. Two missing outputs
// under different names therefore compare as different, where empty digests would pass as equal.
QByteArray Digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("unreadable ") + path.toUtf8();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
}

// The `sox` program with -R, and any extra options before the command's.
RunResult RunProgram(const ExternalCommand &command, const QString &folder,
                     const QStringList &options = {})
{
    QProcess process;
    process.setWorkingDirectory(folder);
    // With -R sox uses the same random numbers on each run, so dithered output can be compared
    // byte for byte. Extra options are global ones and have to stand before the file names.
    process.start(command.program(),
                  QStringList{QStringLiteral("-R")} + options + command.arguments());
    RunResult result;
    // Both waits have no time limit of their own; a hung program is left to the time limit of the
    // test run.
    result.started = process.waitForStarted(-1);
    process.waitForFinished(-1);
    result.exitCode = process.exitCode();
    result.errorOutput = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// The sound lasts 1.2 s, and pad adds 0.3 s of pause before it and 0.4 s after, 1.9 s in all.
// MakeNoiseModel relies on the leading pause, so shortening it below 0.25 s would let the sweep
// into the noise model.
bool Synthesize(const QString &path, const Take &take)
{
    // A sweep between pauses, over a little noise: every step has work to do.
    const QStringList arguments = {
        QStringLiteral("-R"),       QStringLiteral("-n"),           QStringLiteral("-r"),
        QString::number(take.rate), QStringLiteral("-b"),           QString::number(take.bits),
        QStringLiteral("-c"),       QString::number(take.channels), path,
        QStringLiteral("synth"),    QStringLiteral("1.2"),          QStringLiteral("sine"),
        QStringLiteral("200-1200"), QStringLiteral("brownnoise"),   QStringLiteral("vol"),
        QStringLiteral("0.4"),      QStringLiteral("pad"),          QStringLiteral("0.3"),
        QStringLiteral("0.4")};
    return QProcess::execute(TestSox::Path(), arguments) == 0;
}

// The process other than this one that has `path` open, or 0.
pid_t ProcessHolding(const QString &path)
{
    // Needs the Linux /proc, where each process has a folder named by its number.
    QDirIterator descriptors(QStringLiteral("/proc"), {QStringLiteral("[0-9]*")}, QDir::Dirs);
    while (descriptors.hasNext()) {
        const QString process = descriptors.next();
        const pid_t pid = pid_t(process.section(QLatin1Char('/'), -1).toInt());
        // The test holds the writing end of the same pipe and would otherwise find itself.
        if (pid == ::getpid())
            continue;
        // Entries that lead to pipes and sockets are listed only with the System filter. A process
        // whose descriptors may not be read yields no entries and is passed over.
        QDirIterator open(process + QStringLiteral("/fd"), QDir::Files | QDir::System);
        // Each entry is a link to the opened file. The comparison is by text, so the path has to
        // be absolute and spelled as the kernel reports it.
        while (open.hasNext())
            if (QFileInfo(open.next()).symLinkTarget() == path)
                return pid;
    }
    return 0;
}

} // namespace

class tst_SoxLibraryEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void choosesTheEngineByThePath_data();
    void choosesTheEngineByThePath();
    void outputsEqualTheProgram_data();
    void outputsEqualTheProgram();
    void poolOutputsEqualTheProgramTwice_data();
    void poolOutputsEqualTheProgramTwice();
    void failuresAreTheProgramsFailures_data();
    void failuresAreTheProgramsFailures();
    void aKilledWorkerIsACrash();
    void aPoolWorkerKilledMidRunFailsOnlyItsFile();

private:
    QString takePath(const Take &take) const
    {
        return m_folder.filePath(take.name + QString(".wav"));
    }
    // The command that writes `output` from `take`, by kind, as Lexivo builds it.
    ExternalCommand command(const QString &kind, const Take &take, const QString &output) const;
    RunResult runPool(const ExternalCommand &command, const QString &output);

    // Shared by all the tests for the takes, the noise model and the outputs. It is not emptied
    // between rows, so output names are either overwritten by each row or used once.
    QTemporaryDir m_folder;
    // Set in initTestCase, before any other test function or data function runs.
    QString m_sox;
};

void tst_SoxLibraryEngine::initTestCase()
{
    m_sox = TestSox::Path();
    // A skip here skips every test of the class. A missing worker, in contrast, is a failure.
    if (m_sox.isEmpty())
        QSKIP("SoX is not installed");
    QVERIFY2(!SoxEngine::WorkerPath().isEmpty(), "LEXIVO_SOX_WORKER names no worker");
    for (const Take &take : Takes)
        QVERIFY(Synthesize(takePath(take), take));
}

// The noise model the noise reduction step reads, made from the take's pause
// (a model holds as many channels as the take).
static bool MakeNoiseModel(const QString &sox, const QString &take, const QString &folder)
{
    // The 0.25 s read from the start lies inside the 0.3 s pause of the take. The audio output is
    // discarded with -n, since only the profile is wanted.
    return QProcess::execute(sox,
                             {QStringLiteral("-R"), take, QStringLiteral("-n"),
                              QStringLiteral("trim"), QStringLiteral("0"), QStringLiteral("0.25"),
                              QStringLiteral("noiseprof"), NoiseProfilePath(folder)}) == 0;
}

void tst_SoxLibraryEngine::choosesTheEngineByThePath_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("library");
    const QString sox = TestSox::Path();
    QTest::newRow("the system's sox") << sox << true;
    // The row holds a marker, and the test body turns it into a real link.
    QTest::newRow("a link of its own") << QStringLiteral("link") << false;
    QTest::newRow("another program") << QStringLiteral("/bin/true") << false;
    QTest::newRow("none") << QString() << false;
}

void tst_SoxLibraryEngine::choosesTheEngineByThePath()
{
    QFETCH(QString, program);
    QFETCH(bool, library);
    // The link leads to the very sox that the first row accepts, yet the library must not be used
    // for it: the given path decides, not the file it ends at.
    if (program == QStringLiteral("link")) {
        program = m_folder.filePath(QStringLiteral("sox-link"));
        QFile::link(m_sox, program);
    }
    QCOMPARE(SoxEngine::UsesLibrary(program), library);
    QCOMPARE(SoxEngine::Description(program).contains(QStringLiteral("libsox")), library);
}

// Both sides of a comparison get their command from here and differ only in the output name. The
// kinds not handled by name are looked up as effects in the processing chain.
ExternalCommand tst_SoxLibraryEngine::command(const QString &kind, const Take &take,
                                              const QString &output) const
{
    const QString input = takePath(take);
    OutputFormat format;
    if (kind == QStringLiteral("wav")) {
        format.sample = AudioFormat{QStringLiteral("16"), 1, QStringLiteral("44100")};
    } else if (kind == QStringLiteral("wav stereo 24")) {
        format.sample = AudioFormat{QStringLiteral("24"), 2, QStringLiteral("48000")};
    } else if (kind == QStringLiteral("ogg") || kind == QStringLiteral("mp3")) {
        format.type = kind == QStringLiteral("ogg") ? FileType::Ogg : FileType::Mp3;
        format.sample = AudioFormat{QString(), take.channels, QStringLiteral("22050")};
        // The Cyrillic tag values make the comparison cover the text encoding of tags as well as
        // the sound.
        return format.command(m_sox, input, output,
                              {QStringLiteral("ARTIST=Диктор"), QStringLiteral("TITLE=слово")});
    } else if (kind == QStringLiteral("join")) {
        // The take is joined to itself because sox refuses to join inputs of different rates.
        ExternalCommand join(m_sox);
        join.quoted(input).quoted(input).quoted(output);
        return join;
    } else {
        RecordingSettings settings;
        // Everything is switched on so that the chain holds each step the kinds ask for.
        settings.removeNoise = settings.deleteSilence = settings.normalize = true;
        settings.pitch = EffectSetting{true, TrackBarPosition{3}};
        settings.tempo = EffectSetting{true, TrackBarPosition{-4}};
        settings.speed = EffectSetting{true, TrackBarPosition{2}};
        const RecorderPaths paths{m_folder.path(), m_folder.path(), m_sox};
        // The spaces around the kind make it match a whole word of the command, not part of a file
        // name. If no step matches, the loop ends and the plain conversion below is returned, so a
        // new effect kind must be spelled just as the command spells it.
        for (const ProcessingStep &step : ProcessingChain(settings, paths, input, output))
            if (step.command.text().contains(QLatin1Char(' ') + kind + QLatin1Char(' ')))
                return step.command;
    }
    return format.command(m_sox, input, output);
}

void tst_SoxLibraryEngine::outputsEqualTheProgram_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("take");
    const char *const kinds[] = {"wav",     "wav stereo 24", "ogg",   "mp3",   "join", "noisered",
                                 "silence", "gain",          "pitch", "tempo", "speed"};
    // Eleven kinds by six takes make 66 rows; a row carries the take's position in Takes.
    for (const char *kind : kinds)
        for (int take = 0; take < int(std::size(Takes)); ++take)
            QTest::addRow("%s, %s", kind, Takes[take].name) << QString::fromLatin1(kind) << take;
}

// The blocking runs: the steps after a take and the noise model.
void tst_SoxLibraryEngine::outputsEqualTheProgram()
{
    QFETCH(QString, kind);
    QFETCH(int, take);
    // Unless told otherwise, sox picks the file type by the extension, so it has to agree with the
    // kind.
    const QString extension = kind == QStringLiteral("ogg")   ? QStringLiteral(".ogg")
                              : kind == QStringLiteral("mp3") ? QStringLiteral(".mp3")
                                                              : QStringLiteral(".wav");
    const QString library = m_folder.filePath(QStringLiteral("library") + extension);
    const QString program = m_folder.filePath(QStringLiteral("program") + extension);
    // Made anew for each row, because every row uses the same profile path and the model has to
    // match the channels of its own take.
    QVERIFY(MakeNoiseModel(m_sox, takePath(Takes[take]), m_folder.path()));
    // The same command is run twice, first by the library and then by the program, with only the
    // output name changed.
    const RunResult ran = RunAndWait(command(kind, Takes[take], library), m_folder.path());
    QVERIFY2(ran.succeeded(), qPrintable(ran.errorOutput));
    const RunResult reference = RunProgram(command(kind, Takes[take], program), m_folder.path());
    QVERIFY2(reference.succeeded(), qPrintable(reference.errorOutput));
    QCOMPARE(Digest(library), Digest(program));
    // The same warnings (clipping), but for the program's name and the output's.
    QCOMPARE(QString(ran.errorOutput).replace(library, program),
             QString(reference.errorOutput).replace(m_sox, QStringLiteral("sox")).trimmed());
}

// Runs one command in a pool made for it and turns the pool's report into a RunResult, so that
// callers can check it like a blocking run. The callback stores the report, while the wait for the
// idle signal keeps the event loop going.
RunResult tst_SoxLibraryEngine::runPool(const ExternalCommand &command, const QString &output)
{
    SoxPool pool;
    std::optional<SoxRun> ended;
    SoxJob job;
    job.command = command;
    job.workingFolder = m_folder.path();
    job.outputPath = output;
    job.ended = [&ended](const SoxRun &run) { ended = run; };
    // Set up before the job is added, so that the signal cannot be missed.
    QSignalSpy idle(&pool, &SoxPool::idle);
    pool.add(std::move(job));
    // The wait is limited to 60 seconds. A pool that goes idle without having reported the job
    // also gives an empty result.
    if (!idle.wait(60000) || !ended)
        return {};
    RunResult result;
    result.started = ended->started;
    // The pool reports only success or failure, so the 1 means "failed" and is not sox's own
    // status.
    result.exitCode = ended->succeeded ? 0 : 1;
    result.errorOutput = ended->error;
    return result;
}

void tst_SoxLibraryEngine::poolOutputsEqualTheProgramTwice_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("take");
    // Takes 0, 4 and 5 are the 8 kHz mono, 48 kHz stereo and 96 kHz stereo ones; with five kinds
    // that makes 15 rows.
    for (const char *kind : {"wav", "ogg", "mp3", "gain", "tempo"})
        for (int take : {0, 4, 5})
            QTest::addRow("%s, %s", kind, Takes[take].name) << QString::fromLatin1(kind) << take;
}

// The batch runs: the pool gives its workers the program's block size.
void tst_SoxLibraryEngine::poolOutputsEqualTheProgramTwice()
{
    QFETCH(QString, kind);
    QFETCH(int, take);
    const QString extension = kind == QStringLiteral("ogg")   ? QStringLiteral(".ogg")
                              : kind == QStringLiteral("mp3") ? QStringLiteral(".mp3")
                                                              : QStringLiteral(".wav");
    QByteArray first;
    // runPool makes a new pool on each pass, so the second output comes from a fresh pool and must
    // still match the first.
    for (const QString &name : {QStringLiteral("pool1"), QStringLiteral("pool2")}) {
        const QString output = m_folder.filePath(name + extension);
        const RunResult ran = runPool(command(kind, Takes[take], output), output);
        QVERIFY2(ran.succeeded(), qPrintable(ran.errorOutput));
        // On the first pass the comparison below only hashes the same file again; the second pass
        // is the one that can find a difference.
        if (first.isEmpty())
            first = Digest(output);
        QCOMPARE(Digest(output), first);
    }
    const QString program = m_folder.filePath(QStringLiteral("program") + extension);
    // The program is told to use the same block size as the pool; with its default the two runs
    // would not be working under the same conditions.
    const RunResult reference = RunProgram(command(kind, Takes[take], program), m_folder.path(),
                                           {QStringLiteral("--buffer"), QStringLiteral("131072")});
    QVERIFY2(reference.succeeded(), qPrintable(reference.errorOutput));
    QCOMPARE(Digest(program), first);
}

void tst_SoxLibraryEngine::failuresAreTheProgramsFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");
    // These names are relative and are resolved against the test folder, the working folder of
    // both runs.
    const QString missing = QStringLiteral("no-such-take.wav");
    const QString take = QStringLiteral("44k-16bit-mono.wav");
    QTest::newRow("missing input")
        << QStringList{missing, QStringLiteral("f1.wav")} << QStringLiteral("f1.wav");
    // Each row has an output name of its own, so a file left by one row cannot fail the check of
    // another.
    QTest::newRow("bad effect value")
        << QStringList{take, QStringLiteral("f2.wav"), QStringLiteral("tempo"), QStringLiteral("x")}
        << QStringLiteral("f2.wav");
    QTest::newRow("unwritable output") << QStringList{take, QStringLiteral("no-such-folder/f3.wav")}
                                       << QStringLiteral("no-such-folder/f3.wav");
    // 44100 Hz joined with 8000 Hz.
    QTest::newRow("different rates joined")
        << QStringList{take, QStringLiteral("8k-8bit-mono.wav"), QStringLiteral("f4.wav")}
        << QStringLiteral("f4.wav");
    QTest::newRow("missing noise profile")
        << QStringList{take, QStringLiteral("f5.wav"), QStringLiteral("noisered"), missing}
        << QStringLiteral("f5.wav");
    // Standing right before the output name, the option applies to the output file and not to the
    // input.
    QTest::newRow("bits not above zero")
        << QStringList{take, QStringLiteral("-b"), QStringLiteral("0"), QStringLiteral("f6.wav")}
        << QStringLiteral("f6.wav");
    // Starts with a valid digit, so reading the number only up to the first bad character would
    // wrongly accept it as 2.
    QTest::newRow("channels not a number")
        << QStringList{take, QStringLiteral("-c"), QStringLiteral("2x"), QStringLiteral("f7.wav")}
        << QStringLiteral("f7.wav");
}

// A command the program refuses fails in the library with the program's
// status and FAIL line, and leaves no output.
void tst_SoxLibraryEngine::failuresAreTheProgramsFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    // One command serves both runs, output name included, so the check for a leftover file at the
    // end covers the two of them.
    ExternalCommand command(m_sox);
    for (const QString &argument : arguments)
        command.word(argument);
    const RunResult ran = RunAndWait(command, m_folder.path());
    const RunResult reference = RunProgram(command, m_folder.path());
    // Guards the row itself: if the installed sox accepted these arguments, there would be no
    // failure to compare with.
    QVERIFY(!reference.succeeded());
    QCOMPARE(ran.exitCode, reference.exitCode);
    QVERIFY2(ran.errorOutput.contains(QStringLiteral("FAIL")), qPrintable(ran.errorOutput));
    QVERIFY(!QFile::exists(m_folder.filePath(output)));
}

// A worker that is gone when it is asked gives a crashed run and is of no
// further use; a kept worker still runs the next command.
void tst_SoxLibraryEngine::aKilledWorkerIsACrash()
{
    QString error;
    // Started by hand and apart from the workers that SoxWorkers keeps, so that killing it does
    // not disturb them.
    auto worker = SoxWorkerProcess::Start(SoxEngine::WorkerPath(), &error);
    QVERIFY2(worker, qPrintable(error));
    // SIGKILL cannot be caught, so the worker has no chance to answer or to clean up. A result of
    // 0 means that the signal was sent.
    QCOMPARE(::kill(worker->pid(), SIGKILL), 0);
    const RunResult killed = worker->run(
        m_folder.path(), {QStringLiteral("44k-16bit-mono.wav"), QStringLiteral("killed.wav")});
    QVERIFY(killed.crashed);
    QVERIFY(!killed.succeeded());
    QVERIFY(!worker->alive());
    // Goes through the kept workers, not the dead one, and must not be affected by its end.
    const RunResult after = SoxWorkers::RunAndWait(
        m_folder.path(), {QStringLiteral("44k-16bit-mono.wav"), QStringLiteral("after.wav")});
    QVERIFY2(after.succeeded(), qPrintable(after.errorOutput));
}

// A worker of the pool killed in the middle of a command fails that command's
// file with the crash named and leaves no output; the pool runs the other files
// to their end in a worker of its own and goes idle. The killed worker is held
// in the middle by its input, a pipe that this test keeps open and never fills.
void tst_SoxLibraryEngine::aPoolWorkerKilledMidRunFailsOnlyItsFile()
{
    const QString pipe = m_folder.filePath(QStringLiteral("held.wav"));
    // Opening a pipe for reading blocks until something opens it for writing, which holds the
    // worker at its input.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    SoxPool pool;
    // With two jobs, one may hang on the pipe while another takes the remaining files.
    pool.setJobs(2);
    std::map<QString, SoxRun> ended;
    // Results are stored under the output name. That name is captured by value because the
    // callback runs after this lambda has returned; the map is captured by reference and outlives
    // the wait.
    const auto add = [&](const QString &input, const QString &output) {
        SoxJob job;
        job.command = ExternalCommand(m_sox).quoted(input).quoted(output);
        job.workingFolder = m_folder.path();
        job.outputPath = m_folder.filePath(output);
        job.ended = [&ended, output](const SoxRun &run) { ended.emplace(output, run); };
        pool.add(std::move(job));
    };
    QSignalSpy idle(&pool, &SoxPool::idle);
    // Added first, so that the held command is in a worker while the others are still to be done.
    add(QStringLiteral("held.wav"), QStringLiteral("killed.wav"));
    for (const QString &output : {QStringLiteral("next1.wav"), QStringLiteral("next2.wav")})
        add(QStringLiteral("44k-16bit-mono.wav"), output);
    // A writer may open the pipe once a worker is opening it to read; the
    // worker then waits for the header that never comes.
    int writer = -1;
    // A non-blocking open for writing fails as long as the pipe has no reader, so success proves
    // that the worker has reached its input. The macro repeats the open and handles events in
    // between, which lets the pool start its workers. A blocking open would stop those events.
    QTRY_VERIFY_WITH_TIMEOUT(
        (writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK)) >= 0, 30000);
    pid_t worker = 0;
    // The writing end stays open meanwhile; closing it would give the worker an end of file, and
    // the command would end by itself before the kill.
    QTRY_VERIFY_WITH_TIMEOUT((worker = ProcessHolding(pipe)) > 0, 30000);
    QCOMPARE(::kill(worker, SIGKILL), 0);
    // Kept in a variable and checked only after the pipe is closed, so that the descriptor is
    // released even if the pool never went idle.
    const bool wentIdle = idle.wait(60000);
    ::close(writer);
    QVERIFY(wentIdle);
    // All three files must have ended, the killed one included. Checked first because at() throws
    // on a name that is missing.
    QCOMPARE(int(ended.size()), 3);
    const SoxRun &killed = ended.at(QStringLiteral("killed.wav"));
    // Started but not succeeded tells a crash in the middle of a run from a worker that could not
    // be started.
    QVERIFY(killed.started);
    QVERIFY(!killed.succeeded);
    QVERIFY2(killed.error.startsWith(QStringLiteral("SoX завершился аварийно")),
             qPrintable(killed.error));
    QVERIFY(!QFile::exists(m_folder.filePath(QStringLiteral("killed.wav"))));
    for (const QString &output : {QStringLiteral("next1.wav"), QStringLiteral("next2.wav")})
        QVERIFY2(ended.at(output).succeeded, qPrintable(ended.at(output).error));
}

// No widgets are used, but the pool's signals still need the event loop of the core application
// that this macro creates.
QTEST_GUILESS_MAIN(tst_SoxLibraryEngine)
#include "tst_SoxLibraryEngine.moc"
