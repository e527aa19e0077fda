#pragma once

#include <QString>

namespace lexivo
{

struct RecordingSettings;

// A folder of takes, all copies of one raw capture, set up for a re-clean:
// each word has a current version holding its raw capture. Beside it, for
// the shell reference, a copy of the raw capture per take with a script that
// runs the same SoX chain on it, and the list of those scripts for xargs.
struct ReprocessTakes {
    QString folder;  // the takes folder
    QString scripts; // copy N.wav and its script N.wav.sh
    QString list;    // one script path a line

    // The word of take `index`; names sort in take order.
    static QString Word(int index);
    // The raw copy the script of take `index` cleans in place.
    QString scriptCopy(int index) const;
};

// Writes `count` takes of `raw` under `root` for `settings` with the SoX program `sox`.
bool MakeReprocessTakes(const QString &root, const QString &raw, int count,
                        const RecordingSettings &settings, const QString &sox,
                        ReprocessTakes *takes, QString *error);

} // namespace lexivo
