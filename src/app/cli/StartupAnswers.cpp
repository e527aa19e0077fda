/*
 * Settles a start that needs no window and tells the caller the exit status, or nothing if the
 * start should go on. Usage errors go to the standard error with status 2; help and version go to
 * the standard output, where OutputWritten decides between 0 and 1.
 */
#include "StartupAnswers.h"

#include "StartupOptions.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace lexivo
{

bool OutputWritten(QFile &out)
{
    const bool flushed = out.flush();
    // Flushed before errno is cleared, so that errno afterwards can only come from the stdio calls
    // below.
    errno = 0;
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0 && flushed)
        return true;
    const QString reason =
        errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : out.errorString();
    const QString text =
        QStringLiteral("lexivo: не удалось записать в стандартный вывод: ") + reason + u'\n';
    std::fputs(text.toUtf8().constData(), stderr);
    return false;
}

std::optional<int> AnswerWithoutWindows(int argc, char **argv)
{
    QStringList words;
    for (int i = 0; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);
    // value(0) gives an empty string when argc is 0, where at(0) would be out of range.
    const StartupOptions options = StartupOptions::Parse(words, words.value(0));
    if (!options.error.isEmpty()) {
        const QString text = QStringLiteral("lexivo: ") + options.error + QLatin1Char('\n') +
                             StartupOptions::Usage();
        std::fputs(text.toUtf8().constData(), stderr);
        return 2;
    }
    if (options.help || options.version) {
        const QString text = options.help ? StartupOptions::Usage() : StartupOptions::Version();
        std::fputs(text.toUtf8().constData(), stdout);
        QFile out;
        out.open(stdout, QIODevice::WriteOnly);
        return OutputWritten(out) ? 0 : 1;
    }
    return std::nullopt;
}

} // namespace lexivo
