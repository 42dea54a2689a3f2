#include "mainform.h"

#include <QFont>
#include <QPalette>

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
    connect(AutoCheckBox, &QCheckBox::clicked, this, &TMainForm::GraphActionExecute);
    connect(GraphAction, &QAction::triggered, this, &TMainForm::GraphActionExecute);
    connect(GraphImage, &ImageView::aboutToPaint, this, &TMainForm::drawGraph);

    GraphPanel->setFocus();
}

void TMainForm::FormCreate()
{
    Settings.BoostFactor = 3.0f;
    Settings.LimitFactor = 0.96f;
    GraphImage->bitmap() = QImage(GraphImage->width(), GraphImage->height(),
                                  QImage::Format_RGB32);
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
    Plot.draw(GraphImage->bitmap(), settings(), displayStyle());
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
    // is repainted itself, and its paint draws it in the new style.
    GraphImage->repaint();
}
