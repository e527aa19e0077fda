#include "UndoRedo.h"

#include <QTest>

using namespace lexivo;

class TestUndoRedo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void steps_data();
    void steps();
    void undoTwiceFromEmptyStart();
    void undoWithNothingRecorded();
    void redoAfterNewRecordingAfterUndo();
    void sameTextRecordsNothing();
    void selectionComesBackFromTheStep();
    void foldingAfter150Steps();
    void markerTextIsRecorded();
};

void TestUndoRedo::steps_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("deleteCount");
    QTest::addColumn<QString>("inserted");
    QTest::newRow("insertion inside") << "abc"
                                      << "abXbc" << 3 << 0 << "Xb";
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
    history.RecordText(before);
    history.RecordText(after);
    QCOMPARE(history.Position, 2);
    const UndoRedoData &step = history.Steps[1];
    QCOMPARE(step.Start, start);
    QCOMPARE(step.DeleteCount, deleteCount);
    QCOMPARE(step.Inserted, inserted);
    QCOMPARE(history.Undo(), before);
    QCOMPARE(history.Redo(), after);
}

void TestUndoRedo::undoTwiceFromEmptyStart()
{
    UndoRedo history;
    history.RecordText(QStringLiteral("ab"));
    history.RecordText(QStringLiteral("abc"));
    QCOMPARE(history.Undo(), QStringLiteral("ab"));
    QCOMPARE(history.Undo(), QString());
    QCOMPARE(history.Position, 0);
    QCOMPARE(history.Redo(), QStringLiteral("ab"));
    QCOMPARE(history.Redo(), QStringLiteral("abc"));
    QCOMPARE(history.Redo(), QStringLiteral("abc"));
}

void TestUndoRedo::undoWithNothingRecorded()
{
    UndoRedo history;
    QVERIFY(!history.HasRecorded());
    QCOMPARE(history.Undo(), QString());
    QCOMPARE(history.Position, 0);
}

void TestUndoRedo::redoAfterNewRecordingAfterUndo()
{
    UndoRedo history;
    history.RecordText(QStringLiteral("a"));
    history.RecordText(QStringLiteral("ab"));
    QCOMPARE(history.Undo(), QStringLiteral("a"));
    history.RecordText(QStringLiteral("aZ"));
    QCOMPARE(history.StepCount, 2);
    QCOMPARE(history.Redo(), QStringLiteral("aZ"));
    QCOMPARE(history.Undo(), QStringLiteral("a"));
}

void TestUndoRedo::sameTextRecordsNothing()
{
    UndoRedo history;
    history.RecordText(QStringLiteral("abc"));
    history.CurSelStart = 2;
    history.CurSelLength = 1;
    history.RecordText(QStringLiteral("abc"));
    QCOMPARE(history.Position, 1);
}

void TestUndoRedo::selectionComesBackFromTheStep()
{
    UndoRedo history;
    for (int i = 1; i <= 3; ++i) {
        history.CurSelStart = i * 10;
        history.CurSelLength = i;
        history.RecordText(QString(i, QLatin1Char('x')));
    }
    QCOMPARE(history.Undo(), QStringLiteral("xx"));
    QCOMPARE(history.CurSelStart, 20);
    QCOMPARE(history.CurSelLength, 2);
}

void TestUndoRedo::foldingAfter150Steps()
{
    UndoRedo history;
    for (int i = 1; i <= 160; ++i)
        history.RecordText(QString::number(i));
    // The 151st recording folded the oldest 50 steps into the base text.
    QCOMPARE(history.Position, 110);
    QCOMPARE(history.BaseText, QStringLiteral("50"));
    QString text;
    for (int i = 0; i < 110; ++i)
        text = history.Undo();
    QCOMPARE(text, QStringLiteral("50"));
    QCOMPARE(history.Undo(), QStringLiteral("50"));
    for (int i = 0; i < 110; ++i)
        text = history.Redo();
    QCOMPARE(text, QStringLiteral("160"));
}

void TestUndoRedo::markerTextIsRecorded()
{
    UndoRedo history;
    history.RecordText(QStringLiteral("!@#$%$"));
    QCOMPARE(history.Position, 1);
    QCOMPARE(history.Undo(), QString());
    QCOMPARE(history.Redo(), QStringLiteral("!@#$%$"));
}

QTEST_GUILESS_MAIN(TestUndoRedo)
#include "tst_undoredo.moc"
