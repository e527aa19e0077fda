#pragma once

#include <QString>

// How the exports read a take's file name. Names split only at the platform's
// separator: on Linux a backslash is an ordinary character of a file name.
class TakeNames
{
public:
    // The part after the platform's last separator; the whole name without one.
    static QString BareName(const QString &takeName);
    // The word a take stands for: its bare name without its last extension.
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
