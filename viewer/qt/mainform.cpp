#include "mainform.h"
#include "ui_mainform.h"

#include "accessibility.h"
#include "exportformat.h"
#include "factors.h"
#include "plotpicture.h"
#include "readout.h"
#include "settingtexts.h"
#include "sliders.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QFileDialog>
#include <QFont>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QAction>
#include <QIcon>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPalette>
#include <QSaveFile>
#include <QScreen>
#include <QToolTip>

#include <algorithm>
#include <iterator>
#include <optional>

// Where the window asked to stand and where it stands, at every move until
// it is placed for good: QT_LOGGING_RULES=gainscope.placement.debug=true.
Q_LOGGING_CATEGORY(lcPlacement, "gainscope.placement", QtWarningMsg)

namespace {

// Posted to show the values under the resting pointer again.
const QEvent::Type kShowValuesAgain = QEvent::Type(QEvent::registerEventType());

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

Qt::CheckState checkState(AutoLimitState state)
{
    switch (state) {
    case cbUnchecked:
        return Qt::Unchecked;
    case cbGrayed:
        return Qt::PartiallyChecked;
    case cbChecked:
        break;
    }
    return Qt::Checked;
}

float factorOf(const FactorSlider *slider)
{
    return factorAt(slider->factorRange(), slider->factorSteps());
}

// The factors as the labels beside the sliders show them.
QString boostText(float factor)
{
    return QString::fromStdString(boostValueText(factor));
}

QString limitText(float factor)
{
    return QString::fromStdString(limitValueText(factor));
}

void setTextColour(QWidget *widget, QColor colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace

TMainForm::TMainForm(QWidget *parent)
    : QWidget(parent, kWindowFlags), m_ui(new Ui::TMainForm)
{
    // The form's font is a bitmap face of other systems; where it is missing,
    // take the installed face closest to it in width.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                              QStringLiteral("Liberation Sans"));
    installAccessibleInterfaces();
    m_ui->setupUi(this);
    setFixedSize(size());
    // The installed icon where the desktop has it, the program's own copy
    // elsewhere.
    setWindowIcon(QIcon::fromTheme(QStringLiteral("gainscope"),
                                   QIcon(QStringLiteral(":/icons/gainscope.svg"))));
    // A parentless tool window would not end the program when closed.
    setAttribute(Qt::WA_QuitOnClose);
    // The window is filled in the button-face colour.
    QPalette window = palette();
    window.setBrush(QPalette::Window, window.button());
    setPalette(window);

    // The panel is black; its labels are the axes' colour unless they name
    // a curve.
    QPalette panel = m_ui->GraphPanel->palette();
    panel.setColor(QPalette::Window, Qt::black);
    panel.setColor(QPalette::WindowText, qColor(kAxisLabelColour));
    m_ui->GraphPanel->setPalette(panel);
    QLabel *const legend[] = {m_ui->Label1, m_ui->OstrelLabel, m_ui->VaskorLabel, m_ui->MirellLabel};
    static_assert(std::size(legend) == std::size(kLegendColours));
    for (std::size_t i = 0; i < std::size(legend); ++i)
        setTextColour(legend[i], qColor(kLegendColours[i]));

    m_ui->BoostTrackBar->setFactorRange(kBoostFactor);
    m_ui->BoostTrackBar->setValueText(m_ui->BoostValStaticText);
    m_ui->LimitTrackBar->setFactorRange(kLimitFactor);
    m_ui->LimitTrackBar->setValueText(m_ui->LimitValStaticText);
    // The ends' texts as the value texts show the factors there.
    m_ui->BoostMaxStaticText->setText(boostText(factorAt(kBoostFactor, kBoostFactor.maximumSteps)));
    m_ui->BoostMinStaticText->setText(boostText(factorAt(kBoostFactor, kBoostFactor.minimumSteps)));
    m_ui->LimitMaxStaticText->setText(limitText(factorAt(kLimitFactor, kLimitFactor.maximumSteps)));
    m_ui->LimitMinStaticText->setText(limitText(factorAt(kLimitFactor, kLimitFactor.minimumSteps)));
    // The values under the cursor follow it over the plot.
    m_ui->GraphImage->setMouseTracking(true);
    m_ui->GraphImage->installEventFilter(this);

    m_styleButtons = new QButtonGroup(this);
    m_styleButtons->addButton(m_ui->DStLinearButton, LinearStyle);
    m_styleButtons->addButton(m_ui->DStLogarithmicButton, LogarithmicStyle);

    FormCreate();

    // Connected only now, so that the start values set above run no handler.
    connect(m_ui->BoostTrackBar, &QSlider::valueChanged, this, &TMainForm::BoostTrackBarChange);
    connect(m_ui->LimitTrackBar, &QSlider::valueChanged, this, &TMainForm::LimitTrackBarChange);
    connect(m_styleButtons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            DStRadioGroupClick();
    });
    // Every change of state, by click, keys, a screen reader or code.
    connect(m_ui->AutoCheckBox, &QCheckBox::stateChanged, this, &TMainForm::GraphActionExecute);
    connect(m_ui->GraphAction, &QAction::triggered, this, &TMainForm::GraphActionExecute);
    connect(m_ui->CopyAction, &QAction::triggered, this, &TMainForm::CopyActionExecute);
    connect(m_ui->SavePictureAction, &QAction::triggered, this, &TMainForm::SavePictureActionExecute);
    connect(m_ui->CopyValuesAction, &QAction::triggered, this, &TMainForm::CopyValuesActionExecute);
    connect(m_ui->SaveValuesAction, &QAction::triggered, this, &TMainForm::SaveValuesActionExecute);
    announceEveryCheckState(m_ui->AutoCheckBox);
    // The panel's context menu: the picture above a line, the values below.
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    m_ui->GraphPanel->insertAction(m_ui->CopyValuesAction, separator);
    connect(m_ui->GraphImage, &ImageView::aboutToPaint, this, &TMainForm::drawStaleGraph);

    m_ui->GraphPanel->setFocus();
    // Placed before it is shown, the window's position is that of its frame.
    placeOnScreen();
}

TMainForm::~TMainForm() = default;

// The start settings are CurveSettings' defaults, the start style is
// kStartStyle; mainform.ui holds none of them.
void TMainForm::FormCreate()
{
    const CurveSettings start;
    m_ui->BoostTrackBar->setFactor(start.BoostFactor);
    m_ui->LimitTrackBar->setFactor(start.LimitFactor);
    takeBoostFactor();
    takeLimitFactor();
    m_ui->AutoCheckBox->setCheckState(checkState(start.AutoLimit));
    m_styleButtons->button(kStartStyle)->setChecked(true);
    showAxisLabels();
    m_ui->GraphImage->bitmap() = newPlotImage(m_ui->GraphImage->devicePixelRatio());
}

CurveSettings TMainForm::settings() const
{
    CurveSettings s = m_settings;
    s.AutoLimit = autoLimitState(m_ui->AutoCheckBox->checkState());
    return s;
}

DisplayStyle TMainForm::displayStyle() const
{
    return DisplayStyle(m_styleButtons->checkedId());
}

void TMainForm::setSettings(const CurveSettings &settings, DisplayStyle style)
{
    m_ui->BoostTrackBar->setFactor(settings.BoostFactor);
    m_ui->LimitTrackBar->setFactor(settings.LimitFactor);
    m_ui->AutoCheckBox->setCheckState(checkState(settings.AutoLimit));
    m_styleButtons->button(style)->setChecked(true);
}

float TMainForm::TanhCurve(float x) const { return ::TanhCurve(settings(), x); }
float TMainForm::ArcTanCurve(float x) const { return ::ArcTanCurve(settings(), x); }
float TMainForm::RatioCurve(float x) const { return ::RatioCurve(settings(), x); }
float TMainForm::TriSinCurve(float x) const { return ::TriSinCurve(settings(), x); }

void TMainForm::GraphActionExecute()
{
    drawGraph();
    m_ui->GraphImage->update();
    showValuesAgain();
}

void TMainForm::drawGraph()
{
    // The window may have moved to a screen of another pixel ratio.
    QImage &bitmap = m_ui->GraphImage->bitmap();
    if (bitmap.devicePixelRatio() != m_ui->GraphImage->devicePixelRatio())
        bitmap = newPlotImage(m_ui->GraphImage->devicePixelRatio());
    m_plot.draw(bitmap, settings(), displayStyle());

    m_drawnBitmapKey = bitmap.cacheKey();

    const QString description = plotDescription(settings(), displayStyle(), legendCaptions());
    if (m_ui->GraphPanel->accessibleDescription() != description)
        m_ui->GraphPanel->setAccessibleDescription(description);
}

void TMainForm::drawStaleGraph()
{
    const QImage &bitmap = m_ui->GraphImage->bitmap();
    if (bitmap.cacheKey() != m_drawnBitmapKey
        || bitmap.devicePixelRatio() != m_ui->GraphImage->devicePixelRatio())
        drawGraph();
}

QImage TMainForm::picture()
{
    return plotPictureImage(*m_ui->GraphPanel, QString::fromStdString(settingsCaption(settings(), displayStyle())),
                            m_ui->GraphImage->devicePixelRatio());
}

QString TMainForm::valueTable() const
{
    return valueTableText(settings(), displayStyle(), legendCaptions());
}

bool TMainForm::saveFile(const QString &path, QString &error)
{
    const std::optional<ExportFormat> format = exportFormatOf(path.toStdString());
    if (!format) {
        error = tr("%1: the name must end in .png, .svg or .csv").arg(path);
        return false;
    }
    // Written beside the file and renamed over it when complete.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        switch (*format) {
        case ExportFormat::Png:
            picture().save(&file, "PNG");
            break;
        case ExportFormat::Svg:
            writePlotPictureSvg(file, *m_ui->GraphPanel,
                                QString::fromStdString(settingsCaption(settings(), displayStyle())));
            break;
        case ExportFormat::Csv:
            file.write(valueTable().toUtf8());
            break;
        }
        if (file.commit())
            return true;
    }
    error = tr("cannot write %1: %2").arg(path, file.errorString());
    return false;
}

