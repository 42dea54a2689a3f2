// Qt's own interfaces would report the window as a plain client area (a
// filler to AT-SPI), let the Toggle action skip the grayed state, and give
// the sliders' positions, which run against their factors.
#include "accessibility.h"

#include "accesskey.h"
#include "factorslider.h"

#include <QAccessibleWidget>
#include <QCheckBox>
#include <QKeySequence>
#include <QLabel>

namespace {

// A caption as read out, without its access key's mark.
QString spokenCaption(QStringView caption)
{
    return QString::fromStdU16String(withoutAccessKey(std::u16string_view(caption.utf16(), std::size_t(caption.size()))));
}

// A check box whose Toggle action moves it to the next state as a click
// does: checked, unchecked, then grayed when it has three states.
class CheckBoxInterface : public QAccessibleWidget {
public:
    explicit CheckBoxInterface(QCheckBox *box) : QAccessibleWidget(box, QAccessible::CheckBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && box()->accessibleName().isEmpty())
            return spokenCaption(box()->text());
        if (t == QAccessible::Accelerator)
            return QKeySequence::mnemonic(box()->text()).toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        // Grayed is neither checked nor unchecked: indeterminate alone.
        s.checked = box()->checkState() == Qt::Checked;
        s.checkStateMixed = box()->checkState() == Qt::PartiallyChecked;
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList(toggleAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action == toggleAction())
            box()->click();
        else
            QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (action == toggleAction())
            return {text(QAccessible::Accelerator)};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    QCheckBox *box() const { return static_cast<QCheckBox *>(widget()); }
};

// A slider as its factor: the value is the factor, its text the one shown
// beside the slider, and "increase" raises the factor.
class FactorSliderInterface : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit FactorSliderInterface(FactorSlider *slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value && slider()->valueText())
            return slider()->valueText()->text().trimmed();
        return QAccessibleWidget::text(t);
    }

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        if (match & QAccessible::Controlled && slider()->valueText())
            found.append({QAccessible::queryAccessibleInterface(slider()->valueText()),
                          QAccessible::Controlled});
        return found;
    }

    QStringList actionNames() const override
    {
        return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
    }

    // The position runs against the factor.
    void doAction(const QString &action) override
    {
        if (action == increaseAction())
            slider()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else if (action == decreaseAction())
            slider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        else
            QAccessibleWidget::doAction(action);
    }

    QVariant currentValue() const override { return slider()->factor(); }
    void setCurrentValue(const QVariant &value) override { slider()->setFactor(value.toDouble()); }
    QVariant maximumValue() const override { return unitsOf(slider()->maximum()); }
    QVariant minimumValue() const override { return unitsOf(slider()->minimum()); }
    QVariant minimumStepSize() const override { return unitsOf(slider()->singleStep()); }

private:
    FactorSlider *slider() const { return static_cast<FactorSlider *>(widget()); }
    double unitsOf(int positions) const { return double(positions) / slider()->positionsPerUnit(); }
};

QAccessibleInterface *gainscopeInterface(const QString &className, QObject *object)
{
    if (!object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // A top-level widget says at most that it is a window.
    if (className == QLatin1String("TMainForm"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String("QCheckBox"))
        return new CheckBoxInterface(static_cast<QCheckBox *>(widget));
    if (className == QLatin1String("FactorSlider"))
        return new FactorSliderInterface(static_cast<FactorSlider *>(widget));
    return nullptr;
}

} // namespace

void announceEveryCheckState(QCheckBox *box)
{
    // Qt tells of a change of the button's checked flag, which grayed sets
    // too: the steps between grayed and checked would pass in silence.
    QObject::connect(box, &QCheckBox::stateChanged, box,
                     [box, last = box->checkState()](int state) mutable {
        const bool toldByQt = (last == Qt::Unchecked) != (state == Qt::Unchecked);
        last = Qt::CheckState(state);
        if (toldByQt)
            return;
        QAccessible::State changed;
        changed.checked = true;
        changed.checkStateMixed = true;
        QAccessibleStateChangeEvent event(box, changed);
        QAccessible::updateAccessibility(&event);
    });
}

void installAccessibleInterfaces()
{
    static const bool installed = (QAccessible::installFactory(gainscopeInterface), true);
    Q_UNUSED(installed);
}
