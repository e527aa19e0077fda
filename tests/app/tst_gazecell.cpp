// Which of the nine portraits the About box shows for a pointer position.

#include "GazeCell.h"

#include <QTest>

using namespace lexivo;

class TstGazeCell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cellOfPointer_data();
    void cellOfPointer();
    void referenceIgnoresFrameAndPanel();
};

void TstGazeCell::cellOfPointer_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<int>("cell");

    // Reference rectangle: left 200, top 100, 100 x 100, so the middle column
    // is 200..299 and the middle row 100..199.
    QTest::newRow("far up and left") << QPoint(-5000, -5000) << 1;
    QTest::newRow("just up and left") << QPoint(199, 99) << 1;
    QTest::newRow("up, left edge of middle") << QPoint(200, 99) << 2;
    QTest::newRow("up, last middle column") << QPoint(299, 0) << 2;
    QTest::newRow("up, first right column") << QPoint(300, 99) << 3;
    QTest::newRow("left, first middle row") << QPoint(199, 100) << 4;
    QTest::newRow("top left corner inside") << QPoint(200, 100) << 5;
    QTest::newRow("bottom right corner inside") << QPoint(299, 199) << 5;
    QTest::newRow("right, last middle row") << QPoint(300, 199) << 6;
    QTest::newRow("down and left") << QPoint(0, 200) << 7;
    QTest::newRow("down, middle") << QPoint(250, 200) << 8;
    QTest::newRow("just down and right") << QPoint(300, 200) << 9;
    QTest::newRow("far down and right") << QPoint(5000, 5000) << 9;
}

void TstGazeCell::cellOfPointer()
{
    QFETCH(QPoint, pointer);
    QFETCH(int, cell);
    QCOMPARE(GazeCell(pointer, QRect(200, 100, 100, 100)), cell);
}

void TstGazeCell::referenceIgnoresFrameAndPanel()
{
    // Window corner plus the picture's place in its panel, nothing else.
    QCOMPARE(GazeReference(QPoint(300, 200), QPoint(5, 16), QSize(100, 100)),
             QRect(305, 216, 100, 100));
    QCOMPARE(GazeReference(QPoint(-40, -30), QPoint(5, 16), QSize(100, 100)),
             QRect(-35, -14, 100, 100));
}

QTEST_GUILESS_MAIN(TstGazeCell)
#include "tst_gazecell.moc"
