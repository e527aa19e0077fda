/*
 * Checks what the settings object makes of an ini file and what it writes back, and how the
 * start-up options choose the folders. The settings tests put text into a temporary folder, read
 * it through IniFile into a ProgramSettings, and compare the values or the text written out again.
 * Values held and values used can differ: a loudness target out of range is brought into range
 * only for use. The folder is shared by the tests, so each uses a file name of its own, and
 * none.ini must stay unwritten. The start-up tests need no settings object.
 */
#include "IniFile.h"
#include "ProgramSettings.h"
#include "RecordingSettings.h"
#include "StartupOptions.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace lexivo;

class TestSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void missingFileGivesDefaults();
    void badValuesGiveDefaults();
    void sittingPause_data();
    void sittingPause();
    void loudnessTarget_data();
    void loudnessTarget();
    void roundTrip();
    void handEditedValuesAreWrittenAsHeld_data();
    void handEditedValuesAreWrittenAsHeld();
    void programsOwnFileIsWrittenBackTheSame();
    void fileFromScratchIsInWritingOrder();
    void defaultsCommandKeepsSoxAndSession();
    void startupOptions_data();
    void startupOptions();
    void settingsFolder_data();
    void settingsFolder();
    void installedTakesFolderIsVisible();

private:
    QString writeFile(const QString &name, const QByteArray &content);
    static QByteArray ReadAll(const QString &path);
    QTemporaryDir m_dir;
};

// WriteOnly empties an existing file, so the rows of a data-driven test can use one name again.
// The content is flushed and the file closed when raw goes out of scope, before the caller reads
// the path; a file that cannot be opened gives an empty path.
QString TestSettings::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = m_dir.filePath(name);
    QFile raw(path);
    if (!raw.open(QIODevice::WriteOnly))
        return QString();
    raw.write(content);
    return path;
}

// The bytes as they stand on disk, with no change of line ends; a file that cannot be opened gives
// an empty array, as an empty one does.
QByteArray TestSettings::ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestSettings::missingFileGivesDefaults()
{
    ProgramSettings s;
    // Nothing writes none.ini, so each value here comes from the program. Bits and frequency hold
    // positions in a list counted from 0, not the amounts themselves: frequency 1 is the second
    // entry.
    s.read(IniFile(m_dir.filePath(QStringLiteral("none.ini"))));
    QCOMPARE(s.soxPath.value(), QString());
    QCOMPARE(s.bits.value(), 0);
    QCOMPARE(s.channels.value(), 0);
    QCOMPARE(s.frequency.value(), 1);
    QVERIFY(!s.removeNoise.value() && !s.deleteSilence.value() && !s.normalize.value());
    for (const auto &ticked : s.effectTicked)
        QVERIFY(!ticked.value());
    QCOMPARE(s.effectText.at(ProgramSettings::Pitch).value(), QStringLiteral("100"));
    QCOMPARE(s.effectText.at(ProgramSettings::Tempo).value(), QStringLiteral("1"));
    QCOMPARE(s.effectText.at(ProgramSettings::Speed).value(), QStringLiteral("1"));
    // The bitrate a fresh start shows, and the one of the command line.
    QCOMPARE(s.mp3BitRate.value(), QStringLiteral("128"));
    QCOMPARE(s.mp3Quality.value(), 49);
    QCOMPARE(s.oggQuality.value(), 4);
    QVERIFY(s.resumeList.value());
    QVERIFY(s.playAfterTake.value());
}

void TestSettings::badValuesGiveDefaults()
{
    // Whole numbers may be decimal or hexadecimal: 0x1 gives 1 and 0x0A gives 10. Text that is no
    // number, an empty value and 4.5 give the default, and for a yes-or-no value a number other
    // than 0, such as 7, counts as true while the word yes does not.
    const QString path = writeFile(QStringLiteral("bad.ini"),
                                   "[Format]\nBits=two\nChannels=0x1\nFrequency=\n"
                                   "[Improvements]\nNormalize=yes\nRemoveNoise=7\n"
                                   "[Save parameters]\nMP3_Quality=0x0A\nOGG_Quality=4.5\n");
    ProgramSettings s;
    s.read(IniFile(path));
    QCOMPARE(s.bits.value(), 0);
    QCOMPARE(s.channels.value(), 1);
    QCOMPARE(s.frequency.value(), 1);
    QCOMPARE(s.normalize.value(), false);
    QCOMPARE(s.removeNoise.value(), true);
    QCOMPARE(s.mp3Quality.value(), 10);
    QCOMPARE(s.oggQuality.value(), 4);
}

