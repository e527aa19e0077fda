/*
 * Drives the main window's take history and re-clean windows by key presses, menu commands and
 * button clicks, over real files in a temporary folder. Each test builds a Fixture, records words
 * through the fake capture and the real SoX, and keeps the bytes of the resulting takes. It then
 * restores, clears or re-cleans and compares the files with those bytes, so "unchanged" and
 * "undone" mean identical to the byte. Undo goes through the main window's shortcuts, which need
 * that window active and the focus in the word list.
 */
#include "FakeSoundCapture.h"
#include "FakeSoundPlayback.h"
#include "FakeUserDialogs.h"
#include "MainWindow.h"
#include "MainWindowParts.h"
#include "ProgramSettings.h"
#include "RecordingsPanel.h"
#include "ReprocessWindow.h"
#include "SignalFiles.h"
#include "TakeHistory.h"
#include "TakeHistoryWindow.h"
#include "TakeInfo.h"
#include "TestSox.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace lexivo;

namespace
{

// A missing file gives the same empty result as an empty one, which is why the tests also check
// for "RIFF" or compare with known bytes.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file that cannot be read gives -1, which no real take can, so checks such as "> 0" also prove
// that the file is readable.
double Seconds(const QString &path)
{
    const auto info = TakeInfo::Read(path);
    return info ? info->seconds() : -1;
}

// The main window over a folder of takes, recording a prepared tone through
// the real SoX; the first word has a take from before raw captures were kept.
struct Fixture {
    QTemporaryDir home;
    QTemporaryDir takes;
    FakeUserDialogs dialogs;
    FakeSoundCapture capture;
    FakeSoundPlayback playback;
    ProgramSettings settings{home.path()};
    // Declared last so that it is destroyed first, before the fakes, the settings and the folders
    // it was built over.
    std::unique_ptr<MainWindow> window;

    Fixture()
    {
        // The SoX path is stored before the window exists, so the window finds it from the start.
        settings.set(settings.soxPath, TestSox::Path());
        capture.signal = SignalFiles::ToneBetweenSilence({16, 1, 44100}, 0.2, 0.6, 0.3);
        window = std::make_unique<MainWindow>(dialogs, settings, capture, playback, takes.path());
        // Stopped so that the timer cannot fire in the middle of a test.
        Parts(*window).settingsTimer->stop();
        // The old take is four bytes of text and not a WAV file, so it later shows up in the
        // history as unreadable. Its name comes from the word list, so the window has to exist
        // first, and the panel must then reread the folder to notice it.
        QFile old(take(word(0)));
        if (old.open(QIODevice::WriteOnly))
            old.write("take");
        old.close();
        Parts(*window).recordingsPanel->reread();
        window->show();
        window->activateWindow();
        // Key presses go to the focused widget, so no test may start before the window is active.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    QString word(int row) const { return WordAt(Parts(*window).wordList, row); }
    QString take(const QString &word) const { return takes.filePath(word + ".wav"); }
    // Sends the key where a user's would go: to the focused widget, or to the active window if
    // nothing has the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : QApplication::activeWindow(), key, modifiers);
    }
    // Records the word in the field; the list then moves on.
    void record() const
    {
        // Two presses of F2 make one whole take. Callers read the file straight after this
        // returns, so the cleaning has to be finished by then.
        activate();
        Parts(*window).wordList->setFocus();
        press(Qt::Key_F2);
        press(Qt::Key_F2);
    }
    // F2 records the word in the edit field, not the selected row, so the field is checked first;
    // otherwise a take could land under another word.
    void recordWord(int row) const
    {
        SelectRow(Parts(*window).wordList, row);
        QCOMPARE(Parts(*window).wordEdit->text(), word(row));
        record();
    }
    // Runs the first enabled action with this caption from anywhere under the menu bar. A disabled
    // command counts as not found and fails the test with its caption.
    void command(const QString &caption) const
    {
        const QList<QAction *> actions = window->menuBar()->findChildren<QAction *>();
        for (QAction *action : actions)
            if (action->text() == caption && action->isEnabled()) {
                action->trigger();
                return;
            }
        QFAIL(qPrintable(caption));
    }
    // The keys reach the main window once a closed dialog has handed it back the focus.
    void activate() const
    {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // The modifier is added to Ctrl: none gives Ctrl+Z, Shift gives Ctrl+Shift+Z for redo. The
    // focus goes to the word list because a line edit would take Ctrl+Z as its own text undo.
    void undo(Qt::KeyboardModifiers redo = Qt::NoModifier) const
    {
        activate();
        Parts(*window).wordList->setFocus();
        press(Qt::Key_Z, Qt::ControlModifier | redo);
    }
    // Ends the run with the missing name, since callers use the pointer without checking it.
    template <typename T> T *child(const char *name) const
    {
        T *found = window->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no %s", name);
        return found;
    }
};

// Cells come in column order; the tests rely on 0 being the date, 1 the length in seconds, 2 the
// state and 3 whether a raw capture is kept.
QStringList Row(const QTreeWidget *list, int row)
{
    QStringList cells;
    for (int column = 0; column < list->columnCount(); ++column)
        cells << list->topLevelItem(row)->text(column);
    return cells;
}

} // namespace

class TestTakeHistoryWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::C)); }
    void historyListsPlaysAndRestoresVersions();
    void clearingTheHistoryAsksFirst_data();
    void clearingTheHistoryAsksFirst();
    void recleanWithAFasterTempoIsUndone_data();
    void recleanWithAFasterTempoIsUndone();
    void stopKeepsEveryTakeWhole();
    void aReadOnlyFolderIsOnlyPlayed();
};

