/*
 * Words file errors for the user from a path and a system error code.
 */
#include "FileErrorText.h"

namespace lexivo
{

QString FileErrorText::Reason(const std::error_code &code)
{
    return QString::fromLocal8Bit(code.message().c_str());
}

QString FileErrorText::WithReason(const QString &text, const QString &path, const QString &reason)
{
    // One arg call fills all three places in a single pass, so a path such as "a%3.wav" is kept
    // literally.
    return QStringLiteral("%1\n\"%2\": %3").arg(text, path, reason);
}

QString FileErrorText::Removal(const QString &path, const std::error_code &code)
{
    // Comparing with std::errc matches by meaning, whatever the platform's own number.
    if (code == std::errc::device_or_resource_busy || code == std::errc::text_file_busy)
        return WithReason(QStringLiteral("Файл занят другим приложением!"), path, Reason(code));
    return QStringLiteral("Не могу заменить файл \"%1\": %2").arg(path, Reason(code));
}

} // namespace lexivo
