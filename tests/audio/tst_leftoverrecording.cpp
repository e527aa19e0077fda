#include "FakeUserDialogs.h"
#include "LeftoverRecording.h"
#include "SignalFiles.h"
#include "TakeReader.h"
#include "WavStreamWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace
{

const WavFormat Format{16, 1, 44100};

// A work folder as a killed recording leaves it: the header written when
// recording started (sizes 0), then the sound, maybe a partial frame.
QString MakeLeftover(const QString &takesFolder, const QString &word, double seconds,
                     int extraBytes = 0)
{
    const QString workDir = takesFolder + QStringLiteral("/.lexivo-") + word.toUtf8().toHex();
    QDir().mkpath(workDir);
    QFile take(workDir + QStringLiteral("/temp.wav"));
    if (!take.open(QIODevice::WriteOnly))
        return QString();
    take.write(CanonicalWavHeader(Format, 0));
    take.write(
        SignalFiles::PcmBytes(Format, SignalFiles::ToneBetweenSilence(Format, 0, seconds, 0.5)));
    take.write(QByteArray(extraBytes, '\x7f'));
    QFile name(workDir + QStringLiteral("/word.txt"));
    if (!name.open(QIODevice::WriteOnly))
        return QString();
    name.write(word.toUtf8());
    return workDir;
}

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
    void keptOrThrownAway_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("earlierTake");
        QTest::addColumn<int>("extraBytes");
        QTest::addColumn<bool>("stored");
        QTest::newRow("keep") << 0 << false << 0 << true;
        QTest::newRow("keep, replacing an earlier take") << 0 << true << 0 << true;
        QTest::newRow("keep, a partial frame at the end") << 0 << false << 1 << true;
        QTest::newRow("box closed: kept") << -1 << false << 0 << true;
        QTest::newRow("throw away") << 1 << false << 0 << false;
        QTest::newRow("throw away, the earlier take stays") << 1 << true << 0 << false;
    }
    void keptOrThrownAway()
    {
        QFETCH(int, answer);
        QFETCH(bool, earlierTake);
        QFETCH(int, extraBytes);
        QFETCH(bool, stored);
        QTemporaryDir takes;
        const QString word = QStringLiteral("слово");
        const QString takePath = takes.filePath(word + QStringLiteral(".wav"));
        if (earlierTake)
            QVERIFY(SignalFiles::WriteWav(takePath, Format, std::vector<float>(100, 0.1f)));
        QVERIFY(!MakeLeftover(takes.path(), word, 1.0, extraBytes).isEmpty());
        FakeUserDialogs dialogs;
        dialogs.choiceAnswers = {answer};

        const QStringList kept = OfferLeftoverRecordings(dialogs, nullptr, takes.path());

        QCOMPARE(dialogs.questions.size(), 1);
        const QString question = dialogs.questions.first();
        QVERIFY2(question.contains(QStringLiteral("\"слово\"")), qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("1,0 с")) || question.contains("1.0 с"),
                 qPrintable(question));
        QCOMPARE(question.contains(QStringLiteral("Прежняя запись слова будет заменена")),
                 earlierTake);
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(WorkFolders(takes.path()).isEmpty());
        QCOMPARE(kept, stored ? QStringList{takePath} : QStringList{});
        TakeReadError error;
        const TakeAudio take = TakeReader::read(takePath, error);
        QCOMPARE(bool(error), !stored && !earlierTake);
        if (stored) {
            QCOMPARE(take.frames(), qint64(44100));
            QVERIFY(SignalFiles::Peak(take) > 0.45);
        } else if (earlierTake) {
            QCOMPARE(take.frames(), qint64(100));
        }
    }

    // Nothing to ask about: a recording without sound goes; a folder that a
    // running recording holds stays untouched.
    void emptyAndLiveFolders()
    {
        QTemporaryDir takes;
        MakeLeftover(takes.path(), QStringLiteral("пусто"), 0);
        const QString live = MakeLeftover(takes.path(), QStringLiteral("идёт"), 0.5);
        const auto lock = LeftoverRecording::claim(live, QStringLiteral("идёт"));
        QVERIFY(lock);
        FakeUserDialogs dialogs;

        QVERIFY(OfferLeftoverRecordings(dialogs, nullptr, takes.path()).isEmpty());

        QVERIFY(dialogs.questions.isEmpty());
        QCOMPARE(WorkFolders(takes.path()), QStringList{QFileInfo(live).fileName()});
        QVERIFY(!LeftoverRecording::claim(live, QStringLiteral("другое")));
    }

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
        if (!repaired) {
            QCOMPARE(after, bytes);
            return;
        }
        QCOMPARE(after.size(), 44 + dataBytes);
        QCOMPARE(qFromLittleEndian<quint32>(after.constData() + 4), quint32(36 + dataBytes));
        QCOMPARE(qFromLittleEndian<quint32>(after.constData() + 40), quint32(dataBytes));
    }
};

QTEST_GUILESS_MAIN(TestLeftoverRecording)
#include "tst_leftoverrecording.moc"
