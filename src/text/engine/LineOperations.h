#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace lexivo
{

class TextSink;

// Commands that rewrite a whole word list. The editor's text has CR LF breaks;
// its lines are the pieces between breaks, a break at the very end starts no line,
// and an empty text has no lines.

// The lines of an editor text.
QStringList TextLines(const QString &text);

// Case changes work on the text in place and keep its line breaks and its end.
QString UpperCaseText(QString text); // full Unicode mapping
QString LowerCaseText(QString text); // full Unicode mapping
// Latin and Russian letters only: the first letter of each word capital, the rest small.
QString CapitalizeWords(QString text);
// Latin and Russian letters only: capitals become small and small become capitals.
QString InvertCase(QString text);

// Ordinal order: UTF-16 code units compared one by one, a prefix first.
bool OrdinalLess(const QString &a, const QString &b);
// In-place quicksort in ordinal order.
void SortLines(QStringList &lines);
// By length in UTF-16 code units, equal lengths in ordinal order.
void SortLinesByLength(QStringList &lines);

// Runs of equal adjacent lines become one line behind a count field ("%5i ").
QStringList GroupLines(const QStringList &lines);
// Removes the count field that GroupLines puts in front of a line: the first six
// characters, whatever they are, or a wider count and its blank.
QString WithoutStatistics(const QString &line);
// Drops every line equal to the line directly before it.
QStringList WithoutRepeats(const QStringList &lines);

// Trimming removes every character from U+0000 to U+0020.
QString TrimStart(const QString &line);
QString TrimEnd(const QString &line);
QString TrimBoth(const QString &line);
// Only U+0020 counts here: leading blanks go, runs of blanks shrink to one, and a
// trailing blank goes.
QString CollapseBlanks(const QString &line);
// Empty lines go; every other line is trimmed at its end.
QStringList WithoutEmptyLines(const QStringList &lines);

// The same commands over lines seen as views into one text, for texts too large to
// copy line by line. The views must outlive nothing they look into.
using LineViewList = std::vector<QStringView>;
void SortLineViews(LineViewList &lines);
void SortLineViewsByLength(LineViewList &lines);
// Writes each group as GroupLines makes it, followed by CR LF.
void WriteGroups(const LineViewList &lines, TextSink &sink);
// Writes every line that differs from the line before it, followed by CR LF.
void WriteWithoutRepeats(const LineViewList &lines, TextSink &sink);
QStringView StatisticsCut(QStringView line);
QStringView TrimmedStart(QStringView line);
QStringView TrimmedEnd(QStringView line);
// CollapseBlanks into `out`, which is emptied first.
void CollapseBlanksInto(QStringView line, QString &out);

} // namespace lexivo
