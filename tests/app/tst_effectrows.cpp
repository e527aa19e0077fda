/*
 * Checks the conversions between a track position from -10 to 10, the value it stands for and the
 * text shown for it. Pitch runs from 50 to 200 and the factor from 0.4 to 3; both take small steps
 * below position 0 and larger ones above it. The expected tables are written out rather than
 * computed, so they do not repeat a mistake in the formulas. Other tests go from position to text
 * and back, and feed in values between the steps, beyond the ends or not numeric.
 */
#include "EffectRows.h"

#include <QtTest>

using namespace lexivo;

using namespace EffectRows;

class TestEffectRows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pitchValue_data();
    void pitchValue();
    void pitchPosition_data();
    void pitchPosition();
    void factorText_data();
    void factorText();
    void factorPosition_data();
    void factorPosition();
    void everyTrackPositionSurvivesItsOwnText();
    void parseFactor_data();
    void parseFactor();
};

void TestEffectRows::pitchValue_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("value");
    // One entry for each position, in steps of 5 up to 100 and of 10 after it. Position -10 reads
    // index 0, which is 50; position 0 reads index 10, which is 100.
    const int expected[] = {50,  55,  60,  65,  70,  75,  80,  85,  90,  95, 100,
                            110, 120, 130, 140, 150, 160, 170, 180, 190, 200};
    for (int p = TrackMin; p <= TrackMax; ++p)
        QTest::addRow("%d", p) << p << expected[p - TrackMin];
}

void TestEffectRows::pitchValue()
{
    QFETCH(int, position);
    QFETCH(int, value);
    QCOMPARE(PitchValue(position), value);
    QCOMPARE(PitchPosition(PitchText(position)), position);
}

void TestEffectRows::pitchPosition_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::newRow("50") << "50" << -10;
    // Values between two steps go to the position nearer 0, not to the nearest one: 52 lies 2
    // above 50 but gives -9, the place of 55. In the same way 109 stays at 0 although 110 is
    // closer.
    QTest::newRow("52") << "52" << -9;
    QTest::newRow("75") << "75" << -5;
    QTest::newRow("95") << "95" << -1;
    QTest::newRow("96") << "96" << 0;
    QTest::newRow("109") << "109" << 0;
    QTest::newRow("110") << "110" << 1;
    QTest::newRow("200") << "200" << 10;
    QTest::newRow("300 is limited") << "300" << 10;
    QTest::newRow("0 is limited") << "0" << -10;
    // Text that is not an integer falls back to position 0, a pitch of 100.
    QTest::newRow("not an integer") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestEffectRows::pitchPosition()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QCOMPARE(PitchPosition(text), position);
}

void TestEffectRows::factorText_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("comma");
    QTest::addColumn<QString>("argument");
    // Steps of 0.06 up to 1 and of 0.2 after it, without trailing zeros: position -5 is "0,7" and
    // position 0 is "1".
    const char *texts[] = {"0,4",  "0,46", "0,52", "0,58", "0,64", "0,7", "0,76",
                           "0,82", "0,88", "0,94", "1",    "1,2",  "1,4", "1,6",
                           "1,8",  "2",    "2,2",  "2,4",  "2,6",  "2,8", "3"};
    for (int p = TrackMin; p <= TrackMax; ++p) {
        const QString comma = QString::fromLatin1(texts[p - TrackMin]);
        QTest::addRow("%d", p) << p << comma << QString(comma).replace(',', '.');
    }
}

void TestEffectRows::factorText()
{
    QFETCH(int, position);
    QFETCH(QString, comma);
    QFETCH(QString, argument);
    QCOMPARE(FactorText(position, QLocale(QLocale::Russian, QLocale::Russia)), comma);
    QCOMPARE(FactorText(position, QLocale::c()), argument);
    // The argument takes no locale and must have a decimal point even where the text shown has a
    // comma.
    QCOMPARE(FactorArgument(position), argument);
}

void TestEffectRows::factorPosition_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("position");
    QTest::newRow("0.4") << 0.4 << -10;
    QTest::newRow("0.94") << 0.94 << -1;
    QTest::newRow("0.5") << 0.5 << -8;
    QTest::newRow("1") << 1.0 << 0;
    // 1.5 lies halfway between 1.4 at position 2 and 1.6 at position 3, and goes to the one nearer
    // 0.
    QTest::newRow("1.5") << 1.5 << 2;
    QTest::newRow("3") << 3.0 << 10;
    QTest::newRow("5 is limited") << 5.0 << 10;
    QTest::newRow("0.1 is limited") << 0.1 << -10;
}

void TestEffectRows::factorPosition()
{
    QFETCH(double, value);
    QFETCH(int, position);
    QCOMPARE(FactorPosition(value), position);
}

// Factors such as 0.94 have no exact binary form, so a conversion that simply cut off the fraction
// could land one position off. Going through the text and back must return each position
// unchanged.
void TestEffectRows::everyTrackPositionSurvivesItsOwnText()
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    for (int p = TrackMin; p <= TrackMax; ++p) {
        const auto parsed = ParseFactor(FactorText(p, russian), russian);
        QVERIFY(parsed);
        QCOMPARE(FactorPosition(*parsed), p);
    }
}

void TestEffectRows::parseFactor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("commaLocale");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");
    QTest::newRow("comma in comma locale") << "0,94" << true << true << 0.94;
    QTest::newRow("point in comma locale") << "0.94" << true << true << 0.94;
    QTest::newRow("point in point locale") << "1.5" << false << true << 1.5;
    QTest::newRow("comma in point locale") << "1,5" << false << true << 1.5;
    // Either separator is accepted in either locale, but only one of them in a number. A comma is
    // not read as a thousands separator, so this text is refused and not taken for 1234.5.
    QTest::newRow("two separators") << "1,234.5" << false << false << 0.0;
    QTest::newRow("two commas") << "1,2,3" << true << false << 0.0;
    QTest::newRow("integer") << "2" << true << true << 2.0;
    QTest::newRow("word") << "abc" << true << false << 0.0;
    QTest::newRow("empty") << "" << true << false << 0.0;
}

void TestEffectRows::parseFactor()
{
    QFETCH(QString, text);
    QFETCH(bool, commaLocale);
    QFETCH(bool, valid);
    QFETCH(double, value);
    // Both locales are named outright, so the result does not depend on the settings of the
    // machine.
    const QLocale locale = commaLocale ? QLocale(QLocale::Russian, QLocale::Russia) : QLocale::c();
    const auto parsed = ParseFactor(text, locale);
    QCOMPARE(bool(parsed), valid);
    if (valid)
        QCOMPARE(*parsed, value);
    // The message only quotes the text, so it is checked for valid rows as well. Its sample number
    // must use the decimal separator of the locale.
    const QString message = NotAFactorMessage(text, locale);
    QVERIFY2(message.startsWith("«" + text + "» — не число"), qPrintable(message));
    QVERIFY2(message.contains(commaLocale ? "0,4" : "0.4"), qPrintable(message));
}

QTEST_GUILESS_MAIN(TestEffectRows)
#include "tst_effectrows.moc"
