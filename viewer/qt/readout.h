// readout.h - the plot's values in words and as a table, in the units its
// axes show.
#pragma once

#include "curves.h"
#include "description.h"
#include "geometry.h"

#include <QString>
#include <QStringList>

// The texts of description.h and valuetable.h as Qt's strings; captions are given in the
// legend's order (kLegendCurves).

// A level as the axes show it: "87.3%" on linear axes, "-1.2 dB" on
// logarithmic ones, where silence is "-inf dB".
QString levelText(float level, DisplayStyle style);

// "Caption level" for every curve at the input, in the legend's order.
QStringList curveOutputs(const CurveSettings &settings, DisplayStyle style, float input,
                         const QStringList &captions);

// What the plot says in words: each curve's output at full-scale input.
QString plotDescription(const CurveSettings &settings, DisplayStyle style,
                        const QStringList &captions);

// The tooltip at plot column x: the input level, then each curve's output.
QString columnReadout(const CurveSettings &settings, DisplayStyle style, double x,
                      const QStringList &captions);

// The values as comma-separated text (curveValueTable).
QString valueTableText(const CurveSettings &settings, DisplayStyle style, const QStringList &captions);
