/*
 * Checks VoiceDetector with sound whose word edges are known. Feed builds noise with sine bursts
 * in it, Detect passes the samples through the detector in uneven blocks and gathers the events,
 * and the tests turn event frames into seconds to set them against the burst edges. The last test
 * does the same with spoken words from SpokenFeed mixed with noise. The detector keeps its floor,
 * pause length and frame count between feed calls, so a test builds a new one and feeds it from
 * the first sample.
 */
#include "SpokenFeed.h"
#include "VoiceDetector.h"

#include <QtTest>

#include <random>

using namespace lexivo;

using Kind = VoiceDetector::Event::Kind;

namespace
{

constexpr int Rate = 16000;

// from and to are seconds from the start of the feed, and level is the peak of the sine. Noise
// levels are standard deviations instead, so compare them with the sine's RMS, level / sqrt(2):
// 0.3 gives about 0.21, some 17 dB over noise of 0.03.
struct Burst {
    double from;
    double to;
    double level;
};

// White noise with 440 Hz bursts in it, two seconds after the last; the
// noise changes to laterLevel at changeAt seconds.
std::vector<float> Feed(double noiseLevel, const QList<Burst> &bursts, double changeAt = -1,
                        double laterLevel = 0)
{
    // The length comes from the last burst, so bursts must be listed in time order. The two
    // seconds after it let the longest pause used here, 700 ms, run out, so that the last word
    // gets its Ended event.
    const double seconds = bursts.isEmpty() ? 2 : bursts.last().to + 2;
    std::vector<float> samples(size_t(seconds * Rate));
    // The fixed seed repeats the same noise on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0, 1);
    for (size_t i = 0; i < samples.size(); ++i) {
        const bool later = changeAt >= 0 && double(i) >= changeAt * Rate;
        samples[i] = float(later ? laterLevel : noiseLevel) * noise(random);
    }
    for (const Burst &burst : bursts)
        for (auto i = qint64(burst.from * Rate); i < qint64(burst.to * Rate); ++i)
            samples[size_t(i)] += float(burst.level * std::sin(2 * M_PI * 440 * i / Rate));
    return samples;
}

// Feeds in blocks of uneven size, as an input delivers them.
std::vector<VoiceDetector::Event> Detect(VoiceDetector &detector, const std::vector<float> &samples)
{
    std::vector<VoiceDetector::Event> events;
    size_t at = 0;
    for (int block = 0; at < samples.size(); ++block) {
        // Sizes run from 97 to 796 samples: 97, 228, 359, 490, 621, 752, then 183 as the remainder
        // wraps at 700. A 10 ms frame is 160 samples, so frames straddle the calls. min cuts the
        // last block to what is left.
        const size_t size = std::min(samples.size() - at, size_t(97 + (block * 131) % 700));
        const auto found =
            detector.feed({samples.begin() + qint64(at), samples.begin() + qint64(at + size)});
        events.insert(events.end(), found.begin(), found.end());
        at += size;
    }
    return events;
}

} // namespace

// Lets QTest columns and QFETCH carry QList<Burst>. The macro has to stand at global scope, hence
// its place after the namespace.
Q_DECLARE_METATYPE(Burst)

