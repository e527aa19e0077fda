#include "FakeUserDialogs.h"
#include "TakesFolderClaim.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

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
        TakesFolderClaim first;
        QVERIFY(first.claim(takes.path()));

        FakeUserDialogs dialogs;
        dialogs.choiceAnswers = answers;
        dialogs.folderAnswers = QStringList{other.path()};
        TakesFolderClaim second;
        QString folder = takes.path();
        QCOMPARE(second.claimOrAsk(dialogs, folder), writable);
        QCOMPARE(dialogs.questions.size(), 1);
        QVERIFY(dialogs.questions.first().contains(QStringLiteral("другая запущенная копия")));
        QVERIFY(dialogs.questions.first().contains(QDir::toNativeSeparators(takes.path())));
        QCOMPARE(folder, movedToOther ? other.path() : takes.path());
    }

    void folderIsFreeOnceTheFirstCopyEnds()
    {
        QTemporaryDir takes;
        {
            TakesFolderClaim first;
            QVERIFY(first.claim(takes.path()));
            TakesFolderClaim second;
            QVERIFY(!second.claim(takes.path()));
        }
        FakeUserDialogs dialogs;
        TakesFolderClaim again;
        QString folder = takes.path();
        QVERIFY(again.claimOrAsk(dialogs, folder));
        QVERIFY(dialogs.questions.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTakesFolderClaim)
#include "tst_takesfolderclaim.moc"
