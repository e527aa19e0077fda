#include "LogCategories.h"

namespace lexivo
{

Q_LOGGING_CATEGORY(LogAudio, "lexivo.audio", QtWarningMsg)
Q_LOGGING_CATEGORY(LogExport, "lexivo.export", QtWarningMsg)
Q_LOGGING_CATEGORY(LogHistory, "lexivo.history", QtWarningMsg)
Q_LOGGING_CATEGORY(LogRecovery, "lexivo.recovery", QtWarningMsg)

} // namespace lexivo