// Two re-takes of a word: its versions are listed newest first with their
// fields, the panel's context menu lists the same, and a version brought back
// is the same bytes, undone and redone by Ctrl+Z and Ctrl+Shift+Z.
void TestTakeHistoryWindows::historyListsPlaysAndRestoresVersions()
{
    Fixture f;
    // Each recording moves the take it replaces into the history: this one puts away the four old
    // bytes, the next puts away "first". The list therefore has two versions, "first" on top,
    // while "second" is the present take and is not listed.
    f.recordWord(0);
    const QByteArray first = ReadAll(f.take(f.word(0)));
    QVERIFY(first.startsWith("RIFF"));
    f.recordWord(0);
    const QByteArray second = ReadAll(f.take(f.word(0)));
    QVERIFY(second.startsWith("RIFF"));
    QVERIFY(f.dialogs.messages.isEmpty());

    SelectRow(Parts(*f.window).wordList, 0);
    f.command(QStringLiteral("История записей…"));
    auto *window = f.child<TakeHistoryWindow>("TakeHistoryWindow");
    auto *list = f.child<QTreeWidget>("VersionList");
    QVERIFY(window->isVisible());
    QCOMPARE(list->topLevelItemCount(), 2);
    const QStringList newest = Row(list, 0);
    QVERIFY2(newest[1].toDouble() > 0.5 && newest[1].toDouble() < 1.2, qPrintable(newest[1]));
    QCOMPARE(newest[2], QStringLiteral("в порядке"));
    QCOMPARE(newest[3], QStringLiteral("есть"));
    // The ten-minute allowance covers a slow run and whatever the date format rounds away.
    const QDateTime recorded = QDateTime::fromString(newest[0], TakeHistoryWindow::DateFormat);
    QVERIFY2(qAbs(recorded.secsTo(QDateTime::currentDateTime())) < 600, qPrintable(newest[0]));
    // The older version is the four-byte file: no length, no raw capture. Its date is skipped by
    // mid(1).
    QCOMPARE(Row(list, 1).mid(1), (QStringList{"не читается", "—", "нет"}));

    list->setCurrentItem(list->topLevelItem(0));
    const qsizetype calls = f.playback.calls.size();
    f.child<QPushButton>("PlayVersionButton")->click();
    QCOMPARE(f.playback.calls.size(), calls + 1);
    // The fake playback logs a call as text with the path after a five-character prefix, which
    // mid(5) cuts off. The path must lie in the history folder, so the version is played from
    // where it is kept and the present take is left alone.
    const QString played = f.playback.calls.last().mid(5);
    QVERIFY2(played.contains(TakeHistory::FolderName), qPrintable(played));
    QCOMPARE(ReadAll(played), first);

    // Restoring is an exchange: "first" leaves the history and "second" enters it, so the count
    // stays at 2 and the top row still has a raw capture.
    f.child<QPushButton>("RestoreVersionButton")->click();
    QCOMPARE(ReadAll(f.take(f.word(0))), first);
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(Row(list, 0)[3], QStringLiteral("есть"));
    window->close();
    // The history window is closed first, because undo() needs the main window active.
    f.undo();
    QCOMPARE(ReadAll(f.take(f.word(0))), second);
    f.undo(Qt::ShiftModifier);
    QCOMPARE(ReadAll(f.take(f.word(0))), first);

    // The panel's context menu: the history of the take selected there.
    SelectRow(Parts(*f.window).wordList, 1);
    RecordingsPanel &panel = *Parts(*f.window).recordingsPanel;
    Parts(*f.window).takeList->setCurrentRow(panel.takeNames().indexOf(f.word(0) + ".wav"));
    const QList<QAction *> context = Parts(*f.window).takeList->actions();
    QCOMPARE(context.size(), 1);
    QCOMPARE(context[0]->text(), QStringLiteral("История записей…"));
    context[0]->trigger();
    QVERIFY(window->isVisible());
    QVERIFY(f.child<QLabel>("HistoryWordLabel")->text().contains(f.word(0)));
    // Still two versions: the undo and redo exchanged takes without piling up copies.
    QCOMPARE(list->topLevelItemCount(), 2);
    window->close();
    QVERIFY(f.dialogs.messages.isEmpty());
}

