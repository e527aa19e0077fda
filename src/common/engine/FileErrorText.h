#pragma once

#include <QString>

#include <system_error>

namespace lexivo
{

// Messages about files that say which file and why, in the system's words.
class FileErrorText
{
public:
    // The system's words for an error.
    static QString Reason(const std::error_code &code);
    // A message's fixed text, then on a line of its own the path and the reason.
    static QString WithReason(const QString &text, const QString &path, const QString &reason);
    // Why an existing file could not be removed to make way for a new one.
    // "Файл занят другим приложением!" only when the system says the file is
    // busy; a read-only folder or a folder in the file's place says so.
    static QString Removal(const QString &path, const std::error_code &code);
};

} // namespace lexivo
