#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lexivo
{

// ID3v2.4 tags in UTF-8 at the head of an MP3 file. SoX hands its comments to
// the MP3 encoder, which stores them as Latin-1 and drops every key it does not
// know, so a Cyrillic word would come back garbled and the licence not at all.
namespace Mp3Tags
{

// The tag for `KEY=value` comments: TITLE, ARTIST, LANGUAGE, DATE and COMMENT
// in their own frames, any other key in a user text frame of its name.
QByteArray Render(const QStringList &comments);
// Puts the tag in front of the MP3 file at `path`, which must carry none yet,
// replacing the file in one step. False with `error` naming the file and why.
bool Prepend(const QString &path, const QStringList &comments, QString *error);

} // namespace Mp3Tags

} // namespace lexivo
