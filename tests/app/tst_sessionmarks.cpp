/*
 * Drives the real main window over a temporary folder of takes and checks how the word list shows
 * which words have a take and which takes have a problem. A test prepares the folder or the fake
 * capture's signal, acts through buttons, keys or slots, then reads the rows' marks, the status
 * bar and the folder. Marks follow what lies on disk, so files must be there before the window is
 * built or the panel rereads. Two tests need no window and ask RecordedWords directly for the next
 * word without a take and for matching names.
 */
#include "FakeSoundCapture.h"
#include "FakeSoundPlayback.h"
#include "FakeUserDialogs.h"
#include "MainWindow.h"
#include "MainWindowParts.h"
#include "ProgramSettings.h"
#include "RecordedWords.h"
#include "RecordingSettingsStrip.h"
#include "RecordingsPanel.h"
#include "SignalFiles.h"
#include "TakeProblemsFile.h"
#include "TestSox.h"
#include "WordListMarks.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <memory>

using namespace lexivo;

namespace
{

// The row numbers in the tests follow this order: row 0 is А and row 4 is ДА. Adding or moving a
// word shifts the expected rows and the total of 5 in the progress texts.
const QStringList Words{"А", "БА", "ВА", "ГА", "ДА"};

// The main window over a folder of takes, with a fake capture whose "capture"
// is a prepared signal, and the real SoX.
struct Fixture {
    // The order of the members matters: settings is built from home.path(), and window, declared
    // last, is destroyed first, while the dialogs, settings, capture and playback it was given
    // still exist.
    QTemporaryDir home;
    QTemporaryDir takes;
    FakeUserDialogs dialogs;
    FakeSoundCapture player;
    FakeSoundPlayback playback;
    ProgramSettings settings{home.path()};
    std::unique_ptr<MainWindow> window;

    explicit Fixture(const QStringList &recorded = {})
    {
        for (const QString &name : recorded)
            touch(name);
        settings.set(settings.soxPath, TestSox::Path());
        // The last argument is the level of the tone: 0.5 passes the check of a take, while tests
        // that want one found too quiet use 0.01.
        player.signal = SignalFiles::ToneBetweenSilence({16, 1, 44100}, 0.2, 0.4, 0.5);
        restart();
    }
    // The window afresh over the same takes, as the next start makes it.
    void restart()
    {
        // The old window goes first; a plain assignment would build the new one while the old
        // still held the same folder and settings.
        window.reset();
        window = std::make_unique<MainWindow>(dialogs, settings, player, playback, takes.path());
        Parts(window).settingsTimer->stop();
        window->replaceList(Words);
        SelectRow(Parts(window).wordList, 0);
    }
    void touch(const QString &name) const
    {
        QFile file(takes.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("take");
    }
    // The rows whose word shows the given mark.
    QList<int> marked(int mark) const
    {
        // The role holds flags in one number, so the test is a bitwise one: a word whose take has
        // a problem has both Recorded and Problem set and is found by either.
        QList<int> rows;
        for (int row = 0; row < RowCount(Parts(window).wordList); ++row)
            if (Parts(window)
                    .wordList->model()
                    ->index(row, 0)
                    .data(WordListMarks::MarkRole)
                    .toInt() &
                mark)
                rows << row;
        return rows;
    }
    QString progress() const { return window->statusText(StatusPanel::Progress); }
    QString takeStatus() const { return window->statusText(StatusPanel::News); }
    // One whole take of the selected word: the first click starts the capture, the second stops
    // it. A take with sound in it is then stored and the list moves on, and the checks can follow
    // directly, with no waiting for events.
    void record()
    {
        Parts(window).recordButton->click();
        Parts(window).recordButton->click();
    }
};

} // namespace

// Qt Test runs the private slots in the order declared and calls a _data slot before the test of
// that name. Each window test builds its own Fixture, so no take, mark or setting passes to the
// next.
class TestSessionMarks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nextUnrecorded_data();
    void nextUnrecorded();
    void takeNamesMatchAsThePanelLists();

    void marksFollowTakesDeletesAndFolders();
    void marksFollowListEdits();
    void problemMarkHasItsTooltip();
    void problemMarksSurviveReopenAndRestart();
    void playAfterTakeCanBeTurnedOff();
    void nextUnrecordedKey();
    void skipRecordedOnAdvanceAndAtStart();
    void emptyTakeIsNotStored();
    void escapeDiscards();
    void oneClickChoosesTheTakesFolder();
};

