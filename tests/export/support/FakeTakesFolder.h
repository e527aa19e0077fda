#pragma once

#include "TakesDirectory.h"

// The recordings panel for a test: a real folder, listed like the panel lists it,
// with a count of re-reads.
class FakeTakesFolder : public TakesFolderView
{
public:
    explicit FakeTakesFolder(QString folder) : m_directory(std::move(folder)) {}
    QString takesFolder() const override { return m_directory.takesFolder(); }
    QStringList takeNames() const override { return m_directory.takeNames(); }
    void reread() override
    {
        ++rereads;
        m_directory.reread();
    }
    int rereads = 0;

private:
    TakesDirectory m_directory;
};
