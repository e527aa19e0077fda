/*
 * Drives the main window through real key and mouse events and checks the outcome in the take
 * files, the widgets and the records kept by the fakes. Each test builds its own fixture: two
 * temporary folders, a scripted capture, fake dialogs and a window that already has the focus.
 * Answers for dialogs are queued before the key that opens them, because the fake replies from
 * that queue. The take files start with the bytes "take" and a recorded one starts with "RIFF", so
 * file content alone tells whether a key recorded, restored or left a take alone.
 */
#include "FakeSoundCapture.h"
#include "FakeSoundPlayback.h"
#include "FakeUserDialogs.h"
#include "HandsFreeSitting.h"
#include "ListEditorWindow.h"
#include "MainWindow.h"
#include "MainWindowParts.h"
#include "ProgramSettings.h"
#include "RecordingSession.h"
#include "RecordingsPanel.h"
#include "ReprocessWindow.h"
#include "SignalFiles.h"
#include "TakeCheck.h"
#include "TakeHistoryWindow.h"
#include "TestSox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace lexivo;

namespace
{

// The main window as a user meets it: shown, active, over a folder of takes,
// with a fake capture whose capture is a prepared tone and the real SoX.
struct Fixture {
    // Members are built from top to bottom and destroyed in reverse. The window holds on to the
    // dialogs, settings, player and playback, so they must stay above it.
    QTemporaryDir home;
    QTemporaryDir takes;
    FakeUserDialogs dialogs;
    FakeSoundCapture player;
    FakeSoundPlayback playback;
    ProgramSettings settings{home.path()};
    std::unique_ptr<MainWindow> window;
    // Declared after the window so that it is destroyed first, while the window it was given still
    // exists.
    std::unique_ptr<ListEditorWindow> editor;

    // Order matters here. The takes and the SoX path are in place before the window is made, and
    // the editor is attached before the window is shown. The wait for activation comes last, since
    // press() depends on a focused widget.
    Fixture()
    {
        // Two takes exist from the start: one for the word shown first, "Е", and one that a delete
        // of all must also reach.
        touch(QStringLiteral("Е.wav"));
        touch(QStringLiteral("БА.wav"));
        settings.set(settings.soxPath, TestSox::Path());
        player.signal = SignalFiles::ToneBetweenSilence({16, 1, 44100}, 0.2, 0.4, 0.5);
        window = std::make_unique<MainWindow>(dialogs, settings, player, playback, takes.path());
        // The delayed loading of settings must not land in the middle of a test. The test that
        // needs it calls readSettings() itself.
        Parts(window).settingsTimer->stop();
        editor = std::make_unique<ListEditorWindow>(dialogs, window.get());
        SecondaryWindows windows;
        windows.editor = editor.get();
        window->attachWindows(windows);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // Writes four bytes that are no WAV file. Any real recording over it begins with "RIFF", so
    // the two can't be confused.
    void touch(const QString &name) const
    {
        QFile file(takes.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("take");
    }
    QString take(const QString &word) const { return takes.filePath(word + ".wav"); }
    // Finds a descendant by object name and type, and returns null if there is none.
    template <typename T> T *child(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    // What a user types goes to the control that has the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        // With no focused widget the key goes to the active window, where shortcuts can still
        // match.
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : QApplication::activeWindow(), key, modifiers);
    }
    // In F2 mode the first press starts the take and the second ends and stores it, after which
    // the window moves on to the next word. With hands-free on, the same two presses start and
    // stop a sitting instead.
    void record() const
    {
        press(Qt::Key_F2);
        press(Qt::Key_F2);
    }
};

QString MenuTitle(const QWidget *popup)
{
    // The cast of a null popup is null too, so this can be polled before any menu has opened and
    // simply gives an empty title.
    const auto *menu = qobject_cast<const QMenu *>(popup);
    return menu ? menu->title() : QString();
}

} // namespace

// QtTest runs each private slot as a test, except initTestCase and the slots ending in _data. Such
// a slot fills a table for the test of the same name, which then runs once per row.
class TestMainWindowKeys : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests. Every QLocale made later without arguments is Russian, whatever
    // the system is set to.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void ctrlDeleteBelongsToTextFields_data();
    void ctrlDeleteBelongsToTextFields();
    void aNewListShowsItsWordAndF2RecordsIt_data();
    void aNewListShowsItsWordAndF2RecordsIt();
    void clearingTheListEmptiesTheField();
    void aWrongEncodingIsToldAndTheDetectedOneOffered_data();
    void aWrongEncodingIsToldAndTheDetectedOneOffered();
    void checkReportsTheWindowsVerdict();
    void aReadOnlyCopyWritesNoTakes();
    void f10OpensTheMenuBar();
    void altChordsNeverTypeIntoAField_data();
    void altChordsNeverTypeIntoAField();
    void ctrlZUndoesTakeChanges();
    void ctrlZInTheWordFieldIsTheFieldsOwn();
    void mediaKeysActAsF2_data();
    void mediaKeysActAsF2();
    void takeCommandsWaitForTheSession_data();
    void takeCommandsWaitForTheSession();
    void f2BeforeTheListArrivesKeepsItsWord();
    void sittingKeysActFromAnyControl_data();
    void sittingKeysActFromAnyControl();
    void enterInThePauseFieldOnlyTakesItsValue();
};

