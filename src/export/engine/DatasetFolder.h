#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

namespace lexivo
{

// The dataset's folder, written in private and put in place only when whole:
// the work folder sits beside the output folder (so the last step is a rename
// on one file system) and vanishes with this object unless committed.
class DatasetFolder
{
public:
    enum class State { Missing, Empty, HoldsFiles };
    static State StateOf(const QString &outputFolder);
    // Why the output folder may not be used at all, whatever the user says
    // (it is the takes folder, or holds it); an empty text when it may.
    static QString Refusal(const QString &outputFolder, const QString &takesFolder);

    explicit DatasetFolder(const QString &outputFolder);
    ~DatasetFolder();
    DatasetFolder(const DatasetFolder &) = delete;
    DatasetFolder &operator=(const DatasetFolder &) = delete;

    // Empty when the work folder could not be made; errorString() says why.
    QString workPath() const;
    QString errorString() const;
    // Moves the work folder to the output folder, replacing what is there.
    // False with `error` set when it cannot; the old folder then stays.
    bool commit(QString *error);

private:
    QString m_outputFolder;
    std::unique_ptr<QTemporaryDir> m_work;
};

} // namespace lexivo
