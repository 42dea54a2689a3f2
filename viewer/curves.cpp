#include "curves.h"

// Placeholder until the curves are written.
float RatioClip(float v) { return v; }
float TriSin(float v) { return v; }
float TanhCurve(const CurveSettings &, float x) { return x; }
float ArcTanCurve(const CurveSettings &, float x) { return x; }
float RatioCurve(const CurveSettings &, float x) { return x; }
float TriSinCurve(const CurveSettings &, float x) { return x; }
