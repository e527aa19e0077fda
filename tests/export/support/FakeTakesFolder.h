#pragma once

#include "TakeListing.h"
#include "TakesFolderView.h"

namespace lexivo
{

// The recordings panel for a test: a real folder, listed like the panel lists it,
// with a count of re-reads.
class FakeTakesFolder : public TakesFolderView
{
public:
    explicit FakeTakesFolder(QString folder)
        : m_folder(std::move(folder)), m_names(ListTakes(m_folder))
    {
    }
    QString takesFolder() const override { return m_folder; }
    QStringList takeNames() const override { return m_names; }
    void reread() override
    {
        ++rereads;
        m_names = ListTakes(m_folder);
    }
    int rereads = 0;

private:
    QString m_folder;
    QStringList m_names;
};

} // namespace lexivo
