// The About box: its controls, the gaze that follows the pointer, the link
// and closing with Enter.

#include "AboutBox.h"
#include "FacePainter.h"
#include "FakeUserDialogs.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace lexivo;

namespace
{

// The gaze tests move the box here, which puts the reference corner at (305, 216) on the screen.
// The pointer positions they feed in are counted from that corner, so the move has to come before
// the tick.
const QPoint BoxAt(300, 200);
// The caption is the text expected in the link label and the address is what a click must hand to
// the dialogs.
const ProductPage SitePage{QUrl(QStringLiteral("https://lexivo.test/products/lexivo/")),
                           QStringLiteral("lexivo.test")};
// Image1 lies at 5, 16 in its panel; the gaze ignores the frame and the panel.
const QPoint ReferenceCorner = BoxAt + QPoint(5, 16);

// Gives nine entries, index 0 for Image1. A picture that is not found stays in the list as a null
// pointer, so picturesHiddenBeforeFirstTick checks each entry before ShownPictures reads them.
QList<QLabel *> Pictures(const AboutBox &box)
{
    QList<QLabel *> pictures;
    for (int i = 1; i <= 9; ++i)
        pictures.append(box.findChild<QLabel *>(QStringLiteral("Image%1").arg(i)));
    return pictures;
}

// Numbers (1..9) of the pictures that are not hidden.
QList<int> ShownPictures(const AboutBox &box)
{
    QList<int> shown;
    const QList<QLabel *> pictures = Pictures(box);
    for (int i = 0; i < pictures.size(); ++i) {
        // isHidden() tells whether the picture itself was hidden. isVisible() would be false for
        // all the pictures while the box is not shown, and the gaze tests do not show it.
        if (!pictures[i]->isHidden())
            shown.append(i + 1);
    }
    return shown;
}

// The spy is new on each call, so it waits for the next timeout and not for one already past. The
// wait returns after that emission has run its directly connected slots. 2000 ms leaves room for
// twenty intervals of 100 ms.
bool WaitForTick(AboutBox &box)
{
    QSignalSpy tick(box.findChild<QTimer *>(QStringLiteral("Timer1")), &QTimer::timeout);
    return tick.wait(2000);
}

// Centre of the nearly black pixels: the pupils.
QPointF PupilCentre(const QImage &face)
{
    QPointF sum;
    int count = 0;
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            const QColor c = face.pixelColor(x, y);
            // The alpha test keeps out transparent pixels, whose colour channels may well be 0 and
            // would pass for black.
            if (c.alpha() > 200 && c.red() < 50 && c.green() < 50 && c.blue() < 50) {
                sum += QPointF(x, y);
                ++count;
            }
        }
    }
    // No real pixel has a negative coordinate, so (-1, -1) can only mean that no dark pixel was
    // found; picturesLookTheirWay checks for it.
    return count == 0 ? QPointF(-1, -1) : sum / count;
}

// Reduces a shift in pixels to a direction. Averaged centres are fractional, so a shift of up to
// half a pixel counts as none: 0.3 gives 0, -0.8 gives -1.
int Sign(double value)
{
    return value > 0.5 ? 1 : (value < -0.5 ? -1 : 0);
}

} // namespace

// Tests that need a box build their own and declare the fake dialogs first, so that the dialogs
// outlive the box constructed with them. The third constructor argument supplies the pointer
// position and the fourth the product page.
class TstAboutBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void window();
    void controls_data();
    void controls();
    void picturesHiddenBeforeFirstTick();
    void gaze_data();
    void gaze();
    void gazeSwitchesWhenPointerCrossesBorder();
    void picturesLookTheirWay_data();
    void picturesLookTheirWay();
    void linkOpensProductPageAndBoxStays();
    void noLinkWithoutAnAddress();
    void enterCloses();
};

void TstAboutBox::window()
{
    FakeUserDialogs dialogs;
    AboutBox box(dialogs);
    QCOMPARE(box.windowTitle(), QStringLiteral("О программе"));
    QCOMPARE(box.size(), QSize(336, 242));
    // Equal minimum and maximum sizes mean that the user cannot resize the box.
    QCOMPARE(box.minimumSize(), box.maximumSize());
    auto *timer = box.findChild<QTimer *>(QStringLiteral("Timer1"));
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 100);
    // The timer must already run in a box that was not shown; the gaze tests depend on that.
    QVERIFY(timer->isActive());
}

