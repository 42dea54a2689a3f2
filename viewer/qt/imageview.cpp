#include "imageview.h"

#include <QPainter>

ImageView::ImageView(QWidget *parent) : QWidget(parent)
{
    // The bitmap covers the whole widget, so nothing below needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImageView::paintEvent(QPaintEvent *)
{
    emit aboutToPaint();
    QPainter painter(this);
    painter.drawImage(0, 0, m_bitmap);
}
