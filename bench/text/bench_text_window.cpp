// Times the text processing window itself on a 150,000-line list: loading the
// list, commands through the menu, the undo recording tick, the status bar tick
// and the hand-back. Runs off screen unless QT_QPA_PLATFORM says otherwise.

#include "QtUserDialogs.h"
#include "TForm2.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <functional>

namespace
{

QStringList MakeList(const QStringList &syllables)
{
    QStringList list;
    list.reserve(150000);
    for (int i = 0; i < 150000; ++i) {
        const QString first = syllables.at(int((i * 7919LL) % syllables.size()));
        const QString second = syllables.at(int((i * 104729LL) % syllables.size()));
        list.append((first + second).toLower());
    }
    return list;
}

void Report(QTextStream &out, const QString &name, const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    QCoreApplication::processEvents();
    out << QStringLiteral("%1 %2 ms\n").arg(name, -36).arg(timer.nsecsElapsed() / 1e6, 9, 'f', 1);
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFile file(QStringLiteral(LEXIVO_SOURCE_DIR "/resources/syllables.txt"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the syllable list");
    const QStringList list =
        MakeList(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts));

    QtUserDialogs dialogs;
    TForm2 form(dialogs);
    QTextStream out(stdout);
    out << "window with a list of " << list.size() << " lines\n";
    Report(out, QStringLiteral("load the list"), [&] { form.loadLines(list); });
    Report(out, QStringLiteral("show"), [&] { form.show(); });
    const auto trigger = [&form](const char *name) {
        form.findChild<QAction *>(QLatin1String(name))->trigger();
    };
    Report(out, QStringLiteral("undo recording tick (first)"),
           [&] { QMetaObject::invokeMethod(&form, "Timer2Timer"); });
    Report(out, QStringLiteral("status bar tick"),
           [&] { QMetaObject::invokeMethod(&form, "Timer1Timer"); });
    Report(out, QStringLiteral("menu: syllables"), [&] { trigger("N19"); });
    Report(out, QStringLiteral("menu: sort"), [&] { trigger("N27"); });
    Report(out, QStringLiteral("menu: group"), [&] { trigger("N31"); });
    Report(out, QStringLiteral("undo recording tick (changed)"),
           [&] { QMetaObject::invokeMethod(&form, "Timer2Timer"); });
    Report(out, QStringLiteral("undo recording tick (unchanged)"),
           [&] { QMetaObject::invokeMethod(&form, "Timer2Timer"); });
    Report(out, QStringLiteral("undo"), [&] { trigger("N35"); });
    Report(out, QStringLiteral("hand-back lines"), [&] { form.lines(); });
    return 0;
}