void TstAboutBox::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");

    QTest::newRow("ProductName") << "ProductName"
                                 << "Panel1" << QPoint(110, 21) << "Lexivo" << true;
    QTest::newRow("Version") << "Version"
                             << "Panel1" << QPoint(111, 51) << "Версия 2.0" << true;
    // This row expects the caption of SitePage, so controls() has to build the box with that page.
    QTest::newRow("Comments") << "Comments"
                              << "Panel1" << QPoint(5, 149) << SitePage.caption << false;
}

void TstAboutBox::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, parentName);
    QFETCH(QPoint, position);
    QFETCH(QString, text);
    QFETCH(bool, bold);

    FakeUserDialogs dialogs;
    // The empty braces pass no pointer source: nothing here depends on the gaze.
    AboutBox box(dialogs, nullptr, {}, SitePage);
    auto *label = box.findChild<QLabel *>(name);
    QVERIFY(label);
    QCOMPARE(label->parentWidget()->objectName(), parentName);
    QCOMPARE(label->pos(), position);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->font().bold(), bold);
}

// The test runs no event loop between building the box and the checks, so the timer cannot fire
// and the pictures are seen in their first state.
void TstAboutBox::picturesHiddenBeforeFirstTick()
{
    FakeUserDialogs dialogs;
    AboutBox box(dialogs, nullptr, [] { return QPoint(0, 0); });

    auto *panel = box.findChild<QFrame *>(QStringLiteral("Panel1"));
    QVERIFY(panel);
    QCOMPARE(panel->geometry(), QRect(8, 8, 320, 195));
    const QList<QLabel *> pictures = Pictures(box);
    for (QLabel *picture : pictures) {
        QVERIFY(picture);
        QCOMPARE(picture->parentWidget(), panel);
        QCOMPARE(picture->geometry(), QRect(5, 16, 100, 100));
        // The pixmap has the size of its label, so the picture is neither scaled nor cropped.
        QCOMPARE(picture->pixmap().size(), QSize(100, 100));
    }
    QVERIFY(ShownPictures(box).isEmpty());

    auto *ok = box.findChild<QPushButton *>(QStringLiteral("OKButton"));
    QVERIFY(ok);
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(ok->geometry(), QRect(110, 209, 75, 25));
    // enterCloses depends on this: a dialog passes Enter to its default button.
    QVERIFY(ok->isDefault());
}

// The reference rectangle is the middle cell of a 3 by 3 grid whose outer cells have no far limit.
// Columns and rows change at 0 and 100, and the picture is row * 3 + column + 1. The offset (100,
// -40) falls in column 2, row 0, so picture 3; (-200, 100) falls in column 0, row 2, so picture 7.
void TstAboutBox::gaze_data()
{
    QTest::addColumn<QPoint>("offset"); // from the reference rectangle's corner
    QTest::addColumn<int>("picture");

    QTest::newRow("far above and left") << QPoint(-3000, -3000) << 1;
    QTest::newRow("just above and left") << QPoint(-1, -1) << 1;
    QTest::newRow("above") << QPoint(50, -1) << 2;
    QTest::newRow("above and right") << QPoint(100, -40) << 3;
    QTest::newRow("left") << QPoint(-1, 0) << 4;
    QTest::newRow("on the corner") << QPoint(0, 0) << 5;
    // 99 is the last offset of the middle cell and 100 the first one beyond it, as the next row
    // shows.
    QTest::newRow("last pixel inside") << QPoint(99, 99) << 5;
    QTest::newRow("right") << QPoint(100, 99) << 6;
    QTest::newRow("below and left") << QPoint(-200, 100) << 7;
    QTest::newRow("below") << QPoint(0, 100) << 8;
    QTest::newRow("just below and right") << QPoint(100, 100) << 9;
    QTest::newRow("far below and right") << QPoint(3000, 3000) << 9;
}

void TstAboutBox::gaze()
{
    QFETCH(QPoint, offset);
    QFETCH(int, picture);

    // The box is never shown: the gaze follows the pointer all the same.
    FakeUserDialogs dialogs;
    AboutBox box(dialogs, nullptr, [&] { return ReferenceCorner + offset; });
    box.move(BoxAt);
    QVERIFY(WaitForTick(box));
    // Comparing the whole list also proves that the other eight pictures are hidden.
    QCOMPARE(ShownPictures(box), QList<int>{picture});
}