// A pause is held to 200 to 5000 ms: 50 becomes 200 and 90000 becomes 5000. 1s is not cut down to
// 1 but refused as a whole, which gives the default of 700; likewise ja leaves handsFree off.
void TestSettings::sittingPause_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("handsFree");
    QTest::addColumn<int>("pauseMs");
    QTest::newRow("missing") << QByteArray() << false << 700;
    QTest::newRow("in range") << QByteArray("HandsFree=1\nPauseMs=1200\n") << true << 1200;
    QTest::newRow("too short") << QByteArray("PauseMs=50\n") << false << 200;
    QTest::newRow("too long") << QByteArray("PauseMs=90000\n") << false << 5000;
    QTest::newRow("not a number") << QByteArray("HandsFree=ja\nPauseMs=1s\n") << false << 700;
}

// A target out of range is used brought into range, and written back as it was read;
// text that is no number gives the default.
void TestSettings::loudnessTarget_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("levelLoudness");
    QTest::addColumn<int>("usedLufs");
    QTest::addColumn<QByteArray>("written");
    // The limits are -30 and -10, with -20 as the default. The last column is text the written
    // file must contain; where it spans two lines, Loudness has to be written directly before
    // LoudnessTarget.
    QTest::newRow("missing") << QByteArray() << false << -20 << QByteArray("LoudnessTarget=-20");
    QTest::newRow("in range") << QByteArray("Loudness=1\nLoudnessTarget=-23\n") << true << -23
                              << QByteArray("Loudness=1\nLoudnessTarget=-23");
    QTest::newRow("too quiet") << QByteArray("LoudnessTarget=-40\n") << false << -30
                               << QByteArray("LoudnessTarget=-40");
    QTest::newRow("too loud") << QByteArray("Loudness=1\nLoudnessTarget=0\n") << true << -10
                              << QByteArray("LoudnessTarget=0");
    QTest::newRow("not a number") << QByteArray("LoudnessTarget=loud\n") << false << -20
                                  << QByteArray("LoudnessTarget=-20");
}

void TestSettings::loudnessTarget()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, levelLoudness);
    QFETCH(int, usedLufs);
    QFETCH(QByteArray, written);
    const QString path = writeFile(QStringLiteral("loudness.ini"), "[Improvements]\n" + line);
    ProgramSettings s;
    s.read(IniFile(path));
    // Of() is where the target is brought into range. It leaves the settings as they are, so the
    // write below still finds the number that was read, such as -40.
    const RecordingSettings used = RecordingSettings::Of(s);
    QCOMPARE(used.levelLoudness, levelLoudness);
    QCOMPARE(used.loudnessTargetLufs, usedLufs);
    {
        // The IniFile lives only in this block, so the file is read back after the object is gone.
        // nullptr means the caller wants no error text.
        IniFile file(path);
        QVERIFY(s.write(file, nullptr));
    }
    QVERIFY2(ReadAll(path).contains(written), ReadAll(path).constData());
    s.restoreDefaults();
    QCOMPARE(RecordingSettings::Of(s).loudnessTargetLufs, -20);
    QVERIFY(!s.levelLoudness.value());
}

void TestSettings::sittingPause()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, handsFree);
    QFETCH(int, pauseMs);
    ProgramSettings s;
    s.read(IniFile(writeFile(QStringLiteral("sitting.ini"), "[Session]\n" + line)));
    QCOMPARE(s.handsFree.value(), handsFree);
    QCOMPARE(s.sittingPauseMs(), pauseMs);
}

