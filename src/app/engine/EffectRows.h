#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace lexivo
{

// The three effect rows of the recording settings: a track bar from -10 to 10
// and a text field that keep each other in step.
namespace EffectRows
{

constexpr int TrackMin = -10;
constexpr int TrackMax = 10;

// Pitch in cents of a semitone step scale: 50 ... 200, 100 at the neutral position.
int PitchValue(int position);
QString PitchText(int position);
// The track bar position for a typed pitch; text that is no integer counts as 100.
int PitchPosition(const QString &text);

// Tempo and speed factors: 0.4 ... 3.0, 1 at the neutral position.
double FactorValue(int position);
// The shortest general form with up to 15 significant digits, in the locale.
QString FactorText(double value, const QLocale &locale);
QString FactorText(int position, const QLocale &locale);
// Factor text as SoX wants it: a point as the decimal separator.
QString FactorArgument(int position);

// The number in the text, read in the locale, with a point or a comma as the
// decimal separator; nothing when it is not one.
std::optional<double> ParseFactor(const QString &text, const QLocale &locale);
// The track bar position for a factor, limited to 0.4 ... 3.
int FactorPosition(double value);
// The pitch in the text, a decimal integer; nothing when it is not one.
std::optional<int> ParsePitch(const QString &text);
// The messages of a text that is no value of its row, naming the values it takes.
QString NotAPitchMessage(const QString &text);
QString NotAFactorMessage(const QString &text, const QLocale &locale);

} // namespace EffectRows

} // namespace lexivo
