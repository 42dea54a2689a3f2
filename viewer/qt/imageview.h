// imageview.h - a widget that shows its own bitmap unscaled at its top left.
#pragma once

#include <QImage>
#include <QWidget>

// Owns a bitmap and paints it one pixel per pixel. Just before every paint it
// emits aboutToPaint(), so that its owner can bring the bitmap up to date;
// a slot connected there must draw only, and not ask for another paint.
class ImageView : public QWidget {
    Q_OBJECT

public:
    explicit ImageView(QWidget *parent = nullptr);

    QImage &bitmap() { return m_bitmap; }
    const QImage &bitmap() const { return m_bitmap; }

signals:
    void aboutToPaint();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_bitmap;
};
