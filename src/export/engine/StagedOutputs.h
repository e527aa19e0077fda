#pragma once

#include <QString>

#include <vector>

namespace lexivo
{

// Outputs that appear only when the run that writes them has succeeded: each is
// written under a hidden temporary name beside its final path (same folder, so
// the rename is one step; same extension, so SoX picks the same type) and
// renamed into place at commit(), replacing an older file of that name. Whatever
// was not committed is removed, so a failed or stopped run leaves nothing.
class StagedOutputs
{
public:
    StagedOutputs() = default;
    ~StagedOutputs() { discard(); }
    StagedOutputs(const StagedOutputs &) = delete;
    StagedOutputs &operator=(const StagedOutputs &) = delete;

    // A fresh temporary path for `finalPath` (no file is made).
    static QString TemporaryPathFor(const QString &finalPath);
    // Renames one file into place, replacing what is there; false with `error` set.
    static bool MoveIntoPlace(const QString &temporaryPath, const QString &finalPath,
                              QString *error);

    // Adds an output and returns the temporary path to write it under.
    QString add(const QString &finalPath);
    // Moves every output into place, in the order added; false with `error` set
    // (the outputs not yet moved are removed).
    bool commit(QString *error);
    // Removes every output not yet committed.
    void discard();

private:
    struct Staged {
        QString temporaryPath;
        QString finalPath;
    };
    std::vector<Staged> m_staged;
};

} // namespace lexivo
