#include "mainform.h"

#include "accessibility.h"
#include "readout.h"

#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPalette>
#include <QScreen>
#include <QToolTip>

#include <algorithm>

namespace {

// A fixed-size tool window with a thin title bar and only a close button.
constexpr Qt::WindowFlags kWindowFlags = Qt::Tool | Qt::CustomizeWindowHint
        | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

AutoLimitState autoLimitState(Qt::CheckState state)
{
    switch (state) {
    case Qt::Unchecked:
        return cbUnchecked;
    case Qt::PartiallyChecked:
        return cbGrayed;
    case Qt::Checked:
        break;
    }
    return cbChecked;
}

void setTextColour(QWidget *widget, QColor colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace

TMainForm::TMainForm(QWidget *parent) : QWidget(parent, kWindowFlags)
{
    // The form's font is a bitmap face of other systems; where it is missing,
    // take the installed face closest to it in width.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                              QStringLiteral("Liberation Sans"));
    InstallAccessibleInterfaces();
    setupUi(this);
    setFixedSize(size());
    // A parentless tool window would not end the program when closed.
    setAttribute(Qt::WA_QuitOnClose);
    // The window is filled in the button-face colour.
    QPalette window = palette();
    window.setBrush(QPalette::Window, window.button());
    setPalette(window);

    // The panel is black; its labels are silver unless they name a curve.
    QPalette panel = GraphPanel->palette();
    panel.setColor(QPalette::Window, Qt::black);
    panel.setColor(QPalette::WindowText, QColor(192, 192, 192));
    GraphPanel->setPalette(panel);
    setTextColour(OstrelLabel, QColor(255, 0, 0));
    setTextColour(VaskorLabel, QColor(0, 192, 0));
    setTextColour(MirellLabel, QColor(64, 64, 255));

    BoostTrackBar->setPositionsPerUnit(10);
    BoostTrackBar->setValueText(BoostValStaticText);
    LimitTrackBar->setPositionsPerUnit(100);
    LimitTrackBar->setValueText(LimitValStaticText);
    // The values under the cursor follow it over the plot.
    GraphImage->setMouseTracking(true);
    GraphImage->installEventFilter(this);

    DStItems = new QButtonGroup(this);
    DStItems->addButton(DStLinearButton, dsLinear);
    DStItems->addButton(DStLogarithmicButton, dsLogarithmic);

    FormCreate();

    // Connected only now, so that the start values set above run no handler.
    connect(BoostTrackBar, &QSlider::valueChanged, this, &TMainForm::BoostTrackBarChange);
    connect(LimitTrackBar, &QSlider::valueChanged, this, &TMainForm::LimitTrackBarChange);
    connect(DStItems, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            DStRadioGroupClick();
    });
    // Every change of state, by click, keys, a screen reader or code.
    connect(AutoCheckBox, &QCheckBox::stateChanged, this, &TMainForm::GraphActionExecute);
    connect(GraphAction, &QAction::triggered, this, &TMainForm::GraphActionExecute);
    connect(CopyAction, &QAction::triggered, this, &TMainForm::CopyActionExecute);
    connect(GraphImage, &ImageView::aboutToPaint, this, &TMainForm::drawStaleGraph);

    GraphPanel->setFocus();
    // Placed before it is shown, the window's position is that of its frame.
    placeOnScreen();
}

void TMainForm::FormCreate()
{
    Settings.BoostFactor = 3.0f;
    Settings.LimitFactor = 0.96f;
    GraphImage->bitmap() = NewPlotImage(GraphImage->devicePixelRatio());
}

CurveSettings TMainForm::settings() const
{
    CurveSettings s = Settings;
    s.AutoLimit = autoLimitState(AutoCheckBox->checkState());
    return s;
}

DisplayStyle TMainForm::displayStyle() const
{
    return DisplayStyle(DStItems->checkedId());
}

float TMainForm::TanhCurve(float x) const { return ::TanhCurve(settings(), x); }
float TMainForm::ArcTanCurve(float x) const { return ::ArcTanCurve(settings(), x); }
float TMainForm::RatioCurve(float x) const { return ::RatioCurve(settings(), x); }
float TMainForm::TriSinCurve(float x) const { return ::TriSinCurve(settings(), x); }

void TMainForm::GraphActionExecute()
{
    drawGraph();
    GraphImage->update();
}

void TMainForm::drawGraph()
{
    // The window may have moved to a screen of another pixel ratio.
    QImage &bitmap = GraphImage->bitmap();
    if (bitmap.devicePixelRatio() != GraphImage->devicePixelRatio())
        bitmap = NewPlotImage(GraphImage->devicePixelRatio());
    Plot.draw(bitmap, settings(), displayStyle());

    DrawnBitmapKey = bitmap.cacheKey();

    const QString description = PlotDescription(settings(), displayStyle(), legendCaptions());
    if (GraphPanel->accessibleDescription() != description)
        GraphPanel->setAccessibleDescription(description);
}

void TMainForm::drawStaleGraph()
{
    const QImage &bitmap = GraphImage->bitmap();
    if (bitmap.cacheKey() != DrawnBitmapKey
        || bitmap.devicePixelRatio() != GraphImage->devicePixelRatio())
        drawGraph();
}

void TMainForm::CopyActionExecute()
{
    QGuiApplication::clipboard()->setImage(GraphImage->bitmap());
}

QStringList TMainForm::legendCaptions() const
{
    return {Label1->text(), OstrelLabel->text(), VaskorLabel->text(), MirellLabel->text()};
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == GraphImage && event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        showValuesAt(help->pos(), help->globalPos());
        return true;
    }
    if (watched == GraphImage && event->type() == QEvent::MouseMove) {
        const auto *move = static_cast<QMouseEvent *>(event);
        showValuesAt(move->position().toPoint(), move->globalPosition().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}

void TMainForm::showValuesAt(QPoint pos, QPoint globalPos)
{
    const QString values = ColumnReadout(settings(), displayStyle(), pos.x(), legendCaptions());
    QToolTip::showText(globalPos, values, GraphImage, GraphImage->rect());
}

// A window manager frames the window only as it maps it, after the first
// placement, which can count the client area alone; once the frame is known
// the window is placed again.
void TMainForm::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (frameGeometry() == geometry())
        return;                 // no frame known yet
    // Placed again once the frame is known, and again, a few rounds at most,
    // while a window manager's own placement of the new window (some take a
    // program's position of 0, 0 for none) leaves it partly off the screen.
    if (!FramePlaced) {
        FramePlaced = true;
        placeOnScreen();
    } else if (PlacementRounds > 0 && !onScreen()) {
        --PlacementRounds;
        placeOnScreen();
    }
}

bool TMainForm::onScreen() const
{
    const QRect available = screen()->availableGeometry();
    const QRect frame = frameGeometry();
    return frame.left() >= available.left() && frame.top() >= available.top()
           && (frame.right() <= available.right() || frame.left() == available.left())
           && (frame.bottom() <= available.bottom() || frame.top() == available.top());
}

QPoint TMainForm::placement() const
{
    const QRect available = screen()->availableGeometry();
    const QSize frame = frameGeometry().size();
    return {available.left() + std::max(0, (available.width() - frame.width()) / 2),
            available.top() + std::max(0, (available.height() - frame.height()) / 2)};
}

void TMainForm::placeOnScreen()
{
    move(placement());
}

// Both sliders have their minimum at the top while the factors grow upwards,
// so the position is turned around before it becomes a factor.

void TMainForm::BoostTrackBarChange()
{
    const int v = BoostTrackBar->minimum() + BoostTrackBar->maximum() - BoostTrackBar->value();
    Settings.BoostFactor = static_cast<float>(v / 10.0L);
    BoostValStaticText->setText(QString::number(Settings.BoostFactor, 'f', 1) + u' ');
    GraphActionExecute();
}

void TMainForm::LimitTrackBarChange()
{
    const int v = LimitTrackBar->minimum() + LimitTrackBar->maximum() - LimitTrackBar->value();
    Settings.LimitFactor = static_cast<float>(v / 100.0L);
    LimitValStaticText->setText(u' ' + QString::number(Settings.LimitFactor, 'f', 2));
    GraphActionExecute();
}

void TMainForm::DStRadioGroupClick()
{
    const int index = DStItems->checkedId();
    for (QLabel *label : {LinXMinLabel, LinXMedLabel, LinXMaxLabel,
                          LinYMinLabel, LinYMedLabel, LinYMaxLabel})
        label->setVisible(index == dsLinear);
    for (QLabel *label : {LogXMinLabel, LogXMedLabel, LogXMaxLabel,
                          LogYMinLabel, LogYMedLabel, LogYMaxLabel})
        label->setVisible(index == dsLogarithmic);
    // A repaint of the window would leave out its opaque children; the plot
    // is repainted itself.
    drawGraph();
    GraphImage->repaint();
}
