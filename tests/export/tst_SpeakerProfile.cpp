/*
 * Runs the speaker command in process and checks its exit status, its two output streams and the
 * bytes of the profile file it leaves on disk. The tests expect three statuses: 0 for success, 1
 * when the profile cannot be read or written, and 2 when the arguments are refused. Each test gets
 * a new folder from init(), works on it through RunSpeaker(), and compares the file's bytes before
 * and after where a refused or failed change must leave them alone. The bad-input tests are table
 * driven, with a _data slot supplying the rows.
 */
#include "SpeakerCommandLine.h"
#include "SpeakerProfileFile.h"
#include "TakeListing.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace lexivo;

namespace
{

// What one run of the command left behind. Both streams are decoded as UTF-8, since the expected
// messages hold Cyrillic text.
struct Outcome {
    int status = 0;
    QString out;
    QString err;
};

Outcome RunSpeaker(const QStringList &arguments)
{
    // The buffers must be open before the call, as a closed QBuffer takes no writes. Afterwards
    // data() returns the collected bytes whatever the open mode, so write-only is enough.
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    Outcome outcome;
    outcome.status = RunSpeakerCommandLine(arguments, out, err);
    outcome.out = QString::fromUtf8(out.data());
    outcome.err = QString::fromUtf8(err.data());
    return outcome;
}

// A file that cannot be opened gives a marker text instead of an empty array, so a missing profile
// never compares equal to an empty one.
QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A failed check here records the failure but returns only from this helper, so the calling test
// runs on. The file is closed when the helper returns, and the command run next sees all the
// bytes.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestSpeakerProfile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void folderWithoutProfilePrintsDefaults();
    void setsFieldsAndReadsThemBack();
    void profileIsNoTake();
    void badProfileIsReportedAndKept_data();
    void badProfileIsReportedAndKept();
    void refusesBadArguments_data();
    void refusesBadArguments();
    void unwritableFolderKeepsTheOldProfile();

private:
    // Owns the folder of the current test; replacing it in init() deletes the one before, with its
    // contents.
    std::unique_ptr<QTemporaryDir> m_root;
    // Path of the takes folder inside m_root, valid until the next init().
    QString m_takes;
};

// Qt Test calls this before each test function and again before each data row, so no row sees a
// profile written by another.
void TestSpeakerProfile::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    // The Cyrillic name matters: the default id expected below, "Olga", is this name
    // transliterated.
    m_takes = m_root->filePath(QStringLiteral("Ольга"));
    QVERIFY(QDir().mkpath(m_takes));
}

void TestSpeakerProfile::folderWithoutProfilePrintsDefaults()
{
    const Outcome outcome = RunSpeaker({m_takes});
    QCOMPARE(outcome.status, 0);
    // Nobody is named, so the id comes from the folder's name.
    QCOMPARE(outcome.out, QStringLiteral("name=\nid=Olga\nlanguage=ru\ngender=\nage=\nregion=\n"
                                         "licence=CC BY-SA 4.0\n"));
    // Printing a profile must not create one: the defaults are shown but never saved.
    QVERIFY(!QFile::exists(SpeakerProfileFile::PathIn(m_takes)));
}

