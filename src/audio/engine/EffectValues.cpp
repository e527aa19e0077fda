#include "EffectValues.h"

#include "SharedHelpers.h"

namespace lexivo
{

int PitchValue(const TrackBarPosition &bar)
{
    const int p = bar.position;
    if (p < 0 && bar.minimum != 0)
        return 100 - (p * 50) / bar.minimum;
    if (p > 0 && bar.maximum != 0)
        return (p * 100) / bar.maximum + 100;
    return 100;
}

double RateValue(const TrackBarPosition &bar)
{
    const int p = bar.position;
    if (p < 0 && bar.minimum != 0)
        return 1 - (p * 0.6) / bar.minimum;
    if (p > 0 && bar.maximum != 0)
        return (p * 2.0) / bar.maximum + 1;
    return 1;
}

QString SoxNumberText(double value)
{
    // QString::number is locale-independent already; the replacement keeps the
    // promise even if that ever changes.
    return ReplaceAll(QString::number(value, 'g', 15), QStringLiteral(","), QStringLiteral("."));
}

} // namespace lexivo