namespace
{

// A file that can't be opened reads as empty, which equals neither "take" nor a "RIFF" start, so a
// missing take fails the comparison that uses it.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestMainWindowKeys::mediaKeysActAsF2_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("handsFree");
    const std::pair<const char *, Qt::Key> keys[] = {{"play", Qt::Key_MediaPlay},
                                                     {"play/pause", Qt::Key_MediaTogglePlayPause},
                                                     {"pause", Qt::Key_MediaPause},
                                                     {"record", Qt::Key_MediaRecord}};
    // Four keys in two modes give eight rows. The key travels as an int and is cast back in the
    // test.
    for (const auto &[name, key] : keys) {
        QTest::addRow("%s, F2 mode", name) << int(key) << false;
        QTest::addRow("%s, hands-free", name) << int(key) << true;
    }
}

// Foot pedals send media keys: each starts and ends what F2 does in the mode.
void TestMainWindowKeys::mediaKeysActAsF2()
{
    QFETCH(int, key);
    QFETCH(bool, handsFree);
    Fixture f;
    // Set after the window was built, so the mode has to be looked up when the key arrives, not
    // remembered from construction.
    f.settings.set(f.settings.handsFree, handsFree);
    MainWindow &w = *f.window;
    Parts(w).wordList->setFocus();
    // Media keys type no text, and QTest knows no text for most of them.
    const auto pedal = [&] {
        QTest::sendKeyEvent(QTest::Click, Parts(w).wordList, Qt::Key(key), QString(),
                            Qt::NoModifier);
    };
    pedal();
    if (handsFree) {
        // A sitting ends through the event loop, hence the polling after the second press. No word
        // was finished between the two presses, so the old take must still hold its four bytes.
        QVERIFY(w.handsFree().isRunning());
        pedal();
        QTRY_VERIFY(!w.handsFree().isRunning());
        QCOMPARE(ReadAll(f.take(QStringLiteral("Е"))), QByteArray("take"));
    } else {
        // The first press must have begun a single take and no sitting. The second stores it
        // before returning, so the file is read without waiting.
        QVERIFY(!w.handsFree().isRunning());
        pedal();
        QVERIFY(ReadAll(f.take(QStringLiteral("Е"))).startsWith("RIFF"));
    }
}

