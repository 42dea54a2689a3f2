// The plot, drawn with QPainter into an RGB image, antialiasing off.
//
// Every line but the grid is solid. Grid, identity line and axis edges do not
// depend on the factors; they are drawn once per style and ratio and copied
// in. The axis edges may go there although the gain line comes before them:
// both are silver in copy mode, so their order does not show.
//
// At a device pixel ratio r other than 1 the painter maps every point through
// r. A line w pixels wide at ratio 1 gets round(r x w) device pixels, whole
// ones, so that it keeps its width along its length. At ratio 1 a line of
// odd width covers the pixels right of and below its points and one of even
// width lies centred on them; scaled, the lines of odd width are moved by
// half a plot pixel to keep that.
#include "graph.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstring>

QColor qColor(PlotColour colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

namespace {

const QColor kGray = qColor(kGridColour);
const QColor kSilver = qColor(kSilverLineColour);

// Device pixels of a line that is width pixels wide at ratio 1.
int deviceWidth(int width, qreal ratio)
{
    return std::max(1, int(std::lround(width * ratio)));
}

// A solid pen for a line width pixels wide at ratio 1.
QPen plotPen(const QColor &colour, int width, qreal ratio)
{
    QPen pen(colour, width, Qt::SolidLine);
    if (ratio != 1.0)
        pen.setWidthF(deviceWidth(width, ratio) / ratio);
    return pen;
}

// Where the lines of odd width go: see the top of this file.
QPointF oddWidthShift(qreal ratio)
{
    return ratio == 1.0 ? QPointF(0, 0) : QPointF(0.5, 0.5);
}

// The grid: at ratio 1 Qt's dotted pen, 1 pixel on and 2 off from the start
// of each line. Scaled, its dots would fall on fractional device pixels, so
// there each dot is a whole number of device pixels and so is each period,
// the same all along the line.
void drawGrid(QPainter &painter, qreal ratio)
{
    if (ratio == 1.0) {
        painter.setPen(QPen(kGray, 1, Qt::DotLine));
        for (int k = 0; k < kGridLineCount; ++k) {
            painter.drawLine(0, kGridStep * k, 400, kGridStep * k);
            painter.drawLine(kGridStep * k, 0, kGridStep * k, 400);
        }
        return;
    }
    const int dot = deviceWidth(1, ratio);
    const int period = std::max(dot + 1, int(std::lround(3 * ratio)));
    QPen pen = plotPen(kGray, 1, ratio);
    pen.setCapStyle(Qt::FlatCap);
    pen.setDashPattern({1.0, qreal(period - dot) / dot});
    painter.setPen(pen);
    // Across, the line lies on the middle of its pixels; along, it covers
    // them from the first one's edge to the last one's.
    for (int k = 0; k < kGridLineCount; ++k) {
        const qreal middle = kGridStep * k + 0.5;
        painter.drawLine(QLineF(0, middle, kGraphSize, middle));
        painter.drawLine(QLineF(middle, 0, middle, kGraphSize));
    }
}

QPoint toQPoint(PlotPoint p)
{
    return QPoint(p.x, p.y);
}

QImage drawBackground(DisplayStyle style, qreal ratio)
{
    QImage image = newPlotImage(ratio);
    image.fill(Qt::black);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The gaps of the dotted grid are painted black, not left alone.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::black);
    drawGrid(painter, ratio);

    painter.translate(oddWidthShift(ratio));
    painter.setPen(plotPen(kSilver, kSilverLineWidth, ratio));
    painter.drawLine(0, 400, 400, 0);

    const QPoint axes[] = {QPoint(0, 0), toQPoint(axisCorner(style)), QPoint(400, 400)};
    painter.drawPolyline(axes, 3);
    return image;
}

void toQPoints(const CurvePoints &points, std::array<QPoint, kCurvePointCount> &qPoints)
{
    for (int i = 0; i < kCurvePointCount; ++i)
        qPoints[i] = toQPoint(points[i]);
}

} // namespace

