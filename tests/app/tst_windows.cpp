/*
 * Builds the program's windows and checks the conventions they share: captions that fit, a Tab
 * order that follows the layout, Russian names for screen readers, menu shortcuts that work from
 * any control, and focus that returns after a dialog closes. One Program is made in initTestCase
 * and shared by the tests, and the data functions read it to make their rows. The shortcut test
 * cuts the commands off the shared main window, so the focus test after it builds a Program of its
 * own. TabReaches and TabChain settle for the other helpers which controls count and in what
 * order.
 */
#include "FakeSoundCapture.h"
#include "FakeSoundPlayback.h"
#include "FakeUserDialogs.h"
#include "MainWindowParts.h"
#include "ProgramSettings.h"
#include "ProgramWindows.h"
#include "RecordingSettingsStrip.h"
#include "ReplaceDialog.h"
#include "WindowConventions.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace lexivo;

namespace
{

// Every window of the program, made as the program makes them.
struct Program {
    // Members are built from top to bottom and destroyed in reverse. The windows come last, so
    // they are gone before the folders, settings and fakes they were given.
    QTemporaryDir home;
    QTemporaryDir takes;
    FakeUserDialogs dialogs;
    FakeSoundCapture capture;
    FakeSoundPlayback playback;
    FakeSoundCapture noiseCapture;
    ProgramSettings settings{home.path()};
    std::unique_ptr<ProgramWindows> windows;

