#include "IniFile.h"
#include "Settings.h"
#include "StartupOptions.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void missingFileGivesDefaults();
    void badValuesGiveDefaults();
    void roundTrip();
    void fileFromScratchIsInWritingOrder();
    void startupOptions_data();
    void startupOptions();
    void settingsFolder_data();
    void settingsFolder();
    void installedTakesFolderIsVisible();

private:
    QTemporaryDir m_dir;
};

void TestSettings::missingFileGivesDefaults()
{
    const IniFile file(m_dir.filePath(QStringLiteral("none.ini")));
    const Settings s = Settings::ReadFrom(file);
    QCOMPARE(s.soxPath, QString());
    QCOMPARE(s.bits, 0);
    QCOMPARE(s.channels, 0);
    QCOMPARE(s.frequency, 1);
    QVERIFY(!s.removeNoise && !s.deleteSilence && !s.normalize);
    QVERIFY(!s.pitch && !s.tempo && !s.speed);
    QCOMPARE(s.pitchValue, QStringLiteral("100"));
    QCOMPARE(s.tempoValue, QStringLiteral("1"));
    QCOMPARE(s.speedValue, QStringLiteral("1"));
    QCOMPARE(s.mp3BitRate, QStringLiteral("64"));
    QCOMPARE(s.mp3Quality, 49);
    QCOMPARE(s.oggQuality, 4);
}

void TestSettings::badValuesGiveDefaults()
{
    const QString path = m_dir.filePath(QStringLiteral("bad.ini"));
    QFile raw(path);
    QVERIFY(raw.open(QIODevice::WriteOnly));
    raw.write("[Format]\nBits=two\nChannels=0x1\nFrequency=\n"
              "[Improvements]\nNormalize=yes\nRemoveNoise=7\n"
              "[Save parameters]\nMP3_Quality=0x0A\nOGG_Quality=4.5\n");
    raw.close();
    const Settings s = Settings::ReadFrom(IniFile(path));
    QCOMPARE(s.bits, 0);
    QCOMPARE(s.channels, 1);
    QCOMPARE(s.frequency, 1);
    QCOMPARE(s.normalize, false);
    QCOMPARE(s.removeNoise, true);
    QCOMPARE(s.mp3Quality, 10);
    QCOMPARE(s.oggQuality, 4);
}

void TestSettings::roundTrip()
{
    Settings written;
    written.soxPath = QStringLiteral("/opt/sox dir/sox");
    written.bits = 2;
    written.channels = 1;
    written.frequency = 3;
    written.removeNoise = true;
    written.normalize = true;
    written.tempo = true;
    written.tempoValue = QStringLiteral("0,94");
    written.pitchValue = QStringLiteral("300");
    written.mp3BitRate = QStringLiteral("128");
    written.mp3Quality = 0;
    written.oggQuality = 11;
    written.skipRecorded = true;
    const QString path = m_dir.filePath(QStringLiteral("round.ini"));
    {
        IniFile file(path);
        written.writeTo(file);
    }
    const Settings read = Settings::ReadFrom(IniFile(path));
    QCOMPARE(read.soxPath, written.soxPath);
    QCOMPARE(read.bits, 2);
    QCOMPARE(read.channels, 1);
    QCOMPARE(read.frequency, 3);
    QCOMPARE(read.removeNoise, true);
    QCOMPARE(read.deleteSilence, false);
    QCOMPARE(read.normalize, true);
    QCOMPARE(read.pitch, false);
    QCOMPARE(read.tempo, true);
    QCOMPARE(read.tempoValue, QStringLiteral("0,94"));
    QCOMPARE(read.pitchValue, QStringLiteral("300"));
    QCOMPARE(read.mp3BitRate, QStringLiteral("128"));
    QCOMPARE(read.mp3Quality, 0);
    QCOMPARE(read.oggQuality, 11);
    QCOMPARE(read.skipRecorded, true);
}

void TestSettings::fileFromScratchIsInWritingOrder()
{
    const QString path = m_dir.filePath(QStringLiteral("order.ini"));
    {
        IniFile file(path);
        Settings().writeTo(file);
    }
    QFile raw(path);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(raw.readAll()).split(QLatin1Char('\n'));
    lines.removeAll(QString());
    const QStringList expected = {
        "[Utilities]",   "SOX=",           "[Format]",          "Bits=0",          "Channels=0",
        "Frequency=1",   "[Improvements]", "RemoveNoise=0",     "DeleteSilence=0", "Normalize=0",
        "[Effects]",     "Pitch=0",        "Tempo=0",           "Speed=0",         "PitchValue=100",
        "TempoValue=1",  "SpeedValue=1",   "[Save parameters]", "MP3_BitRate=64",  "MP3_Quality=49",
        "OGG_Quality=4", "[Session]",      "SkipRecorded=0"};
    QCOMPARE(lines, expected);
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
    QCOMPARE(StartupOptions::InstalledTakesFolder(home.path(), home.path()),
             home.filePath(QStringLiteral("Lexivo")));
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Музыка")));
    QCOMPARE(StartupOptions::InstalledTakesFolder(music, home.path()),
             music + QStringLiteral("/Lexivo"));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
