// The recordings panel's folder tree as a user meets it: it opens at the takes
// folder, stays still under the pointer, chooses a folder only by its name, and
// the folder dialog's button moves it.

#include "FakeSoundPlayback.h"
#include "FakeUserDialogs.h"
#include "FolderTree.h"
#include "ProgramSettings.h"
#include "RecordingsPanel.h"
#include "TakeUndoStack.h"

#include <QDir>
#include <QFileSystemModel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace lexivo;

namespace
{

constexpr int FolderCount = 40;

// Forty folders, each with one inside, under the build folder: /tmp changes
// all the time under other programs, and a row added above would move the view.
struct Folders {
    QTemporaryDir root{QDir::current().filePath(QStringLiteral("foldertree-XXXXXX"))};

    Folders()
    {
        for (int i = 0; i < FolderCount; ++i)
            QDir(root.path()).mkpath(name(i) + QStringLiteral("/внутри"));
    }
    static QString name(int i) { return QStringLiteral("папка%1").arg(i, 2, 10, QLatin1Char('0')); }
    QString path(int i) const { return QDir::cleanPath(root.filePath(name(i))); }
};

QFileSystemModel &Model(const FolderTree &tree)
{
    return *qobject_cast<QFileSystemModel *>(tree.model());
}

// The first row below `from` that the view shows only in part, at its bottom edge.
QModelIndex CutAtTheBottom(const FolderTree &tree, QModelIndex from)
{
    const int bottom = tree.viewport()->height();
    for (QModelIndex index = from; index.isValid(); index = tree.indexBelow(index)) {
        const QRect rect = tree.visualRect(index);
        if (rect.top() < bottom && rect.bottom() >= bottom)
            return index;
    }
    return {};
}

// Each row in view, with the pixel it starts at.
QList<std::pair<QString, int>> RowsInView(const FolderTree &tree)
{
    QList<std::pair<QString, int>> rows;
    for (QModelIndex index = tree.indexAt(QPoint(0, 0));
         index.isValid() && tree.visualRect(index).top() < tree.viewport()->height();
         index = tree.indexBelow(index))
        rows.append({tree.folderAt(index), tree.visualRect(index).top()});
    return rows;
}

// A point on the name of a row, away from its expand arrow.
QPoint OnName(const FolderTree &tree, const QModelIndex &index)
{
    const QRect row = tree.visualRect(index);
    return {row.left() + 12, row.top() + 2};
}

} // namespace

class TestFolderTree : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensAtTheFolderAndStaysStill();
    void aFolderChangedAboveMovesNothingInView_data();
    void aFolderChangedAboveMovesNothingInView();
    void folderButtonChoosesThroughTheDialog();

private:
    void showFolder10(FolderTree &tree, const Folders &folders);
};

// Shows folder 10 as the program does at the start, and waits until every
// folder on the way is read. The model sorts what it read a moment after it
// says so; sorting now leaves nothing pending that could move rows later.
void TestFolderTree::showFolder10(FolderTree &tree, const Folders &folders)
{
    QVERIFY(folders.root.isValid());
    QSignalSpy read(&Model(tree), &QFileSystemModel::directoryLoaded);
    tree.resize(250, 237);
    tree.showFolder(folders.path(10));
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    for (QDir up(folders.path(10)); !up.isRoot(); up.cdUp())
        QTRY_VERIFY2(read.contains(QVariantList{up.path()}), qPrintable(up.path()));
    QTRY_VERIFY(read.contains(QVariantList{QDir::rootPath()}));
    Model(tree).sort(0);
    QTRY_COMPARE(tree.folderAt(tree.currentIndex()), folders.path(10));
    QTRY_COMPARE(tree.visualRect(tree.currentIndex()).top(), 0);
    QTRY_VERIFY(tree.isExpanded(tree.currentIndex()));
}

