#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace lexivo
{

// The private folder of a run's temporary files, under the system's temporary
// folder. remove() takes it away at once; sweep(), called once the run's last
// SoX process has gone, removes it again in case a process being stopped wrote
// into it in its last moment.
class WorkFolder
{
public:
    // A fresh folder named after `prefix` ("lexivo-merge"); false with `error` set.
    bool create(const QString &prefix, QString *error);
    bool exists() const { return m_folder != nullptr; }
    // The folder's path while it exists, else empty.
    QString path() const { return m_folder ? m_folder->path() : QString(); }
    QString filePath(const QString &name) const;
    void remove();
    void sweep();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_removed;
};

} // namespace lexivo
