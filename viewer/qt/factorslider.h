// factorslider.h - a vertical slider for a factor that grows upwards.
#pragma once

#include "factors.h"
#include "sliders.h"

#include <QSlider>

class QLabel;

// The slider's minimum stands at the top, the factor's at the bottom, its
// positions turned around as sliders.h has them. The slider knows the label
// that shows its factor, for screen readers.
class FactorSlider : public QSlider {
    Q_OBJECT

public:
    explicit FactorSlider(QWidget *parent = nullptr);

    // The slider's positions are the factor's steps.
    void setFactorRange(const FactorRange &range);
    const FactorRange &factorRange() const { return m_range; }
    int positionsPerUnit() const { return m_range.positionsPerUnit; }
    void setValueText(QLabel *label) { m_valueText = label; }
    QLabel *valueText() const { return m_valueText; }

    // The position turned around: the factor counted in slider steps.
    int factorSteps() const { return stepsAtSliderPosition(m_range, value()); }
    double factor() const { return double(factorSteps()) / positionsPerUnit(); }
    void setFactor(double factor);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FactorRange m_range{0, 99, 1, 0};
    QLabel *m_valueText = nullptr;
};
