/*
 * Checks how codec settings are cleaned up, turned into SoX's compression value, read from the
 * command line and spelled in a dataset command. The tests work on values and text alone: no sound
 * is converted and SoX is not started. The table tests keep their inputs and expected texts in the
 * _data slots, so a new case is usually one more row. Several tests lean on the same defaults, bit
 * rate 128, MP3 quality 50 and OGG quality 3, and changing one of them changes expected texts
 * throughout.
 */
#include "CodecParameters.h"
#include "DatasetSettings.h"
#include "ExportOptions.h"
#include "ProgramSettings.h"

#include <QtTest>

using namespace lexivo;

class TestCodecParameters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void normalisesBitRate_data();
    void normalisesBitRate();
    void buildsCompressionValues();
    void listsQualities();
    void parsesCommandLineOptions_data();
    void parsesCommandLineOptions();
    void spellsDatasetCommand_data();
    void spellsDatasetCommand();
};

// Two rules show in the rows. Text that is not a whole number falls back to 128, and a number
// outside 32 to 320 moves to the nearer bound, so "16" gives "32" and "400" gives "320".
void TestCodecParameters::normalisesBitRate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("not a number") << "abc"
                                  << "128";
    QTest::newRow("empty") << ""
                           << "128";
    QTest::newRow("below 32") << "16"
                              << "32";
    QTest::newRow("negative") << "-5"
                              << "32";
    QTest::newRow("above 320") << "400"
                               << "320";
    // 200 is not among BitRateItems() but is kept, because the range decides and not the list on
    // offer.
    QTest::newRow("unlisted inside") << "200"
                                     << "200";
    QTest::newRow("lower bound") << "32"
                                 << "32";
    QTest::newRow("upper bound") << "320"
                                 << "320";
    // The result is the fallback for unreadable text, as for "abc".
    QTest::newRow("decimal is no integer") << "128.5"
                                           << "128";
    // Blanks around the number are dropped and do not make it invalid.
    QTest::newRow("blanks around") << " 96 "
                                   << "96";
}

void TestCodecParameters::normalisesBitRate()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QCOMPARE(CodecParameters::NormalisedBitRate(typed), kept);
}

void TestCodecParameters::buildsCompressionValues()
{
    CodecParameters codec;
    // The MP3 value is the bit rate, a point and the quality, so 128 and 50 give "128.50".
    QCOMPARE(codec.mp3Compression(), QStringLiteral("128.50"));
    QCOMPARE(codec.oggCompression(), QStringLiteral("3"));
    // The field takes any text. The bit rate is put right only when the compression value is
    // built, so "zzz" comes out as 128.
    codec.mp3BitRate = QStringLiteral("zzz");
    codec.mp3Quality = QStringLiteral("7");
    codec.oggQuality = QStringLiteral("-1");
    // The quality is joined on without padding: 7 gives "128.7", which is not the same setting as
    // "128.70".
    QCOMPARE(codec.mp3Compression(), QStringLiteral("128.7"));
    QCOMPARE(codec.oggCompression(), QStringLiteral("-1"));
}

void TestCodecParameters::listsQualities()
{
    const QStringList mp3 = CodecParameters::Mp3QualityItems();
    // A hundred entries starting at 1, so 0 is not offered, and the command line refuses it as
    // well.
    QCOMPARE(mp3.size(), 100);
    QCOMPARE(mp3.first(), QStringLiteral("1"));
    const QStringList ogg = CodecParameters::OggQualityItems();
    // Twelve entries starting at -1, which is a real OGG quality and not a mark for "unset".
    QCOMPARE(ogg.size(), 12);
    QCOMPARE(ogg.first(), QStringLiteral("-1"));
    // A fresh start, the defaults command and the command line use one codec.
    ProgramSettings settings;
    // Two values are moved away from their defaults first, otherwise restoreDefaults() would have
    // nothing to undo and the comparison below would prove little.
    settings.set(settings.mp3BitRate, QStringLiteral("320"));
    settings.set(settings.oggQuality, 0);
    settings.restoreDefaults();
    const CodecParameters fromSettings = CodecParameters::Of(settings);
    QCOMPARE(fromSettings.mp3Compression(), CodecParameters().mp3Compression());
    QCOMPARE(fromSettings.oggCompression(), CodecParameters().oggCompression());
    QCOMPARE(CodecParameters::BitRateItems(), QStringList({"64", "128", "196", "256", "320"}));
}

