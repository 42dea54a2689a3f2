// The stamps are QPainter's own pixels: a scratch image a few pixels larger
// than the segment all round, so that nothing is clipped, the segment drawn
// into it as the plot draws it, and the pixels it set read back row by row.
// A whole polyline is drawn into an image of the caller's size instead, so
// that it is clipped the same way.
#include "stamps.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

// Room around the segment in the scratch image: more than the pen's half
// width and its square caps reach.
constexpr int kMargin = 4;

// QRect::contains() for a rectangle, but inline: it runs for every segment.
bool liesInside(const QRect &r, const QRect &inside)
{
    return !r.isNull() && r.left() >= inside.left() && r.top() >= inside.top()
           && r.right() <= inside.right() && r.bottom() <= inside.bottom();
}

// The runs of pixels that are not black in scratch, relative to origin.
std::vector<PixelSpan> litSpans(const QImage &scratch, QPoint origin)
{
    std::vector<PixelSpan> spans;
    const QRgb black = qRgb(0, 0, 0);
    for (int y = 0; y < scratch.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(scratch.constScanLine(y));
        for (int x = 0; x < scratch.width(); ++x) {
            if (row[x] == black)
                continue;
            const int first = x;
            while (x + 1 < scratch.width() && row[x + 1] != black)
                ++x;
            spans.push_back({y - origin.y(), first - origin.x(), x - origin.x()});
        }
    }
    return spans;
}

// ORs colour into the spans, their origin put at at.
void orSpans(QImage &image, const std::vector<PixelSpan> &spans, QPoint at, QRgb colour)
{
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (const PixelSpan &span : spans) {
        auto *row = reinterpret_cast<QRgb *>(bits + (at.y() + span.y) * stride);
        for (int x = at.x() + span.x0; x <= at.x() + span.x1; ++x)
            row[x] |= colour;
    }
}

} // namespace

bool orFallingDiagonal(QImage &image, int top, QRgb colour)
{
    if (image.format() != QImage::Format_RGB32 || image.devicePixelRatio() != 1.0
        || image.size() != QSize(401, 401))
        return false;
    // x + y = top + 400 along the line; QPainter's clipping sets no others.
    const int sum = top + 400;
    const int first = std::max(0, sum - 400);
    const int last = std::min(400, sum);
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int x = first; x <= last; ++x)
        reinterpret_cast<QRgb *>(bits + (sum - x) * stride)[x] |= colour;
    return true;
}

bool PolylineStamp::draw(QImage &image, std::span<const QPoint> polyline, QRgb colour)
{
    if (image.format() != QImage::Format_RGB32 || image.devicePixelRatio() != 1.0)
        return false;
    if (!std::equal(polyline.begin(), polyline.end(), m_polyline.begin(), m_polyline.end())
        || image.size() != m_imageSize) {
        m_polyline.assign(polyline.begin(), polyline.end());
        m_imageSize = image.size();
        m_recorded = false;
        return false;
    }
    if (!m_recorded) {
        // Drawn in an image of the same size, clipped as the caller's is.
        QImage scratch(m_imageSize, QImage::Format_RGB32);
        scratch.fill(Qt::black);
        {
            QPainter painter(&scratch);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
            painter.setPen(QPen(Qt::white, 1, Qt::SolidLine));
            painter.drawPolyline(m_polyline.data(), static_cast<int>(m_polyline.size()));
        }
        m_spans = litSpans(scratch, QPoint(0, 0));
        m_recorded = true;
    }
    orSpans(image, m_spans, QPoint(0, 0), colour);
    return true;
}

void SegmentStamps::draw(QImage &image, std::span<const QPoint> polyline, QRgb colour,
                         std::vector<QLine> &unstamped)
{
    if (polyline.size() < 2)
        return;
    if (image.format() != QImage::Format_RGB32 || image.devicePixelRatio() != 1.0) {
        for (size_t i = 0; i + 1 < polyline.size(); ++i)
            unstamped.emplace_back(polyline[i], polyline[i + 1]);
        return;
    }
    const QRect inside = image.rect();
    for (size_t i = 0; i + 1 < polyline.size(); ++i) {
        const QPoint start = polyline[i];
        const QPoint offset = polyline[i + 1] - start;
        // Too long to lie inside at all: no stamp is kept for it.
        const bool fits = std::abs(offset.x()) < inside.width() && std::abs(offset.y()) < inside.height();
        const Stamp *s = fits ? &stamp(offset) : nullptr;
        if (!s || !liesInside(s->bounds.translated(start), inside)) {
            unstamped.emplace_back(start, polyline[i + 1]);
            continue;
        }
        orSpans(image, s->spans, start, colour);
    }
}

const SegmentStamps::Stamp &SegmentStamps::stamp(QPoint offset)
{
    const quint64 key = quint64(quint32(offset.x())) << 32 | quint32(offset.y());
    const auto found = m_stamps.find(key);
    if (found != m_stamps.end())
        return found->second;

    const QPoint start(kMargin + std::max(0, -offset.x()), kMargin + std::max(0, -offset.y()));
    QImage scratch(std::abs(offset.x()) + 2 * kMargin + 1, std::abs(offset.y()) + 2 * kMargin + 1,
                   QImage::Format_RGB32);
    scratch.fill(Qt::black);
    {
        QPainter painter(&scratch);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine));
        const QLine segment(start, start + offset);
        painter.drawLines(&segment, 1);
    }

    Stamp s;
    s.spans = litSpans(scratch, start);
    for (const PixelSpan &span : s.spans)
        s.bounds |= QRect(QPoint(span.x0, span.y), QPoint(span.x1, span.y));
    return m_stamps.emplace(key, std::move(s)).first->second;
}
