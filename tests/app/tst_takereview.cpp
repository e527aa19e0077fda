/*
 * Writes four generated tone takes into a temporary folder and checks what the review window makes
 * of them: figures, verdicts, filter, sorting, histograms, keys and redo marks. Some tests hold
 * the window alone through Review, where RecordedCommands notes what the window asks for; the last
 * two drive the real MainWindow with fake sound devices and dialogs but a real SoX. Measuring goes
 * on after the window is loaded, so WaitMeasured has to return before a figure is read. Marks are
 * judged by what a fresh RedoMarks reads from the folder, not just by what the table shows.
 */
#include "FakeSoundCapture.h"
#include "FakeSoundPlayback.h"
#include "FakeUserDialogs.h"
#include "MainWindow.h"
#include "MainWindowParts.h"
#include "ProgramSettings.h"
#include "RecordingSession.h"
#include "RedoMarks.h"
#include "SignalFiles.h"
#include "TakeCheckCommandLine.h"
#include "TakeReviewModel.h"
#include "TakeReviewWindow.h"
#include "TakeUndoStack.h"
#include "TestSox.h"

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace lexivo;

namespace
{

const WavFormat Mono16{16, 1, 44100};
// Sorted by word: а ok, б quiet, в short, г ok and quieter than а.
const QStringList Words{QStringLiteral("а"), QStringLiteral("б"), QStringLiteral("в"),
                        QStringLiteral("г")};

// Takes and words are paired by index, so the table below needs one entry for each of Words, in
// the same order.
bool WriteTakes(const QString &folder)
{
    // The numbers decide the verdicts the tests expect: б has the same tone as а but at level 0.02
    // and comes out quiet, в has a tone of 0.03 and comes out short. г at 0.2 is fainter than а at
    // 0.5 but still ok.
    const struct {
        double silence, tone, level;
    } takes[] = {{0.2, 0.5, 0.5}, {0.2, 0.5, 0.02}, {0.2, 0.03, 0.5}, {0.2, 0.8, 0.2}};
    for (int i = 0; i < Words.size(); ++i)
        if (!SignalFiles::WriteWav(QDir(folder).filePath(Words[i] + QStringLiteral(".wav")), Mono16,
                                   SignalFiles::ToneBetweenSilence(Mono16, takes[i].silence,
                                                                   takes[i].tone, takes[i].level)))
            return false;
    return true;
}

QByteArray ReadAll(const QString &path)
{
    // A file that cannot be opened reads as empty bytes, so a comparison of contents does not tell
    // a missing file from an empty one.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The review's commands as a test sees them; deleting goes through a real undo stack.
class RecordedCommands : public TakeReviewCommands
{
public:
    explicit RecordedCommands(QString folder) : m_folder(std::move(folder)) {}

    // Keeps the bare word, without folder and ".wav", so the list compares directly with the words
    // of a data row.
    void playTake(const QString &path) override { played << QFileInfo(path).completeBaseName(); }
    bool deleteTake(const QString &word, QString *error) override
    {
        // Noted before the undo stack is asked, so the list holds the requests, whether or not the
        // removal succeeds.
        deleted << word;
        return undo.remove(m_folder, {word}, error);
    }
    void recordWords(const QStringList &words) override { recorded = words; }

    QStringList played;
    QStringList deleted;
    QStringList recorded;
    // Public, so that a test can take back the deletion the window asked for and see the file
    // return.
    TakeUndoStack undo;

private:
    QString m_folder;
};

// Until the figures of every row are in.
bool WaitMeasured(const TakeReviewWindow &window)
{
    const auto *model = window.findChild<TakeReviewModel *>();
    // The spy is made before the first check, so a signal sent while waiting is not lost. Its wait
    // runs the event loop, and the state is checked again after each signal; ten seconds without
    // one counts as failure.
    QSignalSpy measured(model, &TakeReviewModel::measured);
    while (!model->isMeasured())
        if (!measured.wait(10000))
            return false;
    return true;
}

// The order of the members matters. The folder must exist before commands takes its path, and
// commands and dialogs before the window that is built on them; destruction runs the other way, so
// the window goes first.
struct Review {
    QTemporaryDir dir;
    FakeUserDialogs dialogs;
    RecordedCommands commands{dir.path()};
    TakeReviewWindow window{commands, dialogs};

    Review()
    {
        // qFatal ends the program. A failed QVERIFY would merely return from the constructor and
        // let the test run on without its takes.
        if (!WriteTakes(dir.path()))
            qFatal("cannot write the takes");
        window.load(dir.path());
        window.show();
        if (!WaitMeasured(window))
            qFatal("the takes were not measured");
    }
    QTableView *table() const
    {
        return window.findChild<QTableView *>(QStringLiteral("ReviewTable"));
    }
    QString cell(int row, int column) const
    {
        // Goes through the model the view itself uses, so row 0 is the top row as shown, after
        // filter and sorting.
        return table()->model()->index(row, column).data().toString();
    }
    QStringList column(int column) const
    {
        QStringList cells;
        for (int row = 0; row < table()->model()->rowCount(); ++row)
            cells << cell(row, column);
        return cells;
    }
    QStringList marked() const
    {
        // Reads the marks from disk with an object of its own, so a mark that the window shows but
        // did not save is missing here. The result follows the order of Words, not the order of
        // marking.
        RedoMarks marks(dir.path());
        QString error;
        if (!marks.load(&error))
            qFatal("%s", qPrintable(error));
        QStringList words;
        for (const QString &word : Words)
            if (marks.isMarked(word))
                words << word;
        return words;
    }
};

// A key as the keyboard gives it; QTest's own key clicks refuse a Cyrillic key.
void Press(QWidget *widget, int key)
{
    // The text goes with the key as a keyboard would send it: Qt::Key_R gives "r", 0x041A gives
    // "к". Keys such as Down and Delete have codes above 0x10000 and give no text.
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ")
                         : key < 0x10000      ? QString(QChar(key)).toLower()
                                              : QString();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    // sendEvent delivers at once and straight to the widget, so the effect can be checked on
    // return and the widget needs no keyboard focus.
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

int BarTotal(const QChartView *view)
{
    // Adding up the bar heights gives the number of takes the histogram counts, however they are
    // spread over the bars. The cast relies on the charts holding bar series and no other kind.
    int total = 0;
    for (QAbstractSeries *series : view->chart()->series())
        for (const QBarSet *set : static_cast<QBarSeries *>(series)->barSets())
            for (int bar = 0; bar < set->count(); ++bar)
                total += int(set->at(bar));
    return total;
}

} // namespace

Q_DECLARE_METATYPE(QList<int>)

class TestTakeReview : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keys_data();
    void keys();
    void figuresAgreeWithTheCheck();
    void filterSortAndHistograms();
    void marksLiveWithTheTakesFolder();
    void recordMarkedRecordsOnlyThemAndClearsTheirMarks();
    void reviewBesideTheMainWindow();
};

void TestTakeReview::keys_data()
{
    // The rows rely on the review opening with its first take, а, as the current one. An empty
    // list means that the keys must cause nothing of that sort.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QStringList>("played");
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<QStringList>("deleted");

    const int ka = 0x041A; // R on a Russian layout
    QTest::newRow("Space plays") << QList<int>{Qt::Key_Space} << QStringList{"а"} << QStringList{}
                                 << QStringList{};
    // The move comes before the sound: from а the first Down plays б, so а itself is not heard.
    QTest::newRow("Down moves and plays")
        << QList<int>{Qt::Key_Down, Qt::Key_Down} << QStringList{"б", "в"} << QStringList{}
        << QStringList{};
    QTest::newRow("Up at the top plays it again")
        << QList<int>{Qt::Key_Up} << QStringList{"а"} << QStringList{} << QStringList{};
    // Four presses on four rows: three of them reach б, в and г, and the fourth finds no row below
    // and plays г again.
    QTest::newRow("Down at the end stays")
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}
        << QStringList{"б", "в", "г", "г"} << QStringList{} << QStringList{};
    // The played list stays empty too: marking a take makes no sound.
    QTest::newRow("R marks, R again unmarks")
        << QList<int>{Qt::Key_R, Qt::Key_R} << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("R on two takes") << QList<int>{Qt::Key_R, Qt::Key_Down, Qt::Key_R}
                                    << QStringList{"б"} << QStringList{"а", "б"} << QStringList{};
    // The key code that arrives is the Cyrillic letter and not Qt::Key_R, and the take must be
    // marked all the same.
    QTest::newRow("R on a Russian layout")
        << QList<int>{ka} << QStringList{} << QStringList{"а"} << QStringList{};
    // Once а is gone, б has to become the current row, or Space would have nothing right to play.
    // Delete itself plays nothing.
    QTest::newRow("Delete, then Space plays the next")
        << QList<int>{Qt::Key_Delete, Qt::Key_Space} << QStringList{"б"} << QStringList{}
        << QStringList{"а"};
}