void TestSpeakerProfile::setsFieldsAndReadsThemBack()
{
    Outcome outcome =
        RunSpeaker({m_takes, "--name", QStringLiteral("Щёкина Алёна"), "--gender", "female",
                    "--age", "30-49", "--region", QStringLiteral("Вологда, оканье")});
    QCOMPARE(outcome.status, 0);
    QVERIFY2(outcome.err.isEmpty(), qPrintable(outcome.err));
    // An id left empty follows the name, and is not stored.
    QVERIFY2(outcome.out.contains("\nid=Shchekina_Alena\n"), qPrintable(outcome.out));
    // The whole file is compared, which fixes the order of the keys, the empty id line, and the
    // defaults for language and licence that are written out although they were not given.
    QCOMPARE(Contents(SpeakerProfileFile::PathIn(m_takes)),
             QStringLiteral("name=Щёкина Алёна\nid=\nlanguage=ru\ngender=female\nage=30-49\n"
                            "region=Вологда, оканье\nlicence=CC BY-SA 4.0\n")
                 .toUtf8());

    // Only the fields given change.
    outcome = RunSpeaker({m_takes, "--id", "alena", "--licence", "CC0 1.0", "--language", "uk"});
    QCOMPARE(outcome.status, 0);
    // Name, gender, age and region were not given in the second run, so they can come only from
    // the file the first run wrote.
    const SpeakerProfileFile::Loaded loaded = SpeakerProfileFile::Read(m_takes);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error));
    // The profile is optional in the result, so it is checked before it is dereferenced below.
    QVERIFY(loaded.profile);
    SpeakerProfile expected;
    expected.name = QStringLiteral("Щёкина Алёна");
    expected.id = "alena";
    expected.language = "uk";
    expected.gender = "female";
    expected.age = "30-49";
    expected.region = QStringLiteral("Вологда, оканье");
    expected.licence = "CC0 1.0";
    QCOMPARE(*loaded.profile, expected);
    // Printed and stored text agree here because the id is now set. After the first run they
    // differed: "id=Shchekina_Alena" was printed while the file held "id=".
    QCOMPARE(RunSpeaker({m_takes}).out, QString::fromUtf8(expected.text()));
}

void TestSpeakerProfile::profileIsNoTake()
{
    // Four bytes are no playable sound, but listing is expected to include the file all the same.
    // The profile saved next must not appear beside it.
    WriteFile(QDir(m_takes).filePath(QStringLiteral("мама.wav")), "RIFF");
    QCOMPARE(RunSpeaker({m_takes, "--name", "A"}).status, 0);
    QCOMPARE(ListTakes(m_takes), QStringList{QStringLiteral("мама.wav")});
}

// Each message is the part that follows the quoted path. Line numbers start at 1.
void TestSpeakerProfile::badProfileIsReportedAndKept_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("gender") << QByteArray("name=A\ngender=f\n")
                            << QStringLiteral("строка 2: недопустимый пол \"f\"");
    QTest::newRow("age") << QByteArray("age=30\n")
                         << QStringLiteral("строка 1: недопустимая возрастная группа \"30\"");
    QTest::newRow("language") << QByteArray("language=Russian\n")
                              << QStringLiteral("строка 1: недопустимый язык \"Russian\"");
    QTest::newRow("id") << QByteArray("id=Алёна\n")
                        << QStringLiteral("строка 1: недопустимый id \"Алёна\"");
    QTest::newRow("unknown key") << QByteArray("\nnmae=A\n")
                                 << QStringLiteral("строка 2: неизвестное поле \"nmae\"");
    QTest::newRow("twice") << QByteArray("name=A\nname=B\n")
                           << QStringLiteral("строка 2: поле name указано дважды");
    QTest::newRow("no equals") << QByteArray("name A\n")
                               << QStringLiteral("строка 1: нужна строка вида ключ=значение");
    // 0xcf opens a two-byte UTF-8 sequence and 0xeb cannot continue it. The message gives no line
    // number because the text is refused as a whole.
    QTest::newRow("not UTF-8") << QByteArray("name=\xcf\xeb\xfc\xe3\xe0\n")
                               << QStringLiteral("текст не в кодировке UTF-8");
    // 20000 bytes exceed 16 × 1024 = 16384. The text also lacks an equals sign, so the expected
    // message shows that size is judged before the lines are.
    QTest::newRow("too large") << QByteArray(20000, 'a') << QStringLiteral("файл больше 16 КиБ");
}

// A hand-edited file is named with its fault and stays as it was, even when
// the command was asked to change it.
void TestSpeakerProfile::badProfileIsReportedAndKept()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    const QString path = SpeakerProfileFile::PathIn(m_takes);
    WriteFile(path, text);
    // Each row runs twice, once only printing and once with a valid change; both must fail alike.
    for (const QStringList &arguments : {QStringList{m_takes}, {m_takes, "--name", "B"}}) {
        const Outcome outcome = RunSpeaker(arguments);
        QCOMPARE(outcome.status, 1);
        QVERIFY(outcome.out.isEmpty());
        QVERIFY2(outcome.err.startsWith("lexivo speaker: Файл диктора не прочитан.\n\"" + path +
                                        "\": " + message),
                 qPrintable(outcome.err));
        QCOMPARE(Contents(path), text);
    }
}

