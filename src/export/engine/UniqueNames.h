#pragma once

#include <QSet>
#include <QString>

namespace lexivo
{

// Hands out file names so that no two are equal, also on file systems that
// ignore case: a name already given gets "_2", "_3", ... before its extension.
// Nothing is ever merged silently; renamedCount() tells how many were changed.
class UniqueNames
{
public:
    QString claim(const QString &name);
    int renamedCount() const { return m_renamed; }

private:
    bool isTaken(const QString &name) const { return m_taken.contains(Key(name)); }
    static QString Key(const QString &name);

    QSet<QString> m_taken;
    int m_renamed = 0;
};

} // namespace lexivo
