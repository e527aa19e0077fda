/*
 * Checks how ProcessingChain turns the recording settings into an ordered list of SoX commands,
 * and how track bar and list positions become effect values and a WAV format. Commands are
 * compared as text and as argument lists but not run, so the paths are made up. initTestCase first
 * switches to a locale with a decimal comma, so a number formatted by locale would show up as a
 * wrong command.
 */
#include "CommaLocale.h"
#include "ProcessingChain.h"

#include <QTemporaryDir>
#include <QtTest>

#include <clocale>

using namespace lexivo;

namespace
{

// The program folder has a blank in its name, so the path of the noise profile comes through only
// if the text quotes it and the argument list keeps it in one piece.
RecorderPaths Paths()
{
    return {QStringLiteral("/takes"), QStringLiteral("/prog dir"), QStringLiteral("/bin/sox")};
}

// Leaves the limits of the bar at their defaults; otherTrackBarLimits covers other limits.
EffectSetting Effect(bool checked, int position)
{
    EffectSetting effect;
    effect.checked = checked;
    effect.bar.position = position;
    return effect;
}

QStringList Texts(const std::vector<ProcessingStep> &steps)
{
    QStringList texts;
    for (const ProcessingStep &step : steps)
        texts << step.command.text();
    return texts;
}

// Start of the expected commands, apart from the levelling one, which has an option before the
// file names. The two blanks between the names belong to the compared text.
const QString Head = QStringLiteral("\"/bin/sox\" \"/w/temp.wav\"  \"/w/temp2.wav\"");

} // namespace

// Lets a data column carry RecordingSettings. The macro has to stand outside any namespace and
// before addColumn and QFETCH use the type.
Q_DECLARE_METATYPE(RecordingSettings)