void TestTakeReview::keys()
{
    QFETCH(QList<int>, keys);
    QFETCH(QStringList, played);
    QFETCH(QStringList, marked);
    QFETCH(QStringList, deleted);
    // A new folder and window for each data row, so marks and deletions of one row cannot reach
    // the next.
    Review review;
    for (const int key : keys)
        Press(review.table(), key);
    QCOMPARE(review.commands.played, played);
    QCOMPARE(review.marked(), marked);
    QCOMPARE(review.commands.deleted, deleted);
    // Collects the marks a second way, from the redo column. The table is sorted by word, as Words
    // is, so the same expected list serves for the file and for the table.
    QStringList shownMarks;
    for (int row = 0; row < review.table()->model()->rowCount(); ++row)
        if (!review.cell(row, TakeReviewModel::RedoColumn).isEmpty())
            shownMarks << review.cell(row, TakeReviewModel::WordColumn);
    QCOMPARE(shownMarks, marked);
    QCOMPARE(review.table()->model()->rowCount(), Words.size() - deleted.size());
    for (const QString &word : deleted)
        QVERIFY(!QFile::exists(review.dir.filePath(word + ".wav")));
    // A delete is a change of the undo stack.
    QString error;
    // undo has to return true just when the keys deleted something. In the other rows the stack is
    // empty and false is expected, so neither marking nor playing may leave a change on it.
    QCOMPARE(review.commands.undo.undo(&error), !deleted.isEmpty());
    for (const QString &word : Words)
        QVERIFY(QFile::exists(review.dir.filePath(word + ".wav")));
}

