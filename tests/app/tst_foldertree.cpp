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

} // namespace

class TestFolderTree : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensAtTheFolderAndStaysStill();
    void folderButtonChoosesThroughTheDialog();
};

// The takes folder opens at the top; a click on a row that the view cuts in
// half chooses it and moves nothing; a click on the expand arrow opens the
// folder and chooses nothing.
void TestFolderTree::opensAtTheFolderAndStaysStill()
{
    Folders folders;
    QVERIFY(folders.root.isValid());
    FolderTree tree;
    QSignalSpy read(&Model(tree), &QFileSystemModel::directoryLoaded);
    tree.resize(250, 237);
    tree.showFolder(folders.path(10));
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    // Every folder on the way is read (and sorted) before the user clicks.
    for (QDir up(folders.path(10)); !up.isRoot(); up.cdUp())
        QTRY_VERIFY2(read.contains(QVariantList{up.path()}), qPrintable(up.path()));
    QTRY_VERIFY(read.contains(QVariantList{QDir::rootPath()}));
    QTRY_COMPARE(tree.folderAt(tree.currentIndex()), folders.path(10));
    QTRY_COMPARE(tree.visualRect(tree.currentIndex()).top(), 0);
    QTRY_VERIFY(tree.isExpanded(tree.currentIndex()));

    const QModelIndex cut = CutAtTheBottom(tree, tree.currentIndex());
    QVERIFY(cut.isValid());
    const QString folder = tree.folderAt(cut);
    QVERIFY2(folder.startsWith(folders.root.path()), qPrintable(folder));
    const QRect row = tree.visualRect(cut);
    const QPoint onName(row.left() + 12, row.top() + 2);
    const int scrolled = tree.verticalScrollBar()->value();
    QSignalSpy chosen(&tree, &FolderTree::folderChosen);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, onName);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), folder);

    // The arrow: the folder opens, its inside is read, and still nothing moves.
    QSignalSpy loaded(&Model(tree), &QFileSystemModel::directoryLoaded);
    const QPoint onArrow(row.left() - tree.indentation() / 2, row.center().y());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, onArrow);
    QVERIFY(tree.isExpanded(cut));
    QTRY_VERIFY(loaded.contains(QVariantList{folder}));
    QCoreApplication::processEvents();
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(tree.verticalScrollBar()->value(), scrolled);
    QCOMPARE(tree.folderAt(tree.currentIndex()), folder);

    // A double click on the arrow closes and opens again, and chooses nothing.
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, onArrow);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(tree.verticalScrollBar()->value(), scrolled);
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