// The answer is the index of the button pressed: 0 is "Отмена", 1 is "Очистить", and -1 stands for
// closing the box without a choice, which must act like a cancel.
void TestTakeHistoryWindows::clearingTheHistoryAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("clear") << 1 << true;
    QTest::newRow("cancel, the default") << 0 << false;
    QTest::newRow("box closed") << -1 << false;
}

// The question names the history's size; only "Очистить" empties it, and the
// word keeps its present take and raw capture either way.
void TestTakeHistoryWindows::clearingTheHistoryAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, cleared);
    Fixture f;
    f.recordWord(0);
    // After one recording the history holds just the four old bytes, and this is the present take
    // that clearing must not touch.
    const QByteArray take = ReadAll(f.take(f.word(0)));
    const TakeHistory history(f.takes.path());
    // Measured before the clearing, since the question has to quote this size.
    const qint64 size = history.diskSize();
    QVERIFY(size > 0);

    SelectRow(Parts(*f.window).wordList, 0);
    f.command(QStringLiteral("История записей…"));
    auto *list = f.child<QTreeWidget>("VersionList");
    QCOMPARE(list->topLevelItemCount(), 1);
    // The answer is queued before the click, because the question is asked and answered within it.
    f.dialogs.choiceAnswers << answer;
    f.child<QPushButton>("ClearHistoryButton")->click();
    QCOMPARE(f.dialogs.questions.size(), 1);
    QVERIFY2(f.dialogs.questions[0].contains(QLocale().formattedDataSize(size)),
             qPrintable(f.dialogs.questions[0]));
    QCOMPARE(f.dialogs.questionButtons[0],
             QStringList({QStringLiteral("Отмена"), QStringLiteral("Очистить")}));
    QCOMPARE(history.versions(f.word(0)).isEmpty(), cleared);
    QCOMPARE(list->topLevelItemCount(), cleared ? 0 : 1);
    QCOMPARE(ReadAll(f.take(f.word(0))), take);
    // Clearing also removes the undo of the re-take; after a cancel that undo is still available.
    QCOMPARE(Parts(*f.window).recordingsPanel->takeChanges().canUndo(), !cleared);
    f.child<TakeHistoryWindow>("TakeHistoryWindow")->close();
    QVERIFY(f.dialogs.messages.isEmpty());
}