// current is the row the search starts from and next the row expected, -1 for none; count is how
// many of the words have a take.
void TestSessionMarks::nextUnrecorded_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("takes");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("count");
    QTest::newRow("next after current") << Words << QStringList{"БА.wav"} << 0 << 2 << 1;
    QTest::newRow("wraps to the top") << Words << QStringList{"ГА.wav", "ДА.wav"} << 3 << 0 << 2;
    // The circle ends with the current row itself: rows 3, 4, 0 and 1 have takes, so the answer is
    // 2 again, not -1.
    QTest::newRow("only the current is left")
        << Words << QStringList{"А.wav", "БА.wav", "ГА.wav", "ДА.wav"} << 2 << 2 << 4;
    QTest::newRow("all recorded") << Words
                                  << QStringList{"А.wav", "БА.wav", "ВА.wav", "ГА.wav", "ДА.wav"}
                                  << 1 << -1 << 5;
    QTest::newRow("nothing selected") << Words << QStringList{"А.wav"} << -1 << 1 << 1;
    QTest::newRow("empty items are passed over")
        << QStringList{"А", "", "БА"} << QStringList{"А.wav"} << 0 << 2 << 1;
    // One take serves each row with that word, so А counts twice and both rows are passed over.
    QTest::newRow("repeated words")
        << QStringList{"А", "А", "БА"} << QStringList{"А.wav"} << 0 << 2 << 2;
    QTest::newRow("empty list") << QStringList() << QStringList() << -1 << -1 << 0;
}

void TestSessionMarks::nextUnrecorded()
{
    QFETCH(QStringList, words);
    QFETCH(QStringList, takes);
    QFETCH(int, current);
    QFETCH(int, next);
    QFETCH(int, count);
    RecordedWords recorded;
    recorded.setTakes(QStringLiteral("/takes"), takes);
    QCOMPARE(recorded.nextUnrecorded(words, current), next);
    QCOMPARE(recorded.countIn(words), count);
}

void TestSessionMarks::takeNamesMatchAsThePanelLists()
{
    RecordedWords recorded;
    // The ending .wav is matched without regard to case, the word before it exactly: ДА.WAV and
    // да.Wav are takes of two words, and Да has none. A bare .wav leaves an empty word, which does
    // not count as recorded.
    recorded.setTakes(QStringLiteral("/takes"),
                      {"ДА.WAV", "да.Wav", "НЕТ.wav.bak", "notes.txt", ".wav", "ПРО БА.wav"});
    QVERIFY(recorded.isRecorded(QStringLiteral("ДА")));
    QVERIFY(recorded.isRecorded(QStringLiteral("да")));
    QVERIFY(recorded.isRecorded(QStringLiteral("ПРО БА")));
    QVERIFY(!recorded.isRecorded(QStringLiteral("Да")));
    QVERIFY(!recorded.isRecorded(QStringLiteral("НЕТ")));
    QVERIFY(!recorded.isRecorded(QStringLiteral("НЕТ.wav")));
    QVERIFY(!recorded.isRecorded(QStringLiteral("notes")));
    QVERIFY(!recorded.isRecorded(QString()));
}

void TestSessionMarks::marksFollowTakesDeletesAndFolders()
{
    // ЕЩЁ has a take but is not in the list, so three files give 2 of 5; ВА is found despite its
    // upper-case ending.
    Fixture f({"БА.wav", "ВА.WAV", "ЕЩЁ.wav"});
    QCOMPARE(f.marked(WordListMarks::Recorded), (QList<int>{1, 2}));
    QCOMPARE(f.progress(), QStringLiteral("Записано 2 из 5"));

    f.record(); // "А"
    QCOMPARE(Parts(f.window).recordingsPanel->takeNames().size(), 4);
    QCOMPARE(f.marked(WordListMarks::Recorded), (QList<int>{0, 1, 2}));
    QCOMPARE(f.progress(), QStringLiteral("Записано 3 из 5"));

    RecordingsPanel &panel = *Parts(f.window).recordingsPanel;
    Parts(f.window).takeList->setCurrentRow(panel.takeNames().indexOf(QStringLiteral("БА.wav")));
    Parts(f.window).deleteButton->click();
    QCOMPARE(f.marked(WordListMarks::Recorded), (QList<int>{0, 2}));
    QCOMPARE(f.progress(), QStringLiteral("Записано 2 из 5"));

    QVERIFY(QDir(f.takes.path()).mkdir(QStringLiteral("другая")));
    panel.onFolderChosen(f.takes.filePath(QStringLiteral("другая")));
    QVERIFY(f.marked(WordListMarks::Recorded).isEmpty());
    QCOMPARE(f.progress(), QStringLiteral("Записано 0 из 5"));
    // Back to the folder that still holds А, ВА and ЕЩЁ, so that the delete has files to remove
    // and marks to clear.
    panel.onFolderChosen(f.takes.path());
    Parts(f.window).deleteAllButton->click();
    QVERIFY(f.marked(WordListMarks::Recorded).isEmpty());
    QVERIFY(f.dialogs.messages.isEmpty());
}

