#pragma once

#include "DatasetEntry.h"

#include <QDate>
#include <QStringList>

namespace lexivo
{

// The tags that a dictionary file carries, so that the word, its language, the
// speaker and the licence stay with the file wherever it is uploaded.
namespace DictionaryTags
{

// `KEY=value` comments in the order SoX writes them: TITLE, LANGUAGE, ARTIST,
// LICENSE, DATE (ISO 8601) and COMMENT naming the program.
QStringList Comments(const DatasetEntry &entry, const QDate &date);

} // namespace DictionaryTags

} // namespace lexivo