// The window and `lexivo check --loudness` show the same figures, field for field.
void TestTakeReview::figuresAgreeWithTheCheck()
{
    Review review;
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    // Runs the command inside the test, writing to buffers. The folder holds a quiet and a short
    // take, and 1 is the return value expected for it.
    QCOMPARE(RunTakeCheckCommandLine({QStringLiteral("--loudness"), review.dir.path()}, out, err),
             1);
    // The output ends with a line break; dropping empty parts leaves exactly one line per take.
    const QStringList lines = QString::fromUtf8(out.data()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), Words.size());
    for (int row = 0; row < lines.size(); ++row) {
        const QStringList fields = lines[row].split('\t');
        QCOMPARE(fields.size(), 10);
        // Compares line by line with the table rows, so the command must also list the takes in
        // the order of the window.
        QCOMPARE(fields[0], review.cell(row, TakeReviewModel::WordColumn) + ".wav");
        QCOMPARE(fields[1], review.cell(row, TakeReviewModel::LengthColumn));
        QCOMPARE(fields[2], review.cell(row, TakeReviewModel::PeakColumn));
        QCOMPARE(fields[7], review.cell(row, TakeReviewModel::VerdictColumn));
        QCOMPARE(fields[8], review.cell(row, TakeReviewModel::LoudnessColumn));
    }
    QCOMPARE(review.column(TakeReviewModel::VerdictColumn),
             (QStringList{"ok", "quiet", "short", "ok"}));
    // Without --loudness the line is as it always was.
    out.close();
    // QBuffer ignores setData while it is open, so the close above has to come first; otherwise
    // the earlier output would still be there.
    out.setData({});
    out.open(QIODevice::WriteOnly);
    RunTakeCheckCommandLine({review.dir.path()}, out, err);
    // Seven tabs make eight fields, against the ten checked above with --loudness.
    QCOMPARE(out.data().split('\n').first().count('\t'), 7);
}

