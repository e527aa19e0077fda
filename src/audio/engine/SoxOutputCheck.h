#pragma once

#include "RunResult.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace lexivo
{

// Whether a finished SoX run really made its output. SoX 14.4 can end with
// status 0 after a failed write (a full disk): it then prints a FAIL line on
// standard error and leaves a short or empty file behind. So a run counts only
// when its status is 0, it printed no FAIL line, and its output decodes as
// sound from start to end; when the caller knows how long the sound must be,
// also only when it is that long within one codec frame.
class SoxOutputCheck
{
public:
    // Judges a run whose output is `outputPath` (absolute, or relative to the
    // current folder); `expectedSeconds` is the length the output must hold.
    static SoxOutputCheck Of(const RunResult &result, const QString &outputPath,
                             std::optional<double> expectedSeconds = std::nullopt);

    bool ok() const { return m_reason.isEmpty(); }
    // Why the run failed, in Russian, naming the output path; empty when ok.
    const QString &reason() const { return m_reason; }
    // The output's length as decoded; set whenever the output was readable.
    std::optional<double> seconds() const { return m_seconds; }

    // The lines of SoX's standard error that report a failure.
    static QStringList FailLines(const QString &errorOutput);
    // A sound file's length found by decoding all of it; empty when the file
    // cannot be read as sound to its end, and `error` then says why.
    static std::optional<double> DecodedSeconds(const QString &path, QString *error = nullptr);

private:
    QString m_reason;
    std::optional<double> m_seconds;
};

} // namespace lexivo
