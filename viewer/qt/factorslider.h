// factorslider.h - a vertical slider for a factor that grows upwards.
#pragma once

#include <QSlider>

class QLabel;

// The slider's minimum stands at the top, the factor's at the bottom: the
// factor is (minimum + maximum - position) / positionsPerUnit. The slider
// knows the label that shows its factor, for screen readers.
class FactorSlider : public QSlider {
    Q_OBJECT

public:
    explicit FactorSlider(QWidget *parent = nullptr);

    void setPositionsPerUnit(int positions) { m_positionsPerUnit = positions; }
    int positionsPerUnit() const { return m_positionsPerUnit; }
    void setValueText(QLabel *label) { m_valueText = label; }
    QLabel *valueText() const { return m_valueText; }

    // The position turned around: the factor counted in slider steps.
    int factorSteps() const { return minimum() + maximum() - value(); }
    double factor() const { return double(factorSteps()) / m_positionsPerUnit; }
    void setFactor(double factor);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_positionsPerUnit = 1;
    QLabel *m_valueText = nullptr;
};
