// The plot, drawn with QPainter into an RGB image, antialiasing off.
#include "graph.h"

#include <cstring>

namespace {

const QColor kGray(128, 128, 128);
const QColor kSilver(192, 192, 192);
const QColor kRed(255, 0, 0);
const QColor kLime(0, 255, 0);
const QColor kBlue(0, 0, 255);

// For pens whose channels are 0 or 255, Plus equals the bitwise OR of pen
// and pixel and is the fastest of the equal modes (see bench_graph).
constexpr QPainter::CompositionMode kMergeMode = QPainter::CompositionMode_Plus;

QImage DrawBackground()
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
    return image;
}

} // namespace

GraphPlot::GraphPlot()
    : m_background(DrawBackground())
{
}

void GraphPlot::copyBackground(QImage &image) const
{
    if (image.format() == m_background.format() && image.size() == m_background.size()
        && image.bytesPerLine() == m_background.bytesPerLine()) {
        std::memcpy(image.bits(), m_background.constBits(), m_background.sizeInBytes());
        return;
    }
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, m_background);
}

void GraphPlot::draw(QImage &image, const CurveSettings &settings, DisplayStyle style)
{
    draw(image, settings, style, kMergeMode);
}

void GraphPlot::draw(QImage &image, const CurveSettings &settings, DisplayStyle style,
                     QPainter::CompositionMode mergeMode)
{
    copyBackground(image);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // Gain line, axis edges and TriSin curve in the identity line's pen.
    QPen pen(kSilver, 1, Qt::SolidLine);
    painter.setPen(pen);
    const GainLine gain = GainLinePoints(settings, style);
    painter.drawLine(gain.from, gain.to);

    const QPoint corner = style == dsLinear ? QPoint(0, 400) : QPoint(400, 0);
    const QPoint axes[] = {QPoint(0, 0), corner, QPoint(400, 400)};
    painter.drawPolyline(axes, 3);

    FillCurvePoints(m_points, TriSinCurve, settings, style);
    painter.drawPolyline(m_points.data(), kCurvePointCount);

    // The coloured curves combine with everything under them.
    painter.setCompositionMode(mergeMode);
    pen.setWidth(2);
    const struct {
        CurveFunction curve;
        QColor colour;
    } merged[] = {{TanhCurve, kRed}, {ArcTanCurve, kLime}, {RatioCurve, kBlue}};
    for (const auto &m : merged) {
        pen.setColor(m.colour);
        painter.setPen(pen);
        FillCurvePoints(m_points, m.curve, settings, style);
        painter.drawPolyline(m_points.data(), kCurvePointCount);
    }
}
