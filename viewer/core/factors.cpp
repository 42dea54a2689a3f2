/*
 * Converts between a factor's count of steps, its float and its text. The range passed in supplies
 * the steps per unit, the decimals and the bounds, so boost and limit share the code. Parsing
 * stays in integers throughout, so a value such as 0.1, which binary floating point cannot hold
 * exactly, is still matched to its step.
 */
#include "factors.h"

#include <cstdio>

float factorAt(const FactorRange &range, int steps)
{
    return static_cast<float>(static_cast<long double>(steps) / range.positionsPerUnit);
}

std::string factorText(const FactorRange &range, float factor)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", range.decimals, static_cast<double>(factor));
    return text;
}

std::string factorRangeText(const FactorRange &range)
{
    return factorText(range, factorAt(range, range.minimumSteps)) + " to "
        + factorText(range, factorAt(range, range.maximumSteps)) + " in steps of "
        + factorText(range, factorAt(range, 1));
}

std::optional<int> parseFactorSteps(const FactorRange &range, std::string_view text)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // Digits are needed on both sides of a point: ".5" and "3." are refused, as is empty text.
    if (whole.empty() || (point != std::string_view::npos && fraction.empty()))
        return std::nullopt;
    // A second point ends up in fraction and is refused here, like a sign or a space.
    for (std::string_view part : {whole, fraction})
        for (char c : part)
            if (!isDigit(c))
                return std::nullopt;
    // Zeros at either end change nothing; what is left must stay short
    // enough for exact integer arithmetic.
    while (!fraction.empty() && fraction.back() == '0')
        fraction.remove_suffix(1);
    std::string_view digits = whole;
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix(1);
    if (digits.size() > 6 || fraction.size() > 6)
        return std::nullopt;

    // The text is value / 10^fraction.size(); it lies on a step when
    // value * positionsPerUnit is a whole multiple of that power of ten.
    long long value = 0;
    long long scale = 1;
    for (char c : digits)
        value = 10 * value + (c - '0');
    for (char c : fraction) {
        value = 10 * value + (c - '0');
        scale *= 10;
    }
    // With positionsPerUnit 100, "0.96" gives value 96 and scale 100: 9600 / 100 is 96 steps.
    // "0.965" gives 96500, no multiple of 1000, and is refused.
    const long long scaled = value * range.positionsPerUnit;
    if (scaled % scale != 0)
        return std::nullopt;
    const long long steps = scaled / scale;
    if (steps < range.minimumSteps || steps > range.maximumSteps)
        return std::nullopt;
    return static_cast<int>(steps);
}
