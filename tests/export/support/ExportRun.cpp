/*
 * Runs the export command line against two memory buffers in place of the standard outputs and
 * returns its status with both texts decoded from UTF-8.
 */
#include "ExportRun.h"

#include "ExportCommandLine.h"

#include <QBuffer>

namespace lexivo
{

namespace ExportRun
{

Outcome Run(const QStringList &arguments, bool terminal)
{
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int status = RunExportCommandLine(arguments, out, err, terminal);
    return {status, QString::fromUtf8(out.data()), QString::fromUtf8(err.data())};
}

} // namespace ExportRun

} // namespace lexivo
