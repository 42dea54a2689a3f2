/*
 * Carries Qt's strings to the core's text functions and back. Where captions are passed, they
 * become UTF-8 std::strings, then string_views for the core, and the result is converted back to
 * QString or QStringList. Nothing is kept between calls, and the order of the captions is
 * preserved throughout, since the core receives them by position.
 */
#include "readout.h"

#include "valuetable.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// The captions as the core's texts take them.
std::vector<std::string> utf8(const QStringList &texts)
{
    std::vector<std::string> strings;
    for (const QString &text : texts)
        strings.push_back(text.toStdString());
    return strings;
}

QStringList fromUtf8(const std::vector<std::string> &strings)
{
    QStringList texts;
    for (const std::string &s : strings)
        texts += QString::fromStdString(s);
    return texts;
}

} // namespace

QString levelText(float level, DisplayStyle style)
{
    return QString::fromStdString(levelString(level, style));
}

QStringList curveOutputs(const CurveSettings &settings, DisplayStyle style, float input,
                         const QStringList &captions)
{
    // The views made from these strings own no characters, so the strings must stay alive and
    // unchanged until the core has returned. Views over a temporary utf8(captions) would dangle.
    // The same holds in the functions below.
    const std::vector<std::string> strings = utf8(captions);
    const std::vector<std::string_view> views(strings.begin(), strings.end());
    return fromUtf8(curveOutputStrings(settings, style, input, views));
}

QString plotDescription(const CurveSettings &settings, DisplayStyle style,
                        const QStringList &captions)
{
    const std::vector<std::string> strings = utf8(captions);
    const std::vector<std::string_view> views(strings.begin(), strings.end());
    return QString::fromStdString(plotDescriptionString(settings, style, views));
}

QString columnReadout(const CurveSettings &settings, DisplayStyle style, double x,
                      const QStringList &captions)
{
    const std::vector<std::string> strings = utf8(captions);
    const std::vector<std::string_view> views(strings.begin(), strings.end());
    return QString::fromStdString(columnReadoutString(settings, style, x, views));
}

QString valueTableText(const CurveSettings &settings, DisplayStyle style, const QStringList &captions)
{
    const std::vector<std::string> strings = utf8(captions);
    const std::vector<std::string_view> views(strings.begin(), strings.end());
    return QString::fromStdString(curveValueTable(settings, style, views));
}