    Program()
    {
        windows = std::make_unique<ProgramWindows>(dialogs, settings, capture, playback,
                                                   noiseCapture, takes.path());
    }
    QWidget *window(const QString &name) const
    {
        // Looks the window up by object name, and gives null if there is none; the tests check for
        // that before they use the result.
        const QList<QWidget *> all = windows->all();
        for (QWidget *window : all) {
            if (window->objectName() == name)
                return window;
        }
        return nullptr;
    }
};

QString NameOf(const QWidget *widget)
{
    // A control without an object name goes by its class name, so two unnamed controls of one
    // class share a name. A search by this name can then find either of them.
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

bool TabReaches(const QWidget *widget, const QWidget *window)
{
    // isVisibleTo asks whether the control would show if its window did, so the window itself may
    // be hidden. A control with a focus proxy hands the focus on and is left out; its proxy is
    // judged by itself. Whether the control is enabled is not asked, so one that is disabled for
    // now still has its place checked.
    return widget->window() == window && widget->isVisibleTo(window) && !widget->focusProxy() &&
           (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// The controls in the order Tab visits them, from the one that has the focus
// when the window first opens.
QList<QWidget *> TabChain(QWidget *window)
{
    // Qt links the widgets of a window into a ring, and the walk ends when it is back at the
    // window. The ring also holds labels, containers and the like, which TabReaches sifts out.
    QList<QWidget *> chain;
    for (QWidget *widget = window->nextInFocusChain(); widget != window;
         widget = widget->nextInFocusChain()) {
        if (TabReaches(widget, window))
            chain.append(widget);
    }
    // indexOf gives -1 if no control has the focus or the one that has it is not in the chain; the
    // ring order is then kept. Otherwise the chain is turned: A B C D with the focus on C becomes
    // C D A B.
    const int start = static_cast<int>(chain.indexOf(window->focusWidget()));
    return start > 0 ? chain.mid(start) + chain.mid(0, start) : chain;
}

QRect PlaceIn(const QWidget *widget, const QWidget *window)
{
    // Controls sit in different parents, so their places can be compared only in the coordinates
    // of the window.
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// Whether `later` stands before `earlier` to a reader: above it in the same
// column, or to its left in the same row.
bool StandsBefore(const QRect &later, const QRect &earlier)
{
    // Two controls share a column if their horizontal spans overlap, and a row if their vertical
    // spans do. With `later` at x 0 to 99, y 0 to 19 and `earlier` at the same x, y 30 to 49, they
    // share a column and 19 < 30, so the result is true. Controls that lie diagonally share
    // neither, and both orders pass.
    const bool sameColumn = later.left() < earlier.right() && earlier.left() < later.right();
    const bool sameRow = later.top() < earlier.bottom() && earlier.top() < later.bottom();
    return (sameColumn && later.bottom() < earlier.top()) ||
           (sameRow && later.right() < earlier.left());
}

QStringList Names(const QList<QWidget *> &widgets)
{
    QStringList names;
    for (const QWidget *widget : widgets)
        names.append(NameOf(widget));
    return names;
}

QList<QAction *> ShortcutActions(const QMainWindow &window)
{
    QList<QAction *> actions;
    // The search goes down through the menu bar, so submenus are included. Separators and entries
    // without a shortcut fall out at the check below.
    const QList<QMenu *> menus = window.menuBar()->findChildren<QMenu *>();
    for (QMenu *menu : menus) {
        for (QAction *action : menu->actions()) {
            if (!action->shortcut().isEmpty())
                actions.append(action);
        }
    }
    return actions;
}

} // namespace

class TestWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void captions_data();
    void captions();
    void tabChainFollowsTheLayout_data();
    void tabChainFollowsTheLayout();
    void everyControlHasARussianName_data();
    void everyControlHasARussianName();
    void replaceDialogTabsFromFindTextToReplacement();
    void menuShortcutsWorkWhereverTheFocusIs_data();
    void menuShortcutsWorkWhereverTheFocusIs();
    void mainWindowHasTheFocusAfterADialogCloses_data();
    void mainWindowHasTheFocusAfterADialogCloses();

private:
    // Shared by the tests, so a change one of them makes to a window is seen by those that run
    // after it. Tests that show a window to inspect it hide it again.
    std::unique_ptr<Program> m_program;
};

void TestWindows::initTestCase()
{
    // QtTest calls this before the first data function, and those already need the windows to list
    // their rows.
    m_program = std::make_unique<Program>();
}

void TestWindows::captions_data()
{
    // The first column is the object name by which Program::window finds the window, the second
    // the exact title it must carry.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::newRow("main") << "Form1"
                          << "Lexivo";
    QTest::newRow("editor") << "TForm2"
                            << "Обработка текста";
    QTest::newRow("noise model") << "Form3"
                                 << "Создание модели шума";
    QTest::newRow("about") << "AboutBox"
                           << "О программе";
    QTest::newRow("sox") << "SOX_FORM"
                         << "Настройки SOX";
    QTest::newRow("conversion") << "Form4"
                                << "Преобразование аудиофайлов";
    QTest::newRow("merging") << "Form5"
                             << "Объединение аудиофайлов";
    QTest::newRow("database") << "Form6"
                              << "Создание базы данных SQLite с аудиофайлами";
    QTest::newRow("codecs") << "Form7"
                            << "Параметры аудиоформатов";
    QTest::newRow("speaker") << "SpeakerWindow"
                             << "Диктор";
    QTest::newRow("take history") << "TakeHistoryWindow"
                                  << "История записей";
    QTest::newRow("reclean") << "ReprocessWindow"
                             << "Обработать заново";
    QTest::newRow("find") << "FindDialog1"
                          << "Найти";
    QTest::newRow("replace") << "ReplaceDialog1"
                             << "Заменить";
}

void TestWindows::captions()
{
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QWidget *widget = m_program->window(window);
    QVERIFY2(widget, qPrintable(window));
    QCOMPARE(widget->windowTitle(), caption);
    widget->show();
    // The width is final only when the window is on the screen, so the caption check has to wait
    // for that.
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    QVERIFY2(widget->width() >= WindowConventions::CaptionWidth(caption),
             qPrintable(QStringLiteral("%1 < %2")
                            .arg(widget->width())
                            .arg(WindowConventions::CaptionWidth(caption))));
    widget->hide();
}

void TestWindows::everyControlHasARussianName_data()
{
    // The same rows as the Tab test: one for each window in the program's list.
    tabChainFollowsTheLayout_data();
}

// A screen reader speaks every control that Tab or a click reaches by a
// Russian name; "OK" is read as it is written.
void TestWindows::everyControlHasARussianName()
{
    QFETCH(QString, window);
    QWidget *widget = m_program->window(window);
    QVERIFY2(widget, qPrintable(window));
    // Gathers the failures, so that one run names the controls to be mended together and not just
    // the first of them.
    QStringList unnamed;
    const QList<QWidget *> controls = widget->findChildren<QWidget *>();
    for (const QWidget *control : controls) {
        // findChildren also goes into child windows, which have rows of their own. Visibility is
        // not asked here, so controls on a hidden page need a name as well.
        if (control->window() != widget || (control->focusPolicy() & Qt::TabFocus) == 0)
            continue;
        const QString name = control->accessibleName();
        // One Cyrillic letter is enough, so a name that mixes Russian with a Latin unit or format
        // name passes.
        const bool russian = std::any_of(name.cbegin(), name.cend(), [](QChar c) {
            return c.script() == QChar::Script_Cyrillic;
        });
        if (!russian && name != QLatin1String("OK"))
            unnamed.append(NameOf(control) + QStringLiteral(" in ") +
                           NameOf(control->parentWidget()) + QStringLiteral(" \"") + name + u'"');
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

void TestWindows::tabChainFollowsTheLayout_data()
{
    QTest::addColumn<QString>("window");
    // Taken from the program's own list, so a window added there is tested without a change here.
    const QList<QWidget *> all = m_program->windows->all();
    for (const QWidget *window : all)
        QTest::newRow(qPrintable(window->objectName())) << window->objectName();
}

// Tab reaches every control once and never goes back up a column or left
// along a row.
void TestWindows::tabChainFollowsTheLayout()
{
    QFETCH(QString, window);
    QWidget *widget = m_program->window(window);
    QVERIFY(widget);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    const QList<QWidget *> chain = TabChain(widget);
    QVERIFY(!chain.isEmpty());

    QStringList missing;
    // Looks from the other side: a control that can take Tab but was not met on the walk is
    // missing from the chain.
    const QList<QWidget *> children = widget->findChildren<QWidget *>();
    for (QWidget *child : children) {
        if (TabReaches(child, widget) && !chain.contains(child))
            missing.append(NameOf(child));
    }
    QCOMPARE(missing, QStringList());
    // A set drops repeats, so equal sizes mean that no control comes up twice.
    QCOMPARE(QSet<QWidget *>(chain.begin(), chain.end()).size(), chain.size());

    for (int i = 0; i < chain.size(); ++i) {
        // Compares each control with all that follow it, not just its neighbour: a jump back up
        // past several controls may show only between two that are far apart in the chain.
        for (int j = i + 1; j < chain.size(); ++j) {
            QVERIFY2(!StandsBefore(PlaceIn(chain.at(j), widget), PlaceIn(chain.at(i), widget)),
                     qPrintable(QStringLiteral("%1 comes after %2 in %3")
                                    .arg(NameOf(chain.at(j)), NameOf(chain.at(i)),
                                         Names(chain).join(QStringLiteral(", ")))));
        }
    }
    widget->hide();
}

void TestWindows::replaceDialogTabsFromFindTextToReplacement()
{
    auto *dialog =
        qobject_cast<ReplaceDialog *>(m_program->window(QStringLiteral("ReplaceDialog1")));
    QVERIFY(dialog);
    dialog->show();
    // Focus exists only in an active window, so the dialog has to be active before the focus is
    // set and read.
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    auto *findText = dialog->findChild<QLineEdit *>(QStringLiteral("FindText"));
    findText->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), findText);
    // The chain starts at FindText because that field was just given the focus.
    QCOMPARE(Names(TabChain(dialog)),
             (QStringList{"FindText", "ReplaceText", "WholeWord", "MatchCase", "FindNext",
                          "Replace", "ReplaceAll", "Cancel"}));
    QTest::keyClicks(findText, QStringLiteral("cat"));
    QCOMPARE(QApplication::focusWidget(), findText);
    // A real Tab press, so Qt's own handling is tried as well as the chain that TabChain works
    // out.
    QTest::keyClick(findText, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("ReplaceText"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("dog"));
    QCOMPARE(dialog->findText(), QStringLiteral("cat"));
    QCOMPARE(dialog->replacementText(), QStringLiteral("dog"));
    dialog->hide();
}

void TestWindows::menuShortcutsWorkWhereverTheFocusIs_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("reachesMenu");
    MainWindow &mainWindow = m_program->windows->mainWindow;
    // Shown before the controls are collected, so the list is made from the window as the user
    // sees it.
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    const QList<QWidget *> controls = TabChain(&mainWindow);
    // Guards the test itself: if the search found few or no controls or actions, the loops below
    // would make hardly any rows and the test would pass on nothing.
    QVERIFY(controls.size() > 20);
    const QList<QAction *> actions = ShortcutActions(mainWindow);
    QVERIFY(actions.size() >= 17);
    // In a text field, the keys that delete text delete text, never takes, and
    // undo and redo are the field's own.
    const QList<QKeySequence> editingKeys = {
        QKeySequence(Qt::CTRL | Qt::Key_Delete), QKeySequence(Qt::SHIFT | Qt::Key_Delete),
        QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
    // One row for each pair of control and shortcut, so at least 21 times 17, or 357 rows. The
    // command is expected to be reached except where a text field meets an editing key: Ctrl+Z
    // does not reach the menu from the word field but does from the word list.
    for (const QWidget *control : controls) {
        // A spin box is not a QLineEdit, but it is edited through one inside it, so it counts as a
        // text field too.
        const bool textField = qobject_cast<const QLineEdit *>(control) != nullptr ||
                               qobject_cast<const QAbstractSpinBox *>(control) != nullptr;
        for (const QAction *action : actions) {
            QTest::addRow("%s in %s", qPrintable(action->shortcut().toString()),
                          qPrintable(NameOf(control)))
                << NameOf(control) << action->shortcut()
                << !(textField && editingKeys.contains(action->shortcut()));
        }
    }
}

void TestWindows::menuShortcutsWorkWhereverTheFocusIs()
{
    QFETCH(QString, control);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, reachesMenu);
    MainWindow &mainWindow = m_program->windows->mainWindow;
    QAction *action = nullptr;
    for (QAction *candidate : ShortcutActions(mainWindow)) {
        if (candidate->shortcut() == shortcut)
            action = candidate;
    }
    QVERIFY(action);
    // Only whether the key reaches the command counts here, not what it does.
    QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    // Has to come after the disconnect, which removes whatever is connected to the signal and
    // would take the spy with it.
    QSignalSpy triggered(action, &QAction::triggered);

    mainWindow.show();
    mainWindow.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
    QWidget *target = nullptr;
    for (QWidget *widget : TabChain(&mainWindow)) {
        if (NameOf(widget) == control)
            target = widget;
    }
    QVERIFY(target);
    // A known text, so that a shortcut that also types or deletes in the word field gives itself
    // away.
    Parts(mainWindow).wordEdit->setText(QStringLiteral("МА"));
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keySequence(target, shortcut);
    QCOMPARE(triggered.size(), reachesMenu ? 1 : 0);
    // The text may change in one case only: the word field has the focus and the key is one of its
    // own editing keys.
    if (target != Parts(mainWindow).wordEdit || reachesMenu)
        QCOMPARE(Parts(mainWindow).wordEdit->text(), QStringLiteral("МА"));
}

void TestWindows::mainWindowHasTheFocusAfterADialogCloses_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::newRow("editor") << "TForm2" << QKeySequence(Qt::CTRL | Qt::Key_E);
    QTest::newRow("about") << "AboutBox" << QKeySequence(Qt::CTRL | Qt::Key_F1);
    QTest::newRow("sox") << "SOX_FORM" << QKeySequence(Qt::CTRL | Qt::Key_U);
    QTest::newRow("conversion") << "Form4" << QKeySequence(Qt::Key_F5);
    QTest::newRow("merging") << "Form5" << QKeySequence(Qt::Key_F6);
    QTest::newRow("database") << "Form6" << QKeySequence(Qt::Key_F7);
    QTest::newRow("codecs") << "Form7" << QKeySequence(Qt::CTRL | Qt::Key_P);
    // There is no shortcut for this window; the empty sequence makes the test click the button on
    // the settings strip instead.
    QTest::newRow("noise model") << "Form3" << QKeySequence();
}

void TestWindows::mainWindowHasTheFocusAfterADialogCloses()
{
    QFETCH(QString, window);
    QFETCH(QKeySequence, shortcut);
    // A window of its own: the shortcut test above took the commands off the first one.
    m_program->windows->mainWindow.hide();
    Program program;
    MainWindow &mainWindow = program.windows->mainWindow;
    mainWindow.show();
    mainWindow.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
    Parts(mainWindow).wordList->setFocus();

    bool shown = false;
    // A modal dialog keeps the call that opened it from returning, so the check is queued
    // beforehand and runs in the dialog's own event loop. It notes whether the right dialog came
    // up and closes it, whichever it is, so that the test can go on.
    QTimer::singleShot(0, &mainWindow, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        shown = dialog && dialog->objectName() == window;
        if (dialog)
            dialog->close();
    });
    if (shortcut.isEmpty())
        Parts(mainWindow)
            .settingsStrip->findChild<QPushButton *>(QStringLiteral("Button1"))
            ->click();
    else
        QTest::keySequence(&mainWindow, shortcut);
    // Still false if no dialog opened or a different one did.
    QVERIFY(shown);
    // The window system gives activation back in its own time, so these checks repeat until they
    // hold or time out. The focus may be on any control of the main window, not necessarily on the
    // word list.
    QTRY_COMPARE(QApplication::activeWindow(), &mainWindow);
    QTRY_VERIFY(QApplication::focusWidget() &&
                QApplication::focusWidget()->window() == &mainWindow);
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