void TstAboutBox::gazeSwitchesWhenPointerCrossesBorder()
{
    FakeUserDialogs dialogs;
    QPoint pointer = ReferenceCorner + QPoint(10, 10);
    // The lambda captures the pointer by reference, so each assignment below is what the box reads
    // on its next tick.
    AboutBox box(dialogs, nullptr, [&] { return pointer; });
    box.move(BoxAt);
    QVERIFY(WaitForTick(box));
    QCOMPARE(ShownPictures(box), QList<int>{5});

    pointer = ReferenceCorner + QPoint(90, 80);
    QVERIFY(WaitForTick(box));
    QCOMPARE(ShownPictures(box), QList<int>{5});

    // Ten pixels to the right of the last position, x reaches 100, the first column past the
    // middle cell.
    pointer = ReferenceCorner + QPoint(100, 80);
    QVERIFY(WaitForTick(box));
    QCOMPARE(ShownPictures(box), QList<int>{6});

    // The box moves, the pointer stays: the cells move with the box.
    box.move(BoxAt + QPoint(200, 0));
    // The corner is now 200 pixels further right, so the pointer's offset falls from 100 to -100:
    // left column, middle row, picture 4.
    QVERIFY(WaitForTick(box));
    QCOMPARE(ShownPictures(box), QList<int>{4});
}

void TstAboutBox::picturesLookTheirWay_data()
{
    QTest::addColumn<int>("picture");
    QTest::addColumn<int>("across"); // -1 left, 0 middle, 1 right
    QTest::addColumn<int>("down");   // -1 up, 0 middle, 1 down

    for (int picture = 1; picture <= 9; ++picture) {
        // Picture 6 gives 5 % 3 - 1 = 1 across and 5 / 3 - 1 = 0 down: it looks right and level.
        QTest::addRow("Image%d", picture)
            << picture << (picture - 1) % 3 - 1 << (picture - 1) / 3 - 1;
    }
}

void TstAboutBox::picturesLookTheirWay()
{
    QFETCH(int, picture);
    QFETCH(int, across);
    QFETCH(int, down);

    const QImage face = FacePainter::Face(picture);
    QCOMPARE(face.size(), QSize(100, 100));
    QCOMPARE(face.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(face.pixelColor(99, 99).alpha(), 0);

    // Picture 5 looks straight ahead, so its pupils are the zero point for the others. Compared
    // with itself it must give 0 and 0.
    const QPointF straight = PupilCentre(FacePainter::Face(5));
    const QPointF pupils = PupilCentre(face);
    // Stops here if no pupils were found, before the (-1, -1) mark could pass for a look up and
    // left.
    QVERIFY(pupils.x() >= 0);
    QCOMPARE(Sign(pupils.x() - straight.x()), across);
    QCOMPARE(Sign(pupils.y() - straight.y()), down);
}

void TstAboutBox::linkOpensProductPageAndBoxStays()
{
    FakeUserDialogs dialogs;
    AboutBox box(dialogs, nullptr, {}, SitePage);
    box.show();
    auto *link = box.findChild<QLabel *>(QStringLiteral("Comments"));
    QVERIFY(link);
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(link->wordWrap());

    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, 3));
    // The fake records the address instead of opening a browser. Comparing the whole list also
    // catches a second opening from the same click.
    QCOMPARE(dialogs.opened, QList<QUrl>{SitePage.address});
    QVERIFY(box.isVisible());
}

// A build that names no product page shows no link that would lead nowhere.
void TstAboutBox::noLinkWithoutAnAddress()
{
    FakeUserDialogs dialogs;
    AboutBox box(dialogs, nullptr, {}, ProductPage{});
    box.show();
    // findChild finds hidden children too, so the label must not exist at all.
    QVERIFY(!box.findChild<QLabel *>(QStringLiteral("Comments")));
    for (const QLabel *label : box.findChildren<QLabel *>())
        QVERIFY2(!label->text().contains(QStringLiteral("example")), qPrintable(label->text()));
}

void TstAboutBox::enterCloses()
{
    FakeUserDialogs dialogs;
    AboutBox box(dialogs);
    QSignalSpy finished(&box, &QDialog::finished);
    // open() returns at once, unlike exec(), so the test can go on to send the key.
    box.open();
    QVERIFY(box.isVisible());

    QTest::keyClick(&box, Qt::Key_Return);
    // The signal may already have come while the key was handled, and waiting for another would
    // then time out, so the count is looked at first.
    QVERIFY(finished.count() == 1 || finished.wait(2000));
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    QVERIFY(!box.isVisible());
}

QTEST_MAIN(TstAboutBox)
#include "tst_aboutbox.moc"