void TMainForm::CopyActionExecute()
{
    QGuiApplication::clipboard()->setImage(picture());
}

void TMainForm::SavePictureActionExecute()
{
    saveWithDialog(tr("Save picture"), QStringLiteral("gainscope.png"),
                   tr("PNG image (*.png);;SVG drawing (*.svg)"));
}

void TMainForm::CopyValuesActionExecute()
{
    QGuiApplication::clipboard()->setText(valueTable());
}

void TMainForm::SaveValuesActionExecute()
{
    saveWithDialog(tr("Save values"), QStringLiteral("gainscope.csv"),
                   tr("Comma-separated values (*.csv)"));
}

void TMainForm::saveWithDialog(const QString &title, const QString &fileName, const QString &filters)
{
    QFileDialog dialog(this, title, fileName, filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QFileInfo(fileName).suffix());
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString error;
    if (!saveFile(dialog.selectedFiles().value(0), error))
        QMessageBox::warning(this, title, error);
}

QStringList TMainForm::legendCaptions() const
{
    return {m_ui->Label1->text(), m_ui->OstrelLabel->text(), m_ui->VaskorLabel->text(),
            m_ui->MirellLabel->text()};
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->GraphImage && event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        showValuesAt(help->pos(), help->globalPos());
        return true;
    }
    if (watched == m_ui->GraphImage && event->type() == QEvent::Leave)
        m_pointerOnPlot.reset();
    if (watched == m_ui->GraphImage && event->type() == QEvent::MouseMove) {
        const auto *move = static_cast<QMouseEvent *>(event);
        showValuesAt(move->position().toPoint(), move->globalPosition().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}

void TMainForm::showValuesAt(QPoint pos, QPoint globalPos)
{
    const QString values = columnReadout(settings(), displayStyle(), pos.x(), legendCaptions());
    QToolTip::showText(globalPos, values, m_ui->GraphImage, m_ui->GraphImage->rect());
    m_pointerOnPlot = pos;
}

// Every key press and release hides the tooltip, and Qt deletes the hidden
// one later, in a posted event: a tooltip shown before that would be lost
// with it. The values are shown again in an event posted after it.
void TMainForm::showValuesAgain()
{
    if (!m_pointerOnPlot)
        return;
    QCoreApplication::removePostedEvents(this, kShowValuesAgain);
    QCoreApplication::postEvent(this, new QEvent(kShowValuesAgain), Qt::LowEventPriority);
}

bool TMainForm::event(QEvent *event)
{
    if (event->type() != kShowValuesAgain)
        return QWidget::event(event);
    if (m_pointerOnPlot)
        showValuesAt(*m_pointerOnPlot, m_ui->GraphImage->mapToGlobal(*m_pointerOnPlot));
    return true;
}

// The release of a key that changed the plot comes after the change: the
// tooltip it hides is shown again.
void TMainForm::keyReleaseEvent(QKeyEvent *event)
{
    QWidget::keyReleaseEvent(event);
    showValuesAgain();
}

// A window manager frames the window only as it maps it, after the first
// placement, which can count the client area alone; once the frame is known
// the window is placed again.
void TMainForm::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    const QRect frame = frameGeometry();
    if (m_placementRounds > 0)
        qCDebug(lcPlacement) << "frame" << frame << "client" << geometry() << "asked"
                             << placement() << "rounds" << m_placementRounds;
    // No frame known yet (a window manager may also report an empty one for
    // a moment), or placed for good.
    if (frame == geometry() || !frame.contains(geometry()) || m_placementRounds == 0)
        return;
    // Placed again once the frame is known, even where it seems in place
    // (the request made before counted no frame, and a platform may have
    // applied it as the client area's position), then again, a few rounds at
    // most, until the frame stands where it was asked to: a window manager's
    // own placement of a new window (some take a program's position of 0, 0
    // for none), or a request it read before the program's hints told it that
    // the position is the frame's, can leave it elsewhere. From then on every
    // move is the user's.
    const bool inPlace = frame.topLeft() == placement();
    if (!m_framePlaced) {
        m_framePlaced = true;
        placeOnScreen();
    } else if (!inPlace) {
        --m_placementRounds;
        placeOnScreen();
    }
    if (inPlace)
        m_placementRounds = 0;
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
    qCDebug(lcPlacement) << "placed at" << placement();
    move(placement());
}