QImage newPlotImage(qreal ratio)
{
    const int side = qCeil(kGraphSize * ratio);
    QImage image(side, side, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}

// Qt 6.4 draws 1-pixel lines steeper than 45 degrees fastest in its normal
// mode and the others fastest as an OR; 2-pixel segments too are fastest as
// an OR (see bench_graph). Under the silver lines lie only black, grey and
// silver pixels, and silver has every bit of grey, so there the OR gives
// silver as the copy does. The TriSin curve runs at 45 degrees or flatter
// over most of its length, and so does the logarithmic gain line; the
// linear one is steep for B x L above 1. Scaled, the lines are wider than
// one pixel; the modes still give the same picture.
PlotModes fastPlotModes(DisplayStyle style)
{
    const QPainter::CompositionMode bitwiseOr = QPainter::RasterOp_SourceOrDestination;
    const QPainter::CompositionMode gainLine =
        style == LinearStyle ? QPainter::CompositionMode_SourceOver : bitwiseOr;
    return {gainLine, bitwiseOr, bitwiseOr};
}

GraphPlot::GraphPlot()
    : m_backgrounds{drawBackground(LinearStyle, 1.0), drawBackground(LogarithmicStyle, 1.0)}
{
}

void GraphPlot::copyBackground(QImage &image, DisplayStyle style)
{
    const qreal ratio = image.devicePixelRatio();
    if (m_backgrounds[style].devicePixelRatio() != ratio) {
        m_backgrounds[LinearStyle] = drawBackground(LinearStyle, ratio);
        m_backgrounds[LogarithmicStyle] = drawBackground(LogarithmicStyle, ratio);
    }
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
    draw(image, settings, style, fastPlotModes(style));
}

void GraphPlot::draw(QImage &image, const CurveSettings &settings, DisplayStyle style,
                     PlotModes modes)
{
    copyBackground(image, style);
    const qreal ratio = image.devicePixelRatio();

    // The logarithmic gain line runs at 45 degrees, where QPainter is slow
    // and its pixels are plain; as an OR they are set directly. Both it and
    // the TriSin curve are silver, so their order does not show.
    const GainLine gain = gainLinePoints(settings, style);
    const QPoint gainFrom = toQPoint(gain.from);
    const QPoint gainTo = toQPoint(gain.to);
    const bool falling = gainFrom.x() == 400 && gainTo == gainFrom + QPoint(-400, 400);
    const bool gainDrawn = modes.gainLine == QPainter::RasterOp_SourceOrDestination && falling
                           && orFallingDiagonal(image, gainFrom.y(), kSilver.rgb());
    fillTriSinPoints(m_curve, settings, style);
    toQPoints(m_curve, m_points);
    const bool triSinDrawn = modes.triSin == QPainter::RasterOp_SourceOrDestination
                             && m_triSins[style].draw(image, m_points, kSilver.rgb());
    if (!gainDrawn || !triSinDrawn) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);

        // Gain line and TriSin curve in the identity line's pen.
        painter.translate(oddWidthShift(ratio));
        painter.setPen(plotPen(kSilver, kSilverLineWidth, ratio));
        if (!gainDrawn) {
            painter.setCompositionMode(modes.gainLine);
            painter.drawLine(gainFrom, gainTo);
        }
        if (!triSinDrawn) {
            painter.setCompositionMode(modes.triSin);
            painter.drawPolyline(m_points.data(), kCurvePointCount);
        }
    }

    // The coloured curves combine with everything under them.
    for (const ColouredCurve &curve : kColouredCurves) {
        fillCurvePoints(m_curve, curve.values, settings, style);
        toQPoints(m_curve, m_points);
        drawMerged(image, qColor(curve.colour), modes.curves);
    }
}

void GraphPlot::drawMerged(QImage &image, const QColor &colour, QPainter::CompositionMode mode)
{
    // The segments one by one: for a thick pen in a mode other than the
    // normal one, drawPolyline() strokes the whole outline and is several
    // times slower. Where segments overlap at the joints a pixel is ORed
    // twice, which changes nothing. Those a stamp holds are ORed in from it.
    m_painted.clear();
    if (mode == QPainter::RasterOp_SourceOrDestination) {
        m_stamps.draw(image, m_points, colour.rgb(), m_painted);
    } else {
        for (int i = 0; i + 1 < kCurvePointCount; ++i)
            m_painted.emplace_back(m_points[i], m_points[i + 1]);
    }
    if (m_painted.empty())
        return;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(mode);
    painter.setPen(plotPen(colour, kColouredCurveWidth, image.devicePixelRatio()));
    painter.drawLines(m_painted.data(), static_cast<int>(m_painted.size()));
}
