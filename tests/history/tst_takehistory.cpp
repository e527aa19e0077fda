/*
 * Runs a takes folder on disk through re-takes, deletes, restores, undo and redo, and checks the
 * outcome by comparing file bytes. Tests get a fresh temporary folder from init(), fill it with
 * small takes of different loudness, and then drive TakeHistory directly or through TakeUndoStack
 * or TakeRecorder. A new take comes in as a work folder made by newCapture(), whose sound and raw
 * capture are handed to store() together. Interruptions and failures are staged by hand: a
 * half-finished version folder, a replaced link call, a callback in the middle of a change, or a
 * version swapped for a symbolic link.
 */
#include "FakeSoundCapture.h"
#include "FakeSoundPlayback.h"
#include "FakeUserDialogs.h"
#include "FolderHandle.h"
#include "LeftoverRecording.h"
#include "RawCapture.h"
#include "SignalFiles.h"
#include "StoredVerdict.h"
#include "TakeHistory.h"
#include "TakeListing.h"
#include "TakeRecorder.h"
#include "TakeUndoStack.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace lexivo;

namespace
{

const WavFormat Mono16{16, 1, 44100};

// A file that can't be opened reads as an empty array, the same as an empty file.
// readerBetweenTheMovesLosesNothing() relies on this for a deleted take; elsewhere absence is
// checked with QFileInfo::exists().
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A take whose bytes tell it apart from any other take of the test.
bool WriteTake(const QString &path, double level)
{
    // The level is the only thing that varies, so two takes differ in bytes only if their levels
    // differ. The length is the same for each: 0.1 s of silence, 0.3 s of tone and 0.1 s of
    // silence, 0.5 s in all.
    return SignalFiles::WriteWav(path, Mono16,
                                 SignalFiles::ToneBetweenSilence(Mono16, 0.1, 0.3, level));
}

// The versions' bytes, in order.
QList<QByteArray> VersionBytes(const QList<TakeVersion> &versions)
{
    QList<QByteArray> bytes;
    for (const TakeVersion &version : versions)
        bytes << ReadAll(version.takePath());
    // The order is that of the bytes, not of the versions' ids or ages. An expected list of more
    // than one take has to be sorted the same way before it is compared.
    std::sort(bytes.begin(), bytes.end());
    return bytes;
}

// A file system that makes no hard links, for as long as it lives.
int RefusedLinkErrno = 0;
// Has the signature of linkat() so that it can stand in for it through FolderHandle::linkCall. A
// plain function pointer can't carry state, so the error code to report is passed in a global.
int RefusedLink(int, const char *, int, const char *, int)
{
    errno = RefusedLinkErrno;
    return -1;
}
// Swaps the process-wide link call in the constructor and puts linkat() back in the destructor, so
// an early return or a failed check can't leave later tests without links. Two of these must not
// overlap: the first one destroyed would end the refusal for both.
class NoHardLinks
{
public:
    explicit NoHardLinks(int code)
    {
        RefusedLinkErrno = code;
        FolderHandle::linkCall = RefusedLink;
    }
    ~NoHardLinks() { FolderHandle::linkCall = ::linkat; }
    NoHardLinks(const NoHardLinks &) = delete;
    NoHardLinks &operator=(const NoHardLinks &) = delete;
};

// Hidden entries are asked for because staging folders and verdict files have names that begin
// with a dot; without the flag, leftovers of that kind would go unnoticed. Empty folders are not
// reported, and a folder that doesn't exist gives an empty list.
QStringList FilesUnder(const QString &folder)
{
    QStringList found;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        found << files.next();
    return found;
}

} // namespace