void TMainForm::BoostTrackBarChange()
{
    takeBoostFactor();
    GraphActionExecute();
}

void TMainForm::LimitTrackBarChange()
{
    takeLimitFactor();
    GraphActionExecute();
}

void TMainForm::takeBoostFactor()
{
    m_settings.BoostFactor = factorOf(m_ui->BoostTrackBar);
    m_ui->BoostValStaticText->setText(boostText(m_settings.BoostFactor));
}

void TMainForm::takeLimitFactor()
{
    m_settings.LimitFactor = factorOf(m_ui->LimitTrackBar);
    m_ui->LimitValStaticText->setText(limitText(m_settings.LimitFactor));
}

void TMainForm::DStRadioGroupClick()
{
    showAxisLabels();
    // A repaint of the window would leave out its opaque children; the plot
    // is repainted itself.
    drawGraph();
    m_ui->GraphImage->repaint();
    showValuesAgain();
}

void TMainForm::showAxisLabels()
{
    const bool linear = displayStyle() == LinearStyle;
    for (QLabel *label : {m_ui->LinXMinLabel, m_ui->LinXMedLabel, m_ui->LinXMaxLabel,
                          m_ui->LinYMinLabel, m_ui->LinYMedLabel, m_ui->LinYMaxLabel})
        label->setVisible(linear);
    for (QLabel *label : {m_ui->LogXMinLabel, m_ui->LogXMedLabel, m_ui->LogXMaxLabel,
                          m_ui->LogYMinLabel, m_ui->LogYMedLabel, m_ui->LogYMaxLabel})
        label->setVisible(!linear);
}
