// Any layout of a takes folder's history: folders, files and links (some
// leading out of the folder) made from the input's lines, then every word's
// versions read, one restored, the take retired, a new one stored and the
// history cleared. Nothing outside the takes folder may change or appear.
#include "FuzzFiles.h"
#include "FuzzInput.h"
#include "TakeHistory.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

using namespace lexivo;
using namespace lexivo::FuzzFiles;

namespace
{

// A path inside the takes folder: no absolute path, no way up.
bool Inside(const QString &relative)
{
    return !relative.isEmpty() && !relative.startsWith(QLatin1Char('/')) &&
           !relative.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

// "d PATH", "f PATH", "l PATH" (a link out of the folder) or "i PATH TARGET"
// (a link within it), PATH relative to the takes folder.
void Make(const QString &takes, const QString &outside, const QString &line)
{
    const QStringList parts = line.mid(2).split(QLatin1Char(' '));
    const QString path = parts.value(0);
    if (line.size() < 3 || !Inside(path))
        return;
    const QString full = takes + QLatin1Char('/') + path;
    QDir().mkpath(QFileInfo(full).path());
    switch (line.front().unicode()) {
    case 'd':
        QDir().mkpath(full);
        break;
    case 'f':
        Write(full, parts.value(1).toUtf8());
        break;
    case 'l':
        QFile::link(outside, full);
        break;
    case 'i':
        if (Inside(parts.value(1)))
            QFile::link(takes + QLatin1Char('/') + parts.value(1), full);
        break;
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = FuzzInput::Utf8(FuzzInput::Bytes(data, size)).split('\n');
    const Folders folders;
    const QString &takes = folders.takes;
    const QString &outside = folders.outside;
    QDir().mkpath(outside + QStringLiteral("/sub"));
    Write(outside + QStringLiteral("/take.wav"), "outside");
    Write(outside + QStringLiteral("/sub/take.wav"), "outside too");
    const QStringList before = Everything(outside) + Everything(outside + QStringLiteral("/sub"));
    for (const QString &line : lines.mid(1, 64))
        Make(takes, outside, line);

    TakeHistory history(takes);
    QStringList words = history.words().mid(0, 4);
    words << lines.value(0);
    QString id;
    QString error;
    for (const QString &word : std::as_const(words)) {
        const QList<TakeVersion> versions = history.versions(word);
        if (!versions.isEmpty())
            history.restore(word, versions.first().id, &id, &error);
        history.restore(word, lines.value(0), &id, &error);
        history.retire(word, &id, &error);
        if (!word.contains(QLatin1Char('/'))) {
            Write(takes + QStringLiteral("/.new.wav"), "new");
            history.store(word, takes + QStringLiteral("/.new.wav"), takes + QStringLiteral("/c"),
                          &id, &error);
        }
    }
    history.diskSize();
    history.clear(&error);

    if (Everything(outside) + Everything(outside + QStringLiteral("/sub")) != before ||
        QDir(folders.root.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) !=
            QStringList{QStringLiteral("outside"), QStringLiteral("takes")})
        std::abort();
    return 0;
}
