/*
 * Words the plot's values, as percentages for dsLinear and in decibels otherwise. The tooltip text
 * derives its input from a column and passes that same input to the curves, so all its lines
 * describe one point.
 */
#include "readout.h"

#include "level.h"

#include <QtGlobal>

#include <iterator>

QString LevelText(float level, DisplayStyle style)
{
    if (style == dsLinear)
        return QString::number(100.0 * level, 'f', 1) + u'%';
    return QString::number(dB(level), 'f', 1) + QStringLiteral(" dB");
}

float InputAtColumn(double x, DisplayStyle style)
{
    // Clamping keeps the linear result within 0 to 1.
    x = qBound(0.0, x, 400.0);
    if (style == dsLinear)
        return static_cast<float>(x / 400.0);
    // Column 0 stands for -40 dB and column 400 for 0 dB, the value handed to dB1.
    return dB1(static_cast<float>((x - 400.0) / 10.0));
}

QStringList CurveOutputs(const CurveSettings &settings, DisplayStyle style, float input,
                         const QStringList &captions)
{
    QStringList outputs;
    // With fewer captions than curves, the curves left over are dropped; with none, the list is
    // empty.
    for (qsizetype i = 0; i < std::ssize(kLegendCurves) && i < captions.size(); ++i)
        outputs += captions[i] + u' ' + LevelText(kLegendCurves[i](settings, input), style);
    return outputs;
}

QString PlotDescription(const CurveSettings &settings, DisplayStyle style,
                        const QStringList &captions)
{
    return QStringLiteral("Output at full-scale input: ")
        + CurveOutputs(settings, style, 1.0f, captions).join(QStringLiteral(", "));
}

QString ColumnReadout(const CurveSettings &settings, DisplayStyle style, double x,
                      const QStringList &captions)
{
    const float input = InputAtColumn(x, style);
    // The first line is wrapped in a list so that + appends the curves' entries and join separates
    // them all.
    return (QStringList(QStringLiteral("Input ") + LevelText(input, style))
            + CurveOutputs(settings, style, input, captions))
        .join(u'\n');
}
