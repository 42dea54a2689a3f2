/*
 * Turns a level or a plot column into text in the unit of the given display style. For the
 * tooltip, a column becomes an input level, which then runs through the legend's curves; the
 * full-scale description starts from input 1.0 instead.
 */
#include "readout.h"

#include "level.h"

#include <QtGlobal>

#include <iterator>

QString levelText(float level, DisplayStyle style)
{
    if (style == LinearStyle)
        return QString::number(100.0 * level, 'f', 1) + u'%';
    return QString::number(dB(level), 'f', 1) + QStringLiteral(" dB");
}

float inputAtColumn(double x, DisplayStyle style)
{
    // A column outside the plot reads as the nearest edge.
    x = qBound(0.0, x, 400.0);
    if (style == LinearStyle)
        return static_cast<float>(x / 400.0);
    // Ten columns to the decibel, ending at 0: column 200 gives (200 - 400) / 10 = -20.
    return dB1(static_cast<float>((x - 400.0) / 10.0));
}

QStringList curveOutputs(const CurveSettings &settings, DisplayStyle style, float input,
                         const QStringList &captions)
{
    QStringList outputs;
    // Captions pair with curves by index; the shorter list ends the loop, so captions[i] stays in
    // range.
    for (qsizetype i = 0; i < std::ssize(kLegendCurves) && i < captions.size(); ++i)
        outputs += captions[i] + u' ' + levelText(kLegendCurves[i](settings, input), style);
    return outputs;
}

QString plotDescription(const CurveSettings &settings, DisplayStyle style,
                        const QStringList &captions)
{
    return QStringLiteral("Output at full-scale input: ")
        + curveOutputs(settings, style, 1.0f, captions).join(QStringLiteral(", "));
}

QString columnReadout(const CurveSettings &settings, DisplayStyle style, double x,
                      const QStringList &captions)
{
    const float input = inputAtColumn(x, style);
    return (QStringList(QStringLiteral("Input ") + levelText(input, style))
            + curveOutputs(settings, style, input, captions))
        .join(u'\n');
}
