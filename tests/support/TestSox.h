#pragma once

#include <QString>

namespace lexivo
{

// The real SoX that tests run: the one on the PATH, as the program finds it
// when no path is set. Empty when SoX is not installed.
namespace TestSox
{
QString Path();
// The same SoX named by a link of its own in `folder`: a SoX the user chose,
// which Lexivo starts as a program instead of running it in its workers.
QString ProgramLink(const QString &folder);
} // namespace TestSox

} // namespace lexivo
