// mainform.h - Gainscope's one window: the plot panel and its controls.
#pragma once

#include "curves.h"
#include "graph.h"
#include "ui_mainform.h"

#include <QButtonGroup>
#include <QWidget>

// The controls come from the form (mainform.ui) under their own names; the
// handlers turn every user action into the settings and redraw the plot.
class TMainForm : public QWidget, private Ui::TMainForm {
    Q_OBJECT

public:
    explicit TMainForm(QWidget *parent = nullptr);

    // The factors together with the current state of AutoCheckBox.
    CurveSettings settings() const;
    DisplayStyle displayStyle() const;

    // The curves for the window's current settings.
    float TanhCurve(float x) const;
    float ArcTanCurve(float x) const;
    float RatioCurve(float x) const;
    float TriSinCurve(float x) const;

public slots:
    // Draws the plot into GraphImage's bitmap and has it shown.
    void GraphActionExecute();

private slots:
    void BoostTrackBarChange();
    void LimitTrackBarChange();
    void DStRadioGroupClick();
    // Draws the plot into the bitmap only; GraphImage runs it before each
    // paint, so every repaint of the window shows the current state.
    void drawGraph();

private:
    void FormCreate();

    // BoostFactor and LimitFactor. The auto-limit state is not kept here:
    // settings() reads it from AutoCheckBox at every call.
    CurveSettings Settings;
    GraphPlot Plot;
    // The items of DStRadioGroup; their ids are the display styles.
    QButtonGroup *DStItems;
};
