/*
 * Checks that a takes folder is held by one claim at a time and what a copy does when it finds the
 * folder taken. The first tests use TakesFolderClaim and the question asked at start; the last one
 * changes the folder in ProgramSettings and lets TakesFolderFollower release, claim and ask.
 * Dialog answers are queued before the call that uses them.
 */
#include "FakeUserDialogs.h"
#include "ProgramSettings.h"
#include "TakesFolderClaim.h"
#include "TakesFolderFollower.h"
#include "TakesFolderQuestion.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace lexivo;

// Two claims in one process stand for two running copies: the lock file
// names a live process either way.
class TestTakesFolderClaim : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void secondCopyIsToldAndChooses_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("movedToOther");
        // Answer 1 stays in the folder without writing, 0 asks for another folder, and -1, a
        // closed box, has to count as 1.
        QTest::newRow("read-only") << QList<int>{1} << false << false;
        QTest::newRow("box closed: read-only") << QList<int>{-1} << false << false;
        QTest::newRow("another folder") << QList<int>{0} << true << true;
    }
    void secondCopyIsToldAndChooses()
    {
        QFETCH(QList<int>, answers);
        QFETCH(bool, writable);
        QFETCH(bool, movedToOther);
        QTemporaryDir takes;
        QTemporaryDir other;
        // Lives to the end of the test, so the folder is still held when the second claim asks.
        TakesFolderClaim first;
        QVERIFY(first.claim(takes.path()));

        FakeUserDialogs dialogs;
        dialogs.choiceAnswers = answers;
        dialogs.folderAnswers = QStringList{other.path()};
        TakesFolderClaim second;
        // Passed in and changed by the call: it names the other folder if the user picked one and
        // is left alone otherwise.
        QString folder = takes.path();
        QCOMPARE(ClaimTakesFolderOrAsk(second, dialogs, folder), writable);
        QCOMPARE(dialogs.questions.size(), 1);
        QVERIFY(dialogs.questions.first().contains(QStringLiteral("другая запущенная копия")));
        QVERIFY(dialogs.questions.first().contains(QDir::toNativeSeparators(takes.path())));
        QCOMPARE(folder, movedToOther ? other.path() : takes.path());
    }

    void folderIsFreeOnceTheFirstCopyEnds()
    {
        QTemporaryDir takes;
        {
            // Leaving this block destroys both claims. The refusal of the second proves that there
            // was a hold to release.
            TakesFolderClaim first;
            QVERIFY(first.claim(takes.path()));
            TakesFolderClaim second;
            QVERIFY(!second.claim(takes.path()));
        }
        FakeUserDialogs dialogs;
        TakesFolderClaim again;
        QString folder = takes.path();
        QVERIFY(ClaimTakesFolderOrAsk(again, dialogs, folder));
        QVERIFY(dialogs.questions.isEmpty());
    }

    // A copy that moves to another folder lets the old one go and claims the new
    // one, or is told, as at start, that another copy holds it.
    void claimFollowsTheTakesFolder_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QList<bool>>("writable");
        QTest::addColumn<bool>("movedToOther");
        // The first value is told for the move to the free folder, the second after the question
        // about the held one.
        QTest::newRow("read-only") << 1 << QList<bool>{true, false} << false;
        QTest::newRow("another folder") << 0 << QList<bool>{true, true} << true;
    }
    void claimFollowsTheTakesFolder()
    {
        QFETCH(int, answer);
        QFETCH(QList<bool>, writable);
        QFETCH(bool, movedToOther);
        QTemporaryDir own, free, held, other;
        TakesFolderClaim firstCopy;
        QVERIFY(firstCopy.claim(held.path()));

        ProgramSettings settings;
        settings.setTakesFolder(own.path());
        TakesFolderClaim claim;
        QVERIFY(claim.claim(own.path()));
        FakeUserDialogs dialogs;
        dialogs.choiceAnswers = {answer};
        dialogs.folderAnswers = QStringList{other.path()};
        TakesFolderFollower follower(claim, settings, dialogs);
        QList<bool> told;
        connect(&follower, &TakesFolderFollower::writableChanged,
                [&told](bool canWrite) { told << canWrite; });
        // Carries the folder picked in the dialog back into the settings, where takesFolder() is
        // read below.
        connect(&follower, &TakesFolderFollower::folderChosen, &settings,
                &ProgramSettings::setTakesFolder);

        settings.setTakesFolder(free.path());
        // A temporary claim ends with its statement, so this probe does not hold the folder for
        // the checks that follow.
        QVERIFY2(TakesFolderClaim().claim(own.path()), "the folder left stays claimed");
        QVERIFY(!TakesFolderClaim().claim(free.path()));
        QVERIFY(dialogs.questions.isEmpty());

        settings.setTakesFolder(held.path());
        QCOMPARE(dialogs.questions.size(), 1);
        QVERIFY(dialogs.questions.first().contains(QStringLiteral("другая запущенная копия")));
        QCOMPARE(told, writable);
        QVERIFY2(TakesFolderClaim().claim(free.path()), "the folder left stays claimed");
        QCOMPARE(settings.takesFolder(), movedToOther ? other.path() : held.path());
        // The probe must fail exactly when the copy has moved there.
        QCOMPARE(TakesFolderClaim().claim(other.path()), !movedToOther);
    }
};

QTEST_GUILESS_MAIN(TestTakesFolderClaim)
#include "tst_takesfolderclaim.moc"
