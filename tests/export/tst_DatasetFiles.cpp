#include "DatasetManifestWriter.h"
#include "DatasetNaming.h"
#include "UniqueNames.h"
#include "support/ManifestReader.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace lexivo;

namespace
{

// Words that break naive writers: separators of every manifest, quotes,
// a leading '#', Cyrillic with ё, apostrophes, hyphens and blanks.
QList<DatasetEntry> TrickyEntries()
{
    const QStringList words = {
        QStringLiteral("мама"),       QStringLiteral("ёлка"),        QStringLiteral("д'Артаньян"),
        QStringLiteral("Ёж-объём"),   QStringLiteral("доброе утро"), QStringLiteral("a,b"),
        QStringLiteral("\"цитата\""), QStringLiteral("#хэштег"),     QStringLiteral("tab\there")};
    QList<DatasetEntry> entries;
    for (int i = 0; i < words.size(); ++i)
        entries << DatasetEntry{words.at(i), QStringLiteral("w%1.wav").arg(i),
                                0.5 + i,     22050,
                                1,           i % 2 ? QStringLiteral("quiet") : QStringLiteral("ok"),
                                QString(),   SpeakerProfile()};
    return entries;
}

QString Write(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("manifest"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

} // namespace

class TestDatasetFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void asciiIds_data();
    void asciiIds();
    void patternNames_data();
    void patternNames();
    void uniqueNamesNeverMerge();
    void csvReadsBack();
    void ljSpeechReadsBack();
    void ljSpeechRefusesItsSeparator();
    void ankiReadsBack();
    void csvCellsAreNeverFormulas();
    void ankiFrontIsText();
};

void TestDatasetFiles::asciiIds_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("id");
    QTest::newRow("plain") << QStringLiteral("мама") << QStringLiteral("mama");
    QTest::newRow("upper case kept") << QStringLiteral("МАМА") << QStringLiteral("MAMA");
    QTest::newRow("shch and soft sign")
        << QStringLiteral("Щёлкнуть") << QStringLiteral("Shchelknut");
    QTest::newRow("yo") << QStringLiteral("ёлка") << QStringLiteral("yelka");
    QTest::newRow("apostrophe") << QStringLiteral("д'Артаньян") << QStringLiteral("dArtanyan");
    QTest::newRow("hyphen and hard sign")
        << QStringLiteral("Ёж-объём") << QStringLiteral("Yezh-obyem");
    QTest::newRow("blanks") << QStringLiteral("доброе  утро") << QStringLiteral("dobroye_utro");
    QTest::newRow("dots") << QStringLiteral("ДА.НЕТ") << QStringLiteral("DA_NET");
    QTest::newRow("leading hyphen") << QStringLiteral("-да") << QStringLiteral("da");
    // The blank after the hyphen once left "_da", an id no profile may hold.
    QTest::newRow("hyphen and blank first") << QStringLiteral("- да") << QStringLiteral("da");
    QTest::newRow("other script") << QStringLiteral("café") << QStringLiteral("cafe");
    QTest::newRow("nothing left") << QStringLiteral("ъ") << QStringLiteral("word");
    QTest::newRow("decomposed yo") << QStringLiteral("е\u0308ж") << QStringLiteral("yezh");
}

void TestDatasetFiles::asciiIds()
{
    QFETCH(QString, word);
    QFETCH(QString, id);
    const DatasetNaming naming;
    QCOMPARE(naming.asciiId(word), id);
    QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_-]*$"))
                .match(naming.asciiId(word))
                .hasMatch());
}

void TestDatasetFiles::patternNames_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("name");
    QTest::newRow("default") << DatasetNaming::DefaultPattern() << QStringLiteral("мама")
                             << QStringLiteral("Ru-мама.ogg");
    QTest::newRow("blank and apostrophe kept")
        << DatasetNaming::DefaultPattern() << QStringLiteral("д'Артаньян идёт")
        << QStringLiteral("Ru-д'Артаньян идёт.ogg");
    QTest::newRow("separators replaced")
        << DatasetNaming::DefaultPattern() << QStringLiteral("a/b\\c:d|e")
        << QStringLiteral("Ru-a-b-c-d-e.ogg");
    QTest::newRow("wiki brackets replaced")
        << QStringLiteral("{word} [{lang}].mp3") << QStringLiteral("#да")
        << QStringLiteral("да -Ru-.mp3");
}

void TestDatasetFiles::patternNames()
{
    QFETCH(QString, pattern);
    QFETCH(QString, word);
    QFETCH(QString, name);
    QCOMPARE(DatasetNaming::PatternName(pattern, DatasetNaming::DefaultLanguage(), word), name);
}

void TestDatasetFiles::uniqueNamesNeverMerge()
{
    UniqueNames names;
    const QStringList given = {
        names.claim(QStringLiteral("mama.wav")), names.claim(QStringLiteral("MAMA.wav")),
        names.claim(QStringLiteral("mama_2.wav")), names.claim(QStringLiteral("mama.wav")),
        names.claim(QStringLiteral("papa.wav"))};
    QCOMPARE(given, (QStringList{QStringLiteral("mama.wav"), QStringLiteral("MAMA_2.wav"),
                                 QStringLiteral("mama_2_2.wav"), QStringLiteral("mama_3.wav"),
                                 QStringLiteral("papa.wav")}));
    QCOMPARE(names.renamedCount(), 3);
}

