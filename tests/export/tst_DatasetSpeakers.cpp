/*
 * Runs the dataset export over small folders of generated takes and reads back what it wrote: the
 * Piper and CSV manifests, speakers.json, and the tags of Ogg and MP3 files. Before a test, init()
 * builds a fresh root with three speaker folders and gives two of them a profile through the
 * speaker command line. A test may then change a profile or add a folder, passes Run the takes
 * folders first and the output folder last, and checks the exit status before it looks at the
 * results. The state the methods share is the directory held in m_root.
 */
#include "SpeakerCommandLine.h"
#include "SpeakerProfileFile.h"
#include "support/ExportRun.h"
#include "support/TestTakes.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <id3tag.h>

using namespace lexivo;

namespace
{

using ExportRun::Outcome;
using ExportRun::Run;

// One second at 44100 Hz: inside the lengths the trainer learns from.
const qint64 SecondFrames = 44100;

// ReadPiper fills this by position, so the order of the fields matters.
struct Line {
    QString id;
    QString speaker; // empty when the file names no speakers
    QString text;
};

// The trainer's rule: two columns are id and text, three are id, speaker and
// text; anything else is no line of its.
QList<Line> ReadPiper(const QString &folder)
{
    QList<Line> lines;
    QFile file(QDir(folder).filePath("metadata.csv"));
    // QVERIFY leaves the enclosing function with a plain return, which would not compile in one
    // that returns a list. The lambda returns void and takes that return, so after a failed check
    // the caller still gets the lines read so far.
    [&] {
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList rows = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        for (const QString &row : rows) {
            // Empty columns are kept here, so "a||b" counts as three columns, and a stray '|'
            // inside the text makes a fourth and fails the check below.
            const QStringList columns = row.split('|');
            QVERIFY2(columns.size() == 2 || columns.size() == 3, qPrintable(row));
            // "a|bob|мама" gives id a, speaker bob, text мама; "a|мама" leaves the speaker empty.
            const Line line{columns.first(), columns.size() == 3 ? columns.at(1) : QString(),
                            columns.last()};
            QVERIFY2(QFile::exists(QDir(folder).filePath("wavs/" + line.id + ".wav")),
                     qPrintable(line.id));
            lines << line;
        }
    }();
    return lines;
}

// A missing or malformed file gives an empty object. Nothing is reported here; the caller's
// comparison fails instead, since a missing key reads as an empty string.
QJsonObject ReadSpeakers(const QString &folder)
{
    QFile file(QDir(folder).filePath("speakers.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A failed QCOMPARE marks the test as failed but returns from this helper alone, so the caller
// runs on.
void SetSpeaker(const QString &folder, const QStringList &options)
{
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    QCOMPARE(RunSpeakerCommandLine(QStringList{folder} + options, out, err), 0);
}

} // namespace

// QTest calls init() before each test function and before each data row, so no test sees what
// another wrote.
class TestDatasetSpeakers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void piperWithSeveralSpeakers();
    void piperWithOneSpeaker();
    void csvNamesTheSpeakers();
    void piperWarnsAboutWhatTheTrainerCannotUse();
    void dictionaryFilesCarryTheirTags();
    void mp3DictionaryFilesCarryTheirTags();
    void refusesBeforeWriting_data();
    void refusesBeforeWriting();

private:
    QString folder(const QString &name) const { return m_root->filePath(name); }
    // No helper creates this folder. The export has to make it, and refusesBeforeWriting relies on
    // its absence.
    QString out() const { return folder("dataset"); }
    void addTakes(const QString &name, const QStringList &words, qint64 frames = SecondFrames);
    // Held by pointer so that init() can put a new directory in place of the old one, which is
    // deleted with its contents.
    std::unique_ptr<QTemporaryDir> m_root;
};

void TestDatasetSpeakers::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    addTakes("alena", {QStringLiteral("мама"), QStringLiteral("ёлка")});
    addTakes("boris", {QStringLiteral("мама"), QStringLiteral("д'Артаньян")});
    // These two names differ only in case, so the file system must tell case apart for both takes
    // to exist. The folder gets no profile on purpose.
    addTakes(QStringLiteral("Вера"), {QStringLiteral("мама"), QStringLiteral("МАМА")});
    SetSpeaker(folder("alena"), {"--name", QStringLiteral("Алёна"), "--gender", "female"});
    SetSpeaker(folder("boris"), {"--name", QStringLiteral("Борис"), "--id", "bob", "--age", "65+"});
}

// The word becomes the file name, and the tests later expect it back as the text of the take. The
// last argument to WriteWav sets the takes of one folder apart: 300 for the first, 350 for the
// second.
void TestDatasetSpeakers::addTakes(const QString &name, const QStringList &words, qint64 frames)
{
    QVERIFY(QDir().mkpath(folder(name)));
    for (int i = 0; i < words.size(); ++i)
        TestTakes::WriteWav(QDir(folder(name)).filePath(words.at(i) + ".wav"), frames, 44100, 1,
                            300.0 + 50 * i);
}

void TestDatasetSpeakers::piperWithSeveralSpeakers()
{
    const Outcome outcome = Run({"dataset", "--manifest", "piper", folder("alena"), folder("boris"),
                                 folder(QStringLiteral("Вера")), out()});
    QCOMPARE(outcome.status, 0);
    // The takes here last one second, so the note about lengths must not appear.
    QVERIFY2(!outcome.out.contains(QStringLiteral("Записей короче")), qPrintable(outcome.out));

    // The map sorts its keys by character code, which puts "bob" after "Vera". For one key,
    // values() returns the latest insertion first, so the word lists expected below are in the
    // reverse of the manifest's order.
    QMultiMap<QString, QString> wordsOf;
    QStringList ids;
    for (const Line &line : ReadPiper(out())) {
        wordsOf.insert(line.speaker, line.text);
        ids << line.id;
        // The takes were written at 44100 Hz, so this also shows that the export resampled them.
        QCOMPARE(
            TestTakes::Layout(QDir(out()).filePath("wavs/" + line.id + ".wav")).section('/', 0, 1),
            QStringLiteral("22050/1"));
    }
    // "мама" is in all three folders, yet the ids must differ, because each names a file in the
    // one wavs folder.
    QCOMPARE(ids.size(), 6);
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 6);
    // A folder without a profile speaks under its own name.
    QCOMPARE(wordsOf.uniqueKeys(), (QStringList{"Alena", "Vera", "bob"}));
    QCOMPARE(wordsOf.values("Alena"),
             (QStringList{QStringLiteral("ёлка"), QStringLiteral("мама")}));
    QCOMPARE(wordsOf.values("bob"),
             (QStringList{QStringLiteral("мама"), QStringLiteral("д'Артаньян")}));
    QCOMPARE(wordsOf.values("Vera"), (QStringList{QStringLiteral("мама"), QStringLiteral("МАМА")}));
    const QJsonObject speakers = ReadSpeakers(out());
    QCOMPARE(speakers.value("Alena").toString(), QStringLiteral("Алёна"));
    QCOMPARE(speakers.value("bob").toString(), QStringLiteral("Борис"));
    // Without a profile the shown name is the id itself, not the Cyrillic folder name.
    QCOMPARE(speakers.value("Vera").toString(), QStringLiteral("Vera"));
    QCOMPARE(speakers.size(), 3);
}

