#include "SittingController.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <random>

using namespace lexivo;

namespace
{

constexpr int Rate = 16000;
using State = SittingController::State;

// Feeds the controller as the input would: 10 ms blocks of faint noise, with
// a tone while the speaker speaks.
class Speaker
{
public:
    explicit Speaker(SittingController &controller) : m_controller(controller) {}

    void quiet(double seconds) { feed(seconds, 0); }
    void speak(double seconds) { feed(seconds, 0.3); }

private:
    void feed(double seconds, double level)
    {
        std::normal_distribution<float> noise(0, 0.001f);
        for (int block = 0; block < int(seconds * 100); ++block) {
            InputBlock input;
            input.rate = Rate;
            for (int i = 0; i < Rate / 100; ++i, ++m_at)
                input.samples.push_back(noise(m_random) +
                                        float(level * std::sin(2 * M_PI * 440 * m_at / Rate)));
            m_controller.feed(input);
        }
    }

    SittingController &m_controller;
    std::mt19937 m_random{3};
    qint64 m_at = 0;
};

struct Sitting {
    explicit Sitting(const QStringList &list)
        : controller(list, 700), speaker(controller),
          started(&controller, &SittingController::takeStarted),
          ended(&controller, &SittingController::takeEnded),
          discarded(&controller, &SittingController::takeDiscarded),
          words(&controller, &SittingController::wordChanged),
          status(&controller, &SittingController::statusChanged),
          finished(&controller, &SittingController::finished)
    {
        controller.start(0, Rate);
        speaker.quiet(0.6);
    }
    // One word spoken, and the pause after it.
    void say()
    {
        speaker.speak(0.4);
        speaker.quiet(0.8);
    }
    QList<int> endedWords() const
    {
        QList<int> result;
        for (const auto &call : ended)
            result << call.at(0).toInt();
        return result;
    }

    SittingController controller;
    Speaker speaker;
    QSignalSpy started;
    QSignalSpy ended;
    QSignalSpy discarded;
    QSignalSpy words;
    QSignalSpy status;
    QSignalSpy finished;
};

} // namespace