void TestTakeReview::filterSortAndHistograms()
{
    Review review;
    auto *problemsOnly = review.window.findChild<QCheckBox *>(QStringLiteral("ProblemsOnly"));
    // The filter keeps the takes whose verdict is not ok, here б and в, and clearing the box must
    // bring back the other two in their old places.
    problemsOnly->setChecked(true);
    QCOMPARE(review.column(TakeReviewModel::WordColumn), (QStringList{"б", "в"}));
    problemsOnly->setChecked(false);
    QCOMPARE(review.column(TakeReviewModel::WordColumn), Words);

    // A click on a header sorts by value, not by text ("-9.0" after "-10.0").
    QHeaderView *header = review.table()->horizontalHeader();
    // The viewport is what receives a header's mouse events, not the header itself. The point lies
    // five pixels inside the loudness section, at half its height.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(TakeReviewModel::LoudnessColumn) + 5,
                             header->height() / 2));
    QStringList loudness = review.column(TakeReviewModel::LoudnessColumn);
    for (int row = 1; row < loudness.size(); ++row)
        QVERIFY2(loudness[row - 1].toDouble() <= loudness[row].toDouble(),
                 qPrintable(loudness.join(' ')));
    // б has the faintest tone, at level 0.02, so an ascending sort brings it to the top in place
    // of а.
    QCOMPARE(review.column(TakeReviewModel::WordColumn).first(), QStringLiteral("б"));

    // Each histogram has to count each of the four takes once, the quiet and the short one
    // included.
    QCOMPARE(BarTotal(review.window.findChild<QChartView *>(QStringLiteral("LengthHistogram"))), 4);
    QCOMPARE(BarTotal(review.window.findChild<QChartView *>(QStringLiteral("LoudnessHistogram"))),
             4);
    // Whichever take is current goes; the total must fall to 3 without the folder being loaded
    // again.
    QTest::keyClick(review.table(), Qt::Key_Delete);
    QCOMPARE(BarTotal(review.window.findChild<QChartView *>(QStringLiteral("LengthHistogram"))), 3);
}

// The marks are a file of the takes folder: a take that changes on disk
// (re-cleaned, leveled, taken back) or is deleted keeps its mark, and a mark
// that cannot be written is not made.
void TestTakeReview::marksLiveWithTheTakesFolder()
{
    QTemporaryDir dir;
    QVERIFY(WriteTakes(dir.path()));
    QString error;
    RedoMarks marks(dir.path());
    QVERIFY(marks.load(&error));
    // Marked in the order в, а, б on purpose, so that the sorted file checked below cannot come
    // from the order of the calls.
    QVERIFY(marks.toggle(QStringLiteral("в"), &error));
    QVERIFY(marks.toggle(QStringLiteral("а"), &error));
    QVERIFY(marks.toggle(QStringLiteral("б"), &error));
    // г was never marked: taking off a mark that is not there succeeds and adds nothing to the
    // file.
    QVERIFY(marks.unmark(QStringLiteral("г"), &error));
    QVERIFY(QFileInfo(RedoMarks::PathIn(dir.path())).fileName().startsWith('.'));
    // Sorted: the same marks, the same bytes.
    QCOMPARE(ReadAll(RedoMarks::PathIn(dir.path())), QStringLiteral("а\nб\nв\n").toUtf8());

    // One marked take gets other sound and another disappears. The count of 3 read by a new object
    // shows that the marks depend on neither.
    QVERIFY(SignalFiles::WriteWav(dir.filePath(QStringLiteral("б.wav")), Mono16,
                                  SignalFiles::ToneBetweenSilence(Mono16, 0.1, 0.7, 0.4)));
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("в.wav"))));
    RedoMarks again(dir.path());
    QVERIFY(again.load(&error));
    QCOMPARE(again.count(), 3);
    QVERIFY(again.unmark(QStringLiteral("а"), &error));
    QVERIFY(!again.isMarked(QStringLiteral("а")));

    // A folder where the file should be: the rename over it fails.
    QVERIFY(QFile::remove(RedoMarks::PathIn(dir.path())));
    // The file had to be removed first, since mkdir fails on a name that is taken. From here on a
    // write to that path cannot succeed.
    QVERIFY(QDir().mkdir(RedoMarks::PathIn(dir.path())));
    // The failed write must leave the memory as it was, in both directions: г does not become
    // marked, and б, which was read from the file, stays marked after the failed unmark.
    QVERIFY(!again.toggle(QStringLiteral("г"), &error));
    QVERIFY2(error.contains(RedoMarks::PathIn(dir.path())), qPrintable(error));
    QVERIFY(!again.isMarked(QStringLiteral("г")));
    QVERIFY(!again.unmark(QStringLiteral("б"), &error));
    QVERIFY(again.isMarked(QStringLiteral("б")));
}

