#pragma once

#include "TakesFolderView.h"

// A folder of takes listed as the recordings panel lists it: the "*.wav" files
// (any case of the extension), no folders or hidden files, sorted by name without
// regard to case. The command line's stand-in for the panel.
class TakesDirectory : public TakesFolderView
{
public:
    explicit TakesDirectory(QString folder);

    static QStringList List(const QString &folder);

    QString takesFolder() const override { return m_folder; }
    QStringList takeNames() const override { return m_names; }
    void reread() override { m_names = List(m_folder); }

private:
    QString m_folder;
    QStringList m_names;
};
