// Re-takes one word in a loop through the history, as fast as it can, and
// prints a line after each take is stored; the test kills it at random points.
#include "TakeHistory.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

using namespace lexivo;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    const QString takes = arguments.at(1);
    const QString word = arguments.at(2);
    TakeHistory history(takes);
    for (int take = 0;; ++take) {
        QByteArray name = QFile::encodeName(takes + QStringLiteral("/.capture-XXXXXX"));
        if (!::mkdtemp(name.data()))
            return 1;
        const QString folder = QFile::decodeName(name);
        QFile file(folder + QStringLiteral("/new.wav"));
        QFile raw(folder + QStringLiteral("/raw.flac"));
        const QByteArray bytes = "take " + QByteArray::number(take);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
            !raw.open(QIODevice::WriteOnly) || raw.write(bytes) != bytes.size())
            return 1;
        file.close();
        raw.close();
        QString version;
        QString error;
        if (!history.store(word, file.fileName(), folder, &version, &error)) {
            std::fprintf(stderr, "%s\n", error.toUtf8().constData());
            return 1;
        }
        QDir().rmdir(folder);
        std::printf("%d\n", take);
        std::fflush(stdout);
    }
}