// Through the main window: the review opened from the menu, two takes marked,
// "Записать отмеченные", and F2 on each word with the real recorder and SoX.
// The words come in the list's order, and the list is the user's again after.
void TestTakeReview::recordMarkedRecordsOnlyThemAndClearsTheirMarks()
{
    QTemporaryDir home, takes;
    QVERIFY(WriteTakes(takes.path()));
    FakeUserDialogs dialogs;
    FakeSoundCapture capture;
    // Set before the window can record. This tone differs from the four written takes, so a file
    // whose bytes changed is one that was recorded again.
    capture.signal = SignalFiles::ToneBetweenSilence(Mono16, 0.2, 0.6, 0.3);
    FakeSoundPlayback playback;
    ProgramSettings settings(home.path());
    settings.set(settings.soxPath, TestSox::Path());
    MainWindow window(dialogs, settings, capture, playback, takes.path());
    // Keeps whatever the timer would set off from running in the middle of the test.
    Parts(window).settingsTimer->stop();
    window.show();
    // Neither the order nor the words match the review: г stands first here and last there, д has
    // no take, and в is missing. So the order of recording shows which of the two lists was
    // followed.
    const QStringList list{"г", "д", "б", "а"};
    QVERIFY(window.replaceList(list));
    QListView *words = Parts(window).wordList;
    // Row 1 is д, which will not be recorded. The program has to come back to it at the end.
    SelectRow(words, 1);
    QMap<QString, QByteArray> before;
    for (const QString &word : Words)
        before[word] = ReadAll(takes.filePath(word + ".wav"));

    QAction *open = nullptr;
    for (QAction *action : window.menuBar()->findChildren<QAction *>())
        if (action->text() == QStringLiteral("Обзор записей…"))
            open = action;
    QVERIFY(open);
    open->trigger();
    auto *review = window.findChild<TakeReviewWindow *>();
    QVERIFY(review && review->isVisible() && !review->isModal());
    QVERIFY(WaitMeasured(*review));
    auto *table = review->findChild<QTableView *>(QStringLiteral("ReviewTable"));
    // Traced from а: Down to б, R marks it, Down to в, Down to г, R marks it. The three moves
    // account for the three plays counted below.
    for (const int key : {Qt::Key_Down, Qt::Key_R, Qt::Key_Down, Qt::Key_Down, Qt::Key_R})
        QTest::keyClick(table, Qt::Key(key));
    QCOMPARE(playback.calls.filter(QStringLiteral("Play ")).size(), 3);
    review->findChild<QPushButton *>(QStringLiteral("RecordMarked"))->click();
    QVERIFY(!review->isVisible());

    // The first marked word of the list is recording, on its own row.
    QCOMPARE(WordsOf(words), list);
    // г was marked second but stands at row 0 of the main list, so it comes first.
    QCOMPARE(CurrentRow(words), 0);
    QCOMPARE(Parts(window).wordEdit->text(), QStringLiteral("г"));
    QCOMPARE(Parts(window).recordButton->text(), QStringLiteral("Стоп"));
    Parts(window).recordButton->click();
    // Stopping г moves on to row 2 and passes over д at row 1, which has no mark.
    QCOMPARE(CurrentRow(words), 2);
    QCOMPARE(Parts(window).wordEdit->text(), QStringLiteral("б"));
    // Two clicks here against one for г, whose recording RecordMarked had already started.
    Parts(window).recordButton->click();
    Parts(window).recordButton->click();

    QCOMPARE(WordsOf(words), list);
    QCOMPARE(CurrentRow(words), 1);
    QCOMPARE(Parts(window).wordEdit->text(), QStringLiteral("д"));
    QCOMPARE(window.statusText(StatusPanel::News),
             QStringLiteral("Отмеченные слова записаны: 2 из 2"));
    QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
    RedoMarks marks(takes.path());
    QString error;
    QVERIFY(marks.load(&error));
    QCOMPARE(marks.count(), 0);
    for (const QString &word : Words) {
        const bool recorded = word == QStringLiteral("б") || word == QStringLiteral("г");
        // The left side tells whether the bytes changed, the right side whether they should have:
        // true for б and г, false for а and в.
        QCOMPARE(ReadAll(takes.filePath(word + ".wav")) != before[word], recorded);
    }
}

