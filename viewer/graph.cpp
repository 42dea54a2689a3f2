#include "graph.h"

// Placeholder until the plot is written.
void GraphPlot::draw(QImage &image, const CurveSettings &, DisplayStyle)
{
    image.fill(Qt::black);
}
