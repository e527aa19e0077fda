#pragma once

#include <QString>
#include <QStringList>

namespace lexivo
{

// The one rule between a word and its take's file name, both ways: a word's take
// is "<word>.wav"; a name splits only at "/", since on Linux a backslash is an
// ordinary character of a file name.
class TakeNames
{
public:
    // "<word>.wav".
    static QString FileNameFor(const QString &word);
    // Whether the word's take can be written and then listed: a name of one
    // folder's entry (not empty, no "/" or NUL) that fits in 255 bytes, and not
    // hidden (no leading "."), since the file list leaves hidden files out and
    // the program's own hidden files and folders start with one.
    static bool CanNameFile(const QString &word);
    // Whether a new take is made for the word: it can name a file, and every
    // export can carry it, so no TAB (as a list pasted from a table brings),
    // CR or LF. Takes of such words from elsewhere are still listed and kept.
    static bool CanNameNewTake(const QString &word);
    // The part after the last "/"; the whole name without one.
    static QString BareName(const QString &takeName);
    // The word a take stands for: its bare name without the ".wav" ending of
    // any case; empty for a name that is not a take's.
    static QString WordOf(const QString &takeName);
    // Whether an index line can carry the take's word: no TAB, CR or LF in it.
    static bool FitsIndexLine(const QString &takeName);
    // The name for a message, its TAB, CR and LF written as \t, \r and \n.
    static QString Shown(const QString &takeName);
    // The note for a summary when takes whose names differ only in the case of
    // the extension ("x.wav", "x.WAV") give the same word more than once: the
    // index lines or rows cannot be told apart. Empty when every word is once.
    static QString RepeatedWordsNote(const QStringList &words);
};

} // namespace lexivo
