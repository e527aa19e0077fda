/*
 * Checks what becomes of work folders that a killed recording leaves in the takes folder. The
 * tests build such folders by hand, or let a second process make one and kill it, then run
 * OfferLeftoverRecordings or LeftoverRecording::findIn and compare the questions asked with the
 * files that remain. A fake dialog object supplies the user's answers and collects the questions.
 * The last test checks the repair of a WAV header on its own, without a work folder.
 */
#include "FakeUserDialogs.h"
#include "LeftoverRecording.h"
#include "LeftoverRecordingOffer.h"
#include "RecordingWorkFolder.h"
#include "SignalFiles.h"
#include "TakeReader.h"
#include "WavStreamWriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace lexivo;

namespace
{

// One frame is 2 bytes here (16 bits, one channel), so 1.0 s of sound is 44100 frames or 88200
// bytes, and a single extra byte is half a frame.
const WavFormat Format{16, 1, 44100};

// A work folder as a killed recording leaves it: the header written when
// recording started (sizes 0), then the sound, maybe a partial frame.
QString MakeLeftover(const QString &takesFolder, const QString &word, double seconds,
                     int extraBytes = 0)
{
    // Hex of the UTF-8 bytes gives a plain ASCII folder name: "слово" becomes
    // .lexivo-d181d0bbd0bed0b2d0be. The same word gives the same folder again.
    const QString workDir = takesFolder + QStringLiteral("/.lexivo-") + word.toUtf8().toHex();
    QDir().mkpath(workDir);
    QFile take(workDir + QStringLiteral("/temp.wav"));
    if (!take.open(QIODevice::WriteOnly))
        return QString();
    take.write(CanonicalWavHeader(Format, 0));
    take.write(
        SignalFiles::PcmBytes(Format, SignalFiles::ToneBetweenSilence(Format, 0, seconds, 0.5)));
    // With extraBytes 0 this adds nothing; with 1 the file ends in the middle of a frame, as when
    // a write was cut short.
    take.write(QByteArray(extraBytes, '\x7f'));
    QFile name(workDir + QStringLiteral("/word.txt"));
    if (!name.open(QIODevice::WriteOnly))
        return QString();
    name.write(word.toUtf8());
    return workDir;
}

// Dot names are hidden on Unix, so without QDir::Hidden the list would be empty and the checks on
// it would mean nothing.
QStringList WorkFolders(const QString &takesFolder)
{
    return QDir(takesFolder)
        .entryList({QStringLiteral(".lexivo-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestLeftoverRecording : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // What an answer means depends on earlierTake. Without an earlier take 0 keeps the recording
    // and 1 throws it away; with one, 0 keeps the earlier take, 1 replaces it and 2 throws the
    // recording away. A closed box (-1) must end like 0 in both cases, so that closing it loses no
    // sound.
    void keptOrThrownAway_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("earlierTake");
        QTest::addColumn<int>("extraBytes");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("setAside");
        QTest::newRow("keep") << 0 << false << 0 << true << false;
        QTest::newRow("keep, a partial frame at the end") << 0 << false << 1 << true << false;
        QTest::newRow("box closed: kept") << -1 << false << 0 << true << false;
        QTest::newRow("throw away") << 1 << false << 0 << false << false;
        QTest::newRow("earlier take: kept, the recording set aside")
            << 0 << true << 0 << false << true;
        QTest::newRow("earlier take: replaced") << 1 << true << 0 << true << false;
        QTest::newRow("earlier take: thrown away") << 2 << true << 0 << false << false;
        QTest::newRow("earlier take, box closed: it stays, the recording set aside")
            << -1 << true << 0 << false << true;
    }
    void keptOrThrownAway()
    {
        QFETCH(int, answer);
        QFETCH(bool, earlierTake);
        QFETCH(int, extraBytes);
        QFETCH(bool, stored);
        QFETCH(bool, setAside);
        QTemporaryDir takes;
        const QString word = QStringLiteral("слово");
        const QString takePath = takes.filePath(word + QStringLiteral(".wav"));
        // The earlier take has 100 frames and the leftover 44100, so the frame count below tells
        // which of them ended up under the word's name.
        if (earlierTake)
            QVERIFY(SignalFiles::WriteWav(takePath, Format, std::vector<float>(100, 0.1f)));
        QVERIFY(!MakeLeftover(takes.path(), word, 1.0, extraBytes).isEmpty());
        FakeUserDialogs dialogs;
        dialogs.choiceAnswers = {answer};

        const QStringList kept = OfferLeftoverRecordings(dialogs, nullptr, takes.path());

        QCOMPARE(dialogs.questions.size(), 1);
        const QString question = dialogs.questions.first();
        QVERIFY2(question.contains(QStringLiteral("\"слово\"")), qPrintable(question));
        // Either decimal separator passes, so the test doesn't depend on the locale.
        QVERIFY2(question.contains(QStringLiteral("1,0 с")) || question.contains("1.0 с"),
                 qPrintable(question));
        QCOMPARE(question.contains(QStringLiteral("У слова уже есть запись")), earlierTake);
        QVERIFY(dialogs.messages.isEmpty());
        // A recording set aside keeps its work folder; one that was stored or thrown away must
        // leave none behind.
        QCOMPARE(WorkFolders(takes.path()).size(), setAside ? 1 : 0);
        // A recording set aside is never offered again.
        QVERIFY(OfferLeftoverRecordings(dialogs, nullptr, takes.path()).isEmpty());
        QCOMPARE(dialogs.questions.size(), 1);
        QCOMPARE(WorkFolders(takes.path()).size(), setAside ? 1 : 0);
        QCOMPARE(kept, stored ? QStringList{takePath} : QStringList{});
        QString error;
        const TakeAudio take = TakeReader::read(takePath, &error);
        // Reading must fail just when no file should be there. For "throw away" both flags are
        // false and an error is expected; for "earlier take: thrown away" the earlier file is
        // still there and must read without one.
        QCOMPARE(!error.isEmpty(), !stored && !earlierTake);
        if (stored) {
            QCOMPARE(take.frames(), qint64(44100));
            // The tone's amplitude is 0.5, so 0.45 leaves room for rounding, while silence or the
            // earlier take at 0.1 would fail.
            QVERIFY(SignalFiles::Peak(take) > 0.45);
        } else if (earlierTake) {
            QCOMPARE(take.frames(), qint64(100));
        }
    }

    // Nothing to ask about: a recording without sound goes; a folder left empty
    // (a death before the lock) goes; a folder that a running recording holds,
    // from the moment it exists, and one kept on purpose stay untouched.
    void emptyLiveAndKeptFolders()
    {
        QTemporaryDir takes;
        // Zero seconds gives a folder with a header and a word but no samples.
        MakeLeftover(takes.path(), QStringLiteral("пусто"), 0);
        QVERIFY(QDir(takes.path()).mkdir(QStringLiteral(".lexivo-before-lock")));
        QString error;
        // The object stays in scope until the test ends, so the folder is still held while the
        // offer below runs.
        const auto live =
            RecordingWorkFolder::Create(takes.filePath(QStringLiteral(".lexivo-XXXXXX")),
                                        QStringLiteral("идёт"), Format, &error);
        QVERIFY2(live, qPrintable(error));
        // This folder has half a second of sound, so it is the note added next, not a lack of
        // sound, that must prevent the question. Nothing is written to the note: its presence is
        // enough.
        const QString kept = MakeLeftover(takes.path(), QStringLiteral("оставлено"), 0.5);
        QFile note(kept + QStringLiteral("/kept.txt"));
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.close();
        FakeUserDialogs dialogs;

        QVERIFY(OfferLeftoverRecordings(dialogs, nullptr, takes.path()).isEmpty());

        QVERIFY(dialogs.questions.isEmpty());
        QStringList expected = {QFileInfo(live->path()).fileName(), QFileInfo(kept).fileName()};
        QStringList actual = WorkFolders(takes.path());
        // Both lists are sorted because one folder name has a random part, so their order isn't
        // known beforehand.
        expected.sort();
        actual.sort();
        QCOMPARE(actual, expected);
        QVERIFY(QFileInfo::exists(live->filePath(QStringLiteral("temp.wav"))));
    }

    // A work folder that is a link, or a recording that is a link, is never
    // followed: what they point to outside the takes folder is neither changed
    // nor removed, and nothing is created in it.
    void linksAreNotFollowed_data()
    {
        QTest::addColumn<bool>("folderIsLink");
        QTest::newRow("work folder is a link") << true;
        QTest::newRow("recording is a link") << false;
    }
    void linksAreNotFollowed()
    {
        QFETCH(bool, folderIsLink);
        QTemporaryDir takes;
        QTemporaryDir victim;
        const QString word = victim.filePath(QStringLiteral("word.txt"));
        const QString sound = victim.filePath(QStringLiteral("temp.wav"));
        QFile wordFile(word);
        QVERIFY(wordFile.open(QIODevice::WriteOnly));
        wordFile.write("x\n");
        wordFile.close();
        // The header says 0 bytes of sound but 1000 follow. A repair made through the link would
        // change the size fields, and the comparison with these bytes at the end would show it.
        QByteArray header = CanonicalWavHeader(Format, 0) + QByteArray(1000, '\1');
        QFile soundFile(sound);
        QVERIFY(soundFile.open(QIODevice::WriteOnly));
        soundFile.write(header);
        soundFile.close();
        const QString workDir = takes.filePath(QStringLiteral(".lexivo-k"));
        if (folderIsLink) {
            QVERIFY(QFile::link(victim.path(), workDir));
        } else {
            QVERIFY(QDir().mkdir(workDir));
            QVERIFY(QFile::link(sound, workDir + QStringLiteral("/temp.wav")));
            // The word is a real copy, so the sound file is the one link in this folder and the
            // sole reason to refuse it.
            QVERIFY(QFile::copy(word, workDir + QStringLiteral("/word.txt")));
        }
        FakeUserDialogs dialogs;
        // 1 is the answer that throws a recording away, so if a question did come up, a link that
        // was followed would cost the victim its files.
        dialogs.choiceAnswers = {1, 1};

        OfferLeftoverRecordings(dialogs, nullptr, takes.path());

        QVERIFY(dialogs.questions.isEmpty());
        QCOMPARE(QDir(victim.path()).entryList(QDir::Files), (QStringList{"temp.wav", "word.txt"}));
        QVERIFY(soundFile.open(QIODevice::ReadOnly));
        QCOMPARE(soundFile.readAll(), header);
        // A linked work folder must itself still be there as a link. In the other case the path is
        // a real folder or gone, and both give false.
        QCOMPARE(QFileInfo(workDir).isSymLink(), folderIsLink);
        QVERIFY(!QFileInfo::exists(takes.filePath(QStringLiteral("x\n.wav"))));
    }

    // A recording another process is making is never a leftover, from the
    // moment its folder exists; once that process is killed, it is one.
    void otherProcessHoldsItsRecording()
    {
        QTemporaryDir takes;
        QProcess other;
        other.start(QStringLiteral(WORKFOLDER_HELPER), {takes.path(), QStringLiteral("чужое")});
        // Waiting for the helper's output makes sure its folder exists before the search; the line
        // it prints is taken as the folder's path.
        QVERIFY(other.waitForReadyRead(30000));
        const QString workDir = QString::fromUtf8(other.readLine()).trimmed();
        QVERIFY2(QFileInfo(workDir + QStringLiteral("/temp.wav")).isFile(), qPrintable(workDir));

        QVERIFY(LeftoverRecording::findIn(takes.path()).isEmpty());
        // The search must not clean the folder up either: the sound file is still in use by the
        // other process.
        QVERIFY(QFileInfo(workDir + QStringLiteral("/temp.wav")).isFile());

        other.kill();
        // The process must be gone before the second search, since a folder it still holds would
        // not be found.
        QVERIFY(other.waitForFinished(30000));
        const QList<LeftoverRecording> found = LeftoverRecording::findIn(takes.path());
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().word(), QStringLiteral("чужое"));
        QCOMPARE(found.first().workDir(), workDir);
    }

    // A frame is 4 bytes here (16 bits, two channels), so 4002 bytes of sound are cut to 4000, the
    // last whole frame. The -1 in the refused cases is not compared with anything.
    void repairSetsTheSizesFromTheLength_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("repaired");
        QTest::addColumn<qint64>("dataBytes");
        const QByteArray header = CanonicalWavHeader({16, 2, 48000}, 0);
        QTest::newRow("sizes 0") << header + QByteArray(4000, '\1') << true << qint64(4000);
        QTest::newRow("partial frame") << header + QByteArray(4002, '\1') << true << qint64(4000);
        QTest::newRow("sizes too large")
            << CanonicalWavHeader({16, 2, 48000}, 99999) + QByteArray(400, '\1') << true
            << qint64(400);
        QTest::newRow("header only") << header << true << qint64(0);
        QTest::newRow("not a WAV file") << QByteArray(100, 'x') << false << qint64(-1);
        QTest::newRow("cut header") << header.left(30) << false << qint64(-1);
    }
    void repairSetsTheSizesFromTheLength()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, repaired);
        QFETCH(qint64, dataBytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("temp.wav"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        QCOMPARE(WavStreamWriter::repair(path), repaired);

        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray after = file.readAll();
        // A file that can't be repaired must stay as it was, byte for byte.
        if (!repaired) {
            QCOMPARE(after, bytes);
            return;
        }
        QCOMPARE(after.size(), 44 + dataBytes);
        // The RIFF size at offset 4 counts what follows its own first 8 bytes: with 4000 bytes of
        // sound the file has 4044 bytes and the field holds 4036. The data size at offset 40 holds
        // 4000.
        QCOMPARE(qFromLittleEndian<quint32>(after.constData() + 4), quint32(36 + dataBytes));
        QCOMPARE(qFromLittleEndian<quint32>(after.constData() + 40), quint32(dataBytes));
    }
};

QTEST_GUILESS_MAIN(TestLeftoverRecording)
#include "tst_leftoverrecording.moc"