void TestTakeHistoryWindows::recleanWithAFasterTempoIsUndone_data()
{
    QTest::addColumn<bool>("selectedOnly");
    QTest::newRow("all takes") << false;
    QTest::newRow("word selected in the list") << true;
}

// A re-clean at tempo 1.5 shortens the takes it reaches, leaves the others
// alone, and is undone by one Ctrl+Z.
void TestTakeHistoryWindows::recleanWithAFasterTempoIsUndone()
{
    QFETCH(bool, selectedOnly);
    Fixture f;
    // Words 1 and 2 had no take before, and both get a raw capture here, so both can be
    // re-cleaned. Word 0 keeps its old take without one.
    const QStringList words{f.word(1), f.word(2)};
    f.recordWord(1);
    f.recordWord(2);
    QMap<QString, QByteArray> before;
    for (const QString &word : words)
        before[word] = ReadAll(f.take(word));
    const double seconds = Seconds(f.take(words[0]));
    QVERIFY(seconds > 0.5);

    // The tempo is set only after recording, so the takes in "before" have their normal length.
    // Position 10 is the tempo of 1.5 that the length checks divide by.
    f.settings.set(f.settings.effectTicked.at(ProgramSettings::Tempo), true);
    f.settings.setEffectPosition(ProgramSettings::Tempo, 10);
    // Recording moved the list on, so the word meant by "selected" has to be chosen again.
    SelectRow(Parts(*f.window).wordList, 1);
    f.command(QStringLiteral("Обработать заново…"));
    QVERIFY(f.child<ReprocessWindow>("ReprocessWindow")->isVisible());
    f.child<QRadioButton>(selectedOnly ? "SelectedWordsButton" : "AllTakesButton")->click();
    // The spy is connected before the start so that it cannot miss the signal. wait() then runs
    // the event loop while the takes are processed, for at most a minute.
    QSignalSpy reread(Parts(*f.window).recordingsPanel, &RecordingsPanel::takesChanged);
    f.child<QPushButton>("StartButton")->click();
    QVERIFY(reread.wait(60000));

    const QString summary = f.child<QLabel>("ReprocessSummary")->text();
    QVERIFY2(summary.startsWith(QStringLiteral("Обработано заново: %1.").arg(selectedOnly ? 1 : 2)),
             qPrintable(summary));
    // The first word's take predates raw captures.
    QCOMPARE(summary.contains(QStringLiteral("Нет исходной записи")), !selectedOnly);
    // At 1.5 times the speed a take of 0.9 s, for example, becomes 0.6 s, within the limit of 0.65
    // s; the 0.05 s is slack for where the trimming falls.
    QVERIFY2(Seconds(f.take(words[0])) < seconds / 1.5 + 0.05, qPrintable(summary));
    if (selectedOnly)
        QCOMPARE(ReadAll(f.take(words[1])), before[words[1]]);
    else
        QVERIFY(Seconds(f.take(words[1])) < seconds / 1.5 + 0.05);
    // A take without a raw capture is skipped, not cleaned from its own sound, so the four bytes
    // survive in both cases.
    QCOMPARE(ReadAll(f.take(f.word(0))), QByteArray("take"));

    f.child<QPushButton>("CloseButton")->click();
    QVERIFY(!f.child<ReprocessWindow>("ReprocessWindow")->isVisible());
    // A single undo must bring back every word of the run, so the whole re-clean counts as one
    // change.
    f.undo();
    for (const QString &word : words)
        QCOMPARE(ReadAll(f.take(word)), before[word]);
    QVERIFY(f.dialogs.messages.isEmpty());
}

