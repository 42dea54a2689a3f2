// settingtexts.h - the settings in words: the names the command line takes
// for the auto-limit state and the display style, and the caption line that
// names every setting under a picture of the plot.
#pragma once

#include "curves.h"
#include "geometry.h"

#include <optional>
#include <string>
#include <string_view>

// "on", "off", "grayed".
std::string_view autoLimitName(AutoLimitState state);
std::optional<AutoLimitState> autoLimitNamed(std::string_view name);

// "linear", "logarithmic".
std::string_view styleName(DisplayStyle style);
std::optional<DisplayStyle> styleNamed(std::string_view name);

// "Boost 3.0, limit 0.96, auto-limit on, linear".
std::string settingsCaption(const CurveSettings &settings, DisplayStyle style);
