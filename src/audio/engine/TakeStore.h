#pragma once

#include <QString>

namespace lexivo
{

// Puts a new take in place of a word's take. The recorder hands the cleaned
// take and the folder that holds its raw capture and settings.
class TakeStore
{
public:
    virtual ~TakeStore() = default;
    // False with the reason (and path) in `error`; the earlier take then stays.
    virtual bool store(const QString &takePath, const QString &newTake,
                       const QString &captureFolder, QString *error) = 0;
};

} // namespace lexivo
