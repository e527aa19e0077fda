#pragma once

#include "DatasetEntry.h"
#include "DatasetNaming.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace lexivo
{

// The manifest texts of a dataset folder, UTF-8 without a byte-order mark.
namespace DatasetManifestWriter
{

// The manifest's name inside the dataset folder; empty when the files are all.
QString FileName(DatasetManifest manifest);
// The folder inside the dataset folder that holds the sound files, if any.
QString SoundFolder(DatasetManifest manifest);

// Why the manifest cannot hold the word, or an empty text when it can.
QString Unwritable(DatasetManifest manifest, const QString &word);

// `id|word|word` lines, the id being the file's name without folder and extension.
QByteArray LjSpeech(const QList<DatasetEntry> &entries);
// RFC 4180: a header, fields quoted where needed, CR LF line ends; each row
// names its speaker.
QByteArray Csv(const QList<DatasetEntry> &entries);
// `id|text` lines for one speaker, `id|speaker|text` for several: a trainer
// reading LJSpeech-style folders takes a third column as the text and the
// second as the speaker.
QByteArray Piper(const QList<DatasetEntry> &entries);
// The speakers' ids mapped to their names (the id when no name is given).
QByteArray SpeakersJson(const QList<DatasetEntry> &entries);
// The word as the HTML of a card's front: a "[sound:x]" in it stays text.
QString AnkiFront(const QString &word);
// Anki's text import: two header lines, then `word<TAB>[sound:file]`.
QByteArray Anki(const QList<DatasetEntry> &entries);
QByteArray Text(DatasetManifest manifest, const QList<DatasetEntry> &entries);

// Seconds with a decimal point, to the microsecond.
QString Seconds(double seconds);

} // namespace DatasetManifestWriter

} // namespace lexivo
