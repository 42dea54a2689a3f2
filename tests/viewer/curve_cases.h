// Tables the viewer tests loop over: the curves in the order the plot draws
// them, and the auto-limit states.
#pragma once

#include "curves.h"

struct NamedCurve {
    const char *name;
    float (*curve)(const CurveSettings &, float);
};

inline constexpr NamedCurve kCurves[] = {
    {"TriSinCurve", TriSinCurve},
    {"TanhCurve", TanhCurve},
    {"ArcTanCurve", ArcTanCurve},
    {"RatioCurve", RatioCurve},
};

inline constexpr AutoLimitState kStates[] = {cbUnchecked, cbChecked, cbGrayed};
