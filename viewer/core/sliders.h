// sliders.h - the factors' sliders: upright, their minimum at the top, while
// the factors grow upwards; the factor's text stands beside each.
#pragma once

#include "factors.h"

#include <string>

// A slider's positions are the factor's steps turned around: the position
// of a count of steps is minimumSteps + maximumSteps - steps, and the same
// turn gives the steps of a position.
int sliderPosition(const FactorRange &range, int steps);
int stepsAtSliderPosition(const FactorRange &range, int position);

// The factor a position stands for: factorAt() of its steps, the float
// nearest to the decimal step.
float sliderFactor(const FactorRange &range, int position);

// The position of the step nearest to a factor, where a slider is moved to
// show it.
int sliderPositionNear(const FactorRange &range, double factor);

// The texts beside the sliders: "3.0 ", a blank after the boost, which
// stands left of its slider, and " 0.96", a blank before the limit, which
// stands right of its own.
std::string boostValueText(float boost);
std::string limitValueText(float limit);
