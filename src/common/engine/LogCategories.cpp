/*
 * Defines the log categories, each silent below warnings by default, and one function that writes
 * info lines to them.
 */
#include "LogCategories.h"

namespace lexivo
{

Q_LOGGING_CATEGORY(LogAudio, "lexivo.audio", QtWarningMsg)
Q_LOGGING_CATEGORY(LogExport, "lexivo.export", QtWarningMsg)
Q_LOGGING_CATEGORY(LogHistory, "lexivo.history", QtWarningMsg)
Q_LOGGING_CATEGORY(LogRecovery, "lexivo.recovery", QtWarningMsg)

void LogInfo(const QLoggingCategory &category, const QString &text)
{
    // The fixed "%s" format keeps percent signs in the text from being read as directives.
    if (category.isInfoEnabled())
        QMessageLogger(nullptr, 0, nullptr, category.categoryName())
            .info("%s", qUtf8Printable(text));
}

} // namespace lexivo