void TestSessionMarks::marksFollowListEdits()
{
    Fixture f({"БА.wav"});
    // Each row with the word is marked, so one file gives two; the empty row is left out of the
    // total, hence 2 of 3.
    f.window->replaceList({"БА", "БА", "ЖА", ""});
    QCOMPARE(f.marked(WordListMarks::Recorded), (QList<int>{0, 1}));
    QCOMPARE(f.progress(), QStringLiteral("Записано 2 из 3"));

    QFile list(f.home.filePath(QStringLiteral("list.txt")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("ЖА\nБА\n");
    list.close();
    f.dialogs.answerPath(list.fileName());
    f.window->onOpenListClicked();
    QCOMPARE(f.marked(WordListMarks::Recorded), QList<int>{1});
    QCOMPARE(f.progress(), QStringLiteral("Записано 1 из 2"));

    Parts(f.window).clearListButton->click();
    QCOMPARE(f.progress(), QStringLiteral("Записано 0 из 0"));
}

void TestSessionMarks::problemMarkHasItsTooltip()
{
    Fixture f({"БА.wav"});
    // As an earlier run left it beside the takes.
    QVERIFY(TakeProblemsFile::Write(f.takes.path(),
                                    {{QStringLiteral("БА"), QStringLiteral("Перегрузка")}})
                .isEmpty());
    // The first window has read the folder already, so a new one is made to show marks written
    // since.
    f.restart();
    QCOMPARE(f.marked(WordListMarks::Problem), QList<int>{1});
    QCOMPARE(f.marked(WordListMarks::Recorded), QList<int>{1});
    QCOMPARE(Parts(f.window).wordList->model()->index(1, 0).data(Qt::ToolTipRole).toString(),
             QStringLiteral("Перегрузка"));

    // A new take of the word that passes the check clears the mark.
    SelectRow(Parts(f.window).wordList, 1);
    f.window->onWordSelected();
    f.record();
    QVERIFY(f.marked(WordListMarks::Problem).isEmpty());
    QVERIFY(
        Parts(f.window).wordList->model()->index(1, 0).data(Qt::ToolTipRole).toString().isEmpty());

    // A take the check finds wanting is marked, and the status bar says why.
    f.player.signal = SignalFiles::ToneBetweenSilence({16, 1, 44100}, 0.2, 0.4, 0.01);
    SelectRow(Parts(f.window).wordList, 3);
    f.window->onWordSelected();
    f.record();
    QCOMPARE(f.marked(WordListMarks::Problem), QList<int>{3});
    QVERIFY(Parts(f.window)
                .wordList->model()
                ->index(3, 0)
                .data(Qt::ToolTipRole)
                .toString()
                .startsWith(QStringLiteral("Слишком тихо")));
    QVERIFY(f.takeStatus().startsWith(QStringLiteral("ГА: Слишком тихо")));
    QVERIFY(f.dialogs.messages.isEmpty());

    // A take recorded while the clip light was lit is marked, though its
    // samples pass the check.
    f.player.signal = SignalFiles::ToneBetweenSilence({16, 1, 44100}, 0.2, 0.4, 0.5);
    // The signal is back at 0.5, so the only cause left for a mark is this flag, and row 3 keeps
    // the mark it got before.
    f.player.clipped = true;
    SelectRow(Parts(f.window).wordList, 4);
    f.window->onWordSelected();
    f.record();
    QCOMPARE(f.marked(WordListMarks::Problem), (QList<int>{3, 4}));
    QVERIFY(Parts(f.window)
                .wordList->model()
                ->index(4, 0)
                .data(Qt::ToolTipRole)
                .toString()
                .startsWith(QStringLiteral("Перегрузка")));
    f.player.clipped = false;

    // Its mark goes with the take.
    QVERIFY(QFile::remove(f.takes.filePath(QStringLiteral("ГА.wav"))));
    // The file was removed past the panel, so the panel is told to look again; ГА loses its mark
    // with its file while ДА, whose take remains, keeps its own.
    Parts(f.window).recordingsPanel->reread();
    QCOMPARE(f.marked(WordListMarks::Problem), QList<int>{4});
}

// The marks are kept beside the takes: a reopened list and the next start show them.
void TestSessionMarks::problemMarksSurviveReopenAndRestart()
{
    Fixture f;
    f.player.signal = SignalFiles::ToneBetweenSilence({16, 1, 44100}, 0.2, 0.4, 0.01);
    SelectRow(Parts(f.window).wordList, 2);
    f.record();
    QCOMPARE(f.marked(WordListMarks::Problem), QList<int>{2});
    // The mark is on disk as soon as the take is, with no saving of settings and no closing of the
    // window.
    QVERIFY(QFile::exists(f.takes.filePath(QStringLiteral(".lexivo.marks"))));

    QFile list(f.home.filePath(QStringLiteral("list.txt")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("ЖА\nВА\n");
    list.close();
    f.dialogs.answerPath(list.fileName());
    f.window->onOpenListClicked();
    // ВА is in row 2 of the fixture's words but in row 1 of this list: the mark goes by the word,
    // not the row.
    QCOMPARE(f.marked(WordListMarks::Problem), QList<int>{1});

    f.restart();
    QCOMPARE(f.marked(WordListMarks::Problem), QList<int>{2});
    QVERIFY(Parts(f.window)
                .wordList->model()
                ->index(2, 0)
                .data(Qt::ToolTipRole)
                .toString()
                .startsWith(QStringLiteral("Слишком тихо")));
    // The panel lists takes only; the marks' file is none.
    QCOMPARE(Parts(f.window).recordingsPanel->takeNames(), QStringList{"ВА.wav"});

    // A good take of the word clears the mark, also for the next start.
    f.player.signal = SignalFiles::ToneBetweenSilence({16, 1, 44100}, 0.2, 0.4, 0.5);
    SelectRow(Parts(f.window).wordList, 2);
    f.record();
    QVERIFY(f.marked(WordListMarks::Problem).isEmpty());
    QVERIFY(!QFile::exists(f.takes.filePath(QStringLiteral(".lexivo.marks"))));
}

// "Проигрывать после записи" off: the take is drawn, not played.
void TestSessionMarks::playAfterTakeCanBeTurnedOff()
{
    Fixture f;
    QAction *play = nullptr;
    for (QAction *action : f.window->findChildren<QAction *>())
        if (action->text() == QStringLiteral("Проигрывать после записи"))
            play = action;
    QVERIFY(play && play->isCheckable() && play->isChecked());
    f.record();
    QCOMPARE(f.playback.calls.filter(QStringLiteral("Play ")).size(), 1);
    play->trigger();
    f.playback.calls.clear();
    f.record();
    QVERIFY(f.playback.calls.filter(QStringLiteral("Play ")).isEmpty());
    // The first take moved the list on, so the second is of БА; its path is shown even though it
    // was not played.
    QCOMPARE(f.window->statusText(StatusPanel::PlayedTake),
             "Файл: " + f.takes.filePath(QStringLiteral("БА.wav")));
    QCOMPARE(f.settings.playAfterTake.value(), false);
}

void TestSessionMarks::nextUnrecordedKey()
{
    Fixture f({"БА.wav", "ВА.wav"});
    f.window->show();
    // Key presses reach the shortcuts only while the window is active.
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    // Even from the word field, where Ctrl+Right would move the cursor.
    Parts(f.window).wordEdit->setFocus();
    QTest::keyClick(Parts(f.window).wordEdit, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(CurrentRow(Parts(f.window).wordList), 3);
    QCOMPARE(Parts(f.window).wordEdit->text(), QStringLiteral("ГА"));
    QTest::keyClick(Parts(f.window).wordList, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(CurrentRow(Parts(f.window).wordList), 4);
    QTest::keyClick(f.window.get(), Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(CurrentRow(Parts(f.window).wordList), 0);
}

void TestSessionMarks::skipRecordedOnAdvanceAndAtStart()
{
    {
        Fixture f({"БА.wav", "ВА.wav", "ГА.wav"});
        f.record(); // "А": without the skip the list moves on by one
        // БА has a take already, and still the list goes to it: skipping is off unless the
        // settings turn it on.
        QCOMPARE(CurrentRow(Parts(f.window).wordList), 1);
    }
    QTemporaryDir takes;
    Fixture f({"А.wav", "БА.wav", "ВА.wav"});
    QFile ini(f.home.filePath(QStringLiteral("Lexivo.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Session]\nSkipRecorded=1\n");
    ini.close();
    f.window->readSettings();
    QCOMPARE(CurrentRow(Parts(f.window).wordList), 3);
    QCOMPARE(Parts(f.window).wordEdit->text(), QStringLiteral("ГА"));

    SelectRow(Parts(f.window).wordList, 0);
    f.record(); // "А" again: past the three recorded words to the fourth
    QCOMPARE(CurrentRow(Parts(f.window).wordList), 3);
    // The take of ГА leads to ДА in row 4. After that of ДА no word is left without a take, so the
    // row stays and the message comes, once.
    f.record();
    f.record();
    QCOMPARE(CurrentRow(Parts(f.window).wordList), 4);
    QCOMPARE(f.dialogs.messages, QStringList{QStringLiteral("Конец текста")});

    QString error;
    QVERIFY2(f.window->writeSettings(&error), qPrintable(error));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // The key must directly follow its section line for this to match, which holds while
    // SkipRecorded is the first key written there.
    QVERIFY(ini.readAll().contains("[Session]\nSkipRecorded=1"));
}

void TestSessionMarks::emptyTakeIsNotStored()
{
    Fixture f({"А.wav"});
    Parts(f.window)
        .settingsStrip->findChild<QCheckBox *>(QStringLiteral("CheckBox5"))
        ->setChecked(true);
    f.player.signal.assign(44100, 0.0f);
    f.record();
    QCOMPARE(f.takeStatus(), QStringLiteral("Запись не сохранена: в ней нет звука"));
    // The list stays on the word so that it can be recorded again, and the old take is not
    // replaced: the file still holds the four bytes touch() wrote.
    QCOMPARE(CurrentRow(Parts(f.window).wordList), 0);
    QVERIFY(f.window->statusText(StatusPanel::StoredCount).isEmpty());
    QFile earlier(f.takes.filePath(QStringLiteral("А.wav")));
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("take"));
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(Parts(f.window).recordButton->text(), QStringLiteral("Запись"));
}

void TestSessionMarks::escapeDiscards()
{
    Fixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QTest::keyClick(f.window.get(), Qt::Key_Escape); // idle: nothing to throw away
    QVERIFY(f.takeStatus().isEmpty());
    QTest::keyClick(f.window.get(), Qt::Key_F2);
    QCOMPARE(Parts(f.window).recordButton->text(), QStringLiteral("Стоп"));
    QTest::keyClick(f.window.get(), Qt::Key_Escape);
    QCOMPARE(Parts(f.window).recordButton->text(), QStringLiteral("Запись"));
    QCOMPARE(f.takeStatus(), QStringLiteral("Запись отменена"));
    QCOMPARE(CurrentRow(Parts(f.window).wordList), 0);
    // Hidden entries are listed too, as a left-over marks file begins with a dot and would
    // otherwise go unseen.
    QVERIFY(QDir(f.takes.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                .isEmpty());
    QCOMPARE(f.progress(), QStringLiteral("Записано 0 из 5"));
    // F2 starts afresh, and its status clears the old news.
    QTest::keyClick(f.window.get(), Qt::Key_F2);
    QVERIFY(f.takeStatus().isEmpty());
}

void TestSessionMarks::oneClickChoosesTheTakesFolder()
{
    Fixture f;
    RecordingsPanel &panel = *Parts(f.window).recordingsPanel;
    QCOMPARE(f.settings.takesFolder(), QDir::cleanPath(f.takes.path()));
    QVERIFY(Parts(f.window).folderLabel->toolTip() == QDir::cleanPath(f.takes.path()));
    QVERIFY(QDir(f.takes.path()).mkdir(QStringLiteral("вторая")));
    const QString second = QDir::cleanPath(f.takes.filePath(QStringLiteral("вторая")));
    QTreeView *tree = Parts(f.window).folderTree;
    auto *model = qobject_cast<QFileSystemModel *>(tree->model());
    QVERIFY(model);
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    // The takes folder is open in the tree: its new folder shows below it.
    QTRY_VERIFY(tree->visualRect(model->index(second)).isValid());
    // QFileSystemModel fills itself from another thread, so the row had to be waited for; before
    // that its rectangle is invalid and the click would have no place.
    const QRect row = tree->visualRect(model->index(second));
    // visualRect() is in the viewport's coordinates, so the click goes to the viewport. The
    // rectangle begins right of the branch arrow, and 12 pixels in lies on the item, so the folder
    // is chosen, not merely unfolded.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      QPoint(row.left() + 12, row.center().y()));
    QCOMPARE(f.settings.takesFolder(), second);
    QCOMPARE(panel.takesFolder(), second);
    QCOMPARE(Parts(f.window).folderLabel->toolTip(), second);
    QVERIFY(Parts(f.window).folderLabel->text().contains(QStringLiteral("вторая")));
    f.record();
    QVERIFY(QFile::exists(second + QStringLiteral("/А.wav")));
    QCOMPARE(panel.takeNames(), QStringList{"А.wav"});
}

QTEST_MAIN(TestSessionMarks)
#include "tst_sessionmarks.moc"
