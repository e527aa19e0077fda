#include "DatabaseEngine.h"
#include "ExportCommandLine.h"
#include "SmallDisk.h"
#include "TakeListing.h"
#include "support/ExportRun.h"
#include "support/TestTakes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

using ExportRun::Outcome;
using ExportRun::Run;

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// File errors of the exports name the file and the system's reason; a disk
// that fills up during an export is a failure, never "Задание выполнено".
class TestExportFileErrors : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY2(!TestTakes::SoxPath().isEmpty(), "sox must be installed"); }

    void init()
    {
        m_takes = std::make_unique<QTemporaryDir>();
        // Two seconds each: far more than the small disk holds.
        for (const char *name : {"a.wav", "b.wav", "c.wav"})
            TestTakes::WriteWav(m_takes->filePath(QString::fromUtf8(name)), 88200);
    }

    // A read-only place is not "a file in use by another application".
    void databaseOnReadOnlyDisk()
    {
        SmallDisk disk(256 * 1024);
        LEXIVO_REQUIRE_SMALL_DISK(disk);
        const QString database = disk.filePath(QStringLiteral("old.db"));
        QFile old(database);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old database");
        old.close();
        QVERIFY(disk.makeReadOnly());

        const auto problem = StartDatabase(database);

        QCOMPARE(problem, std::optional<QString>(
                              QStringLiteral("Не могу заменить файл \"%1\": Read-only file system")
                                  .arg(database)));
        QCOMPARE(ReadAll(database), QByteArray("the old database"));
    }

    void databaseThatCannotBeCreated()
    {
        const QString database = m_takes->filePath(QStringLiteral("missing/folder/s.db"));
        const auto problem = StartDatabase(database);
        QCOMPARE(problem,
                 std::optional<QString>(QStringLiteral("Ошибка создания базы данных!\n\"%1\": No "
                                                       "such file or directory")
                                            .arg(database)));
    }

    void conversionFolderThatCannotBeMade()
    {
        const QString file = m_takes->filePath(QStringLiteral("a.wav"));
        const Outcome outcome = Run({"convert", m_takes->path(), file + QStringLiteral("/out")});
        QCOMPARE(outcome.status, 2);
        QVERIFY2(outcome.err.contains(QStringLiteral("не удалось создать папку \"%1/out\": Not a "
                                                     "directory")
                                          .arg(file)),
                 qPrintable(outcome.err));
    }

    // SoX ends with status 0 on a full disk; every export still fails.
    void exportsOntoFullDisk_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("cause");
        QTest::newRow("convert to ogg") << QStringList{"convert", "TAKES", "DISK"} << "не записан";
        QTest::newRow("convert to mp3")
            << QStringList{"convert", "--format", "mp3", "TAKES", "DISK"} << "не записан";
        QTest::newRow("merge to wav")
            << QStringList{"merge", "TAKES", "DISK/all.wav"} << "не записан";
        QTest::newRow("database") << QStringList{"db", "TAKES", "DISK/s.db"} << "";
    }
    void exportsOntoFullDisk()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, cause);
        SmallDisk disk(64 * 1024);
        LEXIVO_REQUIRE_SMALL_DISK(disk);
        QVERIFY(disk.fillLeaving(12 * 1024));
        arguments.replaceInStrings(QStringLiteral("TAKES"), m_takes->path());
        arguments.replaceInStrings(QStringLiteral("DISK"), disk.path());

        const Outcome outcome = Run(arguments);

        QCOMPARE(outcome.status, 1);
        QVERIFY2(outcome.out.isEmpty(), qPrintable(outcome.out));
        QVERIFY2(!outcome.err.contains(QStringLiteral("Задание выполнено\n")) &&
                     !outcome.err.contains(QStringLiteral("Операция завершена\n")),
                 qPrintable(outcome.err));
        QVERIFY2(outcome.err.contains(cause), qPrintable(outcome.err));
    }

private:
    std::optional<QString> StartDatabase(const QString &database)
    {
        DatabaseEngine engine;
        engine.prepare(database, m_takes->path(), ListTakes(m_takes->path()), [] {
            return DatabaseSettings{TestTakes::SoxPath(), {}};
        });
        return engine.start();
    }

    std::unique_ptr<QTemporaryDir> m_takes;
};

QTEST_GUILESS_MAIN(TestExportFileErrors)
#include "tst_ExportFileErrors.moc"
