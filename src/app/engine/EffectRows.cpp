#include "EffectRows.h"

#include "EffectValues.h"

#include <algorithm>
#include <cmath>

namespace lexivo
{

namespace EffectRows
{

namespace
{
// Products such as (1.2 - 1) * 5 land a hair below the whole number they stand
// for; without this nudge the text a track bar writes would move it back a step.
constexpr double Nudge = 1e-9;

int TruncateDecimal(double product)
{
    return static_cast<int>(product < 0 ? product - Nudge : product + Nudge);
}
} // namespace

int PitchValue(int position)
{
    return lexivo::PitchValue(TrackBarPosition{position, TrackMin, TrackMax});
}

QString PitchText(int position)
{
    return QString::number(PitchValue(position));
}

int PitchPosition(const QString &text)
{
    bool ok = false;
    int value = text.toInt(&ok);
    if (!ok)
        value = 100;
    value = std::clamp(value, 50, 200);
    if (value == 100)
        return 0;
    if (value < 100)
        return (value - 100) * (-TrackMin) / 50;
    return (value - 100) * TrackMax / 100;
}

double FactorValue(int position)
{
    return RateValue(TrackBarPosition{position, TrackMin, TrackMax});
}

QString FactorText(double value, const QLocale &locale)
{
    return SoxNumberText(value).replace(QLatin1Char('.'), locale.decimalPoint());
}

QString FactorText(int position, const QLocale &locale)
{
    return FactorText(FactorValue(position), locale);
}

QString FactorArgument(int position)
{
    return SoxNumberText(FactorValue(position));
}

std::optional<double> ParseFactor(const QString &text, const QLocale &locale)
{
    // Like the platform's own float conversion, thousands separators are no part of a number.
    QLocale strict = locale;
    strict.setNumberOptions(strict.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    double value = strict.toDouble(text.trimmed(), &ok);
    if (!ok) {
        // A settings file written under the other decimal separator, or a user
        // who types the other one, means the same number.
        QString other = text.trimmed();
        other.replace(QLatin1Char('.'), locale.decimalPoint());
        other.replace(QLatin1Char(','), locale.decimalPoint());
        value = strict.toDouble(other, &ok);
    }
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int FactorPosition(double value)
{
    value = std::clamp(value, 0.4, 3.0);
    if (value == 1.0)
        return 0;
    if (value < 1.0)
        return TruncateDecimal((value - 1.0) * (-TrackMin) * 5.0 / 3.0);
    return TruncateDecimal((value - 1.0) * TrackMax * 0.5);
}

std::optional<int> ParsePitch(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString NotAPitchMessage(const QString &text)
{
    return QStringLiteral("«%1» — не целое число. Тембр задаётся числом от 50 до 200.").arg(text);
}

QString NotAFactorMessage(const QString &text, const QLocale &locale)
{
    return QStringLiteral("«%1» — не число. Темп и скорость задаются числом от %2 до 3.")
        .arg(text, FactorText(0.4, locale));
}

} // namespace EffectRows

} // namespace lexivo