class TestProcessingChain : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_scratch.isValid());
        // Qt's own locale must end up with the comma, as the next check demands; the result kept
        // here covers the C library, which may stay as it was.
        m_commaLocale = UseCommaLocale(m_scratch.path());
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    }

    void commandLines_data()
    {
        QTest::addColumn<RecordingSettings>("settings");
        QTest::addColumn<QStringList>("texts");
        // Number of steps in the chain whose confirm flag is set, for example 3 of the 7 steps
        // when everything is on.
        QTest::addColumn<int>("confirmed");

        QTest::newRow("all off") << RecordingSettings{} << QStringList{} << 0;

        RecordingSettings allOn;
        allOn.removeNoise = allOn.deleteSilence = allOn.normalize = true;
        allOn.pitch = allOn.tempo = allOn.speed = Effect(true, 5);
        // The silence effect cuts quiet only from the front, so the step ends by reversing the
        // sound. Run twice, it trims the start, then the former end, and the second reverse
        // restores the direction.
        const QString silence = Head + QStringLiteral(" silence -l 1 0.1 1% reverse");
        QTest::newRow("all on at 5")
            << allOn
            << QStringList{Head + QStringLiteral(" noisered \"/prog dir/noiseprof.dat\" 0.3"),
                           silence,
                           silence,
                           Head + QStringLiteral(" gain -n"),
                           Head + QStringLiteral(" pitch 150"),
                           Head + QStringLiteral(" tempo 2"),
                           Head + QStringLiteral(" speed 2")}
            << 3;

        // At 0 an effect has a neutral value, so even a ticked one adds no step.
        RecordingSettings atZero;
        atZero.pitch = atZero.tempo = atZero.speed = Effect(true, 0);
        QTest::newRow("effects ticked at 0") << atZero << QStringList{} << 0;

        RecordingSettings unticked;
        unticked.pitch = unticked.tempo = unticked.speed = Effect(false, 7);
        QTest::newRow("effects moved, not ticked") << unticked << QStringList{} << 0;

        // Below zero a rate drops by 0.06 a position: -5 gives 1 - 0.3 = 0.7 and -9 gives 1 - 0.54
        // = 0.46. Both need a decimal point although the locale uses a comma.
        RecordingSettings mixed;
        mixed.normalize = true;
        mixed.tempo = Effect(true, -5);
        mixed.speed = Effect(true, -9);
        QTest::newRow("mixed, comma locale")
            << mixed
            << QStringList{Head + QStringLiteral(" gain -n"), Head + QStringLiteral(" tempo 0.7"),
                           Head + QStringLiteral(" speed 0.46")}
            << 2;

        RecordingSettings noiseAndPitch;
        noiseAndPitch.removeNoise = true;
        noiseAndPitch.pitch = Effect(true, -3);
        QTest::newRow("noise and pitch")
            << noiseAndPitch
            << QStringList{Head + QStringLiteral(" noisered \"/prog dir/noiseprof.dat\" 0.3"),
                           Head + QStringLiteral(" pitch 85")}
            << 1;

        // Loudness is levelled last, once every other step has changed the take;
        // its gain is measured when the step runs.
        RecordingSettings loudnessLast = noiseAndPitch;
        // The expected text ends in a bare gain, because no amount is known before the step is
        // prepared.
        loudnessLast.levelLoudness = true;
        QTest::newRow("loudness last")
            << loudnessLast
            << QStringList{Head + QStringLiteral(" noisered \"/prog dir/noiseprof.dat\" 0.3"),
                           Head + QStringLiteral(" pitch 85"),
                           QStringLiteral("\"/bin/sox\" -R \"/w/temp.wav\"  \"/w/temp2.wav\" gain")}
            << 1;
    }
    void commandLines()
    {
        QFETCH(RecordingSettings, settings);
        QFETCH(QStringList, texts);
        QFETCH(int, confirmed);

        const std::vector<ProcessingStep> steps = ProcessingChain(
            settings, Paths(), QStringLiteral("/w/temp.wav"), QStringLiteral("/w/temp2.wav"));

        QCOMPARE(Texts(steps), texts);
        int confirms = 0;
        for (const ProcessingStep &step : steps) {
            confirms += step.confirm ? 1 : 0;
            // The program really started gets the same words, one argument each.
            QCOMPARE(step.command.program(), QStringLiteral("/bin/sox"));
            // The levelling step is the one with a prepare function and the one starting with -R,
            // so the two must go together. The option moves the file names from index 0 to index
            // 1, which the offset in mid() allows for.
            const QStringList arguments = step.command.arguments();
            const bool repeatable = arguments.value(0) == QLatin1String("-R");
            QCOMPARE(repeatable, bool(step.prepare));
            QCOMPARE(arguments.mid(repeatable ? 1 : 0, 2),
                     (QStringList{"/w/temp.wav", "/w/temp2.wav"}));
        }
        QCOMPARE(confirms, confirmed);
        // Noise removal comes first in the chain. Its profile path must be one argument, without
        // quotation marks and with its blank; mid(2) skips the two file names.
        if (!steps.empty() && settings.removeNoise)
            QCOMPARE(steps.front().command.arguments().mid(2),
                     (QStringList{"noisered", "/prog dir/noiseprof.dat", "0.3"}));
    }

    void effectValues_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("pitch");
        QTest::addColumn<QString>("rate");
        // The slope changes at 0: a position lowers pitch by 5 or raises it by 10, and lowers the
        // rate by 0.06 or raises it by 0.2. So -10 gives 50 and 0.4, while 10 gives 200 and 3.
        // Position 0 is left out because it yields no step.
        const int positions[] = {-10, -9, -8, -7, -6, -5, -4, -3, -2, -1,
                                 1,   2,  3,  4,  5,  6,  7,  8,  9,  10};
        const char *pitches[] = {"50",  "55",  "60",  "65",  "70",  "75",  "80",
                                 "85",  "90",  "95",  "110", "120", "130", "140",
                                 "150", "160", "170", "180", "190", "200"};
        const char *rates[] = {"0.4",  "0.46", "0.52", "0.58", "0.64", "0.7", "0.76",
                               "0.82", "0.88", "0.94", "1.2",  "1.4",  "1.6", "1.8",
                               "2",    "2.2",  "2.4",  "2.6",  "2.8",  "3"};
        // The three arrays are read with one index, so a new position needs an entry in each of
        // them and a higher bound here.
        for (int i = 0; i < 20; ++i)
            QTest::addRow("%d", positions[i])
                << positions[i] << QString::fromLatin1(pitches[i]) << QString::fromLatin1(rates[i]);
    }
    void effectValues()
    {
        QFETCH(int, position);
        QFETCH(QString, pitch);
        QFETCH(QString, rate);
        // The rows still run in that case, but then they only cover formatting that follows Qt's
        // locale.
        if (!m_commaLocale)
            qWarning("the C library stays in its own locale; only Qt uses a decimal comma");
        RecordingSettings settings;
        settings.pitch = settings.tempo = settings.speed = Effect(true, position);

        const std::vector<ProcessingStep> steps = ProcessingChain(
            settings, Paths(), QStringLiteral("/w/temp.wav"), QStringLiteral("/w/temp2.wav"));

        QCOMPARE(Texts(steps), (QStringList{Head + QStringLiteral(" pitch ") + pitch,
                                            Head + QStringLiteral(" tempo ") + rate,
                                            Head + QStringLiteral(" speed ") + rate}));
        // The started program must get the decimal point too, not only the text shown for the
        // command.
        QCOMPARE(steps.back().command.arguments().last(), rate);
    }

    // Values depend on the share of the limit, not on the position itself: 10 of 20 is half way up
    // and gives 150 and 2.0, just like 5 in effectValues. Limits of 0 leave no range to scale by,
    // and the result is the neutral 100 and 1.0.
    void otherTrackBarLimits_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("pitch");
        QTest::addColumn<double>("rate");
        QTest::newRow("wide bar, low end") << -20 << -20 << 20 << 50 << 0.4;
        QTest::newRow("wide bar, middle up") << 10 << -20 << 20 << 150 << 2.0;
        QTest::newRow("zero limits stay neutral") << 3 << 0 << 0 << 100 << 1.0;
    }
    void otherTrackBarLimits()
    {
        QFETCH(int, position);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, pitch);
        QFETCH(double, rate);
        const TrackBarPosition bar{position, minimum, maximum};
        QCOMPARE(PitchValue(bar), pitch);
        // QCOMPARE compares doubles with a small relative tolerance, so 0.4 need not match to the
        // last bit.
        QCOMPARE(RateValue(bar), rate);
    }

    // Positions count from 0. Both -1 and the first index past each list (3, 2 and 4) fall back to
    // 16 bits, mono, 44100; for the rate that is item 1, since item 0 is 32000.
    void formatFromPositions_data()
    {
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<QList<int>>("format");
        QTest::newRow("defaults") << QList<int>{0, 0, 1} << QList<int>{16, 1, 44100};
        QTest::newRow("last items") << QList<int>{2, 1, 3} << QList<int>{32, 2, 96000};
        QTest::newRow("24 stereo 32000") << QList<int>{1, 1, 0} << QList<int>{24, 2, 32000};
        QTest::newRow("nothing chosen") << QList<int>{-1, -1, -1} << QList<int>{16, 1, 44100};
        QTest::newRow("beyond the lists") << QList<int>{3, 2, 4} << QList<int>{16, 1, 44100};
    }
    void formatFromPositions()
    {
        QFETCH(QList<int>, positions);
        QFETCH(QList<int>, format);
        const WavFormat chosen = FormatFromPositions(positions[0], positions[1], positions[2]);
        QCOMPARE((QList<int>{chosen.bits, chosen.channels, chosen.rate}), format);
    }

private:
    QTemporaryDir m_scratch;
    bool m_commaLocale = false;
};

QTEST_GUILESS_MAIN(TestProcessingChain)
#include "tst_processingchain.moc"
