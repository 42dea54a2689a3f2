// The plot, drawn with QPainter into an RGB image, antialiasing off.
//
// Every line but the grid is solid. Grid, identity line and axis edges do not
// depend on the factors; they are drawn once per style and copied in. The
// axis edges may go there although the gain line comes before them: both are
// silver in copy mode, so their order does not show.
#include "graph.h"

#include <cstring>

namespace {

const QColor kGray(128, 128, 128);
const QColor kSilver(192, 192, 192);
const QColor kRed(255, 0, 0);
const QColor kLime(0, 255, 0);
const QColor kBlue(0, 0, 255);

QImage DrawBackground(DisplayStyle style)
{
    QImage image(kGraphSize, kGraphSize, QImage::Format_RGB32);
    image.fill(Qt::black);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The gaps of the dotted grid are painted black, not left alone.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::black);
    painter.setPen(QPen(kGray, 1, Qt::DotLine));
    for (int k = 0; k <= 10; ++k) {
        painter.drawLine(0, 40 * k, 400, 40 * k);
        painter.drawLine(40 * k, 0, 40 * k, 400);
    }

    painter.setPen(QPen(kSilver, 1, Qt::SolidLine));
    painter.drawLine(0, 400, 400, 0);

    const QPoint corner = style == dsLinear ? QPoint(0, 400) : QPoint(400, 0);
    const QPoint axes[] = {QPoint(0, 0), corner, QPoint(400, 400)};
    painter.drawPolyline(axes, 3);
    return image;
}

} // namespace

// Qt 6.4 draws 1-pixel lines steeper than 45 degrees fastest in its normal
// mode and the others fastest as an OR; 2-pixel segments too are fastest as
// an OR (see bench_graph). Under the silver lines lie only black, grey and
// silver pixels, and silver has every bit of grey, so there the OR gives
// silver as the copy does. The TriSin curve runs at 45 degrees or flatter
// over most of its length, and so does the logarithmic gain line; the
// linear one is steep for B x L above 1.
PlotModes FastPlotModes(DisplayStyle style)
{
    const QPainter::CompositionMode bitwiseOr = QPainter::RasterOp_SourceOrDestination;
    const QPainter::CompositionMode gainLine =
        style == dsLinear ? QPainter::CompositionMode_SourceOver : bitwiseOr;
    return {gainLine, bitwiseOr, bitwiseOr};
}

GraphPlot::GraphPlot()
    : m_backgrounds{DrawBackground(dsLinear), DrawBackground(dsLogarithmic)}
{
}

void GraphPlot::copyBackground(QImage &image, DisplayStyle style) const
{
    const QImage &background = m_backgrounds[style];
    if (image.format() == background.format() && image.size() == background.size()
        && image.bytesPerLine() == background.bytesPerLine()) {
        std::memcpy(image.bits(), background.constBits(), background.sizeInBytes());
        return;
    }
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, background);
}

void GraphPlot::draw(QImage &image, const CurveSettings &settings, DisplayStyle style)
{
    draw(image, settings, style, FastPlotModes(style));
}

void GraphPlot::draw(QImage &image, const CurveSettings &settings, DisplayStyle style,
                     PlotModes modes)
{
    copyBackground(image, style);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // Gain line and TriSin curve in the identity line's pen.
    QPen pen(kSilver, 1, Qt::SolidLine);
    painter.setPen(pen);
    painter.setCompositionMode(modes.gainLine);
    const GainLine gain = GainLinePoints(settings, style);
    painter.drawLine(gain.from, gain.to);

    painter.setCompositionMode(modes.triSin);
    FillCurvePoints(m_points, TriSinCurve, settings, style);
    painter.drawPolyline(m_points.data(), kCurvePointCount);

    // The coloured curves combine with everything under them.
    painter.setCompositionMode(modes.curves);
    pen.setWidth(2);
    const struct {
        CurveFunction curve;
        QColor colour;
    } merged[] = {{TanhCurve, kRed}, {ArcTanCurve, kLime}, {RatioCurve, kBlue}};
    for (const auto &m : merged) {
        pen.setColor(m.colour);
        painter.setPen(pen);
        FillCurvePoints(m_points, m.curve, settings, style);
        // The segments one by one: for a thick pen in a mode other than the
        // normal one, drawPolyline() strokes the whole outline and is several
        // times slower. Where segments overlap at the joints a pixel is ORed
        // twice, which changes nothing. drawLines() takes pairs, so the even
        // segments start at point 0, the odd ones at point 1.
        painter.drawLines(m_points.data(), kCurvePointCount / 2);
        painter.drawLines(m_points.data() + 1, kCurvePointCount / 2);
    }
}