void TestSettings::roundTrip()
{
    ProgramSettings written;
    // Each value set differs from its default, so one that is lost on the way reads back as the
    // default and is noticed. The path has a space, the list file letters beyond ASCII, and the
    // tempo a comma that must stay text; 0 for the MP3 quality must not be taken for no value.
    written.set(written.soxPath, QStringLiteral("/opt/sox dir/sox"));
    written.set<int>(written.bits, 2);
    written.set<int>(written.channels, 1);
    written.set<int>(written.frequency, 3);
    written.set(written.removeNoise, true);
    written.set(written.normalize, true);
    written.set(written.effectTicked.at(ProgramSettings::Tempo), true);
    written.set(written.effectText.at(ProgramSettings::Tempo), QStringLiteral("0,94"));
    written.set(written.effectText.at(ProgramSettings::Pitch), QStringLiteral("300"));
    written.set(written.mp3BitRate, QStringLiteral("64"));
    written.set<int>(written.mp3Quality, 0);
    written.set<int>(written.oggQuality, 11);
    written.set(written.skipRecorded, true);
    written.set(written.playAfterTake, false);
    written.set(written.listFile, QStringLiteral("/home/u/слова.txt"));
    written.set<int>(written.listRow, 17);
    const QString path = m_dir.filePath(QStringLiteral("round.ini"));
    {
        IniFile file(path);
        QString error;
        QVERIFY2(written.write(file, &error), qPrintable(error));
    }
    ProgramSettings read;
    read.read(IniFile(path));
    QCOMPARE(read.soxPath.value(), written.soxPath.value());
    QCOMPARE(read.bits.value(), 2);
    QCOMPARE(read.channels.value(), 1);
    QCOMPARE(read.frequency.value(), 3);
    QCOMPARE(read.removeNoise.value(), true);
    // Two values were not set, this one and the tick for Pitch; they show that a neighbour's value
    // did not spill into them.
    QCOMPARE(read.deleteSilence.value(), false);
    QCOMPARE(read.normalize.value(), true);
    QCOMPARE(read.effectTicked.at(ProgramSettings::Pitch).value(), false);
    QCOMPARE(read.effectTicked.at(ProgramSettings::Tempo).value(), true);
    QCOMPARE(read.effectText.at(ProgramSettings::Tempo).value(), QStringLiteral("0,94"));
    QCOMPARE(read.effectText.at(ProgramSettings::Pitch).value(), QStringLiteral("300"));
    QCOMPARE(read.mp3BitRate.value(), QStringLiteral("64"));
    QCOMPARE(read.mp3Quality.value(), 0);
    QCOMPARE(read.oggQuality.value(), 11);
    QCOMPARE(read.skipRecorded.value(), true);
    QCOMPARE(read.playAfterTake.value(), false);
    QCOMPARE(read.listFile.value(), QStringLiteral("/home/u/слова.txt"));
    QCOMPARE(read.listRow.value(), 17);
}

void TestSettings::handEditedValuesAreWrittenAsHeld_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("hexadecimal position") << "Format"
                                          << "Bits"
                                          << "0x2"
                                          << "2";
    // Section and key are found without regard to case, so format and channels mean the ones the
    // program wrote as Format and Channels.
    QTest::newRow("key in other case") << "format"
                                       << "channels"
                                       << "0x1"
                                       << "1";
    // A position outside the list is not moved to its nearest end, as a pause or loudness is, but
    // written as -1, nothing chosen: 9 and -7 both end there.
    QTest::newRow("position past the list") << "Format"
                                            << "Frequency"
                                            << "9"
                                            << "-1";
    QTest::newRow("position before the list") << "Save parameters"
                                              << "MP3_Quality"
                                              << "-7"
                                              << "-1";
    QTest::newRow("true as another number") << "Improvements"
                                            << "RemoveNoise"
                                            << "5"
                                            << "1";
    QTest::newRow("boolean not a number") << "Improvements"
                                          << "Normalize"
                                          << "yes"
                                          << "0";
    QTest::newRow("hexadecimal row") << "Session"
                                     << "ListRow"
                                     << "0x3"
                                     << "3";
    QTest::newRow("integer not a number") << "Session"
                                          << "PauseMs"
                                          << "1s"
                                          << "700";
    QTest::newRow("effect text as typed") << "Effects"
                                          << "PitchValue"
                                          << "abc"
                                          << "abc";
    QTest::newRow("effect with a point") << "Effects"
                                         << "TempoValue"
                                         << "1.5"
                                         << "1.5";
    QTest::newRow("sox path") << "Utilities"
                              << "SOX"
                              << "/opt/звук/sox"
                              << "/opt/звук/sox";
}

