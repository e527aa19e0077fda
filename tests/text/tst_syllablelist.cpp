/*
 * Checks the built-in syllable list in two passes: byte format, item count, uniqueness and opening
 * order first, then the shape of each item and whether SplitIntoSyllables gives it back whole. The
 * LEXIVO_SOURCE_DIR environment variable must name the source tree, or opening the list fails and
 * ends the test.
 */
#include "TextSplitting.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace lexivo;

class TestSyllableList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void builtInList();
};

void TestSyllableList::builtInList()
{
    QFile file(qEnvironmentVariable("LEXIVO_SOURCE_DIR") +
               QStringLiteral("/resources/syllables.txt"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.endsWith('\n'));
    QVERIFY(!bytes.contains('\r'));
    // The closing line break would otherwise give one more, empty item.
    const QStringList items = QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(items.size(), 2049);
    // A set drops repeats, so an equal size means no duplicates.
    QCOMPARE(QSet<QString>(items.begin(), items.end()).size(), 2049);
    const QStringList firstForty{"Е",  "НИ", "ПО",  "СЯ", "НО", "Я",  "НА", "ГО", "ЛИ",  "Ю",
                                 "КА", "РА", "ВА",  "ЗА", "О",  "МИ", "ТЕ", "РЕ", "НЕ",  "ЛА",
                                 "У",  "ЛО", "ТИ",  "ТА", "КО", "ТО", "РО", "ВО", "ДЕ",  "ЛЕ",
                                 "НЫ", "И",  "ПРО", "ДА", "КИ", "ОТ", "ВЫ", "ВЕ", "ПРИ", "НУ"};
    QCOMPARE(items.mid(0, 40), firstForty);
    // Ё lies outside the range А-Я in Unicode, so it is named separately.
    const QRegularExpression form(QStringLiteral("^[А-ЯЁ]{1,7}$"));
    QStringList syllables;
    for (const QString &item : items) {
        QVERIFY2(form.match(item).hasMatch(), qPrintable(item));
        // Each item is one syllable by the editor's own rule.
        SplitIntoSyllables(item, syllables);
        QCOMPARE(syllables, QStringList{item});
    }
}

QTEST_GUILESS_MAIN(TestSyllableList)
#include "tst_syllablelist.moc"
