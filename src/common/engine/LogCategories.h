#pragma once

#include <QLoggingCategory>

namespace lexivo
{

// What the program did, for a report from the field. Quiet but for warnings
// unless switched on, e.g. QT_LOGGING_RULES="lexivo.*.info=true" (or "lexivo.*=true").
Q_DECLARE_LOGGING_CATEGORY(LogAudio)    // "lexivo.audio": the recorder's SoX runs, refused takes
Q_DECLARE_LOGGING_CATEGORY(LogExport)   // "lexivo.export": the exports' SoX runs, datasets
Q_DECLARE_LOGGING_CATEGORY(LogHistory)  // "lexivo.history": takes moved in and out of the history
Q_DECLARE_LOGGING_CATEGORY(LogRecovery) // "lexivo.recovery": what killed runs left, put right

// One line at info level, when the category's rules let it through. (Qt's
// qCInfo(category) passes nothing to its variadic part, which clang's
// -pedantic warns about.)
void LogInfo(const QLoggingCategory &category, const QString &text);

} // namespace lexivo
