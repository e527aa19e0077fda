// Times the editor's commands on a word list of 150,000 lines and a 1 MB text.
// Usage: bench_text [WORDLIST]; without a word list the inputs are made from the
// built-in syllables with a fixed pseudo-random sequence, so runs compare.

#include "FindReplace.h"
#include "LineOperations.h"
#include "TextCommand.h"
#include "TextSplitting.h"
#include "UndoRedo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>
#include <functional>

using namespace lexivo;

namespace
{

// The length of the made-up list, and also the limit to which a longer word list is cut.
const int ListLines = 150000;
// Counted in QString's 16-bit units, so the text takes about 2 MB in memory.
const qsizetype TextSize = 1024 * 1024;
const int Runs = 3;

// Blank lines are dropped, so no entry is empty, which MakeText needs to reach a word's first
// letter. The split is at the line feed alone: a CR before it stays in the line. An unreadable
// file ends the program.
QStringList ReadLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Joins one to four syllables, as bounded(4) gives 0 to 3. The generator comes by reference so
// that its sequence moves on; a copy would yield the same word on every call.
QString MakeWord(const QStringList &syllables, QRandomGenerator &random)
{
    QString word;
    const int count = 1 + int(random.bounded(4));
    for (int i = 0; i < count; ++i)
        word += syllables.at(int(random.bounded(syllables.size())));
    return word.toLower();
}

QStringList MakeList(const QStringList &syllables)
{
    QRandomGenerator random(2049);
    QStringList list;
    list.reserve(ListLines);
    for (int i = 0; i < ListLines; ++i)
        list.append(MakeWord(syllables, random));
    return list;
}

// Prose of about 1 MB: sentences of words, wrapped at 70 characters with CR LF.
QString MakeText(const QStringList &words)
{
    QRandomGenerator random(1);
    QString text;
    // The loop ends only once the size is reached, so the last word and the final CR LF may go
    // past it; the spare room avoids a late reallocation.
    text.reserve(TextSize + 100);
    qsizetype lineLength = 0;
    bool sentenceStart = true;
    while (text.size() < TextSize) {
        QString word = words.at(int(random.bounded(words.size())));
        if (sentenceStart)
            word[0] = word.at(0).toUpper();
        // One word in ten on average ends its sentence, and the flag makes the next word start
        // with a capital. A comma is drawn only for the other words, so no word gets both marks.
        sentenceStart = random.bounded(10) == 0;
        word += sentenceStart            ? QStringLiteral(".")
                : random.bounded(8) == 0 ? QStringLiteral(",")
                                         : QString();
        // The line end takes the place of the space. At length 68, a word of 5 characters would
        // make 73 and so opens the next line, while the first word of the text gets neither.
        if (lineLength + word.size() > 70) {
            text += QStringLiteral("\r\n");
            lineLength = 0;
        } else if (lineLength > 0) {
            text += QLatin1Char(' ');
            ++lineLength;
        }
        text += word;
        lineLength += word.size();
    }
    return text + QStringLiteral("\r\n");
}

// Keeps the shortest run, since other load on the machine can only add time. Each run has a fresh
// timer, and the huge start value gives way to the first result.
double BestMilliseconds(const std::function<void()> &work)
{
    double best = 1e300;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// The work is run several times over, so it must leave the shared inputs as they were. The flush
// shows each figure before the next, possibly slow, command begins.
void Report(QTextStream &out, const QString &name, const std::function<void()> &work)
{
    out << QStringLiteral("%1 %2 ms\n").arg(name, -44).arg(BestMilliseconds(work), 9, 'f', 1);
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Read even when a word list is given, so the source tree must be present at run time.
    const QStringList syllables =
        ReadLines(QStringLiteral(LEXIVO_SOURCE_DIR "/resources/syllables.txt"));
    QStringList words = argc > 1 ? ReadLines(app.arguments().at(1)) : MakeList(syllables);
    if (words.size() > ListLines)
        words = words.mid(0, ListLines);
    const QString list = ListText(words);
    const QString text = MakeText(words);
    QTextStream out(stdout);
    out << "list: " << words.size() << " lines, " << list.size()
        << " characters; text: " << text.size() << " characters (best of " << Runs << " runs)\n";

    QString sorted;
    for (const auto &[name, command] : {std::pair{"syllables", TextCommand::Syllables},
                                        {"words", TextCommand::Words},
                                        {"sentences", TextCommand::Sentences},
                                        {"sort", TextCommand::Sort},
                                        {"sort-length", TextCommand::SortLength},
                                        {"group", TextCommand::Group},
                                        {"dedupe", TextCommand::Dedupe},
                                        {"title", TextCommand::Title},
                                        {"collapse", TextCommand::Collapse}}) {
        // The explicit `command = command` makes a real variable of the structured binding, which
        // lambdas could not capture directly before C++20.
        Report(out, QStringLiteral("list %1").arg(QLatin1String(name)),
               [&, command = command] { ApplyTextCommand(command, list); });
    }
    // Sorted once outside the clock, so that the next figure covers grouping alone, on input where
    // equal lines are neighbours.
    sorted = ApplyTextCommand(TextCommand::Sort, list);
    Report(out, QStringLiteral("list group (sorted first)"),
           [&] { ApplyTextCommand(TextCommand::Group, sorted); });
    Report(out, QStringLiteral("list replace \"а\" -> \"ой\", ignoring case"),
           [&] { ReplaceMatches(list, QStringLiteral("а"), QStringLiteral("ой"), {}); });
    for (const auto &[name, command] : {std::pair{"syllables", TextCommand::Syllables},
                                        {"words", TextCommand::Words},
                                        {"sentences", TextCommand::Sentences},
                                        {"sort", TextCommand::Sort},
                                        {"group", TextCommand::Group}}) {
        Report(out, QStringLiteral("text %1").arg(QLatin1String(name)),
               [&, command = command] { ApplyTextCommand(command, text); });
    }
    Report(out, QStringLiteral("text replace \"о\" -> \"оо\", ignoring case"),
           [&] { ReplaceMatches(text, QStringLiteral("о"), QStringLiteral("оо"), {}); });
    // The search word comes from the list the text was drawn from. Index 7 means that a given word
    // list needs at least eight non-empty lines.
    Report(out, QStringLiteral("text replace whole word, match case"), [&] {
        ReplaceMatches(text, words.at(7), QStringLiteral("X"), {true, true});
    });
    // A search without a match, so it cannot stop early at a hit.
    Report(out, QStringLiteral("text find, not found, ignoring case"),
           [&] { FindNextMatch(text, QStringLiteral("щщщщ"), 0, SearchDirection::Down, {}); });
    // The history and the edited copy are made anew in each run, so the runs start alike and
    // `text` is unchanged. The figure includes the 150 insertions themselves, each of which shifts
    // half of the text.
    Report(out, QStringLiteral("text undo: 150 one-character edits, undo all"), [&] {
        UndoRedo history;
        QString edited = text;
        for (int i = 0; i < 150; ++i) {
            edited.insert(edited.size() / 2, QLatin1Char('x'));
            history.recordText(edited, TextSelection());
        }
        for (int i = 0; i < 150; ++i)
            history.undo();
    });
    return 0;
}
