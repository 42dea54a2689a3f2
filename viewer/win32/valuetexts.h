// valuetexts.h - the factors the sliders set and the texts shown beside them.
//
// Windows-free, so that the tests check them without a window.
#pragma once

#include <string>

// The sliders stand upright with their minimum at the top while the factors
// grow upwards: the factor is (minimum + maximum - position) / stepsPerUnit,
// rounded once to a float.
float sliderFactor(int minimum, int maximum, int position, int stepsPerUnit);

// "3.0": one decimal; what screen readers hear as the boost slider's value.
std::string boostFactorText(float boost);
// "0.96": two decimals.
std::string limitFactorText(float limit);

// The texts beside the sliders: "3.0 ", a blank after the factor, and
// " 0.96", a blank before it.
std::string boostValueText(float boost);
std::string limitValueText(float limit);
