// mainform.h - Gainscope's one window: the plot panel and its controls.
#pragma once

#include "curves.h"
#include "graph.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>

class QButtonGroup;

namespace Ui {
class TMainForm;
}

// The controls come from the form (mainform.ui) under their own names; the
// handlers turn every user action into the settings and redraw the plot.
class TMainForm : public QWidget {
    Q_OBJECT

public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // The factors together with the current state of AutoCheckBox.
    CurveSettings settings() const;
    DisplayStyle displayStyle() const;
    // Sets the controls to the settings and the style; factors off the
    // sliders' steps go to the nearest step.
    void setSettings(const CurveSettings &settings, DisplayStyle style);

    // The plot panel as the window shows it with the settings' caption
    // below, at the window's device pixel ratio.
    QImage picture();
    // The plot's values as comma-separated text (valuetable.h).
    QString valueTable() const;
    // Writes the picture (.png, .svg) or the values (.csv), as the file's
    // name ends; on failure returns false with the reason in error.
    bool saveFile(const QString &path, QString &error);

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
    // The plot's picture and values to the clipboard or a file.
    void CopyActionExecute();
    void SavePictureActionExecute();
    void CopyValuesActionExecute();
    void SaveValuesActionExecute();
    // Draws the plot into the bitmap only, at the screen's pixel ratio.
    void drawGraph();
    // GraphImage runs it before each paint, so every repaint of the window
    // shows the current state: it draws only where the bitmap is not the
    // picture drawGraph() left, as after a move to a screen of another
    // pixel ratio. A change has drawn already and is only shown.
    void drawStaleGraph();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    // Sets the controls to the start settings and the start style.
    void FormCreate();
    // The factors as the sliders stand, each shown beside its slider.
    void takeBoostFactor();
    void takeLimitFactor();
    // Shows the axis labels of the current display style only.
    void showAxisLabels();
    // The legend's captions, in the legend's order.
    QStringList legendCaptions() const;
    // Shows the values under the cursor at pos of GraphImage.
    void showValuesAt(QPoint pos, QPoint globalPos);
    // After a change, the values where the pointer rests on the plot.
    void showValuesAgain();
    // Asks for a file name, then saves there, telling of a failure.
    void saveWithDialog(const QString &title, const QString &fileName, const QString &filters);
    // Centres the window's frame in the screen's available area, or puts it
    // at the area's top left where it does not fit.
    void placeOnScreen();
    QPoint placement() const;

    std::unique_ptr<Ui::TMainForm> m_ui;
    // BoostFactor and LimitFactor. The auto-limit state is not kept here:
    // settings() reads it from AutoCheckBox at every call.
    CurveSettings m_settings;
    GraphPlot m_plot;
    // The bitmap's cacheKey() as drawGraph() left it; any write to the
    // bitmap since then changes it.
    qint64 m_drawnBitmapKey = 0;
    // Where the pointer rests on GraphImage, while it is there.
    std::optional<QPoint> m_pointerOnPlot;
    // The items of DStRadioGroup; their ids are the display styles.
    QButtonGroup *m_styleButtons = nullptr;
    // Whether the window has been placed with its frame known, and how often
    // it may still be placed again while the frame is not where it was asked
    // to be; 0 once it is.
    bool m_framePlaced = false;
    int m_placementRounds = 5;
};
