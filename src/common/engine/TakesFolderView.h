#pragma once

#include <QString>
#include <QStringList>

namespace lexivo
{

// The recordings panel as the batch windows see it: the folder of takes and
// the bare file names it lists, in the panel's order.
class TakesFolderView
{
public:
    virtual ~TakesFolderView() = default;
    virtual QString takesFolder() const = 0;
    virtual QStringList takeNames() const = 0;
    // Reads the folder again, so that the names are current.
    virtual void reread() = 0;
};

} // namespace lexivo