// A hand-edited file is written back with what the program holds, in its own
// text; comments and sections of others stay.
void TestSettings::handEditedValuesAreWrittenAsHeld()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    const QString path = writeFile(QStringLiteral("hand.ini"), "; by hand\n");
    {
        IniFile file(path);
        // A full file of defaults comes first, so that the typed value replaces an existing key,
        // as an edit by hand would. The comment line was there before that and must stay the first
        // line through both writes.
        QVERIFY(ProgramSettings().write(file, nullptr));
        file.writeString(section, key, typed);
        file.writeString(QStringLiteral("Other"), QStringLiteral("Keep"), QStringLiteral("yes"));
    }
    ProgramSettings s;
    s.read(IniFile(path));
    {
        IniFile file(path);
        QVERIFY(s.write(file, nullptr));
    }
    const IniFile again(path);
    QCOMPARE(again.readString(section, key, QString()), written);
    QCOMPARE(again.readString(QStringLiteral("Other"), QStringLiteral("Keep"), QString()),
             QStringLiteral("yes"));
    QVERIFY(ReadAll(path).startsWith("; by hand\n"));
}

// What the program wrote, it reads and writes back byte for byte, also values
// that leave a list with nothing chosen.
void TestSettings::programsOwnFileIsWrittenBackTheSame()
{
    ProgramSettings first;
    // A list with nothing chosen has no valid position, yet it must survive as such: if it read
    // back as the default 1, the second write would differ from the first.
    first.set<int>(first.frequency, ChoiceSetting::NothingChosen);
    first.set(first.effectText.at(ProgramSettings::Tempo), QStringLiteral("0,94"));
    first.set(first.listFile, QStringLiteral("/home/u/слова.txt"));
    first.set<int>(first.listRow, 12);
    const QString path = m_dir.filePath(QStringLiteral("own.ini"));
    {
        IniFile file(path);
        QVERIFY(first.write(file, nullptr));
    }
    const QByteArray before = ReadAll(path);
    ProgramSettings s;
    s.read(IniFile(path));
    QVERIFY(!s.frequency.isChosen());
    {
        IniFile file(path);
        QVERIFY(s.write(file, nullptr));
    }
    QCOMPARE(ReadAll(path), before);
}

void TestSettings::fileFromScratchIsInWritingOrder()
{
    const QString path = m_dir.filePath(QStringLiteral("order.ini"));
    {
        IniFile file(path);
        QVERIFY(ProgramSettings().write(file, nullptr));
    }
    QStringList lines = QString::fromUtf8(ReadAll(path)).split(QLatin1Char('\n'));
    // Blank lines and the empty piece after the last line end are dropped: only the order of
    // sections and keys is checked. A carriage return would stay in the pieces and fail the
    // comparison, so lines must end in a line feed alone.
    lines.removeAll(QString());
    // The complete file, so a new setting, a new default or a moved key needs a change here too.
    const QStringList expected = {
        "[Utilities]",     "SOX=",           "[Format]",        "Bits=0",
        "Channels=0",      "Frequency=1",    "[Improvements]",  "RemoveNoise=0",
        "DeleteSilence=0", "Normalize=0",    "Loudness=0",      "LoudnessTarget=-20",
        "[Effects]",       "Pitch=0",        "Tempo=0",         "Speed=0",
        "PitchValue=100",  "TempoValue=1",   "SpeedValue=1",    "[Save parameters]",
        "MP3_BitRate=128", "MP3_Quality=49", "OGG_Quality=4",   "[Session]",
        "SkipRecorded=0",  "ResumeList=1",   "PlayAfterTake=1", "ListFile=",
        "ListEncoding=",   "ListDigest=",    "ListRow=0",       "TakesFolder=",
        "HandsFree=0",     "PauseMs=700",    "CatchRepeats=1"};
    QCOMPARE(lines, expected);
}

