/*
 * Translates the auto-limit state and the display style to names and back. Each enum has one
 * table, searched by value in one direction and by name in the other, so a name given out here is
 * also understood here.
 */
#include "settingtexts.h"

#include "factors.h"

#include <array>
#include <utility>

namespace {

// "grayed" is a state of its own: ArcTanCurve normalises in it, the other three curves do not.
constexpr std::array<std::pair<AutoLimitState, std::string_view>, 3> kAutoLimitNames{{
    {cbChecked, "on"}, {cbUnchecked, "off"}, {cbGrayed, "grayed"}}};

constexpr std::array<std::pair<DisplayStyle, std::string_view>, 2> kStyleNames{{
    {LinearStyle, "linear"}, {LogarithmicStyle, "logarithmic"}}};

// A value absent from the table gives an empty view. The names are string literals, so the views
// returned stay valid for the whole run.
template <typename Value, std::size_t n>
std::string_view nameOf(const std::array<std::pair<Value, std::string_view>, n> &names, Value value)
{
    for (const auto &[v, name] : names)
        if (v == value)
            return name;
    return {};
}

template <typename Value, std::size_t n>
std::optional<Value> valueNamed(const std::array<std::pair<Value, std::string_view>, n> &names,
                                std::string_view name)
{
    // The match is exact: "On" and "lin" both give nothing.
    for (const auto &[v, n2] : names)
        if (n2 == name)
            return v;
    return std::nullopt;
}

} // namespace

std::string_view autoLimitName(AutoLimitState state) { return nameOf(kAutoLimitNames, state); }
std::optional<AutoLimitState> autoLimitNamed(std::string_view name) { return valueNamed(kAutoLimitNames, name); }
std::string_view styleName(DisplayStyle style) { return nameOf(kStyleNames, style); }
std::optional<DisplayStyle> styleNamed(std::string_view name) { return valueNamed(kStyleNames, name); }

std::string settingsCaption(const CurveSettings &settings, DisplayStyle style)
{
    return "Boost " + factorText(kBoostFactor, settings.BoostFactor) + ", limit "
        + factorText(kLimitFactor, settings.LimitFactor) + ", auto-limit "
        + std::string(autoLimitName(settings.AutoLimit)) + ", " + std::string(styleName(style));
}