class TestVoiceDetector : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void findsWordsAgainstTheRoomsFloor_data()
    {
        QTest::addColumn<double>("noise");
        QTest::addColumn<QList<Burst>>("bursts");
        QTest::addColumn<int>("pauseMs");
        QTest::addColumn<QList<double>>("edges"); // start, end, start, end … in seconds
        const QList<Burst> one{{1.0, 1.5, 0.3}};
        QTest::newRow("quiet room") << 0.001 << one << 700 << QList<double>{1.0, 1.5};
        QTest::newRow("noisy room") << 0.03 << one << 700 << QList<double>{1.0, 1.5};
        QTest::newRow("digital silence, a soft word")
            << 0.0 << QList<Burst>{{1.0, 1.5, 0.01}} << 700 << QList<double>{1.0, 1.5};
        QTest::newRow("click shorter than the attack")
            << 0.001 << QList<Burst>{{1.0, 1.02, 0.5}} << 700 << QList<double>{};
        // The gap is 1.6 - 1.3 = 300 ms: under a pause of 700 the bursts give one pair of edges,
        // under 200 in the next row they give two.
        QTest::newRow("pause shorter than PauseMs keeps one word")
            << 0.001 << QList<Burst>{{1.0, 1.3, 0.3}, {1.6, 1.9, 0.3}} << 700
            << QList<double>{1.0, 1.9};
        QTest::newRow("pause longer than PauseMs parts two words")
            << 0.001 << QList<Burst>{{1.0, 1.3, 0.3}, {1.6, 1.9, 0.3}} << 200
            << QList<double>{1.0, 1.3, 1.6, 1.9};
        // A 0.02 sine has an RMS of 0.014, so with the noise the level is sqrt(0.0001 + 0.0002) =
        // 0.017, about 5 dB over the noise alone, which must not open a word.
        QTest::newRow("hum below the margin is no word")
            << 0.01 << QList<Burst>{{1.0, 1.5, 0.02}} << 700 << QList<double>{};
    }
    void findsWordsAgainstTheRoomsFloor()
    {
        QFETCH(double, noise);
        QFETCH(QList<Burst>, bursts);
        QFETCH(int, pauseMs);
        QFETCH(QList<double>, edges);
        VoiceDetector detector(Rate, pauseMs);

        const auto events = Detect(detector, Feed(noise, bursts));

        QVERIFY(detector.calibrated());
        // The loop indexes edges by event, so the counts must match first; a failed QCOMPARE
        // leaves the test.
        QCOMPARE(qsizetype(events.size()), edges.size());
        for (size_t i = 0; i < events.size(); ++i) {
            QCOMPARE(events[i].kind, i % 2 == 0 ? Kind::Started : Kind::Ended);
            // An Ended event carries the place where the sound stopped, not the later moment when
            // the pause ran out, so it compares directly with the burst's end.
            const double at = double(events[i].frame) / Rate;
            // Within one 10 ms frame of the burst's edge.
            QVERIFY2(std::abs(at - edges.at(qsizetype(i))) <= 0.011,
                     qPrintable(QStringLiteral("event %1 at %2 s").arg(i).arg(at)));
        }
    }

    // The floor follows the room through a sitting: a room that grows 15 dB
    // louder, or a microphone that gives silence at first, holds no word open
    // for good, and the words after the change are found alone.
    void floorFollowsTheRoom_data()
    {
        QTest::addColumn<double>("before");
        QTest::addColumn<double>("changeAt");
        QTest::addColumn<double>("after");
        QTest::addColumn<QList<Burst>>("bursts");
        QTest::newRow("room 15 dB louder")
            << 0.003 << 3.0 << 0.017 << QList<Burst>{{9.0, 9.5, 0.3}, {11.0, 11.5, 0.3}};
        QTest::newRow("microphone silent at first")
            << 0.0 << 0.5 << 0.003 << QList<Burst>{{2.0, 2.5, 0.3}, {4.0, 4.5, 0.3}};
        // A 0.05 burst has an RMS of 0.035: about 6 dB over the old noise but 21 dB over the new,
        // so the floor has to come down within the second before the first burst.
        QTest::newRow("room 15 dB quieter")
            << 0.017 << 3.0 << 0.003 << QList<Burst>{{4.0, 4.5, 0.05}, {6.0, 6.5, 0.05}};
    }
    void floorFollowsTheRoom()
    {
        QFETCH(double, before);
        QFETCH(double, changeAt);
        QFETCH(double, after);
        QFETCH(QList<Burst>, bursts);
        VoiceDetector detector(Rate, 700);

        const auto events = Detect(detector, Feed(before, bursts, changeAt, after));

        QVERIFY(!detector.inWord());
        // The change of noise may open and close words of its own, so extra events are allowed
        // before the last four. The check also keeps the unsigned size() - 4 from wrapping.
        QVERIFY(events.size() >= 4);
        for (size_t i = 0; i < 4; ++i) {
            const auto &event = events[events.size() - 4 + i];
            const Burst &burst = bursts.at(qsizetype(i / 2));
            QCOMPARE(event.kind, i % 2 == 0 ? Kind::Started : Kind::Ended);
            const double at = double(event.frame) / Rate;
            const double edge = i % 2 == 0 ? burst.from : burst.to;
            QVERIFY2(std::abs(at - edge) <= 0.011,
                     qPrintable(QStringLiteral("event %1 at %2 s").arg(i).arg(at)));
        }
    }

    // A brisk reader's pauses teach the detector their length: the first two
    // words run together, with the gap between them counted, and every word
    // after them ends on its own.
    void pauseFollowsTheSpeakersPace()
    {
        QList<Burst> bursts;
        // Words of 400 ms start 850 ms apart, which leaves gaps of 450 ms, shorter than the 700 ms
        // the detector begins with.
        for (int i = 0; i < 8; ++i)
            bursts.append({1.0 + i * 0.85, 1.4 + i * 0.85, 0.3});
        VoiceDetector detector(Rate, 700);

        const auto events = Detect(detector, Feed(0.001, bursts));

        QCOMPARE(events.size(), size_t(2 * 7));
        QCOMPARE(events[1].utterances.size(), size_t(2));
        QVERIFY(std::abs(double(events[1].utterances[1].start) / Rate - bursts.at(1).from) <=
                0.011);
        QVERIFY(std::abs(double(events[1].frame) / Rate - bursts.at(1).to) <= 0.011);
        for (size_t i = 2; i < events.size(); ++i) {
            // The joined pair shifts the match by one: events 2 and 3 belong to burst 2, events 12
            // and 13 to burst 7.
            const Burst &burst = bursts.at(qsizetype(i / 2 + 1));
            const double at = double(events[i].frame) / Rate;
            QVERIFY2(std::abs(at - (i % 2 == 0 ? burst.from : burst.to)) <= 0.011,
                     qPrintable(QStringLiteral("event %1 at %2 s").arg(i).arg(at)));
            QCOMPARE(events[i].utterances.size(), size_t(i % 2 == 0 ? 0 : 1));
        }
        // A pause of 450 ms or more would still run the words together.
        QVERIFY2(detector.pauseMs() >= VoiceDetector::ShortestPauseMs && detector.pauseMs() < 450,
                 qPrintable(QString::number(detector.pauseMs())));
    }

    // Until the floor is known, nothing starts: a word in the first half
    // second lifts the floor rather than counting.
    void nothingStartsWhileCalibrating()
    {
        VoiceDetector detector(Rate, 700);
        const auto events = Detect(detector, Feed(0.001, {{0.1, 0.4, 0.3}}));
        QVERIFY(events.empty());
        // After reset the detector has to learn the floor again, and frames count from zero.
        detector.reset();
        QVERIFY(!detector.calibrated());
        QCOMPARE(detector.framesFed(), qint64(0));
    }

    // Spoken words in noise: one start and one end per word, and a take cut
    // 200 ms before the start and 150 ms after the end holds the whole word.
    void spokenWordsGiveOneTakeEach_data()
    {
        QTest::addColumn<double>("snrDb");
        QTest::newRow("30 dB") << 30.0;
        QTest::newRow("20 dB") << 20.0;
        QTest::newRow("12 dB") << 12.0;
    }
    void spokenWordsGiveOneTakeEach()
    {
        QFETCH(double, snrDb);
        const QStringList texts{"слово", "дом", "кот", "привет", "мир", "собака", "стол", "вода"};
        QString error;
        auto feed = SpokenFeed::Make(texts, 1.0, 1.0, &error);
        QVERIFY2(feed, qPrintable(error));
        feed->addNoise(SpokenFeed::SoxNoise(QStringLiteral("pinknoise"), feed->rate, 5), snrDb);
        VoiceDetector detector(feed->rate, 700);

        const auto events = Detect(detector, feed->samples);

        QCOMPARE(events.size(), feed->words.size() * 2);
        for (size_t w = 0; w < feed->words.size(); ++w) {
            const SpokenFeed::Word &word = feed->words[w];
            const qint64 takeStart = events[2 * w].frame - feed->rate / 5;
            // The multiplication comes first because 15 / 100 is 0 in whole numbers. At a rate of
            // 16000 the margins would be 3200 samples before and 2400 after.
            const qint64 takeEnd = events[2 * w + 1].frame + feed->rate * 15 / 100;
            QVERIFY2(takeStart <= word.start && takeEnd >= word.end,
                     qPrintable(QStringLiteral("%1: take %2..%3, word %4..%5")
                                    .arg(word.text)
                                    .arg(takeStart)
                                    .arg(takeEnd)
                                    .arg(word.start)
                                    .arg(word.end)));
        }
    }
};

QTEST_GUILESS_MAIN(TestVoiceDetector)
#include "tst_voicedetector.moc"