void TestSettings::defaultsCommandKeepsSoxAndSession()
{
    ProgramSettings s;
    // Watches from before the first change, so the single signal counted below also shows that
    // set() emits none of them.
    QSignalSpy reloaded(&s, &ProgramSettings::reloaded);
    s.set(s.soxPath, QStringLiteral("/opt/sox"));
    s.set<int>(s.bits, 2);
    s.set(s.effectTicked.at(ProgramSettings::Speed), true);
    s.set(s.mp3BitRate, QStringLiteral("320"));
    s.set(s.skipRecorded, true);
    s.restoreDefaults();
    QCOMPARE(reloaded.size(), 1);
    QCOMPARE(s.bits.value(), 0);
    QCOMPARE(s.effectTicked.at(ProgramSettings::Speed).value(), false);
    QCOMPARE(s.mp3BitRate.value(), QStringLiteral("128"));
    QCOMPARE(s.soxPath.value(), QStringLiteral("/opt/sox"));
    QCOMPARE(s.skipRecorded.value(), true);
}

void TestSettings::startupOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<bool>("error");
    QTest::newRow("executable's folder")
        << QStringList{"/opt/lexivo/lexivo"} << "/opt/lexivo" << false;
    QTest::newRow("--home") << QStringList{"/opt/lexivo/lexivo", "--home", "/tmp/h"} << "/tmp/h"
                            << false;
    QTest::newRow("--home=") << QStringList{"/opt/lexivo/lexivo", "--home=/tmp/h2"} << "/tmp/h2"
                             << false;
    // After an error programDir is still filled, with the executable's own folder, so the caller
    // can go on and report it.
    QTest::newRow("--home without folder")
        << QStringList{"/opt/lexivo/lexivo", "--home"} << "/opt/lexivo" << true;
    QTest::newRow("unknown") << QStringList{"/opt/lexivo/lexivo", "--frobnicate"} << "/opt/lexivo"
                             << true;
}

void TestSettings::startupOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, programDir);
    QFETCH(bool, error);
    const StartupOptions options = StartupOptions::Parse(arguments, arguments.constFirst());
    QCOMPARE(options.programDir, programDir);
    QCOMPARE(!options.error.isEmpty(), error);
}

// An installed copy keeps its settings in the user's data folder; a build tree
// keeps them beside the program.
void TestSettings::settingsFolder_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("besideProgram");
    QTest::newRow("build tree") << "build/bin" << true;
    QTest::newRow("installed") << "usr/bin" << false;
    // file.txt is made as a plain file, so no folder bin can exist below it, and the user's folder
    // has to serve.
    QTest::newRow("folder that cannot be made") << "file.txt/bin" << false;
}

void TestSettings::settingsFolder()
{
    QFETCH(QString, layout);
    QFETCH(bool, besideProgram);
    QTemporaryDir root;
    QFile file(root.filePath(QStringLiteral("file.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QDir(root.path()).mkpath(QStringLiteral("build/bin"));
    QDir(root.path()).mkpath(QStringLiteral("usr/bin"));
    // Both bin folders exist; what sets usr apart is share/lexivo beside its bin, which build
    // lacks.
    QDir(root.path()).mkpath(QStringLiteral("usr/share/lexivo"));
    const QString executableFolder = root.filePath(layout);
    const QString user = root.filePath(QStringLiteral("home/.local/share/Lexivo"));
    QCOMPARE(StartupOptions::SettingsFolder(executableFolder, user),
             besideProgram ? executableFolder : user);
}

void TestSettings::installedTakesFolderIsVisible()
{
    QTemporaryDir home;
    const QString music = home.filePath(QStringLiteral("Музыка"));
    // No music folder (XDG names the home folder itself then): ~/Lexivo.
    QCOMPARE(StartupOptions::InstalledTakesFolder(music, home.path()),
             home.filePath(QStringLiteral("Lexivo")));
    // A music folder that is the home folder itself counts as none, though it exists; both cases
    // give the same visible folder.
    QCOMPARE(StartupOptions::InstalledTakesFolder(home.path(), home.path()),
             home.filePath(QStringLiteral("Lexivo")));
    // The next call has the same arguments as the first: the answer changes only because the
    // folder now exists, so it is looked for on disk at each call.
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Музыка")));
    QCOMPARE(StartupOptions::InstalledTakesFolder(music, home.path()),
             music + QStringLiteral("/Lexivo"));
}

// No widget or window is used, so a main without a GUI application is enough and the tests run
// without a display.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