// Valid rows give the whole outcome as one line of eight fields, so a row also shows that options
// it does not name kept their defaults. Refused rows leave the summary empty, since it is not
// compared.
void TestCodecParameters::parsesCommandLineOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("summary"); // command|bits|channels|rate|mp3|ogg|format|type

    QTest::newRow("defaults") << QStringList{"convert", "in", "out"} << true
                              << "convert|16|1|44100|128.50|3|ogg|wav";
    // "-1" after --ogg-quality has to be read as its value and not as another option. The bit rate
    // "abc" is replaced by 128 and joined with quality 100, giving "128.100".
    QTest::newRow("every option") << QStringList{"db",    "--type",        "ogg", "--bits",
                                                 "24",    "--channels",    "2",   "--rate",
                                                 "96000", "--mp3-bitrate", "abc", "--mp3-quality",
                                                 "100",   "--ogg-quality", "-1",  "in",
                                                 "out.db"}
                                  << true << "db|24|2|96000|128.100|-1|ogg|ogg";
    // The value after "=" goes through the same limits: 400 becomes 320, and with the default
    // quality that is "320.50".
    QTest::newRow("equals form") << QStringList{"merge", "--mp3-bitrate=400", "in", "o.mp3"} << true
                                 << "merge|16|1|44100|320.50|3|ogg|wav";
    QTest::newRow("low bitrate raised")
        << QStringList{"convert", "--format", "mp3", "--mp3-bitrate", "16", "in", "out"} << true
        << "convert|16|1|44100|32.50|3|mp3|wav";
    // After "--" even a word that starts with dashes is a path.
    QTest::newRow("paths after --") << QStringList{"convert", "--", "--in", "out"} << true
                                    << "convert|16|1|44100|128.50|3|ogg|wav";
    QTest::newRow("no command") << QStringList{} << false << "";
    QTest::newRow("unknown command") << QStringList{"zip", "in", "out"} << false << "";
    QTest::newRow("one path") << QStringList{"convert", "in"} << false << "";
    QTest::newRow("three paths") << QStringList{"convert", "a", "b", "c"} << false << "";
    QTest::newRow("unknown option") << QStringList{"convert", "--fast", "in", "out"} << false << "";
    QTest::newRow("bad format") << QStringList{"convert", "--format", "flac", "in", "out"} << false
                                << "";
    QTest::newRow("bad bits") << QStringList{"convert", "--bits", "8", "in", "out"} << false << "";
    QTest::newRow("bad channels") << QStringList{"convert", "--channels", "3", "in", "out"} << false
                                  << "";
    // A rate that is not supported is an error, unlike a bit rate out of range, which is corrected
    // without complaint.
    QTest::newRow("bad rate") << QStringList{"convert", "--rate", "22050", "in", "out"} << false
                              << "";
    QTest::newRow("mp3 quality 0")
        << QStringList{"convert", "--mp3-quality", "0", "in", "out"} << false << "";
    QTest::newRow("ogg quality 11")
        << QStringList{"convert", "--ogg-quality", "11", "in", "out"} << false << "";
    // The option stands last with nothing after it, so it is refused although both paths are
    // there.
    QTest::newRow("missing value") << QStringList{"convert", "in", "out", "--sox"} << false << "";
}

void TestCodecParameters::parsesCommandLineOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, valid);
    QFETCH(QString, summary);
    QString error;
    const ExportOptions options = ExportOptions::Parse(arguments, &error);
    // An empty error text is the only sign of success that the test uses; after a refusal the
    // returned options are not looked at.
    QCOMPARE(error.isEmpty(), valid);
    if (!valid)
        return;
    // The order of the fields must match the one noted beside the summary column.
    const QString actual = QStringList{options.command,
                                       options.audio.bits,
                                       QString::number(options.audio.channels),
                                       options.audio.rate,
                                       options.codec.mp3Compression(),
                                       options.codec.oggCompression(),
                                       options.format,
                                       options.type}
                               .join(QLatin1Char('|'));
    QCOMPARE(actual, summary);
}

void TestCodecParameters::spellsDatasetCommand_data()
{
    // The file type travels as an int and is cast back in the test, so the enum need not be known
    // to Qt's meta-type system.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("options");
    // A lossy file gets the sample size its encoder chooses: no --bits.
    QTest::newRow("wav") << int(FileType::Wav) << "--bits 24 --channels 2 --rate 16000";
    QTest::newRow("ogg") << int(FileType::Ogg) << "--channels 2 --rate 16000 -C 3";
    QTest::newRow("mp3") << int(FileType::Mp3) << "--channels 2 --rate 16000 -C 128.50";
}

void TestCodecParameters::spellsDatasetCommand()
{
    QFETCH(int, type);
    QFETCH(QString, options);
    DatasetSettings settings;
    settings.format = FileType(type);
    // Set for each row, so the OGG and MP3 rows show that --bits is left out on purpose and not
    // for want of a value.
    settings.bits = "24";
    settings.channels = 2;
    settings.rate = 16000;
    // The target is used as given, with no extension added. The two spaces after the input name
    // belong to the expected text.
    QCOMPARE(settings.output().command("sox", "a.wav", "/d/a").text(),
             QStringLiteral("\"sox\" -R \"a.wav\"  %1 \"/d/a\"").arg(options));
}

QTEST_GUILESS_MAIN(TestCodecParameters)
#include "tst_CodecParameters.moc"
