#pragma once

#include <QString>
#include <QStringList>

namespace lexivo
{

struct ConversionSettings;

// Keeps an export from writing over the takes it reads. A path is refused when,
// links resolved, it is one of the takes, or it names a take's file in the
// takes folder. The command line and the windows ask the same question before
// anything is written.
class OutputPathCheck
{
public:
    // Why the export must not write `outputs`; empty when it may.
    static QString Refusal(const QString &takesFolder, const QStringList &takeNames,
                           const QStringList &outputs);

    // The same for each export, with every file that it writes.
    static QString ForConversion(const ConversionSettings &settings, const QStringList &takeNames);
    static QString ForMerge(const QString &takesFolder, const QStringList &takeNames,
                            const QString &outputPath);
    static QString ForDatabase(const QString &takesFolder, const QStringList &takeNames,
                               const QString &databasePath);

    // The path that writing to `path` would really write: links followed, the
    // folder made canonical when the file does not exist yet.
    static QString Resolved(const QString &path);
};

} // namespace lexivo
