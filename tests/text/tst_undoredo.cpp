/*
 * Checks the undo history by recording whole texts and comparing the texts, counters and step
 * fields that come back. A case builds its own history, so nothing carries over from one to the
 * next. Undo walks back through the recorded steps towards a base text and redo walks forward
 * again; at either end the call returns the text already reached.
 */
#include "UndoRedo.h"

#include <QTest>

using namespace lexivo;

class TestUndoRedo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot before steps() and then calls steps() once per row; the two are tied
    // by name, so rename them together.
    void steps_data();
    void steps();
    void undoTwiceFromEmptyStart();
    void undoWithNothingRecorded();
    void redoAfterNewRecordingAfterUndo();
    void sameTextRecordsNothing();
    void selectionComesBackFromTheStep();
    void foldingAfter150Steps();
    void anyFirstTextIsRecorded();
};

void TestUndoRedo::steps_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("deleteCount");
    QTest::addColumn<QString>("inserted");
    // The common start is matched first: "ab" is shared, which leaves only "c" as the common end.
    // So start is 2 + 1 = 3, counted from one, and the insertion is "Xb", not "bX".
    QTest::newRow("insertion inside") << "abc"
                                      << "abXbc" << 3 << 0 << "Xb";
    // Both old letters go to the common start, so none is left for the common end. Counting one
    // twice would make deleteCount 2 - 2 - 1 = -1.
    QTest::newRow("repeated letter") << "aa"
                                     << "aaa" << 3 << 0 << "a";
    QTest::newRow("new text is a suffix") << "abc"
                                          << "bc" << 1 << 1 << "";
    QTest::newRow("replacement in the middle") << "hello world"
                                               << "help world" << 4 << 2 << "p";
    QTest::newRow("to empty") << "abc"
                              << "" << 1 << 3 << "";
    QTest::newRow("from empty") << ""
                                << "abc" << 1 << 0 << "abc";
}

void TestUndoRedo::steps()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, start);
    QFETCH(int, deleteCount);
    QFETCH(QString, inserted);
    UndoRedo history;
    history.recordText(before, {});
    history.recordText(after, {});
    QCOMPARE(history.appliedSteps(), 2);
    // Steps are indexed from zero, and step 0 is the recording of before, even when before is
    // empty.
    const UndoRedoData &step = history.step(1);
    QCOMPARE(step.start, start);
    QCOMPARE(step.deleteCount, deleteCount);
    QCOMPARE(step.inserted, inserted);
    QCOMPARE(history.undo(), before);
    QCOMPARE(history.redo(), after);
}

void TestUndoRedo::undoTwiceFromEmptyStart()
{
    UndoRedo history;
    history.recordText(QStringLiteral("ab"), {});
    history.recordText(QStringLiteral("abc"), {});
    QCOMPARE(history.undo(), QStringLiteral("ab"));
    QCOMPARE(history.undo(), QString());
    QCOMPARE(history.appliedSteps(), 0);
    QCOMPARE(history.redo(), QStringLiteral("ab"));
    QCOMPARE(history.redo(), QStringLiteral("abc"));
    QCOMPARE(history.redo(), QStringLiteral("abc"));
}

void TestUndoRedo::undoWithNothingRecorded()
{
    UndoRedo history;
    QVERIFY(!history.hasRecorded());
    QCOMPARE(history.undo(), QString());
    QCOMPARE(history.appliedSteps(), 0);
}

void TestUndoRedo::redoAfterNewRecordingAfterUndo()
{
    UndoRedo history;
    history.recordText(QStringLiteral("a"), {});
    history.recordText(QStringLiteral("ab"), {});
    QCOMPARE(history.undo(), QStringLiteral("a"));
    history.recordText(QStringLiteral("aZ"), {});
    // Recording after an undo drops the undone "ab", so "a" and "aZ" remain and redo has nothing
    // ahead.
    QCOMPARE(history.validSteps(), 2);
    QCOMPARE(history.redo(), QStringLiteral("aZ"));
    QCOMPARE(history.undo(), QStringLiteral("a"));
}

void TestUndoRedo::sameTextRecordsNothing()
{
    UndoRedo history;
    history.recordText(QStringLiteral("abc"), {});
    // A changed selection alone makes no step.
    history.recordText(QStringLiteral("abc"), {2, 1});
    QCOMPARE(history.appliedSteps(), 1);
}

void TestUndoRedo::selectionComesBackFromTheStep()
{
    UndoRedo history;
    for (int i = 1; i <= 3; ++i)
        history.recordText(QString(i, QLatin1Char('x')), {i * 10, i});
    QCOMPARE(history.undo(), QStringLiteral("xx"));
    // The second text was recorded with {20, 2}; 30 here would mean the undone step's selection
    // was kept.
    QCOMPARE(history.selection().start, 20);
    QCOMPARE(history.selection().length, 2);
}

void TestUndoRedo::foldingAfter150Steps()
{
    UndoRedo history;
    for (int i = 1; i <= 160; ++i)
        history.recordText(QString::number(i), {});
    // The 151st recording folded the oldest 50 steps into the base text.
    QCOMPARE(history.appliedSteps(), 110);
    // 160 - 50 leaves 110 steps, for "51" to "160", so undo can go back no further than "50".
    QCOMPARE(history.baseText(), QStringLiteral("50"));
    QString text;
    for (int i = 0; i < 110; ++i)
        text = history.undo();
    QCOMPARE(text, QStringLiteral("50"));
    QCOMPARE(history.undo(), QStringLiteral("50"));
    for (int i = 0; i < 110; ++i)
        text = history.redo();
    QCOMPARE(text, QStringLiteral("160"));
}

// No text is special: the first one recorded is a step whatever it holds.
void TestUndoRedo::anyFirstTextIsRecorded()
{
    UndoRedo history;
    history.recordText(QStringLiteral("!@#$%$"), {});
    QCOMPARE(history.appliedSteps(), 1);
    QCOMPARE(history.undo(), QString());
    QCOMPARE(history.redo(), QStringLiteral("!@#$%$"));
}

QTEST_GUILESS_MAIN(TestUndoRedo)
#include "tst_undoredo.moc"