void TestDatasetFiles::csvReadsBack()
{
    QTemporaryDir dir;
    QList<DatasetEntry> entries = TrickyEntries();
    // A region with the separator and a quote, as people write them.
    entries.first().speaker = QStringLiteral("Alena");
    entries.first().profile.region = QStringLiteral("Вологда, \"о\"канье");
    entries.first().profile.gender = QStringLiteral("female");
    const QByteArray bytes = DatasetManifestWriter::Csv(entries);
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    const auto rows =
        ManifestReader::Rows(Write(dir, bytes), QLatin1Char(','), ManifestReader::Quoting::Rfc4180);
    QCOMPARE(rows.size(), entries.size() + 1);
    QCOMPARE(rows.first(),
             (QStringList{"file", "word", "duration", "sample_rate", "channels", "verdict",
                          "speaker", "language", "gender", "age", "region", "licence"}));
    for (int i = 0; i < entries.size(); ++i) {
        const DatasetEntry &entry = entries.at(i);
        QCOMPARE(
            rows.at(i + 1),
            (QStringList{entry.file, entry.word, QString::number(entry.seconds, 'f', 6), "22050",
                         "1", entry.verdict, entry.speaker, "ru", entry.profile.gender, QString(),
                         entry.profile.region, "CC BY-SA 4.0"}));
    }
}

// A word that holds a sound tag or HTML shows as text on its card.
void TestDatasetFiles::ankiFrontIsText()
{
    const QByteArray text = DatasetManifestWriter::Anki(
        {DatasetEntry{QStringLiteral("[sound:x.mp3] <b>&"), QStringLiteral("lexivo_x.mp3"), 1,
                      22050, 1, QStringLiteral("ok"), QString(), SpeakerProfile()}});
    QCOMPARE(text.split('\n').value(2),
             QByteArray("&#91;sound:x.mp3] &lt;b&gt;&amp;\t[sound:lexivo_x.mp3]"));
}

// Words a spreadsheet would run as formulas are written as text.
void TestDatasetFiles::csvCellsAreNeverFormulas()
{
    QTemporaryDir dir;
    QList<DatasetEntry> entries;
    for (const char *word : {"=cmd()", "+1", "-2", "@SUM(A1)", "a=b"})
        entries << DatasetEntry{QString::fromUtf8(word),
                                QStringLiteral("f.wav"),
                                1,
                                22050,
                                1,
                                QStringLiteral("ok"),
                                QString(),
                                SpeakerProfile()};
    const auto rows = ManifestReader::Rows(Write(dir, DatasetManifestWriter::Csv(entries)),
                                           QLatin1Char(','), ManifestReader::Quoting::Rfc4180);
    QStringList words;
    for (int i = 1; i < rows.size(); ++i)
        words << rows.at(i).value(1);
    QCOMPARE(words, (QStringList{"'=cmd()", "'+1", "'-2", "'@SUM(A1)", "a=b"}));
}

void TestDatasetFiles::ljSpeechReadsBack()
{
    QTemporaryDir dir;
    QList<DatasetEntry> entries = TrickyEntries();
    entries.removeLast(); // a tab is fine, but keep the table to its separator's cases
    for (DatasetEntry &entry : entries)
        entry.file = QStringLiteral("wavs/") + entry.file;
    const auto rows = ManifestReader::Rows(Write(dir, DatasetManifestWriter::LjSpeech(entries)),
                                           QLatin1Char('|'), ManifestReader::Quoting::None);
    QCOMPARE(rows.size(), entries.size());
    for (int i = 0; i < entries.size(); ++i)
        QCOMPARE(rows.at(i), (QStringList{QStringLiteral("w%1").arg(i), entries.at(i).word,
                                          entries.at(i).word}));
}

void TestDatasetFiles::ljSpeechRefusesItsSeparator()
{
    QVERIFY(!DatasetManifestWriter::Unwritable(DatasetManifest::LjSpeech, "a|b").isEmpty());
    QVERIFY(!DatasetManifestWriter::Unwritable(DatasetManifest::LjSpeech, "a\nb").isEmpty());
    QVERIFY(DatasetManifestWriter::Unwritable(DatasetManifest::LjSpeech, "д'Ар-тань ян").isEmpty());
    QVERIFY(DatasetManifestWriter::Unwritable(DatasetManifest::Csv, "a|b\nc").isEmpty());
}

void TestDatasetFiles::ankiReadsBack()
{
    QTemporaryDir dir;
    const QList<DatasetEntry> entries = TrickyEntries();
    const QString path = Write(dir, DatasetManifestWriter::Anki(entries));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readLine(), QByteArray("#separator:tab\n"));
    QCOMPARE(file.readLine(), QByteArray("#html:true\n"));
    const auto rows =
        ManifestReader::Rows(path, QLatin1Char('\t'), ManifestReader::Quoting::Rfc4180, 2);
    QCOMPARE(rows.size(), entries.size());
    const QRegularExpression sound(QStringLiteral("^\\[sound:([^\\]]+)\\]$"));
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(rows.at(i).size(), 2);
        QCOMPARE(rows.at(i).at(0), entries.at(i).word);
        const auto match = sound.match(rows.at(i).at(1));
        QVERIFY2(match.hasMatch(), qPrintable(rows.at(i).at(1)));
        QCOMPARE(match.captured(1), entries.at(i).file);
    }
}

QTEST_GUILESS_MAIN(TestDatasetFiles)
#include "tst_DatasetFiles.moc"
