/*
 * Lays out a real MainWindow over fake sound and dialogs, at one fixed size and at the size it
 * picks itself, and measures what is on screen. The window gets long status texts before it is
 * shown, so its layout has to cope with them. A walk over the visible child widgets gathers cut
 * texts, narrow sliders and widgets beyond the window's edge into one list, which must be empty.
 * After that, two status panels are checked for how they shorten a text and where the full one
 * stays available.
 */
#include "FakeSoundCapture.h"
#include "FakeSoundPlayback.h"
#include "FakeUserDialogs.h"
#include "MainWindow.h"
#include "MainWindowParts.h"
#include "ProgramSettings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace lexivo;

namespace
{

// Narrower than this a slider no longer shows where its value lies.
constexpr int SliderMinimumWidth = 80;

// Whatever of a widget's text the widget cannot show whole, with the reason.
QString CutText(const QWidget *widget)
{
    // An empty result means nothing is cut, or that the widget is of a kind not measured here.
    const QFontMetrics metrics = widget->fontMetrics();
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        // A wrapping label may break its text over several lines, so the width of one line proves
        // nothing.
        if (label->text().isEmpty() || label->wordWrap())
            return QString();
        // contentsRect() still includes the label's margin, so it is added for both sides: 90 px
        // of text with a margin of 4 needs 98 px, and a width of 97 counts as cut.
        const int needed = metrics.horizontalAdvance(label->text()) + 2 * label->margin();
        return needed > label->contentsRect().width() ? label->text() : QString();
    }
    // The size hint includes the box and its gap, so it is compared with the full width.
    if (const auto *check = qobject_cast<const QCheckBox *>(widget))
        return check->sizeHint().width() > check->width() ? check->text() : QString();
    if (const auto *button = qobject_cast<const QPushButton *>(widget))
        return metrics.horizontalAdvance(button->text()) > button->contentsRect().width()
                   ? button->text()
                   : QString();
    if (const auto *group = qobject_cast<const QGroupBox *>(widget))
        return metrics.horizontalAdvance(group->title()) > group->width() ? group->title()
                                                                          : QString();
    return QString();
}

} // namespace

class TestMainWindowLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everythingFitsWhole_data();
    void everythingFitsWhole();
};

void TestMainWindowLayout::everythingFitsWhole_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1024x700") << QSize(1024, 700);
    // A default QSize is invalid, which makes the test skip resize() and the size comparison.
    QTest::newRow("default") << QSize();
}

void TestMainWindowLayout::everythingFitsWhole()
{
    QFETCH(QSize, size);
    // Locals are destroyed in reverse order, so the folders, fakes and settings outlive the window
    // built on them.
    QTemporaryDir home;
    QTemporaryDir takes;
    FakeUserDialogs dialogs;
    FakeSoundCapture capture;
    FakeSoundPlayback playback;
    ProgramSettings settings{home.path()};
    MainWindow window(dialogs, settings, capture, playback, takes.path());
    // Stopped before the wait below runs the event loop, where a running timer could fire.
    Parts(window).settingsTimer->stop();
    // A take's note as it comes, and a path longer than any panel.
    const QString note = QStringLiteral("берёза: Слишком тихо: пик -41.5 дБ");
    const QString path = QStringLiteral("Файл: /home/пользователь/Записи/Lexivo/") +
                         QStringLiteral("очень-длинное-имя-папки/").repeated(4) +
                         QStringLiteral("берёза.wav");
    window.setStatusText(StatusPanel::News, note);
    window.setStatusText(StatusPanel::PlayedTake, path);
    if (size.isValid())
        window.resize(size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Fails if the window could not take the size asked for, for instance because its minimum is
    // larger.
    if (size.isValid())
        QCOMPARE(window.size(), size);
    const QRect inside = window.rect();
    QStringList problems;
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        // Skips widgets that would stay hidden even with the window shown, and those that are
        // windows of their own.
        if (!widget->isVisibleTo(&window) || widget->isWindow())
            continue;
        const QString name = widget->objectName().isEmpty() ? widget->metaObject()->className()
                                                            : widget->objectName();
        if (const QString cut = CutText(widget); !cut.isEmpty())
            problems << QStringLiteral("%1 cuts \"%2\"").arg(name, cut);
        if (const auto *slider = qobject_cast<const QSlider *>(widget);
            slider && slider->width() < SliderMinimumWidth)
            problems << QStringLiteral("%1 is %2 px wide").arg(name).arg(slider->width());
        // A nested widget's position is relative to its parent, so it is mapped to the window
        // first. In a window 1024 wide, a widget at x 1000 may be 24 px wide but not 25.
        const QRect place(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        if (!inside.contains(place))
            problems << QStringLiteral("%1 lies outside the window").arg(name);
    }
    // Joined into one message, so a single run names all the misfits.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

    // At the default size the note is shown whole; what does not fit is shown as
    // far as it fits, marked as cut, and whole when pointed at.
    const auto *newsPanel = window.findChild<QLabel *>(QStringLiteral("StatusPanel6"));
    const auto *pathPanel = window.findChild<QLabel *>(QStringLiteral("StatusPanel1"));
    // At the fixed size the note may be whole or shortened, but a shortened one must end in an
    // ellipsis.
    if (!size.isValid())
        QCOMPARE(newsPanel->text(), note);
    else if (newsPanel->text() != note)
        QVERIFY2(newsPanel->text().endsWith(QChar(0x2026)), qPrintable(newsPanel->text()));
    QCOMPARE(newsPanel->toolTip(), note);
    QVERIFY2(pathPanel->text().contains(QChar(0x2026)), qPrintable(pathPanel->text()));
    // The path loses characters before its end, so the file extension stays readable.
    QVERIFY2(pathPanel->text().endsWith(QStringLiteral(".wav")), qPrintable(pathPanel->text()));
    QCOMPARE(pathPanel->toolTip(), path);
    QCOMPARE(window.statusText(StatusPanel::PlayedTake), path);
}

QTEST_MAIN(TestMainWindowLayout)
#include "tst_mainwindowlayout.moc"
