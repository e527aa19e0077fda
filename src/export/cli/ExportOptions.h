#pragma once

#include "AudioFormat.h"
#include "CodecParameters.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace lexivo
{

// The words of `lexivo export`, checked: the command, its two paths and the
// options, with the windows' defaults for every option not given.
struct ExportOptions {
    QString command; // "convert", "merge" or "db"
    QString takesFolder;
    QString target;                         // OUT_DIR, OUTPUT or DB_FILE
    QString format = QStringLiteral("ogg"); // convert: ogg or mp3
    QString type = QStringLiteral("wav");   // db: wav, mp3 or ogg
    AudioFormat audio;
    CodecParameters codec;
    QString soxPath;
    bool force = false; // db: a partial database may replace one with more words
    int jobs = 0;       // SoX processes at once; 0: the machine's processor count

    static constexpr int MaxJobs = 256;

    static QString Usage();
    // The options, or an error text for the user in `error`.
    static ExportOptions Parse(const QStringList &arguments, QString *error);

private:
    bool applyOption(const QString &name, const QString &value, QString *error);
};

} // namespace lexivo