// A stop as the first take is done: that take is the new one, every other
// keeps its earlier take untouched, and Ctrl+Z brings the first one back.
void TestTakeHistoryWindows::stopKeepsEveryTakeWhole()
{
    Fixture f;
    QStringList words;
    for (int row = 1; row <= 6; ++row) {
        words << f.word(row);
        f.recordWord(row);
    }
    QMap<QString, QByteArray> before;
    for (const QString &word : words)
        before[word] = ReadAll(f.take(word));
    // The faster tempo guarantees that a re-cleaned take differs from its earlier bytes, which is
    // how the test sees that one was replaced.
    f.settings.set(f.settings.effectTicked.at(ProgramSettings::Tempo), true);
    f.settings.setEffectPosition(ProgramSettings::Tempo, 10);

    f.command(QStringLiteral("Обработать заново…"));
    auto *stop = f.child<QPushButton>("StopButton");
    // Progress is reported as each take is done; the first one replaced stops the run.
    const auto anyReplaced = [&] {
        return std::any_of(words.cbegin(), words.cend(), [&](const QString &word) {
            return ReadAll(f.take(word)) != before[word];
        });
    };
    // Progress may also change before any take is replaced, for instance when the bar is reset, so
    // the files are checked first. Once the stop button is off, later changes are ignored.
    connect(f.child<QProgressBar>("ReprocessProgress"), &QProgressBar::valueChanged, stop,
            [stop, anyReplaced] {
                if (stop->isEnabled() && anyReplaced())
                    stop->click();
            });
    QSignalSpy reread(Parts(*f.window).recordingsPanel, &RecordingsPanel::takesChanged);
    f.child<QPushButton>("StartButton")->click();
    QVERIFY(reread.wait(60000));

    const QString summary = f.child<QLabel>("ReprocessSummary")->text();
    QVERIFY2(summary.startsWith(QStringLiteral("Обработано заново: 1.")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("Остановлено")), qPrintable(summary));
    // The test does not assume which word was done first; it counts the changed files. The changed
    // one must also have a readable length, so the stop did not leave it half written.
    int changed = 0;
    for (const QString &word : words) {
        if (ReadAll(f.take(word)) != before[word]) {
            ++changed;
            QVERIFY(Seconds(f.take(word)) > 0);
        }
    }
    QCOMPARE(changed, 1);
    QVERIFY(!stop->isEnabled());
    f.child<QPushButton>("CloseButton")->click();
    f.undo();
    for (const QString &word : words)
        QCOMPARE(ReadAll(f.take(word)), before[word]);
    // Six recorded words and the old take of word 0 make 7: neither the stop nor the undo left a
    // stray file in the list or lost a take.
    QCOMPARE(Parts(*f.window).recordingsPanel->takeNames().size(), 7);
}

// Another running copy writes into the folder: versions play, nothing moves.
void TestTakeHistoryWindows::aReadOnlyFolderIsOnlyPlayed()
{
    Fixture f;
    f.recordWord(0);
    // Switched only after the recording, which needs a writable folder and gives the history its
    // one version.
    f.window->setTakesReadOnly();
    SelectRow(Parts(*f.window).wordList, 0);
    f.command(QStringLiteral("История записей…"));
    QCOMPARE(f.child<QTreeWidget>("VersionList")->topLevelItemCount(), 1);
    QVERIFY(f.child<QPushButton>("PlayVersionButton")->isEnabled());
    QVERIFY(!f.child<QPushButton>("RestoreVersionButton")->isEnabled());
    QVERIFY(!f.child<QPushButton>("ClearHistoryButton")->isEnabled());
    f.child<TakeHistoryWindow>("TakeHistoryWindow")->close();
    f.command(QStringLiteral("Обработать заново…"));
    // The re-clean window still opens, but it cannot start, and its summary must say something
    // instead of staying blank.
    QVERIFY(!f.child<QPushButton>("StartButton")->isEnabled());
    QVERIFY(!f.child<QLabel>("ReprocessSummary")->text().isEmpty());
}

QTEST_MAIN(TestTakeHistoryWindows)
#include "tst_takehistorywindows.moc"
