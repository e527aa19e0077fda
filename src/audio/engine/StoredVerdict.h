#pragma once

#include <QString>

#include <optional>

namespace lexivo
{

// The verdict the main window gave a take as it was stored, kept beside the
// take as a small hidden text file ".<take>.verdict", so that `lexivo check`
// and the dataset manifests report what the window marked. The window judges
// the stored take as they do, and adds what only it saw: clipping in the raw
// capture that the effects smoothed away, and the clip light. The text names
// the take's size and time, so a take replaced by other means is judged afresh.
struct StoredVerdict {
    QString verdict; // as TakeCheckResult::verdict
    QString problem; // the window's Russian text; empty when ok

    // The verdict kept for the take at takePath; nothing when none is kept,
    // or when it was kept for another file of that name.
    static std::optional<StoredVerdict> Read(const QString &takePath);
    // Keeps the verdict beside the take; empty text, or why it could not be
    // written (with the path).
    QString write(const QString &takePath) const;

    static QString PathFor(const QString &takePath);
};

} // namespace lexivo