class TestSittingController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listensRecordsAndMovesOn()
    {
        Sitting s({"кот", "дом", "лес"});
        QCOMPARE(s.controller.state(), State::Listening);
        QCOMPARE(s.status.last().at(0).toString(), QStringLiteral("Говорите: кот"));

        s.speaker.speak(0.4);
        QCOMPARE(s.controller.state(), State::Recording);
        QCOMPARE(s.started.size(), 1);
        QCOMPARE(s.started.at(0).at(0).toInt(), 0);
        // 200 ms before the voice, plus what the attack took to notice it.
        const int preRoll = s.started.at(0).at(1).toInt();
        QVERIFY2(preRoll >= 200 && preRoll <= 260, qPrintable(QString::number(preRoll)));

        s.speaker.quiet(0.8);
        QCOMPARE(s.endedWords(), QList<int>{0});
        // The pause that ended the word, less the 150 ms a take keeps.
        const int dropTail = s.ended.at(0).at(1).toInt();
        QVERIFY2(std::abs(dropTail - 550) <= 20, qPrintable(QString::number(dropTail)));
        QCOMPARE(s.controller.currentWord(), 1);
        QCOMPARE(s.controller.state(), State::Listening);
        QCOMPARE(s.status.last().at(0).toString(), QStringLiteral("Говорите: дом"));

        // The next word is heard while the first take is still being checked.
        s.say();
        s.say();
        QCOMPARE(s.endedWords(), (QList<int>{0, 1, 2}));
        QVERIFY(s.finished.isEmpty());
        for (int word : {2, 0, 1})
            s.controller.takeChecked(word, true, QString());
        QCOMPARE(s.finished.size(), 1);
        QCOMPARE(s.finished.at(0).at(0).toString(),
                 QStringLiteral("Список записан: 3 из 3 (сохранено 3, отказано 0, "
                                "повторов 0, осталось слов 0)"));
        QCOMPARE(s.controller.state(), State::Idle);
    }

    // The owner says where the list goes after a take; a negative place ends it.
    void movesWhereTheOwnerSends()
    {
        Sitting s({"кот", "дом", "лес", "мир"});
        s.controller.setNextWord([](int word) { return word == 0 ? 2 : -1; });
        s.say();
        QCOMPARE(s.controller.currentWord(), 2);
        QCOMPARE(s.status.last().at(0).toString(), QStringLiteral("Говорите: лес"));
        s.say();
        QCOMPARE(s.endedWords(), (QList<int>{0, 2}));
        for (int word : {0, 2})
            s.controller.takeChecked(word, true, QString());
        QCOMPARE(s.finished.size(), 1);
        QCOMPARE(s.finished.at(0).at(0).toString(),
                 QStringLiteral("Список записан: 2 из 4 (сохранено 2, отказано 0, "
                                "повторов 0, осталось слов 0)"));
    }

    // A refused take puts the list back on its word, even when a later take
    // was checked first; the later word's stored take stays.
    void refusedTakeGoesBackInWordOrder()
    {
        Sitting s({"кот", "дом", "лес"});
        s.say();
        s.say();
        QCOMPARE(s.controller.currentWord(), 2);
        s.controller.takeChecked(1, true, QString());
        QCOMPARE(s.controller.currentWord(), 2);
        s.controller.takeChecked(0, false, QStringLiteral("слишком коротко"));
        QCOMPARE(s.controller.currentWord(), 0);
        QCOMPARE(s.controller.state(), State::Refused);
        QCOMPARE(s.status.last().at(0).toString(), QStringLiteral("Повторите: слишком коротко"));

        s.say();
        QCOMPARE(s.endedWords(), (QList<int>{0, 1, 0}));
        s.controller.takeChecked(0, true, QString());
        QCOMPARE(s.controller.currentWord(), 1);
        s.controller.stop(true);
        QCOMPARE(s.finished.at(0).at(0).toString(),
                 QStringLiteral("Остановлено: 2 из 3 записано (сохранено 2, отказано 1, "
                                "повторов 0, осталось слов 2)"));
    }

    // A refusal that arrives while the next word is being recorded throws
    // that recording away: it was meant for the wrong place.
    void refusalWhileRecordingDiscardsTheTake()
    {
        Sitting s({"кот", "дом"});
        s.say();
        s.speaker.speak(0.2);
        QCOMPARE(s.controller.state(), State::Recording);
        s.controller.takeChecked(0, false, QStringLiteral("перегрузка"));
        QCOMPARE(s.discarded.size(), 1);
        QCOMPARE(s.discarded.at(0).at(0).toInt(), 1);
        QCOMPARE(s.controller.currentWord(), 0);
        s.speaker.quiet(0.8);
        QCOMPARE(s.ended.size(), 1);
        s.say();
        QCOMPARE(s.endedWords(), (QList<int>{0, 0}));
    }

    // Sound that cannot be one word is thrown away at once and the list
    // stays on its word, with the reason on the status line; nothing is
    // filed under the next word. Utterances parted by pauses go one to a
    // word when each is plainly a word; a list entry of several words keeps
    // its pauses.
    void utterancesGoToTheirWordsOrAreRefused_data()
    {
        QTest::addColumn<QStringList>("list");
        // Sound and pause in turn, in seconds.
        QTest::addColumn<QList<double>>("sounds");
        QTest::addColumn<QList<int>>("ended");
        QTest::addColumn<QString>("status");
        const QStringList three{"кот", "дом", "лес"};
        QTest::newRow("a stretch far longer than a word")
            << three << QList<double>{4.0} << QList<int>{} << SittingController::PauseBetweenWords;
        QTest::newRow("two words run together are parted")
            << three << QList<double>{0.4, 0.3, 0.4} << QList<int>{0, 1}
            << QStringLiteral("Говорите: лес");
        QTest::newRow("no word left for the second utterance")
            << QStringList{"кот"} << QList<double>{0.4, 0.3, 0.4} << QList<int>{}
            << SittingController::PauseBetweenWords;
        QTest::newRow("a click after a word is not parted off")
            << three << QList<double>{0.4, 0.3, 0.05} << QList<int>{}
            << SittingController::PauseBetweenWords;
        QTest::newRow("an entry of several words keeps its pauses")
            << QStringList{"добрый день", "лес"} << QList<double>{0.4, 0.3, 0.4} << QList<int>{0}
            << QStringLiteral("Говорите: лес");
    }
    void utterancesGoToTheirWordsOrAreRefused()
    {
        QFETCH(QStringList, list);
        QFETCH(QList<double>, sounds);
        QFETCH(QList<int>, ended);
        QFETCH(QString, status);
        Sitting s(list);
        for (qsizetype i = 0; i < sounds.size(); ++i) {
            const double seconds = sounds.at(i);
            if (i % 2 == 1)
                s.speaker.quiet(seconds);
            else
                s.speaker.speak(seconds);
        }
        s.speaker.quiet(0.8);

        QCOMPARE(s.endedWords(), ended);
        QCOMPARE(s.started.size(), std::max(1, int(ended.size())));
        QCOMPARE(s.discarded.size(), ended.isEmpty() ? 1 : 0);
        QCOMPARE(s.controller.currentWord(), ended.isEmpty() ? 0 : ended.last() + 1);
        QCOMPARE(s.status.last().at(0).toString(), status);
        if (ended.size() == 2) {
            // The second take reaches back over its 400 ms utterance and the
            // pause that ended it, keeping half the 300 ms pause before it.
            const int preRoll = s.started.at(1).at(1).toInt();
            QVERIFY2(preRoll >= 150 + 400 + VoiceDetector::ShortestPauseMs &&
                         preRoll <= 150 + 400 + 700,
                     qPrintable(QString::number(preRoll)));
        }
        if (!ended.isEmpty())
            return;
        // The word said properly after it is filed where it belongs.
        s.say();
        QCOMPARE(s.endedWords(), QList<int>{0});
    }

    void theWordBeforeSaidAgainIsARepeat_data()
    {
        QTest::addColumn<bool>("catchRepeats");
        QTest::newRow("repeats caught") << true;
        QTest::newRow("repeats not looked for") << false;
    }
    void theWordBeforeSaidAgainIsARepeat()
    {
        QFETCH(bool, catchRepeats);
        Sitting s({"кот", "дом", "лес"});
        s.controller.setCatchRepeats(catchRepeats);
        s.say();
        s.say();
        if (catchRepeats) {
            QCOMPARE(s.endedWords(), QList<int>{0});
            QCOMPARE(s.controller.currentWord(), 1);
            QVERIFY(s.status.last().at(0).toString().endsWith(QStringLiteral("дом")));
            s.controller.takeChecked(0, true, QString());
            s.controller.stop(false);
            QVERIFY(s.finished.at(0).at(0).toString().contains(QStringLiteral("повторов 1")));
        } else {
            QCOMPARE(s.endedWords(), (QList<int>{0, 1}));
        }
    }

    // The record key just after a word ends its take as the pause would;
    // in the middle of a word it throws the take away.
    void recordKeyEndsTheSitting_data()
    {
        QTest::addColumn<double>("quietAfter");
        QTest::addColumn<QList<int>>("ended");
        QTest::addColumn<int>("wordAfter");
        QTest::newRow("right after a word") << 0.2 << QList<int>{0} << 1;
        QTest::newRow("in the middle of a word") << 0.0 << QList<int>{} << 0;
    }
    void recordKeyEndsTheSitting()
    {
        QFETCH(double, quietAfter);
        QFETCH(QList<int>, ended);
        QFETCH(int, wordAfter);
        Sitting s({"кот", "дом", "лес"});
        s.speaker.speak(0.4);
        s.speaker.quiet(quietAfter);

        s.controller.stopByKey();

        QCOMPARE(s.endedWords(), ended);
        QCOMPARE(s.discarded.size(), ended.isEmpty() ? 1 : 0);
        QCOMPARE(s.controller.currentWord(), wordAfter);
        for (int word : ended)
            s.controller.takeChecked(word, true, QString());
        QCOMPARE(s.finished.size(), 1);
        QVERIFY(s.finished.at(0).at(0).toString().startsWith(
            QStringLiteral("Остановлено: %1 из 3 записано").arg(ended.size())));
    }

    void backspaceAndEscape()
    {
        Sitting s({"кот", "дом", "лес"});
        s.say();
        s.speaker.speak(0.2);
        s.controller.goBack();
        QCOMPARE(s.discarded.size(), 1);
        QCOMPARE(s.controller.currentWord(), 0);
        QCOMPARE(s.controller.state(), State::Listening);
        s.speaker.quiet(0.8);
        s.say();
        QCOMPARE(s.endedWords(), (QList<int>{0, 0}));

        s.speaker.speak(0.2);
        s.controller.stop(false);
        QCOMPARE(s.discarded.size(), 2);
        QCOMPARE(s.ended.size(), 2);
        QVERIFY(s.finished.isEmpty());
        s.controller.takeChecked(0, true, QString());
        s.controller.takeChecked(0, true, QString());
        QCOMPARE(s.finished.size(), 1);
        QCOMPARE(s.finished.at(0).at(0).toString(),
                 QStringLiteral("Остановлено: 1 из 3 записано (сохранено 1, отказано 0, "
                                "повторов 0, осталось слов 2)"));
        s.say();
        QCOMPARE(s.started.size(), 4);
    }
};

QTEST_GUILESS_MAIN(TestSittingController)
#include "tst_sittingcontroller.moc"
