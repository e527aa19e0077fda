/*
 * Runs five different writers of whole files through one test on a small disk: write once with
 * room, fill the disk, write again, and compare. ByName turns the name in a data row into a
 * Writer, whose path and write functions hide how each file is made. The second write has to
 * return an error and leave the first file, and the folder's list of files, as they were.
 */
#include "FakeUserDialogs.h"
#include "ListEditorWindow.h"
#include "ListSession.h"
#include "ProgramSettings.h"
#include "SmallDisk.h"
#include "SpeakerProfileFile.h"
#include "StoredVerdict.h"
#include "TakeProblemsFile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <functional>

using namespace lexivo;

namespace
{

// One writer of a whole file: writes `text` into `folder` and gives the error
// shown to the user (empty on success); `path` names the file it writes.
struct Writer {
    // Takes the folder and not a fixed path, because the small disk is mounted only when the test
    // runs.
    std::function<QString(const QString &folder)> path;
    std::function<QString(const QString &folder, const QString &text)> write;
};

QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString TakeName = QStringLiteral("кот.wav");

Writer ByName(const QString &name)
{
    // The name selects the writer; a name that matches none of the tests below falls through to
    // the list editor at the end.
    if (name == QLatin1String("take problems"))
        return {&TakeProblemsFile::PathIn, [](const QString &folder, const QString &text) {
                    return TakeProblemsFile::Write(folder, {{QStringLiteral("кот"), text}});
                }};
    if (name == QLatin1String("list of no file"))
        return {[](const QString &folder) { return QDir(folder).filePath("Lexivo.list.txt"); },
                [](const QString &folder, const QString &text) {
                    ProgramSettings settings(folder);
                    ListSession session(settings);
                    session.rememberLines();
                    QString error;
                    session.keep({text}, 0, &error);
                    return error;
                }};
    if (name == QLatin1String("stored verdict"))
        return {[](const QString &folder) {
                    return StoredVerdict::PathFor(QDir(folder).filePath(TakeName));
                },
                [](const QString &folder, const QString &text) {
                    return StoredVerdict{QStringLiteral("quiet"), text}.write(
                        QDir(folder).filePath(TakeName));
                }};
    if (name == QLatin1String("speaker profile"))
        return {&SpeakerProfileFile::PathIn, [](const QString &folder, const QString &text) {
                    SpeakerProfile profile;
                    profile.region = text;
                    QString error;
                    SpeakerProfileFile::Write(folder, profile, &error);
                    return error;
                }};
    return {[](const QString &folder) { return QDir(folder).filePath("list.txt"); },
            [](const QString &folder, const QString &text) {
                // The editor has no function that returns an error. The save answer is queued
                // before the action is triggered, and the first message shown stands for the
                // error; value(0) gives an empty string when there was none.
                FakeUserDialogs dialogs;
                ListEditorWindow editor(dialogs);
                editor.loadLines({text});
                dialogs.saveAnswers.append(
                    FileChoice{QDir(folder).filePath("list.txt"), TextEncoding::Utf8});
                editor.findChild<QAction *>(QStringLiteral("N6"))->trigger();
                return dialogs.messages.value(0);
            }};
}

} // namespace

// Every file the program writes whole goes through one checked write: onto a
// full disk the writer says which file and why, and the older file stays.
class TestWholeFileWrites : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fullDiskKeepsTheOlderFile_data();
    void fullDiskKeepsTheOlderFile();
};

void TestWholeFileWrites::fullDiskKeepsTheOlderFile_data()
{
    QTest::addColumn<QString>("writer");
    for (const char *name :
         {"take problems", "list of no file", "stored verdict", "speaker profile", "list editor"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestWholeFileWrites::fullDiskKeepsTheOlderFile()
{
    QFETCH(QString, writer);
    const Writer write = ByName(writer);
    SmallDisk disk(256 * 1024);
    LEXIVO_REQUIRE_SMALL_DISK(disk);
    // An empty take for the stored verdict to belong to, made while the disk still has room.
    QFile take(disk.filePath(TakeName));
    QVERIFY(take.open(QIODevice::WriteOnly));
    take.close();
    const QString path = write.path(disk.path());

    QCOMPARE(write.write(disk.path(), QStringLiteral("older")), QString());
    const QByteArray older = Contents(path);
    // Shows that the text really gets into the file; otherwise the comparison after the failed
    // write would prove little.
    QVERIFY(older.contains("older"));
    QVERIFY(disk.fillLeaving(0));
    // Listed after the disk is filled, so whatever filling it added is in both lists. Hidden files
    // are included so that a leftover with a leading dot is noticed.
    const QStringList entries = QDir(disk.path()).entryList(QDir::Hidden | QDir::Files);
    // 3000 characters, far more than the "older" text, so the write needs space that is not there.
    const QString error = write.write(disk.path(), QString(3000, QLatin1Char('n')));

    QVERIFY2(error.contains(path) && error.contains(QStringLiteral("No space left on device")),
             qPrintable(error));
    QCOMPARE(Contents(path), older);
    // No temporary file stays behind.
    QCOMPARE(QDir(disk.path()).entryList(QDir::Hidden | QDir::Files), entries);
}

QTEST_MAIN(TestWholeFileWrites)
#include "tst_wholefilewrites.moc"
