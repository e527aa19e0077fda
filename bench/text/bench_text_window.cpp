// Times the text processing window itself on a 150,000-line list: loading the
// list, commands through the menu, the undo recording tick, undo and redo, the
// status bar tick and the hand-back. The reference, timed in the same run, is a
// plain text control given the same list by setPlainText. Each figure is elapsed
// time and the process's CPU time. Runs off screen unless QT_QPA_PLATFORM says
// otherwise.

#include "ListEditorWindow.h"
#include "QtUserDialogs.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextStream>

#include <ctime>
#include <functional>
#include <sys/resource.h>

using namespace lexivo;

namespace
{

QStringList MakeList(const QStringList &syllables)
{
    QStringList list;
    list.reserve(150000);
    for (int i = 0; i < 150000; ++i) {
        const QString first = syllables.at(int((i * 7919LL) % syllables.size()));
        // The products need 64 bits: 149,999 times 104,729 is about 15.7 billion, far past a
        // 32-bit int.
        const QString second = syllables.at(int((i * 104729LL) % syllables.size()));
        list.append((first + second).toLower());
    }
    return list;
}

// Counts the CPU time of all threads of the process, so a step that works in parallel can show
// more CPU time than elapsed time.
double CpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

// Events that the work posted are processed inside the measured span, so a repaint that was only
// queued counts too. The braces evaluate from left to right: the elapsed time is read before the
// CPU time.
Timing Time(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    const double cpu = CpuMilliseconds();
    work();
    QCoreApplication::processEvents();
    return {timer.nsecsElapsed() / 1e6, CpuMilliseconds() - cpu};
}

class Reporter
{
public:
    // The stream is kept by reference and must outlive the reporter. The reference is printed
    // against itself, so its two ratios read 1.00.
    Reporter(QTextStream &out, Timing reference) : out_(out), reference_(reference)
    {
        line(QStringLiteral("reference: setPlainText of the list"), reference);
    }

    void operator()(const QString &name, const std::function<void()> &work)
    {
        line(name, Time(work));
    }

private:
    void line(const QString &name, Timing timing)
    {
        out_ << QStringLiteral("%1 %2 ms %3 ms cpu   %4 %5 of the reference\n")
                    .arg(name, -40)
                    .arg(timing.wall, 8, 'f', 1)
                    .arg(timing.cpu, 8, 'f', 1)
                    .arg(timing.wall / reference_.wall, 5, 'f', 2)
                    .arg(timing.cpu / reference_.cpu, 5, 'f', 2);
        // Flushed after each line, so that finished figures are on screen even if a later step
        // ends the program.
        out_.flush();
    }

    QTextStream &out_;
    Timing reference_;
};

} // namespace

int main(int argc, char *argv[])
{
    // Must come before QApplication is made, which picks the platform plugin in its constructor.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFile file(QStringLiteral(LEXIVO_SOURCE_DIR "/resources/syllables.txt"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the syllable list");
    const QStringList list =
        MakeList(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts));

    // The last line gets a line break too, so the plain control holds one empty line more than the
    // list has entries.
    QString listText;
    for (const QString &line : list)
        listText += line + QLatin1Char('\n');
    QPlainTextEdit plain;
    plain.resize(783, 600);
    plain.show();
    const Timing reference = Time([&] { plain.setPlainText(listText); });

    QtUserDialogs dialogs;
    ListEditorWindow form(dialogs);
    QTextStream out(stdout);
    out << "window with a list of " << list.size() << " lines\n";
    Reporter report(out, reference);
    report(QStringLiteral("load the list"), [&] { form.loadLines(list); });
    report(QStringLiteral("show"), [&] { form.show(); });
    // Finds the action by its object name at run time; the name must exist in the window, since
    // the result is used without a test.
    const auto trigger = [&form](const char *name) {
        form.findChild<QAction *>(QLatin1String(name))->trigger();
    };
    // The slot is called by its name, so renaming it breaks nothing at build time: Qt only prints
    // a warning and the figure then times no work.
    const auto tick = [&form] { QMetaObject::invokeMethod(&form, "onHistoryTick"); };
    report(QStringLiteral("undo recording tick (first)"), tick);
    report(QStringLiteral("status bar tick"),
           [&] { QMetaObject::invokeMethod(&form, "onStatusTick"); });
    report(QStringLiteral("menu: sort"), [&] { trigger("N27"); });
    report(QStringLiteral("undo recording tick (changed)"), tick);
    report(QStringLiteral("undo recording tick (unchanged)"), tick);
    report(QStringLiteral("undo of the sort"), [&] { trigger("N35"); });
    report(QStringLiteral("redo of the sort"), [&] { trigger("N36"); });
    report(QStringLiteral("menu: reverse"), [&] { trigger("N29"); });
    // Not timed: the tick sees the reversed list before the typing starts, so that the two changes
    // are not met by one and the same tick.
    tick();
    auto *memo = form.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    report(QStringLiteral("type a word"), [&] { QTest::keyClicks(memo, QStringLiteral("slovo")); });
    report(QStringLiteral("undo recording tick (typed)"), tick);
    report(QStringLiteral("undo of the typing"), [&] { trigger("N35"); });
    report(QStringLiteral("menu: upper case"), [&] { trigger("N21"); });
    report(QStringLiteral("menu: syllables (twice the lines)"), [&] { trigger("N19"); });
    report(QStringLiteral("menu: group"), [&] { trigger("N31"); });
    // No tick ran between the last three commands, so this one meets their changes together.
    tick();
    report(QStringLiteral("undo of the commands since the tick"), [&] { trigger("N35"); });
    report(QStringLiteral("hand-back lines"), [&] { form.lines(); });
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives this value in kilobytes: 204,800 prints as 200 MB. It is the peak of the whole
    // process, the plain reference control included.
    out << "peak resident set: " << usage.ru_maxrss / 1024 << " MB\n";
    return 0;
}
