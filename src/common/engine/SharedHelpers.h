#pragma once

#include <QString>

namespace lexivo
{

// Small text and file helpers that every subsystem uses.

// The text before its last dot; empty when there is no dot.
QString WithoutExtension(const QString &text);

// The name unchanged when it already ends (ignoring case) in the extension,
// otherwise the name followed by the extension.
QString WithExtension(const QString &name, const QString &extension);

// Every occurrence of the pattern replaced left to right, replaced text not rescanned.
QString ReplaceAll(const QString &text, const QString &pattern, const QString &replacement);

// The file's size in bytes as a signed 32-bit integer; 0 when the file does not exist.
qint32 FileSizeOf(const QString &path);

// The folder of an executable: its path up to the last separator (slash, backslash or
// colon), keeping a trailing separator only at a root ("/", "C:\").
QString ProgramDirOf(const QString &executablePath);

// A folder and a name joined with the platform's separator.
QString JoinPath(const QString &folder, const QString &name);

} // namespace lexivo
