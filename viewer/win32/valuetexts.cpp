#include "valuetexts.h"

#include <cstdio>

namespace {

// The value in fixed point with the given decimals, in a field of at least
// four characters, with the field's padding blanks removed again.
std::string fixedText(float value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%4.*f", decimals, static_cast<double>(value));
    std::string s = text;
    const auto first = s.find_first_not_of(' ');
    const auto last = s.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

} // namespace

float sliderFactor(int minimum, int maximum, int position, int stepsPerUnit)
{
    const int steps = minimum + maximum - position;
    return static_cast<float>(static_cast<long double>(steps) / stepsPerUnit);
}

std::string boostFactorText(float boost)
{
    return fixedText(boost, 1);
}

std::string limitFactorText(float limit)
{
    return fixedText(limit, 2);
}

std::string boostValueText(float boost)
{
    return boostFactorText(boost) + ' ';
}

std::string limitValueText(float limit)
{
    return ' ' + limitFactorText(limit);
}
