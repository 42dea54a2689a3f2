/*
 * Turns step counts into slider positions and back by mirroring them within the factor's range,
 * and pads the value texts with blanks.
 */
#include "sliders.h"

#include <cmath>

int sliderPosition(const FactorRange &range, int steps)
{
    // Boost 3.0 is 30 steps: 10 + 200 - 30 is position 180.
    return range.minimumSteps + range.maximumSteps - steps;
}

int stepsAtSliderPosition(const FactorRange &range, int position)
{
    return range.minimumSteps + range.maximumSteps - position;
}

float sliderFactor(const FactorRange &range, int position)
{
    return factorAt(range, stepsAtSliderPosition(range, position));
}

int sliderPositionNear(const FactorRange &range, double factor)
{
    // Rounds but does not clamp: a factor outside the range gives a position outside it.
    return sliderPosition(range, static_cast<int>(std::lround(factor * range.positionsPerUnit)));
}

std::string boostValueText(float boost)
{
    return factorText(kBoostFactor, boost) + ' ';
}

std::string limitValueText(float limit)
{
    return ' ' + factorText(kLimitFactor, limit);
}