// A re-take, a delete and a delete of all, each undone and redone byte for byte.
void TestMainWindowKeys::ctrlZUndoesTakeChanges()
{
    Fixture f;
    MainWindow &w = *f.window;
    const QString take = f.take(QStringLiteral("Е"));
    f.record();
    // Kept as the exact bytes to expect later. An undo that recorded or processed again could
    // differ from them.
    const QByteArray retake = ReadAll(take);
    QVERIFY(retake.startsWith("RIFF"));
    // NoModifier makes the key Ctrl+Z, the undo, and ShiftModifier makes it Ctrl+Shift+Z, the
    // redo. The focus goes to the word list first, because a text field would use the keys for its
    // own typing.
    const auto undoRedo = [&](Qt::KeyboardModifiers redo, const QByteArray &expected) {
        Parts(w).wordList->setFocus();
        f.press(Qt::Key_Z, Qt::ControlModifier | redo);
        QCOMPARE(ReadAll(take), expected);
    };
    undoRedo(Qt::NoModifier, "take");
    undoRedo(Qt::ShiftModifier, retake);

    // The rows of the take list follow takeNames(), so the index in one is the row in the other.
    Parts(w).takeList->setCurrentRow(Parts(w).recordingsPanel->takeNames().indexOf("Е.wav"));
    Parts(w).wordList->setFocus();
    f.press(Qt::Key_Delete, Qt::ShiftModifier);
    QVERIFY(!QFile::exists(take));
    // Undoing the delete brings back the retake, not the older "take": one Ctrl+Z takes back one
    // change.
    undoRedo(Qt::NoModifier, retake);

    Parts(w).wordList->setFocus();
    f.press(Qt::Key_Delete, Qt::ControlModifier);
    QVERIFY(Parts(w).recordingsPanel->takeNames().isEmpty());
    // Deleting everything counts as a single change. One Ctrl+Z restores both files, each with the
    // content it had just before.
    undoRedo(Qt::NoModifier, retake);
    QCOMPARE(ReadAll(f.take(QStringLiteral("БА"))), QByteArray("take"));
    QCOMPARE(Parts(w).recordingsPanel->takeNames().size(), 2);
    QVERIFY(f.dialogs.messages.isEmpty());
}

// With a take change to undo, Ctrl+Z in the word field undoes the typing.
void TestMainWindowKeys::ctrlZInTheWordFieldIsTheFieldsOwn()
{
    Fixture f;
    MainWindow &w = *f.window;
    f.record();
    const QByteArray retake = ReadAll(f.take(QStringLiteral("Е")));
    Parts(w).wordEdit->setFocus();
    // Recording has moved the window on to the next word, so the text is read here and not assumed
    // to be "Е".
    const QString before = Parts(w).wordEdit->text();
    QTest::keyClicks(Parts(w).wordEdit, QStringLiteral("x"));
    f.press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Parts(w).wordEdit->text(), before);
    // Checked after the undo and again after the redo. If the window took either key, the take on
    // disk would change back to "take" or vanish.
    QCOMPARE(ReadAll(f.take(QStringLiteral("Е"))), retake);
    f.press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Parts(w).wordEdit->text(), before + QStringLiteral("x"));
    QCOMPARE(ReadAll(f.take(QStringLiteral("Е"))), retake);
}

void TestMainWindowKeys::ctrlDeleteBelongsToTextFields_data()
{
    QTest::addColumn<QString>("control");
    // Also the expected outcome: true means the key stays in the field and both takes survive,
    // false means both are deleted.
    QTest::addColumn<bool>("textField");
    QTest::newRow("tempo field") << "Edit4" << true;
    QTest::newRow("word field") << "Edit1" << true;
    // Outside text fields Ctrl+Del stays "Удалить все".
    QTest::newRow("word list") << "ListBox1" << false;
}

