#pragma once

#include <QString>

namespace lexivo
{

// The real SoX that tests run: the one on the PATH, as the program finds it
// when no path is set. Empty when SoX is not installed.
namespace TestSox
{
QString Path();
} // namespace TestSox

} // namespace lexivo