// The takes folder opens at the top; a click on a row that the view cuts in
// half chooses it and moves nothing; a click on the expand arrow opens the
// folder and chooses nothing.
void TestFolderTree::opensAtTheFolderAndStaysStill()
{
    Folders folders;
    FolderTree tree;
    showFolder10(tree, folders);
    if (QTest::currentTestFailed())
        return;

    const QModelIndex cut = CutAtTheBottom(tree, tree.currentIndex());
    QVERIFY(cut.isValid());
    const QString folder = tree.folderAt(cut);
    QVERIFY2(folder.startsWith(folders.root.path()), qPrintable(folder));
    const QPoint onName = OnName(tree, cut);
    const int scrolled = tree.verticalScrollBar()->value();
    QSignalSpy chosen(&tree, &FolderTree::folderChosen);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, onName);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), folder);
    QCOMPARE(tree.verticalScrollBar()->value(), scrolled);
    QCOMPARE(tree.folderAt(tree.indexAt(onName)), folder);

    // The arrow: the folder opens, its inside is read and sorted, and still
    // nothing moves under the pointer.
    QSignalSpy loaded(&Model(tree), &QFileSystemModel::directoryLoaded);
    QSignalSpy sorted(&Model(tree), &QFileSystemModel::layoutChanged);
    const QPoint onArrow(tree.visualRect(cut).left() - tree.indentation() / 2, onName.y() + 4);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, onArrow);
    QVERIFY(tree.isExpanded(cut));
    QTRY_VERIFY(loaded.contains(QVariantList{folder}));
    QTRY_VERIFY(!sorted.isEmpty());
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(tree.verticalScrollBar()->value(), scrolled);
    QCOMPARE(tree.folderAt(tree.indexAt(onName)), folder);
    QCOMPARE(tree.folderAt(tree.currentIndex()), folder);

    // A double click on the arrow closes and opens again, and chooses nothing.
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, onArrow);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(tree.verticalScrollBar()->value(), scrolled);
    QCOMPARE(tree.folderAt(tree.indexAt(onName)), folder);
}

void TestFolderTree::aFolderChangedAboveMovesNothingInView_data()
{
    QTest::addColumn<bool>("made");
    // Sorts before every "папка": the model adds it at the end, then moves it up.
    QTest::newRow("made") << true;
    QTest::newRow("removed") << false;
}

// A folder made or removed on the disk above the rows in view, once the user
// has taken over, is read again by the model, which adds and sorts, or drops,
// rows above them; every row in view stays at its pixel.
void TestFolderTree::aFolderChangedAboveMovesNothingInView()
{
    QFETCH(bool, made);
    Folders folders;
    FolderTree tree;
    showFolder10(tree, folders);
    if (QTest::currentTestFailed())
        return;
    const QModelIndex row = tree.indexBelow(tree.currentIndex());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, OnName(tree, row));
    const QList<std::pair<QString, int>> before = RowsInView(tree);
    QVERIFY(before.size() > 3);

    QSignalSpy loaded(&Model(tree), &QFileSystemModel::directoryLoaded);
    QSignalSpy sorted(&Model(tree), &QFileSystemModel::layoutChanged);
    const QString changed =
        made ? folders.root.filePath(QStringLiteral("аа-новая")) : folders.path(0);
    QVERIFY(made ? QDir().mkdir(changed) : QDir(changed).removeRecursively());
    QTRY_VERIFY_WITH_TIMEOUT(loaded.contains(QVariantList{QDir::cleanPath(folders.root.path())}),
                             10000);
    if (made)
        QTRY_VERIFY(!sorted.isEmpty());
    QCOMPARE(Model(tree).index(changed).isValid(), made);
    QCOMPARE(RowsInView(tree), before);
}

// "Выбрать папку…" asks the folder dialog; the answer becomes the takes
// folder, and the tree shows it. A cancelled dialog changes nothing.
void TestFolderTree::folderButtonChoosesThroughTheDialog()
{
    Folders folders;
    ProgramSettings settings(folders.root.path());
    settings.setTakesFolder(folders.path(0));
    FakeSoundPlayback playback;
    FakeUserDialogs dialogs;
    TakeUndoStack changes;
    RecordingsPanel panel(settings, playback, dialogs, changes);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    auto *button = panel.findChild<QPushButton *>(QStringLiteral("ChooseFolderButton"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("Выбрать папку…"));

    button->click();
    QCOMPARE(settings.takesFolder(), folders.path(0));

    dialogs.folderAnswers << folders.path(33);
    button->click();
    QCOMPARE(settings.takesFolder(), folders.path(33));
    QCOMPARE(panel.takesFolder(), folders.path(33));
    auto *tree = panel.findChild<FolderTree *>(QStringLiteral("DirectoryListBox1"));
    QTRY_COMPARE(tree->folderAt(tree->currentIndex()), folders.path(33));
    QTRY_COMPARE(tree->visualRect(tree->currentIndex()).top(), 0);
}

QTEST_MAIN(TestFolderTree)
#include "tst_foldertree.moc"
