/*
 * Builds the tags of one dictionary file from its dataset entry and a date that the caller
 * supplies.
 */
#include "DictionaryTags.h"

namespace lexivo
{

namespace DictionaryTags
{

QStringList Comments(const DatasetEntry &entry, const QDate &date)
{
    // A profile without a name falls back to the entry's speaker, the text given as ARTIST.
    const QString artist = entry.profile.name.isEmpty() ? entry.speaker : entry.profile.name;
    return {QStringLiteral("TITLE=") + entry.word,
            QStringLiteral("LANGUAGE=") + entry.profile.language,
            QStringLiteral("ARTIST=") + artist,
            QStringLiteral("LICENSE=") + entry.profile.licence,
            QStringLiteral("DATE=") + date.toString(Qt::ISODate),
            QStringLiteral("COMMENT=Записано в Lexivo")};
}

} // namespace DictionaryTags

} // namespace lexivo
