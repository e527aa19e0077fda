#pragma once

#include <QString>
#include <QStringList>

namespace lexivo
{

// `lexivo export` run in process, with what it wrote to its two outputs.
namespace ExportRun
{

struct Outcome {
    int status;
    QString out;
    QString err;
};

Outcome Run(const QStringList &arguments, bool terminal = false);

} // namespace ExportRun

} // namespace lexivo
