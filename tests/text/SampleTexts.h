#pragma once

#include <QByteArray>

namespace lexivo
{

// Large inputs for the text commands, made from a fixed seed so that every build
// and every machine gets the same bytes: the regression test stores only hashes of
// the outputs, and the benchmarks time the same inputs.
namespace SampleTexts
{

// A dictionary-like list of Russian words, one a line with LF breaks, in
// case-insensitive order with some adjacent repeats, capitalised names,
// hyphenated words, Latin words, numbers and a few stray blanks, tabs and empty
// lines. `lines` entries.
QByteArray WordList(int lines = 146000, quint64 seed = 146);

// Russian prose of about `bytes` bytes of UTF-8: sentences with commas, quotes,
// dashes, ellipses, numbers and hyphenated words, wrapped into lines ended by
// CR LF, LF or CR at random, words hyphenated across lines, paragraphs separated
// by empty lines, stray tabs and runs of blanks.
QByteArray Prose(qsizetype bytes = 3500000, quint64 seed = 35);

} // namespace SampleTexts

} // namespace lexivo
