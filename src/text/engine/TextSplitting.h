#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace lexivo
{

// Turning running text into word lists: one sentence, word or syllable per item.
// Texts are UTF-16 code units; the editor's line break is the pair CR LF.

// True for the 31 characters that end a word (blanks, line breaks, punctuation,
// brackets, quotes, the em dash and the ellipsis). Hyphens, digits and letters
// are never separators.
bool IsWordSeparator(QChar c);

// True for a lower-case letter: full Unicode upper-casing changes it. This is
// how the joining of wrapped lines tells a sentence going on.
bool ChangesWhenUpperCased(char32_t c);

// The last character that is not a blank; a single blank when every character is
// one; the empty string for the empty string.
QString LastNonBlankChar(const QString &text);

// The first character that is not a blank, with the same two fallbacks.
QString FirstNonBlankChar(const QString &text);

// Undoes the line wrapping of pasted prose: a break inside a paragraph becomes a
// blank, a word hyphenated across lines is joined, and a break stays where a
// paragraph or a sentence ends.
QString JoinWrappedLines(QStringView text);

// Each function clears the list and fills it; the return value is the number of
// items added.
int SplitIntoSentences(const QString &text, QStringList &list);
int SplitIntoWords(const QString &text, QStringList &list);
// Words are cut between consecutive vowels by the number of consonants between
// them; the soft and hard signs stay with the consonant before them.
int SplitIntoSyllables(const QString &text, QStringList &list);

// The same three splits, handing each item to `visit` as it is found instead of
// filling a list. An item is a view that is valid only during the call.
using ItemVisitor = std::function<void(QStringView item)>;
void VisitSentences(QStringView text, const ItemVisitor &visit);
void VisitWords(QStringView text, const ItemVisitor &visit);
void VisitSyllables(QStringView text, const ItemVisitor &visit);

// The text of a list as the editor holds it: every item followed by CR LF.
QString ListText(const QStringList &list);

} // namespace lexivo
