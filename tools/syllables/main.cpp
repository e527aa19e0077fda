// Builds the built-in word list resources/syllables.txt: 2,049 upper-case Russian
// syllables, the forty that every session starts with first, then the syllables
// that occur most often when the words of a large Russian word list are cut by
// SplitIntoSyllables.
//
// The committed file was produced on Debian 12 from the hunspell-ru dictionary
// (package hunspell-ru 1:7.5.0-1) expanded to all its word forms by unmunch
// (package hunspell-tools):
//   unmunch /usr/share/hunspell/ru_RU.dic /usr/share/hunspell/ru_RU.aff > ru_forms.txt
//   cmake --build build --target lexivo_syllables
//   build/tools/syllables/lexivo_syllables ru_forms.txt resources/syllables.txt
// Ties in frequency are broken by ordinal order, so the output is reproducible.

#include "LineOperations.h"
#include "TextSplitting.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTextStream>

#include <algorithm>
#include <vector>

using namespace lexivo;

namespace
{

const int ListSize = 2049;

const QStringList FirstSyllables{"Е",  "НИ", "ПО",  "СЯ", "НО", "Я",  "НА", "ГО", "ЛИ",  "Ю",
                                 "КА", "РА", "ВА",  "ЗА", "О",  "МИ", "ТЕ", "РЕ", "НЕ",  "ЛА",
                                 "У",  "ЛО", "ТИ",  "ТА", "КО", "ТО", "РО", "ВО", "ДЕ",  "ЛЕ",
                                 "НЫ", "И",  "ПРО", "ДА", "КИ", "ОТ", "ВЫ", "ВЕ", "ПРИ", "НУ"};

bool IsRussianCapital(QChar c)
{
    return (c >= QChar(0x0410) && c <= QChar(0x042F)) || c == QChar(0x0401);
}

bool IsRussianVowel(QChar c)
{
    return QStringLiteral("АЕЁИОУЫЭЮЯ").contains(c);
}

// One to seven Russian letters with at least one vowel: a syllable one can say.
bool IsSayable(const QString &syllable)
{
    return !syllable.isEmpty() && syllable.size() <= 7 &&
           std::all_of(syllable.begin(), syllable.end(), IsRussianCapital) &&
           std::any_of(syllable.begin(), syllable.end(), IsRussianVowel);
}

// Abbreviations (more than one capital letter) are spelled, not read in syllables.
bool IsAbbreviation(const QString &word)
{
    return std::count_if(word.begin(), word.end(), [](QChar c) { return c.isUpper(); }) > 1;
}

QHash<QString, qint64> CountSyllables(QTextStream &words)
{
    QHash<QString, qint64> counts;
    QStringList syllables;
    QString line;
    while (words.readLineInto(&line)) {
        const QString word = line.section(QLatin1Char('/'), 0, 0).trimmed();
        if (word.isEmpty() || IsAbbreviation(word))
            continue;
        SplitIntoSyllables(word.toUpper(), syllables);
        for (const QString &syllable : syllables) {
            if (IsSayable(syllable))
                ++counts[syllable];
        }
    }
    return counts;
}

QStringList MostFrequent(const QHash<QString, qint64> &counts)
{
    std::vector<std::pair<QString, qint64>> ranked;
    for (auto entry = counts.cbegin(); entry != counts.cend(); ++entry)
        ranked.emplace_back(entry.key(), entry.value());
    std::sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second > b.second : OrdinalLess(a.first, b.first);
    });
    QStringList list = FirstSyllables;
    for (const auto &entry : ranked) {
        if (list.size() == ListSize)
            break;
        if (!list.contains(entry.first))
            list.append(entry.first);
    }
    return list;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    QTextStream err(stderr);
    if (arguments.size() != 3) {
        err << "usage: lexivo_syllables WORDLIST OUTPUT\n";
        return 2;
    }
    QFile input(arguments.at(1));
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text)) {
        err << "cannot read " << arguments.at(1) << ": " << input.errorString() << '\n';
        return 1;
    }
    QTextStream words(&input);
    const QStringList list = MostFrequent(CountSyllables(words));
    if (list.size() < ListSize) {
        err << "the word list gives only " << list.size() << " syllables\n";
        return 1;
    }
    QFile output(arguments.at(2));
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        err << "cannot write " << arguments.at(2) << ": " << output.errorString() << '\n';
        return 1;
    }
    output.write(list.join(QLatin1Char('\n')).toUtf8() + '\n');
    return output.error() == QFileDevice::NoError ? 0 : 1;
}