void TestDatasetSpeakers::piperWithOneSpeaker()
{
    const Outcome outcome = Run({"dataset", "--manifest", "piper", folder("boris"), out()});
    QCOMPARE(outcome.status, 0);
    const QList<Line> lines = ReadPiper(out());
    QCOMPARE(lines.size(), 2);
    QStringList words;
    for (const Line &line : lines) {
        // ReadPiper accepts both row shapes, so the test must check for itself that no speaker was
        // named.
        QVERIFY(line.speaker.isEmpty());
        words << line.text;
    }
    // Sorting makes the comparison independent of the manifest's row order.
    words.sort();
    QCOMPARE(words, (QStringList{QStringLiteral("д'Артаньян"), QStringLiteral("мама")}));
    // With a single speaker the rows drop the name, but speakers.json must still hold it.
    QCOMPARE(ReadSpeakers(out()).value("bob").toString(), QStringLiteral("Борис"));
}

void TestDatasetSpeakers::csvNamesTheSpeakers()
{
    QCOMPARE(Run({"dataset", "--manifest", "csv", folder("alena"), folder("boris"), out()}).status,
             0);
    QFile file(QDir(out()).filePath("metadata.csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    // One header and two takes from each of two folders.
    QCOMPARE(rows.size(), 5);
    // section() counts from zero, so this takes the seventh column to the end and leaves the first
    // six unchecked.
    QCOMPARE(rows.first().section(',', 6),
             QStringLiteral("speaker,language,gender,age,region,licence"));
    // The empty places are age and region. Neither profile was given a language or a licence, so
    // "ru" and "CC BY-SA 4.0" are what the export fills in.
    QCOMPARE(rows.filter(QStringLiteral(",Alena,ru,female,,,CC BY-SA 4.0")).size(), 2);
    QCOMPARE(rows.filter(QStringLiteral(",bob,ru,,65+,,CC BY-SA 4.0")).size(), 2);
}

void TestDatasetSpeakers::piperWarnsAboutWhatTheTrainerCannotUse()
{
    // 44100 / 4 is 11025 frames, a quarter of a second and so under the 0.5 s limit. The folder
    // has no profile, so its speaker is called "short".
    addTakes("short", {QStringLiteral("да")}, SecondFrames / 4);
    const Outcome outcome =
        Run({"dataset", "--manifest", "piper", folder("alena"), folder("short"), out()});
    // Told on standard output: every take went in.
    QCOMPARE(outcome.status, 0);
    QVERIFY2(outcome.out.contains(QStringLiteral("Записей короче 0,5 с или длиннее 15 с: 1 "
                                                 "(первая: \"да.wav\")")),
             qPrintable(outcome.out));
    QVERIFY2(outcome.out.contains(QStringLiteral("У диктора \"short\" записей: 1;")),
             qPrintable(outcome.out));
    // Two takes are enough for "Alena" to escape the note that one take earns "short".
    QVERIFY2(!outcome.out.contains(QStringLiteral("У диктора \"Alena\"")), qPrintable(outcome.out));
    QCOMPARE(ReadPiper(out()).size(), 3);
}

// Read back by SoX's own tag reader, as a dictionary's upload would see them.
void TestDatasetSpeakers::dictionaryFilesCarryTheirTags()
{
    // Adds to the profile from init(): the artist checked below is still the name set there.
    SetSpeaker(folder("alena"), {"--language", "uk", "--licence", "CC0 1.0"});
    const QDate before = QDate::currentDate();
    QCOMPARE(Run({"dataset", "--manifest", "commons", folder("alena"), out()}).status, 0);
    const QDate after = QDate::currentDate();
    // The file names start with "Ru-" although the profile says "uk"; the language of the profile
    // shows in the tags.
    for (const QString &word : {QStringLiteral("мама"), QStringLiteral("ёлка")}) {
        QProcess soxi;
        soxi.start("soxi", {"-a", QDir(out()).filePath("Ru-" + word + ".ogg")});
        QVERIFY(soxi.waitForFinished());
        QCOMPARE(soxi.exitCode(), 0);
        // The order of the tags counts: the date is expected fifth. It is checked against the two
        // days noted around the run, then taken out so that the rest can be compared exactly.
        QStringList tags =
            QString::fromUtf8(soxi.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // The run may span midnight.
        const QDate date = QDate::fromString(tags.value(4).section('=', 1), Qt::ISODate);
        QVERIFY2(date >= before && date <= after, qPrintable(tags.value(4)));
        // removeAt() needs a fifth element. With fewer tags the date would be invalid and the
        // check above would have failed first.
        tags.removeAt(4);
        QCOMPARE(tags,
                 (QStringList{"TITLE=" + word, "LANGUAGE=uk", QStringLiteral("ARTIST=Алёна"),
                              "LICENSE=CC0 1.0", QStringLiteral("COMMENT=Записано в Lexivo")}));
    }
}

QString FromUcs4(const id3_ucs4_t *text)
{
    if (!text)
        return QString();
    // libid3tag allocates this copy and leaves it to the caller to free, which is done once
    // QString has its own.
    id3_utf8_t *utf8 = id3_ucs4_utf8duplicate(text);
    const QString decoded = QString::fromUtf8(reinterpret_cast<const char *>(utf8));
    free(utf8);
    return decoded;
}

// The frames SoX does not show are read with the ID3 library it reads MP3 tags with.
QString Id3Text(const QString &path, const char *frameId, const char *description = "")
{
    id3_file *file = id3_file_open(QFile::encodeName(path).constData(), ID3_FILE_MODE_READONLY);
    // Tells a file that will not open from a missing frame, which gives an empty string.
    if (!file)
        return QStringLiteral("(no file)");
    QString text;
    // Goes through the frames that share one id. Only TXXX ever needs a second turn, when the
    // description is not the wanted one.
    for (int index = 0;; ++index) {
        const id3_frame *frame = id3_tag_findframe(id3_file_tag(file), frameId, index);
        if (!frame)
            break;
        const bool described = qstrcmp(frameId, "TXXX") == 0;
        if (described &&
            FromUcs4(id3_field_getstring(id3_frame_field(frame, 1))) != QLatin1String(description))
            continue;
        // Field 0 is the text encoding. TXXX then has description and value, a comment has
        // language, description and full text, and plain text frames have a list of strings, hence
        // the indexes 2, 3 and 1.
        const id3_ucs4_t *value = described ? id3_field_getstring(id3_frame_field(frame, 2))
                                  : qstrcmp(frameId, ID3_FRAME_COMMENT) == 0
                                      ? id3_field_getfullstring(id3_frame_field(frame, 3))
                                      : id3_field_getstrings(id3_frame_field(frame, 1), 0);
        text = FromUcs4(value);
        break;
    }
    // The frames belong to the file, so the text has to be copied out before this call.
    id3_file_close(file);
    return text;
}

void TestDatasetSpeakers::mp3DictionaryFilesCarryTheirTags()
{
    SetSpeaker(folder("alena"), {"--language", "uk", "--licence", "CC0 1.0"});
    const QDate before = QDate::currentDate();
    // The extension in the pattern is what asks for MP3; no format option is given.
    QCOMPARE(Run({"dataset", "--manifest", "commons", "--pattern", "{lang}-{word}.mp3",
                  folder("alena"), out()})
                 .status,
             0);
    const QDate after = QDate::currentDate();
    for (const QString &word : {QStringLiteral("мама"), QStringLiteral("ёлка")}) {
        const QString path = QDir(out()).filePath("Ru-" + word + ".mp3");
        QProcess soxi;
        soxi.start("soxi", {"-a", path});
        QVERIFY(soxi.waitForFinished());
        QCOMPARE(soxi.exitCode(), 0);
        const QStringList tags =
            QString::fromUtf8(soxi.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(tags.mid(0, 2), (QStringList{"Title=" + word, QStringLiteral("Artist=Алёна")}));
        // SoX shows just title, artist and year here, so the other tags are read through Id3Text
        // below.
        QCOMPARE(tags.size(), 3);
        // The Year line carries a full ISO date, not a bare year.
        const QDate date = QDate::fromString(tags.value(2).section("Year=", 1), Qt::ISODate);
        QVERIFY2(date >= before && date <= after, qPrintable(tags.value(2)));
        QCOMPARE(Id3Text(path, "TLAN"), QStringLiteral("uk"));
        QCOMPARE(Id3Text(path, "TXXX", "LICENSE"), QStringLiteral("CC0 1.0"));
        QCOMPARE(Id3Text(path, ID3_FRAME_COMMENT), QStringLiteral("Записано в Lexivo"));
        // The tag in front leaves the sound whole.
        QCOMPARE(TestTakes::Container(path), QStringLiteral("MPEG"));
        QVERIFY(!TestTakes::Layout(path).isEmpty());
    }
}

void TestDatasetSpeakers::refusesBeforeWriting_data()
{
    QTest::addColumn<QString>("profile"); // written into the second folder
    QTest::addColumn<QString>("message");
    // The "alena" folder has no id of its own and goes by "Alena", which this profile then claims
    // for "boris" as well.
    QTest::newRow("same id") << "id=Alena\n" << QStringLiteral("называют одного диктора \"Alena\"");
    // Ids that differ only in case meet on a case-blind file system.
    QTest::newRow("same id but case") << "id=alena\n"
                                      << QStringLiteral("называют одного диктора \"alena\"");
    QTest::newRow("bad profile") << "gender=yes\n"
                                 << QStringLiteral("строка 1: недопустимый пол \"yes\"");
}

void TestDatasetSpeakers::refusesBeforeWriting()
{
    QFETCH(QString, profile);
    QFETCH(QString, message);
    // Opening for writing empties the file, so the row's text replaces the profile that init()
    // made.
    QFile file(SpeakerProfileFile::PathIn(folder("boris")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(profile.toUtf8()) > 0);
    // Closing flushes the text to disk before the run reads it.
    file.close();
    const Outcome outcome =
        Run({"dataset", "--manifest", "piper", folder("alena"), folder("boris"), out()});
    QCOMPARE(outcome.status, 2);
    QVERIFY2(outcome.err.contains(message), qPrintable(outcome.err));
    QVERIFY(!QFileInfo::exists(out()));
    // Hidden entries are listed too, so a work folder left behind would show up as well.
    QCOMPARE(QDir(m_root->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"alena", "boris", QStringLiteral("Вера")}));
}

// QProcess needs an application object but no display, so the main without a GUI is enough.
QTEST_GUILESS_MAIN(TestDatasetSpeakers)
#include "tst_DatasetSpeakers.moc"
