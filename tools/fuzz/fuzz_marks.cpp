// Any bytes as a takes folder's ".lexivo.marks": the problems read, written
// back and read again are the same, and no mark lacks its word or its problem.
#include "FuzzInput.h"
#include "TakeProblemsFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

using namespace lexivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    {
        QFile file(TakeProblemsFile::PathIn(folder.path()));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(FuzzInput::Bytes(data, size)) != qint64(size))
            std::abort();
    }
    const QHash<QString, QString> problems = TakeProblemsFile::Read(folder.path());
    for (auto it = problems.cbegin(); it != problems.cend(); ++it)
        if (it.key().isEmpty() || it.value().isEmpty() || it.key().contains(QLatin1Char('\t')))
            std::abort();
    if (!TakeProblemsFile::Write(folder.path(), problems).isEmpty() ||
        TakeProblemsFile::Read(folder.path()) != problems)
        std::abort();
    return 0;
}
