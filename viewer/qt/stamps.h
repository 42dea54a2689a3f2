// stamps.h - QPainter's pixels for the plot's lines, set without QPainter.
//
// A coloured curve is 100 short segments in a 2-pixel pen, ORed into the
// picture. QPainter spends far more on setting each of them up than on its
// few pixels. Those pixels depend only on the segment's offset from its
// start, wherever it lies inside the image, so each shape is drawn by
// QPainter once, into a scratch image, and kept as row spans to be ORed in.
// The TriSin curve is kept whole while it stays the same, and the
// logarithmic gain line is a diagonal whose pixels are plain.
#pragma once

#include <QImage>
#include <QLine>
#include <QRect>

#include <span>
#include <unordered_map>
#include <vector>

// Pixels from x0 to x1 of row y, all relative to some origin.
struct PixelSpan {
    int y;
    int x0;
    int x1;
};

// ORs colour into the pixels that QPainter, with a solid pen 1 pixel wide, no
// transform and no antialiasing, sets for the line from (400, top) to
// (0, top + 400) in a 401 x 401 RGB32 image of ratio 1: those of the line
// that lie inside, however far it reaches outside. Returns false, drawing
// nothing, for any other image.
bool orFallingDiagonal(QImage &image, int top, QRgb colour);

// The pixels that QPainter, with a solid pen 1 pixel wide, no transform and
// no antialiasing, sets for a polyline in an RGB32 image of ratio 1, kept
// while the same polyline comes again: the TriSin curve does not depend on
// the boost, so it is drawn unchanged over and over.
class PolylineStamp {
public:
    // ORs colour into the polyline's pixels. Returns false, drawing nothing,
    // for another kind of image or when the polyline is new: the caller
    // draws it then, and if it comes again it is recorded and stamped.
    bool draw(QImage &image, std::span<const QPoint> polyline, QRgb colour);

private:
    std::vector<QPoint> m_polyline;
    QSize m_imageSize;
    bool m_recorded = false;
    std::vector<PixelSpan> m_spans;
};

class SegmentStamps {
public:
    // ORs colour into the pixels that QPainter, with a solid pen 2 pixels
    // wide, no transform and no antialiasing, sets for each segment of the
    // polyline in an RGB32 image of ratio 1. Where a segment's pixels would
    // reach outside the image, QPainter clips it and may set others: those
    // segments, or all of them in any other image, are left to the caller
    // in unstamped.
    void draw(QImage &image, std::span<const QPoint> polyline, QRgb colour,
              std::vector<QLine> &unstamped);

private:
    // The spans relative to the segment's start.
    struct Stamp {
        QRect bounds;
        std::vector<PixelSpan> spans;
    };

    const Stamp &stamp(QPoint offset);

    // By the segment's offset: x in the high half, y in the low one.
    std::unordered_map<quint64, Stamp> m_stamps;
};