// The history of a takes folder: every replaced, deleted or restored take is
// kept as a version with its raw capture, settings and verdict, and comes back
// byte for byte; the folder is invisible to everything that lists takes.
class TestTakeHistory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this before each test function and again before each data row, so no row sees
    // the files of another. Assigning the new folder destroys the previous QTemporaryDir, which
    // deletes its contents.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_takes = m_dir->path();
    }

    // FLAC keeps every sample of 8, 16 and 24-bit captures; other widths are
    // kept as they are.
    void rawCaptureIsSampleExact_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QString>("kept");
        QTest::newRow("16 mono") << 16 << 1 << RawCapture::FlacName;
        QTest::newRow("24 stereo") << 24 << 2 << RawCapture::FlacName;
        QTest::newRow("8 mono") << 8 << 1 << RawCapture::FlacName;
        QTest::newRow("32 mono") << 32 << 1 << RawCapture::WavName;
    }

    void rawCaptureIsSampleExact()
    {
        QFETCH(int, bits);
        QFETCH(int, channels);
        QFETCH(QString, kept);
        const WavFormat format{bits, channels, 48000};
        const auto samples = SignalFiles::ToneBetweenSilence(format, 0.05, 0.2, 0.7);
        const QString wav = m_dir->filePath(QStringLiteral("capture.wav"));
        QVERIFY(SignalFiles::WriteWav(wav, format, samples));
        QString error;
        QVERIFY2(RawCapture::Keep(wav, m_takes, &error), qPrintable(error));
        // The takes folder is the temporary folder itself, so the expected path can be built from
        // m_dir. The name shows which of the two forms was chosen: 16-bit mono must give FlacName,
        // 32-bit mono WavName.
        QCOMPARE(RawCapture::In(m_takes), m_dir->filePath(kept));
        const QString unpacked = m_dir->filePath(QStringLiteral("unpacked.wav"));
        QVERIFY2(RawCapture::Unpack(RawCapture::In(m_takes), unpacked, &error), qPrintable(error));
        const QByteArray pcm = SignalFiles::PcmBytes(format, samples);
        // Only the tail is compared, because the samples follow a header in the WAV file and the
        // header's own bytes are not part of the promise.
        QVERIFY(ReadAll(unpacked).endsWith(pcm));
    }

    void rawCaptureOfNoSoundIsRefusedWithPath()
    {
        const QString bogus = m_dir->filePath(QStringLiteral("bogus.wav"));
        QVERIFY(Write(bogus, "not a sound"));
        QString error;
        QVERIFY(!RawCapture::Keep(bogus, m_takes, &error));
        QVERIFY(error.contains(bogus));
        // A refused capture must also leave nothing behind that In() would later take for a kept
        // one.
        QVERIFY(RawCapture::In(m_takes).isEmpty());
    }

    // A re-take keeps the earlier take, its verdict and capture; restoring
    // it swaps the two, byte for byte, each with its own verdict.
    void retakeKeepsEarlierTakeWithItsPieces()
    {
        const QString take = takePath(QStringLiteral("мама"));
        QVERIFY(WriteTake(take, 0.5));
        const QByteArray earlier = ReadAll(take);
        // write() returns an error text, so an empty string means the verdict was stored.
        QVERIFY(
            (StoredVerdict{QStringLiteral("quiet"), QStringLiteral("тихо")}).write(take).isEmpty());
        TakeHistory history(m_takes);
        // The current folder holds the pieces that belong to the take now in place. It is made by
        // hand here because this take was written straight to disk and not through store().
        QVERIFY(QDir().mkpath(history.currentFolder(QStringLiteral("мама"))));
        QVERIFY(Write(history.currentFolder(QStringLiteral("мама")) + "/raw.flac", "old raw"));

        const QString capture = newCapture(0.8, "new raw");
        const QByteArray later = ReadAll(capture + "/new.wav");
        QString id;
        QString error;
        QVERIFY2(history.store(QStringLiteral("мама"), capture + "/new.wav", capture, &id, &error),
                 qPrintable(error));
        QCOMPARE(ReadAll(take), later);
        // The verdict was given on the earlier take, so it has to leave with it; if it stayed, the
        // new take would carry a judgement made on other sound.
        QVERIFY(!StoredVerdict::Read(take));
        QCOMPARE(ReadAll(history.currentFolder(QStringLiteral("мама")) + "/raw.flac"),
                 QByteArray("new raw"));

        const QList<TakeVersion> versions = history.versions(QStringLiteral("мама"));
        QCOMPARE(versions.size(), 1);
        QCOMPARE(versions[0].id, id);
        QCOMPARE(ReadAll(versions[0].takePath()), earlier);
        QCOMPARE(versions[0].verdict, QStringLiteral("quiet"));
        QVERIFY(versions[0].hasRaw);
        // 0.1 + 0.3 + 0.1 s gives 0.5 s; the margin of 0.01 s on either side leaves room for
        // rounding.
        QVERIFY(versions[0].seconds > 0.49 && versions[0].seconds < 0.51);

        QString displaced;
        QVERIFY2(history.restore(QStringLiteral("мама"), id, &displaced, &error),
                 qPrintable(error));
        QCOMPARE(ReadAll(take), earlier);
        QCOMPARE(StoredVerdict::Read(take)->verdict, QStringLiteral("quiet"));
        QCOMPARE(ReadAll(history.currentFolder(QStringLiteral("мама")) + "/raw.flac"),
                 QByteArray("old raw"));
        // The count stays at one because restoring is a swap: the restored version leaves the list
        // as the displaced take enters it. The displaced take gets an id of its own, so the old id
        // can't be used to reach it.
        QCOMPARE(history.versions(QStringLiteral("мама")).size(), 1);
        QCOMPARE(ReadAll(history.versions(QStringLiteral("мама"))[0].takePath()), later);
        QVERIFY(displaced != id);
    }

    // Word and version both become parts of a path under the history folder. The rows cover a
    // version that was never made, the folder of the present take's pieces, words that would lead
    // out of the history folder, and an empty version, which would name no folder of its own.
    void restoreRefusesWhatIsNotThere_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("version");
        QTest::newRow("no version") << "мама"
                                    << "20260101T000000000";
        QTest::newRow("current folder") << "мама"
                                        << "current";
        QTest::newRow("up the tree") << ".."
                                     << "мама";
        QTest::newRow("slash in word") << "../мама"
                                       << "x";
        QTest::newRow("empty version") << "мама"
                                       << "";
    }

    void restoreRefusesWhatIsNotThere()
    {
        QFETCH(QString, word);
        QFETCH(QString, version);
        QVERIFY(WriteTake(takePath(QStringLiteral("мама")), 0.5));
        const QByteArray before = ReadAll(takePath(QStringLiteral("мама")));
        QString displaced;
        QString error;
        QVERIFY(!TakeHistory(m_takes).restore(word, version, &displaced, &error));
        QVERIFY(!error.isEmpty());
        // A refusal has to come before anything is moved, so the take in place still has its old
        // bytes.
        QCOMPARE(ReadAll(takePath(QStringLiteral("мама"))), before);
    }

    void interruptedMoveIsPutBack_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::newRow("hard link") << true;
        QTest::newRow("copy, where links are refused") << false;
    }

    // A kill between gathering the version and replacing the take leaves the
    // earlier take in place; the listing leaves that alone, and the next
    // writer puts its pieces back without making a version of it.
    void interruptedMoveIsPutBack()
    {
        // With a hard link the staged file and the take are one file under two names; with a copy
        // they only have equal bytes. Recovery has to recognise both, so it can't depend on the
        // link alone.
        QFETCH(bool, linked);
        const QString take = takePath(QStringLiteral("дом"));
        QVERIFY(WriteTake(take, 0.5));
        QVERIFY((StoredVerdict{QStringLiteral("ok"), QString()}).write(take).isEmpty());
        TakeHistory history(m_takes);
        // The leading dot marks a version that is still being gathered. The same name without the
        // dot has the form of a finished version's id.
        const QString staging = history.folder() + QStringLiteral("/дом/.20260101T000000000");
        QVERIFY(QDir().mkpath(staging));
        if (linked)
            QCOMPARE(::link(QFile::encodeName(take).constData(),
                            QFile::encodeName(staging + "/take.wav").constData()),
                     0);
        else
            QVERIFY(QFile::copy(take, staging + "/take.wav"));
        // The verdict is moved, not copied, so at this point it exists only in the staging folder.
        // Deleting that folder as mere rubbish would lose it.
        QVERIFY(QFile::rename(StoredVerdict::PathFor(take), staging + "/.take.wav.verdict"));

        // Reading comes first on purpose: neither versions() nor words() may report the staged
        // folder, and the check after them shows that they didn't tidy it away either. Only
        // recoverAll() changes the disk.
        QVERIFY(history.versions(QStringLiteral("дом")).isEmpty());
        QVERIFY(history.words().isEmpty());
        QVERIFY(QFileInfo::exists(staging + "/.take.wav.verdict"));
        QString error;
        QVERIFY2(history.recoverAll(&error), qPrintable(error));
        QVERIFY(!QFileInfo::exists(staging));
        QVERIFY(history.versions(QStringLiteral("дом")).isEmpty());
        QCOMPARE(StoredVerdict::Read(take)->verdict, QStringLiteral("ok"));
    }

    void readerBetweenTheMovesLosesNothing_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("restore") << "restore";
        QTest::newRow("re-take") << "store";
        QTest::newRow("delete") << "retire";
    }

    // Listing the history while a change has its take staged, as `lexivo
    // history` may beside a running `lexivo restore`, spoils nothing.
    void readerBetweenTheMovesLosesNothing()
    {
        QFETCH(QString, change);
        const QString word = QStringLiteral("дом");
        const QString take = takePath(word);
        QVERIFY(WriteTake(take, 0.5));
        const QByteArray first = ReadAll(take);
        TakeHistory history(m_takes);
        QString id;
        QString error;
        const QString capture = newCapture(0.8, "raw");
        const QByteArray second = ReadAll(capture + "/new.wav");
        // Leaves the history with one version, the first take, and the second take in place. The
        // hook is set only afterwards, so this store doesn't count towards the number of reads.
        QVERIFY2(history.store(word, capture + "/new.wav", capture, &id, &error),
                 qPrintable(error));
        int reads = 0;
        // Runs inside the change, while the take is staged. The reader is a separate object, so it
        // sees only what is on disk, and it must find just the one finished version. A failed
        // check returns from the lambda alone and skips the increment, so the count of reads
        // compared later falls short too.
        history.setStagedHook([&] {
            const TakeHistory reader(m_takes);
            QCOMPARE(reader.words(), QStringList{word});
            QCOMPARE(reader.versions(word).size(), 1);
            QVERIFY(reader.diskSize() > 0);
            ++reads;
        });
        QString made;
        bool ok = false;
        // Stays empty for a delete, where the take is gone and ReadAll() gives an empty array.
        QByteArray expected;
        // Right for a re-take and a delete, which both add the second take to the first in the
        // history. A restore takes the first one out again, so that branch narrows the list to the
        // second.
        QList<QByteArray> kept{first, second};
        if (change == QLatin1String("restore")) {
            ok = history.restore(word, id, &made, &error);
            expected = first;
            kept = {second};
        } else if (change == QLatin1String("store")) {
            const QString next = newCapture(0.9, "raw 2");
            expected = ReadAll(next + "/new.wav");
            ok = history.store(word, next + "/new.wav", next, &made, &error);
        } else {
            ok = history.retire(word, &made, &error);
        }
        QVERIFY2(ok, qPrintable(error));
        QCOMPARE(reads, 1);
        QCOMPARE(ReadAll(take), expected);
        std::sort(kept.begin(), kept.end());
        QCOMPARE(VersionBytes(history.versions(word)), kept);
    }

    // The first three codes mean that a link can't be made here although the file itself is
    // readable, so a copy is a fair substitute. EACCES is a refusal of access, and the change must
    // stop there.
    void refusedHardLinkFallsBackToCopy_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("copies");
        QTest::newRow("EPERM (vfat, exFAT)") << EPERM << true;
        QTest::newRow("EXDEV") << EXDEV << true;
        QTest::newRow("EMLINK") << EMLINK << true;
        QTest::newRow("EACCES: no copy") << EACCES << false;
    }

    // Where the file system makes no hard link, a re-take and a restore keep
    // the earlier take as a copy; another failure keeps the take and says why.
    void refusedHardLinkFallsBackToCopy()
    {
        QFETCH(int, code);
        QFETCH(bool, copies);
        const QString word = QStringLiteral("кот");
        const QString take = takePath(word);
        QVERIFY(WriteTake(take, 0.5));
        const QByteArray first = ReadAll(take);
        const QString capture = newCapture(0.8, "raw");
        const QByteArray second = ReadAll(capture + "/new.wav");
        TakeHistory history(m_takes);
        // Stays in force to the end of the test, so the restore further down has to manage without
        // links as well.
        const NoHardLinks noLinks(code);
        QString id;
        QString error;
        const bool stored = history.store(word, capture + "/new.wav", capture, &id, &error);
        QCOMPARE(stored, copies);
        if (!copies) {
            QVERIFY(error.contains(take));
            QCOMPARE(ReadAll(take), first);
            QVERIFY(history.versions(word).isEmpty());
            // A failed store must clear up its staging: no file may remain under the history
            // folder, hidden ones included.
            QVERIFY(FilesUnder(history.folder()).isEmpty());
            return;
        }
        QCOMPARE(ReadAll(take), second);
        QCOMPARE(VersionBytes(history.versions(word)), QList<QByteArray>{first});
        QString displaced;
        QVERIFY2(history.restore(word, id, &displaced, &error), qPrintable(error));
        QCOMPARE(ReadAll(take), first);
        QCOMPARE(VersionBytes(history.versions(word)), QList<QByteArray>{second});
        // A copy must not leave a partly written file under its temporary name, neither among the
        // takes nor in the history.
        for (const QString &file : FilesUnder(m_takes))
            QVERIFY2(!file.endsWith(QLatin1String(".part")), qPrintable(file));
    }

    void failedUndoKeepsTheRestUndoable_data()
    {
        QTest::addColumn<bool>("linked"); // the folder; else its take
        QTest::newRow("version's take made a link") << false;
        QTest::newRow("version folder made a link") << true;
    }

    // An undo of a delete of all that fails on the second word leaves that
    // word and the ones before it undoable, and names the word.
    void failedUndoKeepsTheRestUndoable()
    {
        QFETCH(bool, linked);
        const QStringList words{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        QList<QByteArray> before;
        for (const QString &word : words) {
            // The levels come out as 0.2, 0.3 and 0.4, so a take that came back under the wrong
            // word would show in the bytes.
            QVERIFY(WriteTake(takePath(word), 0.2 + 0.1 * double(before.size())));
            before << ReadAll(takePath(word));
        }
        TakeUndoStack stack;
        QString error;
        QVERIFY2(stack.remove(m_takes, words, &error), qPrintable(error));
        const QString version = TakeHistory(m_takes).versions(words[1]).at(0).folder;
        // The real version is set aside here and a symbolic link put in its place. The content can
        // still be reached through the link, yet the undo has to refuse it, since a version must
        // be a real folder holding a real file.
        const QTemporaryDir outside;
        const QString aside = outside.filePath(QStringLiteral("aside"));
        if (linked) {
            QVERIFY(QDir().rename(version, aside));
            QVERIFY(QFile::link(aside, version));
        } else {
            QVERIFY(QFile::rename(version + "/take.wav", aside));
            QVERIFY(QFile::link(aside, version + "/take.wav"));
        }

        QVERIFY(!stack.undo(&error));
        QVERIFY2(error.contains(QStringLiteral("\"b\"")), qPrintable(error));
        // The undo works from the last word back: "c" is restored, "b" fails, and "a" is not
        // brought back. What was done stays done and isn't rolled back.
        QCOMPARE(ReadAll(takePath(words[2])), before[2]);
        QVERIFY(!QFileInfo::exists(takePath(words[0])));
        QVERIFY(!QFileInfo::exists(takePath(words[1])));
        QVERIFY(stack.canUndo());

        if (linked) {
            // Removes the link and not what it points to. The name has to be free before the real
            // folder can be moved back.
            QVERIFY(QFile::remove(version));
            QVERIFY(QDir().rename(aside, version));
        } else {
            QVERIFY(QFile::remove(version + "/take.wav"));
            QVERIFY(QFile::rename(aside, version + "/take.wav"));
        }
        QVERIFY2(stack.undo(&error), qPrintable(error));
        for (int word = 0; word < words.size(); ++word)
            QCOMPARE(ReadAll(takePath(words[word])), before[word]);
        QVERIFY(!stack.canUndo());
        // Two redos are needed because the failed undo split the delete in two: "c" was undone by
        // the first call, "a" and "b" by the second. Together they delete all three words again.
        QVERIFY(stack.redo(&error));
        QVERIFY(stack.redo(&error));
        QVERIFY(!stack.canRedo());
        QVERIFY(ListTakes(m_takes).isEmpty());
    }

    // Undo and redo of a re-take, a delete and a delete of all, in any order,
    // each step byte for byte.
    void undoStackWalksBothWays()
    {
        const QStringList words{QStringLiteral("a"), QStringLiteral("b")};
        QVERIFY(WriteTake(takePath(words[0]), 0.3));
        QVERIFY(WriteTake(takePath(words[1]), 0.4));
        const QByteArray first = ReadAll(takePath(words[0]));
        const QByteArray second = ReadAll(takePath(words[1]));
        TakeUndoStack stack;
        QString error;
        const QString capture = newCapture(0.9, "raw");
        const QByteArray retake = ReadAll(capture + "/new.wav");
        QVERIFY(stack.store(takePath(words[0]), capture + "/new.wav", capture, &error));
        QVERIFY(stack.remove(m_takes, {words[1]}, &error));
        // The words are listed before the delete starts, and "b" is already gone, so this step
        // covers "a" alone. That is why undoing it later brings back only the re-take of "a".
        QVERIFY(stack.remove(m_takes, ListTakesAsWords(), &error));
        QVERIFY(ListTakes(m_takes).isEmpty());

        QVERIFY2(stack.undo(&error), qPrintable(error));
        QCOMPARE(ReadAll(takePath(words[0])), retake);
        QVERIFY(!QFileInfo::exists(takePath(words[1])));
        QVERIFY(stack.undo(&error));
        QCOMPARE(ReadAll(takePath(words[1])), second);
        QVERIFY(stack.undo(&error));
        QCOMPARE(ReadAll(takePath(words[0])), first);
        QVERIFY(!stack.canUndo());
        // With nothing left to undo the call reports failure and does nothing more, so the redo
        // steps that follow are still there.
        QVERIFY(!stack.undo(&error));

        QVERIFY(stack.redo(&error));
        QCOMPARE(ReadAll(takePath(words[0])), retake);
        QVERIFY(stack.redo(&error));
        QVERIFY(stack.redo(&error));
        QVERIFY(ListTakes(m_takes).isEmpty());
        QVERIFY(!stack.canRedo());
        QVERIFY(stack.undo(&error));
        QCOMPARE(ReadAll(takePath(words[0])), retake);
        QVERIFY(!QFileInfo::exists(takePath(words[1])));
        QVERIFY(stack.undo(&error));
        QCOMPARE(ReadAll(takePath(words[1])), second);
    }

    // A take listed with an upper-case extension goes into the history too, and
    // comes back as "<word>.wav".
    void upperCaseExtensionIsKept()
    {
        const QString take = m_takes + QStringLiteral("/БА.WAV");
        // These bytes are no WAV file, so neither the delete nor the undo may depend on being able
        // to read the sound.
        QVERIFY(Write(take, "upper"));
        TakeUndoStack stack;
        QString error;
        QVERIFY2(stack.remove(m_takes, {QStringLiteral("БА")}, &error), qPrintable(error));
        QVERIFY(!QFileInfo::exists(take));
        QVERIFY(stack.undo(&error));
        QCOMPARE(ReadAll(takePath(QStringLiteral("БА"))), QByteArray("upper"));
    }

    // The first take of a word is undone by sending it into the history.
    void firstTakeIsUndoneToNoTake()
    {
        TakeUndoStack stack;
        QString error;
        const QString capture = newCapture(0.9, "raw");
        QVERIFY(stack.store(takePath(QStringLiteral("x")), capture + "/new.wav", capture, &error));
        QVERIFY(stack.undo(&error));
        QVERIFY(!QFileInfo::exists(takePath(QStringLiteral("x"))));
        // The undone take was moved into the history and not erased, which is what lets the redo
        // bring it back.
        QVERIFY(stack.redo(&error));
        QVERIFY(QFileInfo::exists(takePath(QStringLiteral("x"))));
    }

    // The recorder hands the raw capture and its settings to the store; a
    // re-take makes the first take a version with both.
    void recorderKeepsRawCapture()
    {
        const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
        // The test fails, and is not skipped, on a machine without sox on its search path.
        QVERIFY(!sox.isEmpty());
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("program")));
        const RecorderPaths paths{m_takes, m_dir->filePath(QStringLiteral("program")), sox};
        FakeSoundCapture capture;
        // 0.4 + 1.0 + 0.4 s gives 1.8 s of signal. The stored take must end up shorter than 1.3 s
        // once its silence is trimmed, while the raw capture keeps the full length.
        capture.signal = SignalFiles::ToneBetweenSilence(Mono16, 0.4, 1.0, 0.25);
        FakeSoundPlayback playback;
        TakeRecorder recorder(capture, playback);
        TakeUndoStack stack;
        recorder.setStore(&stack);
        RecordingSettings settings;
        settings.deleteSilence = true;
        // The first toggle starts a recording and the second stops and stores it, so two rounds
        // make two takes of the same word. The second round pushes the first take into the
        // history.
        for (int take = 0; take < 2; ++take) {
            QCOMPARE(recorder.toggle(QStringLiteral("кот"), settings, paths).kind,
                     TakeRecorder::Outcome::Kind::Started);
            QCOMPARE(recorder.toggle(QStringLiteral("кот"), settings, paths).kind,
                     TakeRecorder::Outcome::Kind::Stored);
        }
        const TakeHistory history(m_takes);
        const QList<TakeVersion> versions = history.versions(QStringLiteral("кот"));
        QCOMPARE(versions.size(), 1);
        QVERIFY(versions[0].hasRaw);
        QVERIFY(ReadAll(versions[0].folder + "/settings.txt").contains("deleteSilence=1"));
        const QString unpacked = m_dir->filePath(QStringLiteral("raw.wav"));
        QString error;
        // This is the raw capture of the take now in place, the second one; the version checked
        // above belongs to the first.
        QVERIFY(RawCapture::Unpack(RawCapture::In(history.currentFolder(QStringLiteral("кот"))),
                                   unpacked, &error));
        QVERIFY(ReadAll(unpacked).endsWith(SignalFiles::PcmBytes(Mono16, capture.signal)));
        // The silence trim shortened the stored take; the capture keeps it all.
        QVERIFY(versions[0].seconds < 1.3);
        // The recorder's work folders must be gone once their contents have been stored. Their
        // names begin with a dot, so they are found only with the Hidden flag.
        QVERIFY(QDir(m_takes)
                    .entryList({QStringLiteral(".lexivo-*")}, QDir::Dirs | QDir::Hidden)
                    .isEmpty());
    }

    // Nothing that lists takes or clears leftovers sees or touches the history.
    void historyFolderIsInvisible()
    {
        QVERIFY(WriteTake(takePath(QStringLiteral("a")), 0.3));
        QString error;
        // The stack is a temporary that is gone after this line. The checks below use new
        // TakeHistory objects, so the history they find can only come from the disk.
        QVERIFY(TakeUndoStack().remove(m_takes, {QStringLiteral("a")}, &error));
        QVERIFY(ListTakes(m_takes).isEmpty());
        QVERIFY(LeftoverRecording::findIn(m_takes).isEmpty());
        QCOMPARE(TakeHistory(m_takes).versions(QStringLiteral("a")).size(), 1);
        QCOMPARE(TakeHistory(m_takes).words(), QStringList{QStringLiteral("a")});
        QVERIFY(TakeHistory(m_takes).diskSize() > 0);
        QVERIFY(TakeHistory(m_takes).clear(&error));
        QVERIFY(TakeHistory(m_takes).versions(QStringLiteral("a")).isEmpty());
    }

private:
    QString takePath(const QString &word) const { return m_takes + '/' + word + ".wav"; }

    QStringList ListTakesAsWords() const
    {
        QStringList words;
        // Drops the four characters of the extension, so "a.wav" becomes "a"; "БА.WAV" would
        // become "БА" just as well.
        for (const QString &name : ListTakes(m_takes))
            words << name.chopped(4);
        return words;
    }

    // A recorder's work folder inside the takes folder: a cleaned take and a raw capture.
    QString newCapture(double level, const QByteArray &raw)
    {
        const QString folder = m_takes + QStringLiteral("/.lexivo-capture%1").arg(++m_captures);
        if (!QDir().mkpath(folder) || !WriteTake(folder + "/new.wav", level) ||
            !Write(folder + "/raw.flac", raw))
            return QString();
        return folder;
    }

    // Held by pointer so that init() can replace the folder; m_takes is its path and must be set
    // again with it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_takes;
    // Not reset by init(), as one test object serves the whole run. Only the difference matters:
    // two captures in one test, as in the re-take row above, must not share a folder.
    int m_captures = 0;
};

// The tests need an event-capable core application but no windows, so they run without a display.
// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TestTakeHistory)
#include "tst_takehistory.moc"