void TestMainWindowKeys::ctrlDeleteBelongsToTextFields()
{
    QFETCH(QString, control);
    QFETCH(bool, textField);
    Fixture f;
    auto *target = f.window->findChild<QWidget *>(control);
    QVERIFY(target);
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    // Ctrl+Del removes from the cursor to the end of the word. From the start of the field that is
    // the whole content, which is why the field is expected to be empty.
    f.press(Qt::Key_Home);
    f.press(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(QFile::exists(f.take(QStringLiteral("Е"))), textField);
    QCOMPARE(QFile::exists(f.take(QStringLiteral("БА"))), textField);
    if (auto *field = qobject_cast<QLineEdit *>(target))
        QCOMPARE(field->text(), QString()); // the field deleted its own word
}

void TestMainWindowKeys::aNewListShowsItsWordAndF2RecordsIt_data()
{
    QTest::addColumn<bool>("fromEditor");
    QTest::newRow("Ctrl+O") << false;
    QTest::newRow("editor's OK") << true;
}

void TestMainWindowKeys::aNewListShowsItsWordAndF2RecordsIt()
{
    QFETCH(bool, fromEditor);
    Fixture f;
    MainWindow &w = *f.window;
    QCOMPARE(Parts(w).wordEdit->text(), QStringLiteral("Е"));
    if (fromEditor) {
        // "На слова" on the built-in syllables, then OK.
        QTimer::singleShot(0, f.editor.get(), [&f] {
            f.editor->loadLines({QStringLiteral("мама мыла"), QStringLiteral("раму")});
            f.editor->findChild<QAction *>(QStringLiteral("N17"))->trigger();
            f.editor->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        });
        f.press(Qt::Key_E, Qt::ControlModifier);
    } else {
        const QString path = f.home.filePath(QStringLiteral("list.txt"));
        QFile list(path);
        QVERIFY(list.open(QIODevice::WriteOnly));
        // The last line break adds no fourth row; the check below expects three.
        list.write("мама\nмыла\nраму\n");
        list.close();
        f.dialogs.openAnswers.append(FileChoice{path, TextEncoding::Utf8});
        f.press(Qt::Key_O, Qt::ControlModifier);
    }
    // A desktop's window manager activates the main window again when the
    // editor closes; the offscreen platform has none.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The focus has to be back in the main window before record(), which sends F2 to whatever
    // widget holds it.
    QTRY_COMPARE(QApplication::focusWidget()->window(), &w);
    QCOMPARE(RowCount(Parts(w).wordList), 3);
    QCOMPARE(CurrentRow(Parts(w).wordList), 0);
    QCOMPARE(Parts(w).wordEdit->text(), QStringLiteral("мама"));
    QCOMPARE(w.statusText(StatusPanel::Row), QStringLiteral("Строка 1 из 3"));

    f.record();
    // On failure the news panel's text is printed, since that is where the window tells what
    // became of a take.
    QVERIFY2(QFile::exists(f.take(QStringLiteral("мама"))),
             qPrintable(w.statusText(StatusPanel::News)));
    // The word shown before the new list arrived must not receive the recording, so its old take
    // still has its four bytes.
    QFile stale(f.take(QStringLiteral("Е")));
    QVERIFY(stale.open(QIODevice::ReadOnly));
    QCOMPARE(stale.readAll(), QByteArray("take"));
    QCOMPARE(Parts(w).wordEdit->text(), QStringLiteral("мыла"));
}

void TestMainWindowKeys::clearingTheListEmptiesTheField()
{
    Fixture f;
    f.press(Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(RowCount(Parts(f.window).wordList), 0);
    QCOMPARE(Parts(f.window).wordEdit->text(), QString());
    // With no word there is no file name to record under. The folder must still hold just the two
    // takes of the fixture.
    f.record();
    QCOMPARE(QDir(f.takes.path()).entryList(QDir::Files).size(), 2);
}

void TestMainWindowKeys::aWrongEncodingIsToldAndTheDetectedOneOffered_data()
{
    // The index of the button pressed in the question: 0 opens the file in the detected encoding,
    // 1 keeps the one chosen in the dialog.
    QTest::addColumn<int>("answer");
    QTest::newRow("taken") << 0;
    QTest::newRow("declined") << 1;
}

void TestMainWindowKeys::aWrongEncodingIsToldAndTheDetectedOneOffered()
{
    QFETCH(int, answer);
    Fixture f;
    const QString path = f.home.filePath(QStringLiteral("cp1251.txt"));
    QFile list(path);
    QVERIFY(list.open(QIODevice::WriteOnly));
    // The bytes are Windows-1251 while the dialog answers UTF-8. The word "молоко" starts with EC
    // EE, and in UTF-8 EC must be followed by a continuation byte, which EE is not, so the choice
    // is visibly wrong.
    list.write(*TextEncodings::Encode(QStringLiteral("молоко\r\nсметана\r\nтворог\r\n"),
                                      TextEncoding::Ansi, nullptr, QLocale(QLocale::Russian)));
    list.close();
    f.dialogs.openAnswers.append(FileChoice{path, TextEncoding::Utf8});
    f.dialogs.choiceAnswers << answer;
    f.press(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(f.dialogs.questions.size(), 1);
    QVERIFY2(f.dialogs.questions.first().contains(QStringLiteral("ANSI (Windows-1251)")),
             qPrintable(f.dialogs.questions.first()));
    QCOMPARE(f.dialogs.questionButtons.first().first(),
             QStringLiteral("Открыть в ANSI (Windows-1251)"));
    // Declining still opens the file, with replacement characters where bytes could not be
    // decoded.
    if (answer == 0)
        QCOMPARE(Parts(f.window).wordEdit->text(), QStringLiteral("молоко"));
    else
        QVERIFY(Parts(f.window).wordEdit->text().contains(QChar::ReplacementCharacter));
    // Line breaks are the same bytes in both encodings, so either answer gives three rows.
    QCOMPARE(RowCount(Parts(f.window).wordList), 3);
    // The next open dialog preselects what this one ended with.
    f.press(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(f.dialogs.openRequests.last().encoding,
             answer == 0 ? TextEncoding::Ansi : TextEncoding::Utf8);
}

// Normalisation leaves no sample at full scale in the stored file; the clip
// light saw the capture, and the check reports what the window marked.
void TestMainWindowKeys::checkReportsTheWindowsVerdict()
{
    Fixture f;
    // The fake reports clipping whatever its tone looks like, so the warning can't come from the
    // samples.
    f.player.clipped = true;
    f.window->findChild<QCheckBox *>(QStringLiteral("CheckBox6"))->setChecked(true);
    f.record();
    QVERIFY(f.window->statusText(StatusPanel::News).contains(QStringLiteral("Перегрузка")));
    // The check is given only the path, yet it must agree with the window although the stored
    // samples no longer show the overload.
    const TakeCheckResult check = CheckTakeFile(f.take(QStringLiteral("Е")));
    QCOMPARE(check.verdict, QStringLiteral("clipped"));
    QCOMPARE(check.problem, QStringLiteral("Перегрузка: сигнал достигал предела"));
}

void TestMainWindowKeys::aReadOnlyCopyWritesNoTakes()
{
    Fixture f;
    // Recording, deleting all and deleting one are each tried. All must leave both files in place,
    // and the retake must not have replaced the content of the first.
    f.window->setTakesReadOnly();
    f.record();
    Parts(f.window).wordList->setFocus();
    f.press(Qt::Key_Delete, Qt::ControlModifier);
    f.press(Qt::Key_Delete, Qt::ShiftModifier);
    QFile take(f.take(QStringLiteral("Е")));
    QVERIFY(take.open(QIODevice::ReadOnly));
    QCOMPARE(take.readAll(), QByteArray("take"));
    QVERIFY(QFile::exists(f.take(QStringLiteral("БА"))));
    QVERIFY(f.window->windowTitle().contains(QStringLiteral("только просмотр")));
}

void TestMainWindowKeys::f10OpensTheMenuBar()
{
    Fixture f;
    Parts(f.window).wordEdit->setFocus();
    f.press(Qt::Key_F10);
    // Polled, because the menu may open only after the key event has been handled.
    QTRY_COMPARE(MenuTitle(QApplication::activePopupWidget()), QStringLiteral("&Файл"));
    // The arrows walk the menu bar from there.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
    QTRY_COMPARE(MenuTitle(QApplication::activePopupWidget()), QStringLiteral("&Редактирование"));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    // None of the keys used to walk the menus may leave a trace in the field that had the focus.
    QCOMPARE(Parts(f.window).wordEdit->text(), QStringLiteral("Е"));
}

void TestMainWindowKeys::altChordsNeverTypeIntoAField_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("menu");
    // Qt gives a letter outside Latin-1 its Unicode value as key code, so Ф is 0x0424, or 1060.
    // The text column holds what the keyboard would type, and an empty menu means that no menu is
    // expected.
    QTest::newRow("Alt+Ф opens Файл") << int(QChar(u'Ф').unicode()) << "ф"
                                      << "&Файл";
    QTest::newRow("Alt+З opens Запись") << int(QChar(u'З').unicode()) << "з"
                                        << "&Запись";
    QTest::newRow("Alt+Й opens nothing") << int(QChar(u'Й').unicode()) << "й"
                                         << "";
    QTest::newRow("Alt+Q opens nothing") << int(Qt::Key_Q) << "q"
                                         << "";
}

void TestMainWindowKeys::altChordsNeverTypeIntoAField()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(QString, menu);
    Fixture f;
    Parts(f.window).wordEdit->setFocus();
    // The text is sent along with Alt, as a keyboard would deliver it. Without it the field would
    // have nothing to insert and the test could not fail.
    QTest::sendKeyEvent(QTest::Click, Parts(f.window).wordEdit, Qt::Key(key), text,
                        Qt::AltModifier);
    if (!menu.isEmpty()) {
        QTRY_COMPARE(MenuTitle(QApplication::activePopupWidget()), menu);
        // Closed before the field is checked, so that no popup outlives the test's window.
        QApplication::activePopupWidget()->close();
    }
    QCOMPARE(Parts(f.window).wordEdit->text(), QStringLiteral("Е"));
}

namespace
{

// The menu command with the caption given.
QAction *MenuCommand(const MainWindow &window, const QString &caption)
{
    // The search includes submenus. The caption must match exactly, including any "&" or "…", and
    // the first match wins.
    const QList<QMenu *> menus = window.menuBar()->findChildren<QMenu *>();
    for (const QMenu *menu : menus)
        for (QAction *action : menu->actions())
            if (action->text() == caption)
                return action;
    return nullptr;
}

void SelectTake(const MainWindow &window, const QString &name)
{
    QListWidget *takes = Parts(window).takeList;
    // A name that is not in the list gives -1, which leaves no row current.
    takes->setCurrentRow(Parts(window).recordingsPanel->takeNames().indexOf(name));
}

// The order is part of the test. Each value is an index into the keys table below, and everything
// from ClearList on is expected to be disabled during a session. A new command needs its place in
// both.
enum TakeCommand {
    Undo,
    History,
    Reprocess,
    ClickTake,
    ClearList,
    OpenList,
    EditList,
    Delete,
    DeleteAll
};

} // namespace

// While a take records or a sitting listens, nothing changes or plays takes
// and the list stays: the commands that would are disabled or refused, and
// they work again once the session is idle.
void TestMainWindowKeys::takeCommandsWaitForTheSession_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("sitting");
    const std::pair<const char *, TakeCommand> commands[] = {{"Ctrl+Z", Undo},
                                                             {"История записей…", History},
                                                             {"Обработать заново…", Reprocess},
                                                             {"click on a take", ClickTake},
                                                             {"Ctrl+N", ClearList},
                                                             {"Ctrl+O", OpenList},
                                                             {"Ctrl+E", EditList},
                                                             {"Shift+Del", Delete},
                                                             {"Ctrl+Del", DeleteAll}};
    // Nine commands, each during a sitting and during a single take, give eighteen rows.
    for (const auto &[name, command] : commands)
        for (const bool sitting : {true, false})
            QTest::newRow(qPrintable(
                QStringLiteral("%1 during %2")
                    .arg(QString::fromUtf8(name),
                         sitting ? QStringLiteral("a sitting") : QStringLiteral("an F2 take"))))
                << int(command) << sitting;
}

void TestMainWindowKeys::takeCommandsWaitForTheSession()
{
    QFETCH(int, command);
    QFETCH(bool, sitting);
    Fixture f;
    MainWindow &w = *f.window;
    // Something to undo: the take of БА went into the history.
    SelectTake(w, QStringLiteral("БА.wav"));
    Parts(w).wordList->setFocus();
    f.press(Qt::Key_Delete, Qt::ShiftModifier);
    QVERIFY(!QFile::exists(f.take(QStringLiteral("БА"))));
    // Makes "Е" the take that a click, a delete or a reprocessing would act on.
    SelectTake(w, QStringLiteral("Е.wav"));
    const QStringList words = w.session().words();
    f.settings.set(f.settings.handsFree, sitting);
    Parts(w).wordList->setFocus();
    f.press(Qt::Key_F2);
    // One F2 opens either kind of session. Only the hands-free setting decides which, and the next
    // check confirms it.
    QVERIFY(w.session().isBusy());
    QCOMPARE(w.handsFree().isRunning(), sitting);
    // Forgets earlier playback, so a "Play" found afterwards must come from the command under
    // test.
    f.playback.calls.clear();

    // Indexed by TakeCommand. An entry without keys is triggered through its menu action, and the
    // one without a caption is the mouse click. For example, EditList is 6 and picks
    // "Редактировать список" with Ctrl+E.
    const std::pair<QString, QKeySequence> keys[] = {
        {QStringLiteral("Отменить изменение записи"), QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {QStringLiteral("История записей…"), {}},
        {QStringLiteral("Обработать заново…"), {}},
        {QString(), {}},
        {QStringLiteral("Очистить список"), QKeySequence(Qt::CTRL | Qt::Key_N)},
        {QStringLiteral("Открыть список"), QKeySequence(Qt::CTRL | Qt::Key_O)},
        {QStringLiteral("Редактировать список"), QKeySequence(Qt::CTRL | Qt::Key_E)},
        {QStringLiteral("Удалить файл"), QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
        {QStringLiteral("Удалить все"), QKeySequence(Qt::CTRL | Qt::Key_Delete)}};
    const auto &[caption, key] = keys[command];
    QAction *action = caption.isEmpty() ? nullptr : MenuCommand(w, caption);
    QVERIFY(caption.isEmpty() || action);
    // Those that change the list or delete are visibly off; the others are refused.
    const bool disabled = command >= ClearList;
    if (action)
        QCOMPARE(action->isEnabled(), !disabled);
    if (command == ClickTake) {
        QListWidget *takes = Parts(w).takeList;
        QTest::mouseClick(takes->viewport(), Qt::LeftButton, {},
                          takes->visualItemRect(takes->currentItem()).center());
    } else if (key.isEmpty()) {
        action->trigger();
    } else {
        // From a text field some of these keys would edit text and never reach the window.
        Parts(w).wordList->setFocus();
        QTest::keySequence(QApplication::focusWidget(), key);
    }

    // The same checks serve all nine commands: no file restored or deleted, nothing played, no
    // window or dialog opened, the words unchanged. The refusal itself must not raise a message
    // either.
    QVERIFY(!QFile::exists(f.take(QStringLiteral("БА"))));
    QVERIFY(QFile::exists(f.take(QStringLiteral("Е"))));
    QVERIFY2(!f.playback.calls.contains(QStringLiteral("Play ") + f.take(QStringLiteral("Е"))),
             qPrintable(f.playback.calls.join(' ')));
    QVERIFY(!w.findChild<TakeHistoryWindow *>()->isVisible());
    QVERIFY(!w.findChild<ReprocessWindow *>()->isVisible());
    QVERIFY(f.dialogs.openRequests.isEmpty());
    QCOMPARE(w.session().words(), words);
    QVERIFY(f.dialogs.messages.isEmpty());

    Parts(w).wordList->setFocus();
    // F2 ends a take as well as a sitting. The sitting stops through the event loop, hence the
    // polling.
    f.press(Qt::Key_F2);
    QTRY_VERIFY(!w.session().isBusy());
    // Being disabled must last only as long as the session, for the menu action and for the
    // buttons alike.
    if (action)
        QVERIFY(action->isEnabled());
    QVERIFY(Parts(w).deleteButton->isEnabled());
    QVERIFY(Parts(w).clearListButton->isEnabled());
}

// The settings and the reopened list arrive about a second after start; a
// take begun before keeps the word that was shown, and the list comes after it.
void TestMainWindowKeys::f2BeforeTheListArrivesKeepsItsWord()
{
    Fixture f;
    MainWindow &w = *f.window;
    const QString list = f.home.filePath(QStringLiteral("list.txt"));
    QFile file(list);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("два\nтри\n");
    // Closed first, so that the words are on disk when the list is opened again.
    file.close();
    // The list of the last run, as the settings file remembers it.
    w.session().listMemory().rememberFile(list);
    f.settings.set(f.settings.resumeList, true);
    QString error;
    // Both the remembered path and the resume option must be in the settings file, because
    // readSettings() below takes them from there.
    QVERIFY2(w.writeSettings(&error), qPrintable(error));
    QCOMPARE(Parts(w).wordEdit->text(), QStringLiteral("Е"));

    Parts(w).wordList->setFocus();
    f.press(Qt::Key_F2);
    // Stands in for the stopped timer and falls between the two F2 presses, while the take is
    // still being recorded.
    w.readSettings();
    QCOMPARE(Parts(w).wordEdit->text(), QStringLiteral("Е"));
    // The built-in list is still in place: had the two-word list been swapped in during the take,
    // there would be 2 rows here.
    QCOMPARE(RowCount(Parts(w).wordList), 2049);
    f.press(Qt::Key_F2);

    // The take went to the word shown when it began, not to the first word of the list that was
    // waiting.
    QVERIFY(ReadAll(f.take(QStringLiteral("Е"))).startsWith("RIFF"));
    QVERIFY(!QFile::exists(f.take(QStringLiteral("два"))));
    // Then the list arrives.
    QTRY_COMPARE(w.session().words(), (QStringList{"два", "три"}));
    QCOMPARE(Parts(w).wordEdit->text(), QStringLiteral("два"));
}

void TestMainWindowKeys::sittingKeysActFromAnyControl_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    // Four controls with three keys each give twelve rows.
    for (const char *control : {"ListBox1", "FileListBox1", "BitBtn4", "Edit1"}) {
        QTest::addRow("Backspace in %s", control) << control << int(Qt::Key_Backspace);
        QTest::addRow("Esc in %s", control) << control << int(Qt::Key_Escape);
        QTest::addRow("F2 in %s", control) << control << int(Qt::Key_F2);
    }
}

// During a sitting its keys act on it whichever control has the focus: the
// word list no longer swallows Backspace, nor a button F2.
void TestMainWindowKeys::sittingKeysActFromAnyControl()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    Fixture f;
    MainWindow &w = *f.window;
    w.replaceList({QStringLiteral("кот"), QStringLiteral("дом"), QStringLiteral("лес")});
    // Rows count from 0, so this is the last word, "лес". Starting there leaves room for Backspace
    // to step back.
    SelectRow(Parts(w).wordList, 2);
    f.settings.set(f.settings.handsFree, true);
    Parts(w).recordButton->click();
    QVERIFY(w.handsFree().isRunning());
    auto *target = w.findChild<QWidget *>(control);
    QVERIFY(target);
    target->setFocus();

    // Sent straight to the control, which gets the chance to swallow the key if the window doesn't
    // claim it first.
    QTest::keyClick(target, Qt::Key(key));

    if (key == Qt::Key_Backspace) {
        QVERIFY(w.handsFree().isRunning());
        // One step back, from row 2 to row 1, with the sitting still going. Esc and F2 end it
        // instead.
        QCOMPARE(w.session().currentRow(), 1);
    } else {
        QTRY_VERIFY(!w.handsFree().isRunning());
    }
}

// Enter in "Пауза после слова" takes the value and starts nothing.
void TestMainWindowKeys::enterInThePauseFieldOnlyTakesItsValue()
{
    Fixture f;
    MainWindow &w = *f.window;
    auto *pause = w.findChild<QSpinBox *>(QStringLiteral("pauseField"));
    QVERIFY(pause);
    pause->setFocus();
    // The typed digits replace the old value. Without the selection they would be added to it.
    pause->selectAll();
    QTest::keyClicks(pause, QStringLiteral("900"));
    QTest::keyClick(pause, Qt::Key_Return);
    QCOMPARE(f.settings.pauseMs.value(), 900);
    QVERIFY(!w.session().isBusy());
    // The capture's own record is checked as well, since a take that started and ended at once
    // would leave the session idle.
    QVERIFY(f.player.calls.filter(QStringLiteral("StartTake")).isEmpty());
}

// Makes the QApplication that the widgets need and runs the slots of the class.
QTEST_MAIN(TestMainWindowKeys)

#include "tst_mainwindowkeys.moc"
