// curves.h - the four soft-limiter transfer curves and their shaping functions.
//
// Every function takes and returns 32-bit floats; inside, arithmetic runs in
// long double and the result is rounded once.
#pragma once

#include <span>

// State of the auto-limit check box.
enum AutoLimitState { cbUnchecked = 0, cbChecked = 1, cbGrayed = 2 };

// The settings every curve reads afresh at each call. The main window owns
// one and hands it to the curves and the plot; the defaults are the ones it
// starts with.
struct CurveSettings {
    float BoostFactor = 3.0f;
    float LimitFactor = 0.96f;
    AutoLimitState AutoLimit = cbChecked;
};

float RatioClip(float v);
float TriSin(float v);

float TanhCurve(const CurveSettings &s, float x);
float ArcTanCurve(const CurveSettings &s, float x);
float RatioCurve(const CurveSettings &s, float x);
float TriSinCurve(const CurveSettings &s, float x);

// A curve at many inputs: outputs[i] is the curve at inputs[i], to the last
// bit. The normaliser depends on the settings alone, so it is worked out once
// for all of them. outputs holds as many values as inputs.
using CurveValues = void (*)(const CurveSettings &s, std::span<const float> inputs,
                             std::span<float> outputs);
void tanhCurveValues(const CurveSettings &s, std::span<const float> inputs, std::span<float> outputs);
void arcTanCurveValues(const CurveSettings &s, std::span<const float> inputs, std::span<float> outputs);
void ratioCurveValues(const CurveSettings &s, std::span<const float> inputs, std::span<float> outputs);

// TriSinCurve(s, x) from shaped = TriSin(x): the limit and the normaliser
// alone, for a caller that keeps the sines of inputs it uses again.
float triSinScaled(const CurveSettings &s, float shaped);