// The review opens beside the main window with its rows at once and the
// figures as they are measured; the main window keeps working, a take it
// records shows in the review with its mark gone, and while it records the
// review plays, deletes and records nothing.
void TestTakeReview::reviewBesideTheMainWindow()
{
    QTemporaryDir home, takes;
    QVERIFY(WriteTakes(takes.path()));
    FakeUserDialogs dialogs;
    FakeSoundCapture capture;
    // A tone of 1.5 against 0.5 in the first take of а, so the new take cannot have the old
    // length.
    capture.signal = SignalFiles::ToneBetweenSilence(Mono16, 0.2, 1.5, 0.3);
    FakeSoundPlayback playback;
    ProgramSettings settings(home.path());
    settings.set(settings.soxPath, TestSox::Path());
    MainWindow window(dialogs, settings, capture, playback, takes.path());
    Parts(window).settingsTimer->stop();
    window.show();
    QVERIFY(window.replaceList(Words));
    // Selects а, which is also row 0 of the review, so the recording made below lands on the row
    // that the cell checks read.
    SelectRow(Parts(window).wordList, 0);
    QAction *open = nullptr;
    for (QAction *action : window.menuBar()->findChildren<QAction *>())
        if (action->text() == QStringLiteral("Обзор записей…"))
            open = action;
    QVERIFY(open);

    open->trigger();
    auto *review = window.findChild<TakeReviewWindow *>();
    QVERIFY(review && review->isVisible() && !review->isModal());
    auto *table = review->findChild<QTableView *>(QStringLiteral("ReviewTable"));
    auto *progress = review->findChild<QProgressBar *>(QStringLiteral("ReviewProgress"));
    const auto cell = [table](int row, int column) {
        return table->model()->index(row, column).data().toString();
    };
    // Nothing measured before the window's events run: the words, no figures.
    QCOMPARE(table->model()->rowCount(), Words.size());
    QCOMPARE(cell(0, TakeReviewModel::WordColumn), QStringLiteral("а"));
    QVERIFY(cell(0, TakeReviewModel::LengthColumn).isEmpty());
    QVERIFY(progress->isVisible());
    // Runs the event loop until the figures are in; the progress bar must then be full and out of
    // sight.
    QVERIFY(WaitMeasured(*review));
    QVERIFY(!progress->isVisible());
    QCOMPARE(progress->value(), Words.size());
    const QString lengthBefore = cell(0, TakeReviewModel::LengthColumn);
    QVERIFY(!lengthBefore.isEmpty());
    QTest::keyClick(table, Qt::Key_R);
    QCOMPARE(cell(0, TakeReviewModel::RedoColumn), QStringLiteral("переделать"));

    auto *recordMarked = review->findChild<QPushButton *>(QStringLiteral("RecordMarked"));
    // The mark just made is what gives the button something to record; it is disabled again at the
    // end, when that mark is gone.
    QVERIFY(recordMarked->isEnabled());
    Parts(window).recordButton->click();
    QVERIFY(window.session().isBusy());
    QVERIFY(!recordMarked->isEnabled());
    // The keys still reach the table while the session is busy. No take was played earlier in this
    // test, so the list of plays must be empty, and the row count shows that nothing was deleted.
    QTest::keyClick(table, Qt::Key_Space);
    QTest::keyClick(table, Qt::Key_Delete);
    QVERIFY(playback.calls.filter(QStringLiteral("Play ")).isEmpty());
    QCOMPARE(table->model()->rowCount(), Words.size());
    Parts(window).recordButton->click();

    QVERIFY(!window.session().isBusy());
    QCOMPARE(cell(0, TakeReviewModel::WordColumn), QStringLiteral("а"));
    QVERIFY(cell(0, TakeReviewModel::RedoColumn).isEmpty());
    // The length of the replaced take must not stay in the row once the new one is saved.
    QVERIFY(cell(0, TakeReviewModel::LengthColumn) != lengthBefore);
    QVERIFY(!recordMarked->isEnabled());
    QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
}

// The widgets need the QApplication this macro makes. The class with Q_OBJECT is declared in a
// .cpp file, so its moc output is included below.
QTEST_MAIN(TestTakeReview)
#include "tst_takereview.moc"
