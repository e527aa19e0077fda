/*
 * Compares words spoken by a speech synthesiser to test when two recordings count as the same
 * word. Said() turns a word into features, and the tests look at the distance between two sets of
 * features and at the yes or no drawn from it.
 */
#include "SpokenFeed.h"
#include "SpokenLikeness.h"

#include <QtTest>

using namespace lexivo;

namespace
{

// The way one speaker says a word the first time, and again, a little
// slower and higher.
const QStringList FirstTime{"-v", "ru", "-s", "175", "-p", "50"};
// Going from 175 to 140 makes the word about a quarter longer (175 / 140 = 1.25), so a comparison
// at equal times would drift apart.
const QStringList AgainSlower{"-v", "ru", "-s", "140", "-p", "60"};

// QVERIFY cannot be used in a function that returns a value, so a failed synthesis ends the whole
// test program through qFatal(). The rate comes back with the sound and must go with it into Of().
SpokenLikeness::Features Said(const QString &word, const QStringList &options)
{
    int rate = 0;
    QString error;
    const auto sound = SpokenFeed::Say(word, options, &rate, &error);
    if (!sound)
        qFatal("%s", qPrintable(error));
    return SpokenLikeness::Of(*sound, rate);
}

} // namespace

class TestSpokenLikeness : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameWordSaidAgainAndOtherWords_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("same");
        for (const char *word : {"собака", "дом", "привет", "картошка"})
            QTest::newRow(word) << QString::fromUtf8(word) << QString::fromUtf8(word) << true;
        // The pairs get closer as the list goes on; the last one differs in a single vowel.
        QTest::newRow("дом / кот") << QStringLiteral("дом") << QStringLiteral("кот") << false;
        QTest::newRow("собака / машина")
            << QStringLiteral("собака") << QStringLiteral("машина") << false;
        QTest::newRow("молоко / морковь")
            << QStringLiteral("молоко") << QStringLiteral("морковь") << false;
        QTest::newRow("река / рука") << QStringLiteral("река") << QStringLiteral("рука") << false;
    }
    void sameWordSaidAgainAndOtherWords()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, same);

        // Other words get the same change of speed and pitch as repeated ones, so only the word
        // itself can decide the answer.
        const auto a = Said(first, FirstTime);
        const auto b = Said(second, AgainSlower);

        // The answer is only yes or no; the distance in the message shows how near the limit a
        // failing pair was.
        QVERIFY2(SpokenLikeness::SameWord(a, b) == same,
                 qPrintable(QStringLiteral("distance %1").arg(SpokenLikeness::Distance(a, b))));
    }

    // Level does not matter, nothing to compare is no likeness at all.
    void levelAndEmptyInput()
    {
        int rate = 0;
        QString error;
        const auto sound = SpokenFeed::Say(QStringLiteral("слово"), FirstTime, &rate, &error);
        QVERIFY2(sound, qPrintable(error));
        std::vector<float> quieter = *sound;
        for (float &sample : quieter)
            sample *= 0.1f;
        // A factor of 0.1 is 20 dB quieter, yet the features must hardly move.
        QVERIFY(SpokenLikeness::Distance(SpokenLikeness::Of(*sound, rate),
                                         SpokenLikeness::Of(quieter, rate)) < 0.5);
        QVERIFY(SpokenLikeness::Of({}, rate).empty());
        // Without this rule, a recording that gave no features could pass for a repeat of any
        // word.
        QVERIFY(!SpokenLikeness::SameWord({}, SpokenLikeness::Of(*sound, rate)));
    }
};

QTEST_GUILESS_MAIN(TestSpokenLikeness)
#include "tst_spokenlikeness.moc"
