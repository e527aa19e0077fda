#pragma once

#include <QString>

namespace lexivo
{

// Switches the process to a Russian locale, whose decimal separator is a
// comma, both for Qt and for the C library. The C locale is compiled into
// the given folder when the system has none installed. Returns false when
// the C library could not be switched.
bool UseCommaLocale(const QString &scratchFolder);

} // namespace lexivo