void TestSpeakerProfile::refusesBadArguments_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    QTest::newRow("gender") << QStringList{"--gender", "F"}
                            << QStringLiteral("недопустимый пол \"F\"");
    // A value that begins with a dash is still read as the value of --id and refused as an id, not
    // as an unknown option.
    QTest::newRow("id") << QStringList{"--id", "-x"} << QStringLiteral("недопустимый id \"-x\"");
    // A single space counts as empty.
    QTest::newRow("empty licence")
        << QStringList{"--licence", " "} << QStringLiteral("лицензия не может быть пустой");
    // The value has only three characters, so the line break is what gets it refused; the message
    // is checked only up to its opening words.
    QTest::newRow("line break") << QStringList{"--region", "a\nb"}
                                << QStringLiteral("поле region: значение длиннее");
    // What the program's arguments hold when the bytes given are not UTF-8.
    QTest::newRow("not UTF-8") << QStringList{"--name", QString::fromLocal8Bit("\xd0\xd0\xff")}
                               << QStringLiteral("поле name: значение не в кодировке UTF-8");
    QTest::newRow("unknown") << QStringList{"--voice", "x"}
                             << QStringLiteral("неизвестный параметр --voice");
}

void TestSpeakerProfile::refusesBadArguments()
{
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    QCOMPARE(RunSpeaker({m_takes, "--name", "A"}).status, 0);
    const QByteArray before = Contents(SpeakerProfileFile::PathIn(m_takes));
    // The valid "--name B" comes first, so a command that saved fields as it parsed them would
    // change the file before reaching the bad option. Nothing may be saved unless every argument
    // is accepted.
    const Outcome outcome = RunSpeaker(QStringList{m_takes, "--name", "B"} + options);
    QCOMPARE(outcome.status, 2);
    QVERIFY2(outcome.err.startsWith("lexivo speaker: " + message), qPrintable(outcome.err));
    QCOMPARE(Contents(SpeakerProfileFile::PathIn(m_takes)), before);
    // A folder that does not exist is treated as a bad argument too, with status 2 and not 1.
    QCOMPARE(RunSpeaker({m_root->filePath("missing")}).status, 2);
}

void TestSpeakerProfile::unwritableFolderKeepsTheOldProfile()
{
    // A writable root directory is taken as the sign of a superuser, whom the permissions set
    // below would not stop.
    if (QFileInfo(QDir::rootPath()).isWritable())
        QSKIP("the superuser writes into read-only folders");
    QCOMPARE(RunSpeaker({m_takes, "--name", "A"}).status, 0);
    const QByteArray before = Contents(SpeakerProfileFile::PathIn(m_takes));
    // Without write permission the folder can still be entered and its files read, but no entry
    // can be added or renamed. The old profile file itself stays writable, so the expected failure
    // depends on saving through a new entry in the folder.
    QVERIFY(QFile::setPermissions(m_takes, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const Outcome outcome = RunSpeaker({m_takes, "--name", "B"});
    // Restored before the checks: a failed check returns at once, and the temporary folder could
    // then not be emptied and removed.
    QFile::setPermissions(m_takes,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(outcome.status, 1);
    QVERIFY2(outcome.err.startsWith("lexivo speaker: Файл диктора не записан.\n\"" +
                                    SpeakerProfileFile::PathIn(m_takes) + "\": "),
             qPrintable(outcome.err));
    QCOMPARE(Contents(SpeakerProfileFile::PathIn(m_takes)), before);
}

// Starts a QCoreApplication, so no display is needed. The .moc include below is required because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSpeakerProfile)
#include "tst_SpeakerProfile.moc"
