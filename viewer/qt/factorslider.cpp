#include "factorslider.h"

#include <QStyleOptionSlider>
#include <QStylePainter>

FactorSlider::FactorSlider(QWidget *parent) : QSlider(parent)
{
}

void FactorSlider::setFactorRange(const FactorRange &range)
{
    m_range = range;
    setRange(range.minimumSteps, range.maximumSteps);
}

void FactorSlider::setFactor(double factor)
{
    setValue(sliderPositionNear(m_range, factor));
}

// Styles fill the groove from the minimum to the thumb, which here would
// fill it downwards from the top and so shrink as the factor grows. The
// slider is painted as one of the factor instead: upside down, at the turned
// position. Thumb and ticks land where they were; the fill rises from the
// bottom with the factor. Mouse and keys still act on the slider as it is.
void FactorSlider::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (tickPosition() != NoTicks)
        option.subControls |= QStyle::SC_SliderTickmarks;
    option.upsideDown = !option.upsideDown;
    option.sliderPosition = option.minimum + option.maximum - option.sliderPosition;
    option.sliderValue = option.minimum + option.maximum - option.sliderValue;
    painter.drawComplexControl(QStyle::CC_Slider, option);
}
