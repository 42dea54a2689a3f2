// The main window driven as a user would: sliders, keys, access keys and the
// pictures they leave in the plot.
#include "mainform.h"

#include "factors.h"
#include "imageview.h"
#include "picture_check.h"
#include "readout.h"
#include "valuetable.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QHelpEvent>
#include <QLabel>
#include <QScreen>
#include <QToolTip>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

namespace {

// The reference picture for bitmap() comparisons. A plot that has never drawn paints it at one
// pixel per plot pixel, so the tests using it need a window at device pixel ratio 1. The image
// isn't filled first: draw() has to paint every one of its pixels, or the comparison would depend
// on what the memory held.
QImage expectedPlot(const CurveSettings &settings, DisplayStyle style)
{
    QImage image(kGraphSize, kGraphSize, QImage::Format_RGB32);
    GraphPlot plot;
    plot.draw(image, settings, style);
    return image;
}


// Whether f is the 32-bit float nearest to n / d. f * d is exact in long
// double, so the distances compare without rounding.
bool isNearestFloat(float f, int n, int d)
{
    auto distance = [&](float g) { return std::fabs(static_cast<long double>(g) * d - n); };
    // Both neighbouring floats must be strictly farther away, so a tie fails too. The bounds -1
    // and 100 only give nextafter a direction and lie outside the factors' range of 0 to 20. For f
    // = 0 the lower neighbour is the smallest negative float, and the test still holds.
    return distance(f) < distance(std::nextafter(f, -1.0f))
        && distance(f) < distance(std::nextafter(f, 100.0f));
}

// A plot can contain this magenta itself, where red and blue are ORed over black, so finding it
// somewhere proves nothing. Tests compare the whole bitmap or look at (200, 200), which lies on
// the silver identity line y = 400 - x.
const QColor kMarker(255, 0, 255);


// The interface belongs to Qt's accessibility cache, which hands out the same one for the same
// object while the object lives. Callers neither delete it nor keep it past the form.
QAccessibleInterface *accessible(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    Q_ASSERT(iface);
    return iface;
}

// Pixels of a slider's picture in the style's highlight hue, the groove's
// fill, above and below row y.
struct Fill {
    int above = 0;
    int below = 0;
};

// The picture is painted afresh by grab(), so a slider just moved needs no event processing first.
// With y = 0 no row counts as above, and the whole fill ends up in below.
Fill grooveFill(QWidget *slider, int y)
{
    const QImage picture = slider->grab().toImage();
    const QColor highlight = slider->palette().color(QPalette::Highlight);
    Fill fill;
    for (int row = 0; row < picture.height(); ++row)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, row);
            // The saturation bound drops greys and pale blended edge pixels, whose hue says
            // little; a pure grey has hue -1. The margin of 20 on the hue lets in lighter and
            // darker shades of the highlight, as in a gradient.
            if (c.saturation() > 100 && std::abs(c.hue() - highlight.hue()) < 20)
                ++(row < y ? fill.above : fill.below);
        }
    return fill;
}

} // namespace

// Qt Test calls each private slot as a test, once for each row of the slot of the same name ending
// in _data. init() and cleanup() run around every row, so each one starts with a new window at its
// default settings and no test depends on another's changes.
class MainFormTest : public QObject {
    Q_OBJECT

private:
    // Owns the window for one test row. Pointers and references got through control() and bitmap()
    // die with it in cleanup().
    std::unique_ptr<TMainForm> form;

    // Finds a descendant by object name, at any depth, that is also a T. The names are therefore
    // part of what the tests rely on: renaming an object in the form breaks them at run time, not
    // in the build. QWidget as T matches a widget of any class, as for GraphPanel.
    template <typename T> T *control(const char *name)
    {
        T *widget = form->findChild<T *>(QLatin1String(name));
        Q_ASSERT(widget);
        return widget;
    }
    // A reference to the view's own image, not a copy: markPlot() paints into what the window
    // shows. A test that needs the earlier picture stores a QImage value, which keeps its pixels
    // when the plot is drawn again.
    QImage &bitmap() { return control<ImageView>("GraphImage")->bitmap(); }
    // Paints over the plot, so that the next redraw shows.
    void markPlot() { bitmap().fill(kMarker); }
    // The key goes to the window, not to a chosen widget. Qt then tries shortcuts and access keys
    // and passes the rest to the widget with the focus, as for a real key press. A test of one
    // control's keys has to set the focus first.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(form->windowHandle(), Qt::Key(key), modifiers);
    }

private slots:
    void init()
    {
        form = std::make_unique<TMainForm>();
        form->show();
        // Focus and shortcuts work only in an active window, so the key tests depend on this wait.
        // If it fails, Qt Test doesn't run the test function for that row.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    void cleanup() { form.reset(); }

    void startState()
    {
        QCOMPARE(form->windowTitle(), QStringLiteral("Gainscope"));
        QCOMPARE(form->size(), QSize(673, 465));
        // Equal minimum and maximum sizes make the window one of fixed size.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        // The window starts at CurveSettings' defaults and kStartStyle, the
        // factors shown as their sliders show them.
        const CurveSettings start;
        QCOMPARE(control<QLabel>("BoostValStaticText")->text(), QStringLiteral("3.0 "));
        QCOMPARE(control<QLabel>("LimitValStaticText")->text(), QStringLiteral(" 0.96"));
        // QCOMPARE compares floats with a relative tolerance. Comparing the bit patterns also
        // catches a factor that is off by one unit in the last place.
        QCOMPARE(std::bit_cast<quint32>(form->settings().BoostFactor), std::bit_cast<quint32>(start.BoostFactor));
        QCOMPARE(std::bit_cast<quint32>(form->settings().LimitFactor), std::bit_cast<quint32>(start.LimitFactor));
        QCOMPARE(form->settings().AutoLimit, start.AutoLimit);
        QCOMPARE(control<QCheckBox>("AutoCheckBox")->checkState(), Qt::Checked);
        QCOMPARE(form->displayStyle(), kStartStyle);
        QVERIFY(control<QRadioButton>("DStLinearButton")->isChecked());
        QCOMPARE(bitmap().size(), QSize(kGraphSize, kGraphSize));
        QCOMPARE(bitmap(), expectedPlot(start, kStartStyle));
        // The ranges count slider positions, which run against the factor: the smallest position
        // is at the top and stands for the largest factor. For the boost, position 10 is 20.0 and
        // position 200 is 1.0.
        for (auto [name, range] : {std::pair("BoostTrackBar", kBoostFactor), std::pair("LimitTrackBar", kLimitFactor)}) {
            QCOMPARE(control<QSlider>(name)->minimum(), range.minimumSteps);
            QCOMPARE(control<QSlider>(name)->maximum(), range.maximumSteps);
        }

        // The focus rests on the panel, where arrow keys and space do nothing.
        QCOMPARE(QApplication::focusWidget(), control<QWidget>("GraphPanel"));
        // On a focused slider the arrow and page keys would change a factor, and on the check box
        // the space key would change its state, so unchanged settings show that none of them has
        // the focus.
        for (int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_Space})
            press(key);
        QCOMPARE(form->settings().BoostFactor, start.BoostFactor);
        QCOMPARE(form->settings().LimitFactor, start.LimitFactor);
        QCOMPARE(control<QCheckBox>("AutoCheckBox")->checkState(), Qt::Checked);
    }

    void tabOrder()
    {
        // The first name comes again at the end to show that the order wraps after four stops. The
        // panel has the focus at the start but is no stop itself, and of the two radio buttons
        // only the checked one is.
        const char *order[] = {"BoostTrackBar", "LimitTrackBar", "DStLinearButton", "AutoCheckBox",
                               "BoostTrackBar"};
        for (const char *name : order) {
            press(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), control<QWidget>(name));
        }
    }

    // The boost is (210 - position) / 10 and the limit (150 - position) / 100. So boost position
    // 85 gives 125 / 10 = 12.5, and limit position 71 gives 79 / 100 = 0.79. The texts are
    // compared untrimmed: a boost ends in a space, a limit begins with one.
    void sliderPosition_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("boost");
        QTest::addColumn<float>("limit");
        // Each slider moves alone; the other factor stays at its start.
        const CurveSettings start;
        QTest::newRow("boost top") << "BoostTrackBar" << 10 << "20.0 " << 20.0f << start.LimitFactor;
        QTest::newRow("boost bottom") << "BoostTrackBar" << 200 << "1.0 " << 1.0f << start.LimitFactor;
        QTest::newRow("boost start") << "BoostTrackBar" << 180 << "3.0 " << start.BoostFactor << start.LimitFactor;
        QTest::newRow("boost 12.5") << "BoostTrackBar" << 85 << "12.5 " << 12.5f << start.LimitFactor;
        QTest::newRow("limit top") << "LimitTrackBar" << 0 << " 1.50" << start.BoostFactor << 1.5f;
        QTest::newRow("limit bottom") << "LimitTrackBar" << 150 << " 0.00" << start.BoostFactor << 0.0f;
        QTest::newRow("limit start") << "LimitTrackBar" << 54 << " 0.96" << start.BoostFactor << start.LimitFactor;
        QTest::newRow("limit 0.79") << "LimitTrackBar" << 71 << " 0.79" << start.BoostFactor << 0.79f;
    }

    // Every position change rewrites the value text and redraws before the
    // handler returns.
    void sliderPosition()
    {
        QFETCH(QString, slider);
        QFETCH(int, position);
        QFETCH(QString, text);
        QFETCH(float, boost);
        QFETCH(float, limit);
        const bool isBoost = slider == QLatin1String("BoostTrackBar");
        auto *trackBar = control<QSlider>(qPrintable(slider));
        auto *value = control<QLabel>(isBoost ? "BoostValStaticText" : "LimitValStaticText");

        // setValue() with the current value emits no signal, and 180 and 54 are where the sliders
        // start. Without the detour those two rows would test nothing.
        trackBar->setValue(position == 100 ? 101 : 100); // away first, so the next move reports
        // Marked after the move away, so only the redraw for the position under test can remove
        // the marker.
        markPlot();
        trackBar->setValue(position);
        QCOMPARE(value->text(), text);
        QCOMPARE(form->settings().BoostFactor, boost);
        QCOMPARE(form->settings().LimitFactor, limit);
        // AutoLimit is left at its default, checked, as the box stands in a new window.
        QCOMPARE(bitmap(), expectedPlot(CurveSettings{boost, limit}, kStartStyle));

        // The fixed texts at the ends are what the slider shows there.
        if (position == trackBar->minimum())
            QCOMPARE(control<QLabel>(isBoost ? "BoostMaxStaticText" : "LimitMaxStaticText")->text(), text);
        // The maximum position is the bottom of the slider, where the factor is smallest, so its
        // text is the one named Min.
        if (position == trackBar->maximum())
            QCOMPARE(control<QLabel>(isBoost ? "BoostMinStaticText" : "LimitMinStaticText")->text(), text);
    }

    void everyPositionGivesNearestFloat()
    {
        auto *boost = control<QSlider>("BoostTrackBar");
        for (int position = boost->minimum(); position <= boost->maximum(); ++position) {
            boost->setValue(position);
            // The boost in whole tenths: position 180 gives v = 30, so the float nearest to 30 /
            // 10 and the text "3.0 ". Integer arithmetic keeps rounding out of the expected text.
            const int v = 210 - position;
            QVERIFY2(isNearestFloat(form->settings().BoostFactor, v, 10), qPrintable(QString::number(v)));
            QCOMPARE(control<QLabel>("BoostValStaticText")->text(),
                     QString::asprintf("%d.%d ", v / 10, v % 10));
        }
        auto *limit = control<QSlider>("LimitTrackBar");
        for (int position = limit->minimum(); position <= limit->maximum(); ++position) {
            limit->setValue(position);
            // The limit in whole hundredths. The two-digit format keeps the zero after the point:
            // position 45 gives v = 105 and the text " 1.05", not " 1.5".
            const int v = 150 - position;
            QVERIFY2(isNearestFloat(form->settings().LimitFactor, v, 100), qPrintable(QString::number(v)));
            QCOMPARE(control<QLabel>("LimitValStaticText")->text(),
                     QString::asprintf(" %d.%02d", v / 100, v % 100));
        }
    }

    // The factors are written out next to the positions that produce them, so the test doesn't
    // repeat the window's arithmetic: 137 gives (210 - 137) / 10 = 7.3 and 117 gives (150 - 117) /
    // 100 = 0.33. The enums travel as int and are cast back in the test.
    void curveMethods_data()
    {
        QTest::addColumn<int>("boostPosition");
        QTest::addColumn<int>("limitPosition");
        QTest::addColumn<int>("check");
        QTest::addColumn<float>("boost");
        QTest::addColumn<float>("limit");
        QTest::addColumn<int>("state");
        QTest::newRow("3.0, 0.96, checked") << 180 << 54 << int(Qt::Checked) << 3.0f << 0.96f << int(cbChecked);
        QTest::newRow("12.5, 0.79, grayed") << 85 << 71 << int(Qt::PartiallyChecked) << 12.5f << 0.79f << int(cbGrayed);
        QTest::newRow("7.3, 0.33, unchecked") << 137 << 117 << int(Qt::Unchecked) << 7.3f << 0.33f << int(cbUnchecked);
        QTest::newRow("20.0, 1.50, unchecked") << 10 << 0 << int(Qt::Unchecked) << 20.0f << 1.5f << int(cbUnchecked);
        QTest::newRow("1.0, 0.00, grayed") << 200 << 150 << int(Qt::PartiallyChecked) << 1.0f << 0.0f << int(cbGrayed);
    }

    // The window's curves are the free ones at the settings its controls
    // stand for, to the last bit, inside full scale and beyond it.
    void curveMethods()
    {
        QFETCH(int, boostPosition);
        QFETCH(int, limitPosition);
        QFETCH(int, check);
        QFETCH(float, boost);
        QFETCH(float, limit);
        QFETCH(int, state);
        control<QSlider>("BoostTrackBar")->setValue(boostPosition);
        control<QSlider>("LimitTrackBar")->setValue(limitPosition);
        control<QCheckBox>("AutoCheckBox")->setCheckState(Qt::CheckState(check));
        const CurveSettings s{boost, limit, AutoLimitState(state)};
        // The settings are checked to the bit before the curves. If a curve differs further down,
        // the cause then lies in the curve method and not in the factors it was given.
        QCOMPARE(std::bit_cast<quint32>(form->settings().BoostFactor), std::bit_cast<quint32>(s.BoostFactor));
        QCOMPARE(std::bit_cast<quint32>(form->settings().LimitFactor), std::bit_cast<quint32>(s.LimitFactor));
        QCOMPARE(form->settings().AutoLimit, s.AutoLimit);

        // Each row pairs a member function of the window with the free function it has to agree
        // with. A new curve needs a row here to be covered.
        const struct {
            const char *name;
            float (TMainForm::*method)(float) const;
            float (*curve)(const CurveSettings &, float);
        } curves[] = {
            {"TanhCurve", &TMainForm::TanhCurve, ::TanhCurve},
            {"ArcTanCurve", &TMainForm::ArcTanCurve, ::ArcTanCurve},
            {"RatioCurve", &TMainForm::RatioCurve, ::RatioCurve},
            {"TriSinCurve", &TMainForm::TriSinCurve, ::TriSinCurve},
        };
        for (const auto &c : curves)
            for (float x : {0.0f, 1.0f, -1.0f, 0.37f, -0.5f, 1.7f, -4.0f}) {
                const float got = (form.get()->*c.method)(x);
                const float want = c.curve(s, x);
                // Comparing bits also tells 0.0 from -0.0, which a float comparison would take as
                // equal. The message prints nine significant digits, enough to tell any two floats
                // apart.
                QVERIFY2(std::bit_cast<quint32>(got) == std::bit_cast<quint32>(want),
                         qPrintable(QStringLiteral("%1(%2): %3, not %4")
                                        .arg(QLatin1String(c.name)).arg(x).arg(got, 0, 'g', 9).arg(want, 0, 'g', 9)));
            }
    }

    // An arrow key moves one position and a page key two, upwards to larger factors. From the
    // boost's start at 180, Up goes to 179, which is 3.1, and Page Up to 178, which is 3.2. Home
    // goes to the top, the largest factor.
    void sliderKeys_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<int>("key");
        QTest::addColumn<float>("factor");
        QTest::newRow("boost up") << "BoostTrackBar" << int(Qt::Key_Up) << 3.1f;
        QTest::newRow("boost down") << "BoostTrackBar" << int(Qt::Key_Down) << 2.9f;
        QTest::newRow("boost page up") << "BoostTrackBar" << int(Qt::Key_PageUp) << 3.2f;
        QTest::newRow("boost page down") << "BoostTrackBar" << int(Qt::Key_PageDown) << 2.8f;
        QTest::newRow("boost home") << "BoostTrackBar" << int(Qt::Key_Home) << 20.0f;
        QTest::newRow("boost end") << "BoostTrackBar" << int(Qt::Key_End) << 1.0f;
        QTest::newRow("limit up") << "LimitTrackBar" << int(Qt::Key_Up) << 0.97f;
        QTest::newRow("limit down") << "LimitTrackBar" << int(Qt::Key_Down) << 0.95f;
        QTest::newRow("limit page up") << "LimitTrackBar" << int(Qt::Key_PageUp) << 0.98f;
        QTest::newRow("limit page down") << "LimitTrackBar" << int(Qt::Key_PageDown) << 0.94f;
        QTest::newRow("limit home") << "LimitTrackBar" << int(Qt::Key_Home) << 1.5f;
        QTest::newRow("limit end") << "LimitTrackBar" << int(Qt::Key_End) << 0.0f;
    }

    void sliderKeys()
    {
        QFETCH(QString, slider);
        QFETCH(int, key);
        QFETCH(float, factor);
        control<QSlider>(qPrintable(slider))->setFocus();
        press(key);
        const CurveSettings s = form->settings();
        // The tolerance of QCOMPARE is relative and far smaller than one slider step, so a
        // neighbouring position can't pass. Where 0.0 is expected it leaves no tolerance at all.
        QCOMPARE(slider == QLatin1String("BoostTrackBar") ? s.BoostFactor : s.LimitFactor, factor);
    }

    // The access keys focus the sliders their labels name.
    void labelAccessKeys()
    {
        // The limit comes first, so that each of the two keys has to move the focus: from the
        // panel to one slider, then from there to the other.
        press(Qt::Key_L, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), control<QWidget>("LimitTrackBar"));
        press(Qt::Key_B, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), control<QWidget>("BoostTrackBar"));
    }

    void autoLimitCycle()
    {
        auto *box = control<QCheckBox>("AutoCheckBox");
        QCOMPARE(box->toolTip(), QStringLiteral("gray = for Vaskor's algo only (else scaled by Pi/2)"));
        const struct {
            Qt::CheckState check;
            AutoLimitState state;
        } cycle[] = {{Qt::Unchecked, cbUnchecked}, {Qt::PartiallyChecked, cbGrayed}, {Qt::Checked, cbChecked}};
        // The box starts checked, so the cycle begins with unchecked and ends where it started.
        // The state is awaited because an access key's click takes effect some time after the key
        // event. Settings and plot are checked after it.
        for (const auto &step : cycle) {
            markPlot();
            press(Qt::Key_A, Qt::AltModifier);
            QTRY_COMPARE(box->checkState(), step.check);
            QCOMPARE(form->settings().AutoLimit, step.state);
            QTRY_COMPARE(bitmap(), expectedPlot(CurveSettings{.AutoLimit = step.state}, kStartStyle));
        }
    }

    void f5RedrawsFromThePanel()
    {
        QCOMPARE(QApplication::focusWidget(), control<QWidget>("GraphPanel"));
        // F5 changes no setting, so the picture it draws equals the one already there. Only the
        // marker shows that it drew at all.
        markPlot();
        press(Qt::Key_F5);
        QCOMPARE(bitmap(), expectedPlot(CurveSettings{}, kStartStyle));
    }

    // A change draws the plot once, in its handler; the paints that follow
    // show the bitmap and write to it no more.
    void oneDrawPerChange()
    {
        // The changes run in this order on one window, each on the state the one before left. Each
        // therefore has to differ from the current state, or no signal would be sent; F5 alone
        // draws without a change.
        const std::pair<const char *, std::function<void()>> changes[] = {
            {"boost", [&] { control<QSlider>("BoostTrackBar")->setValue(50); }},
            {"limit", [&] { control<QSlider>("LimitTrackBar")->setValue(71); }},
            {"auto limit", [&] { control<QCheckBox>("AutoCheckBox")->setCheckState(Qt::Unchecked); }},
            {"F5", [&] { press(Qt::Key_F5); }},
            {"style", [&] { QTest::mouseClick(control<QRadioButton>("DStLogarithmicButton"), Qt::LeftButton); }},
        };
        // Deals with events still pending from showing the window, so that they can't fall between
        // the first pair of keys.
        QCoreApplication::processEvents();
        for (const auto &[what, change] : changes) {
            // cacheKey() gives a new number once an image has been written to, even with the same
            // pixels. That makes the redraw by F5 visible, which a comparison of pictures would
            // miss.
            const qint64 before = bitmap().cacheKey();
            change();
            const qint64 drawn = bitmap().cacheKey();
            QVERIFY2(drawn != before, what);
            QCoreApplication::processEvents();
            // repaint() paints at once, so at least one paint of the view has happened before the
            // key is compared again.
            control<ImageView>("GraphImage")->repaint();
            QVERIFY2(bitmap().cacheKey() == drawn, what);
        }
    }

    void displayStyle()
    {
        const char *linear[] = {"LinXMinLabel", "LinXMedLabel", "LinXMaxLabel",
                                "LinYMinLabel", "LinYMedLabel", "LinYMaxLabel"};
        const char *logarithmic[] = {"LogXMinLabel", "LogXMedLabel", "LogXMaxLabel",
                                     "LogYMinLabel", "LogYMedLabel", "LogYMaxLabel"};
        // True only if all six labels of one style are visible and all six of the other are
        // hidden. While labels of both styles show, it returns false for either argument, so a
        // half-finished switch passes neither check.
        auto shows = [&](bool linearShown) {
            for (const char *name : linear)
                if (control<QLabel>(name)->isVisible() != linearShown)
                    return false;
            for (const char *name : logarithmic)
                if (control<QLabel>(name)->isVisible() == linearShown)
                    return false;
            return true;
        };
        QVERIFY(shows(true));

        markPlot();
        press(Qt::Key_O, Qt::AltModifier);
        QTRY_COMPARE(form->displayStyle(), LogarithmicStyle);
        QVERIFY(shows(false));
        QCOMPARE(bitmap(), expectedPlot(CurveSettings{}, LogarithmicStyle));

        // Clicking the selected item again neither reports nor repaints.
        QSignalSpy toggled(form->findChild<QButtonGroup *>(), &QButtonGroup::idToggled);
        // Lets what remains of the access key's click finish before the marker is painted, so that
        // a late event can't redraw the plot and be taken for the effect of the second click.
        QCoreApplication::processEvents();
        markPlot();
        QTest::mouseClick(control<QRadioButton>("DStLogarithmicButton"), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(toggled.count(), 0);
        QCOMPARE(form->displayStyle(), LogarithmicStyle);
        QVERIFY(shows(false));
        // One pixel is enough here: a redraw would have put the identity line over the marker at
        // this point.
        QCOMPARE(bitmap().pixelColor(200, 200), kMarker);

        // A simulated mouse click is handled before mouseClick() returns, so the checks after it
        // need no waiting, unlike those after an access key.
        QTest::mouseClick(control<QRadioButton>("DStLinearButton"), Qt::LeftButton);
        QCOMPARE(form->displayStyle(), LinearStyle);
        QVERIFY(shows(true));
        QCOMPARE(bitmap(), expectedPlot(CurveSettings{}, LinearStyle));
    }

    // Every change of AutoCheckBox's state redraws, whatever made it.
    void autoLimitFromCode()
    {
        auto *box = control<QCheckBox>("AutoCheckBox");
        const struct {
            Qt::CheckState check;
            AutoLimitState state;
        } states[] = {{Qt::PartiallyChecked, cbGrayed}, {Qt::Unchecked, cbUnchecked}, {Qt::Checked, cbChecked}};
        // The order starts with the grayed state because the box is already checked, and setting
        // the state it has would send no signal. Going through checked last makes each of the
        // three steps a real change.
        for (const auto &step : states) {
            markPlot();
            box->setCheckState(step.check);
            QCOMPARE(bitmap(), expectedPlot(CurveSettings{.AutoLimit = step.state}, kStartStyle));
        }
    }

    // A screen reader's Toggle moves the box as a click does, through the
    // grayed state, and each step redraws.
    void autoLimitToggleAction()
    {
        auto *box = control<QCheckBox>("AutoCheckBox");
        QAccessibleInterface *iface = accessible(box);
        QCOMPARE(iface->role(), QAccessible::CheckBox);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Apply AutoLimit with boost"));
        QVERIFY(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        const struct {
            Qt::CheckState check;
            AutoLimitState state;
            bool checked;
            bool mixed;
        } cycle[] = {{Qt::Unchecked, cbUnchecked, false, false},
                     {Qt::PartiallyChecked, cbGrayed, false, true},
                     {Qt::Checked, cbChecked, true, false}};
        // The checks follow the action without waiting, so the state, the accessible flags and the
        // plot must all be up to date when doAction() returns. The grayed state reports mixed and
        // not checked; the two flags are never expected together.
        for (const auto &step : cycle) {
            markPlot();
            iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            QCOMPARE(box->checkState(), step.check);
            QCOMPARE(iface->state().checked, step.checked);
            QCOMPARE(iface->state().checkStateMixed, step.mixed);
            QCOMPARE(bitmap(), expectedPlot(CurveSettings{.AutoLimit = step.state}, kStartStyle));
        }
    }

    // The fixed layout holds its texts in the fonts the window is laid out
    // for: no caption is cut off (Viewer.TextsFitWithTheShippedFonts runs
    // this where only those fonts and DejaVu are installed).
    void textsFitTheirControls()
    {
        for (const QLabel *label : form->findChildren<QLabel *>()) {
            // The ampersand only marks the access key and isn't drawn, so it must not count
            // towards the width.
            const QString text = QString(label->text()).remove(u'&');
            const int width = label->fontMetrics().horizontalAdvance(text);
            QVERIFY2(width <= label->contentsRect().width(),
                     qPrintable(QStringLiteral("%1: \"%2\" needs %3 pixels, has %4")
                                    .arg(label->objectName(), text)
                                    .arg(width)
                                    .arg(label->contentsRect().width())));
        }
        // A check box or radio button draws its text beside the indicator.
        for (const QAbstractButton *button : form->findChildren<QAbstractButton *>()) {
            // The style can work out the room beside the indicator only from an option that
            // describes this button. initFrom() fills in its size, font and state, but not the
            // text.
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            // Anything that isn't a check box is measured as a radio button. A push button added
            // to the form would need a case of its own here.
            const bool check = qobject_cast<const QCheckBox *>(button) != nullptr;
            const QRect contents = button->style()->subElementRect(
                check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
            const QString text = QString(button->text()).remove(u'&');
            const int width = button->fontMetrics().horizontalAdvance(text);
            QVERIFY2(width <= contents.width(),
                     qPrintable(QStringLiteral("%1: \"%2\" needs %3 pixels, has %4")
                                    .arg(button->objectName(), text)
                                    .arg(width)
                                    .arg(contents.width())));
        }
    }

    void windowIsAWindow()
    {
        QAccessibleInterface *iface = accessible(form.get());
        QCOMPARE(iface->role(), QAccessible::Window);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Gainscope"));
    }

    // The texts are the factors without the padding space of the labels beside the sliders.
    // Minimum, maximum and step are in units of the factor, so for the boost 1.0 to 20.0 by 0.1,
    // where the slider itself counts positions 10 to 200 by 1.
    void sliderAccessibility_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<QString>("valueText");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("step");
        QTest::addColumn<QString>("increased");
        QTest::addColumn<double>("setTo");
        QTest::addColumn<QString>("setText");
        QTest::newRow("boost") << "BoostTrackBar" << "BoostValStaticText" << "Boost factor" << "3.0"
                               << 1.0 << 20.0 << 0.1 << "3.1" << 12.5 << "12.5";
        // 0.29 is a value that catches truncation: as a double, 0.29 * 100 is slightly less than
        // 29. Cutting it off would give 28 steps and 0.28, while rounding gives 29 steps and
        // position 121.
        QTest::newRow("limit") << "LimitTrackBar" << "LimitValStaticText" << "Limit factor" << "0.96"
                               << 0.0 << 1.5 << 0.01 << "0.97" << 0.29 << "0.29";
    }

    // A screen reader reads and moves the factor, not the slider's position.
    void sliderAccessibility()
    {
        QFETCH(QString, slider);
        QFETCH(QString, valueText);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, step);
        QFETCH(QString, increased);
        QFETCH(double, setTo);
        QFETCH(QString, setText);
        QAccessibleInterface *iface = accessible(control<QSlider>(qPrintable(slider)));
        QAccessibleValueInterface *value = iface->valueInterface();
        QVERIFY(value);
        QCOMPARE(iface->role(), QAccessible::Slider);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(iface->text(QAccessible::Value), text);
        // For doubles the tolerance of QCOMPARE is about one part in 10^12. A float widened to
        // double, such as 0.96f, is off by about two parts in 10^8 and would fail, so the
        // interface has to report the decimal value itself.
        QCOMPARE(value->currentValue().toDouble(), text.toDouble());
        QCOMPARE(value->minimumValue().toDouble(), minimum);
        QCOMPARE(value->maximumValue().toDouble(), maximum);
        QCOMPARE(value->minimumStepSize().toDouble(), step);

        // The value text beside the slider is the one it controls.
        QAccessibleInterface *label = accessible(control<QLabel>(qPrintable(valueText)));
        const auto controlled = iface->relations(QAccessible::Controlled);
        QCOMPARE(controlled.size(), 1);
        // Comparing pointers works because the accessibility cache holds one interface for each
        // object.
        QCOMPARE(controlled.first().first, label);

        markPlot();
        // To increase means a larger factor, so the slider's position goes down by one: for the
        // boost from 180 to 179, read as 3.1.
        iface->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(iface->text(QAccessible::Value), increased);
        QCOMPARE(label->text(QAccessible::Name).trimmed(), increased);
        QVERIFY(bitmap().pixelColor(200, 200) != kMarker);
        iface->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
        QCOMPARE(iface->text(QAccessible::Value), text);

        value->setCurrentValue(setTo);
        QCOMPARE(iface->text(QAccessible::Value), setText);
        QCOMPARE(value->currentValue().toDouble(), setTo);
    }

    // Checked, every curve is scaled to reach the limit at full scale: 0.96 is 96.0%, or 20 *
    // log10(0.96) = -0.35, shown as -0.4 dB. Unchecked, Mirell reaches 0.96 * 3 / (1 + 3) = 0.72,
    // which is 72.0% or -2.9 dB. Grayed, only Vaskor is scaled up to the limit.
    void plotDescription_data()
    {
        QTest::addColumn<int>("check");
        QTest::addColumn<bool>("logarithmic");
        QTest::addColumn<QString>("description");
        QTest::newRow("checked, linear") << int(Qt::Checked) << false
            << "Output at full-scale input: TriSin 96.0%, Ostrel 96.0%, Vaskor 96.0%, Mirell 96.0%";
        QTest::newRow("unchecked, linear") << int(Qt::Unchecked) << false
            << "Output at full-scale input: TriSin 94.2%, Ostrel 95.5%, Vaskor 83.2%, Mirell 72.0%";
        QTest::newRow("grayed, linear") << int(Qt::PartiallyChecked) << false
            << "Output at full-scale input: TriSin 94.2%, Ostrel 95.5%, Vaskor 96.0%, Mirell 72.0%";
        QTest::newRow("checked, logarithmic") << int(Qt::Checked) << true
            << "Output at full-scale input: TriSin -0.4 dB, Ostrel -0.4 dB, Vaskor -0.4 dB, Mirell -0.4 dB";
        QTest::newRow("unchecked, logarithmic") << int(Qt::Unchecked) << true
            << "Output at full-scale input: TriSin -0.5 dB, Ostrel -0.4 dB, Vaskor -1.6 dB, Mirell -2.9 dB";
    }

    // The plot panel, where the focus rests, says what the plot shows.
    void plotDescription()
    {
        QFETCH(int, check);
        QFETCH(bool, logarithmic);
        QFETCH(QString, description);
        control<QCheckBox>("AutoCheckBox")->setCheckState(Qt::CheckState(check));
        if (logarithmic)
            QTest::mouseClick(control<QRadioButton>("DStLogarithmicButton"), Qt::LeftButton);
        QAccessibleInterface *panel = accessible(control<QWidget>("GraphPanel"));
        QCOMPARE(panel->text(QAccessible::Name), QStringLiteral("Transfer curves"));
        QTRY_COMPARE(panel->text(QAccessible::Description), description);
    }

    // x is a column of the plot, 0 to 400. On linear axes column 200 is 200 / 400 = 50%. On
    // logarithmic axes the 400 columns span 40 dB, so column 200 is -40 + 200 / 10 = -20 dB. An
    // output of zero has no finite level and reads -inf dB.
    void valuesUnderTheCursor_data()
    {
        QTest::addColumn<bool>("logarithmic");
        QTest::addColumn<int>("x");
        QTest::addColumn<QString>("values");
        QTest::newRow("linear 50%") << false << 200
            << "Input 50.0%\nTriSin 87.2%\nOstrel 87.3%\nVaskor 75.5%\nMirell 76.8%";
        QTest::newRow("linear 0%") << false << 0
            << "Input 0.0%\nTriSin 0.0%\nOstrel 0.0%\nVaskor 0.0%\nMirell 0.0%";
        QTest::newRow("linear, right edge") << false << 400
            << "Input 100.0%\nTriSin 96.0%\nOstrel 96.0%\nVaskor 96.0%\nMirell 96.0%";
        QTest::newRow("logarithmic 0 dB") << true << 400
            << "Input 0.0 dB\nTriSin -0.4 dB\nOstrel -0.4 dB\nVaskor -0.4 dB\nMirell -0.4 dB";
        QTest::newRow("logarithmic -20 dB") << true << 200
            << "Input -20.0 dB\nTriSin -11.6 dB\nOstrel -11.0 dB\nVaskor -13.0 dB\nMirell -10.6 dB";
        QTest::newRow("logarithmic, limit 0") << true << 200
            << "Input -20.0 dB\nTriSin -inf dB\nOstrel -inf dB\nVaskor -inf dB\nMirell -inf dB";
    }

    // The changes reach the window in different ways: a key of the focused slider, a shortcut, and
    // two access keys that act while the panel has the focus.
    void valuesAfterAKey_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("slider key") << "BoostTrackBar" << int(Qt::Key_Up) << int(Qt::NoModifier);
        QTest::newRow("F5") << "GraphPanel" << int(Qt::Key_F5) << int(Qt::NoModifier);
        QTest::newRow("Alt+A") << "GraphPanel" << int(Qt::Key_A) << int(Qt::AltModifier);
        QTest::newRow("style") << "GraphPanel" << int(Qt::Key_O) << int(Qt::AltModifier);
    }

    // With the pointer resting on the plot, a change from the keyboard
    // shows the new values there at once.
    void valuesAfterAKey()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        auto *image = control<ImageView>("GraphImage");
        const QStringList captions{"TriSin", "Ostrel", "Vaskor", "Mirell"};
        const QPoint at(120, 100);
        control<QWidget>(qPrintable(focus))->setFocus();
        QTest::mouseMove(image, at - QPoint(10, 0));   // from elsewhere, as the last row left it here
        QTest::mouseMove(image, at);
        QTRY_VERIFY(QToolTip::isVisible());
        const QString before = QToolTip::text();
        // Makes sure the tip belongs to this column and these settings before the key is pressed;
        // text left over from another place would make the later comparison meaningless.
        QCOMPARE(before, columnReadout(form->settings(), form->displayStyle(), at.x(), captions));

        press(key, Qt::KeyboardModifiers(modifiers));
        // An access key clicks a little after the event.
        auto current = [&] { return columnReadout(form->settings(), form->displayStyle(), at.x(), captions); };
        // Waits until the change has reached the settings, since otherwise the old tip would match
        // the old values and pass at once. F5 changes no value, so there is nothing to wait for.
        QTRY_VERIFY(key == Qt::Key_F5 || current() != before);
        // Visibility and text are tested as one condition, and current() is worked out anew on
        // every try, so a tip that is replaced or briefly gone during the update doesn't fail the
        // test.
        QTRY_VERIFY(QToolTip::isVisible() && QToolTip::text() == current());
        // The tip belongs to the application and not to the form, so it could outlive this row and
        // satisfy the next row's check for a visible tip.
        QToolTip::hideText();
    }

    // Hovering shows the input and the four outputs there; the picture
    // stays as it was.
    void valuesUnderTheCursor()
    {
        QFETCH(bool, logarithmic);
        QFETCH(int, x);
        QFETCH(QString, values);
        if (logarithmic)
            QTest::mouseClick(control<QRadioButton>("DStLogarithmicButton"), Qt::LeftButton);
        // The rows that expect an infinite level need a limit of zero, which is the slider's last
        // position: (150 - 150) / 100 = 0.00.
        if (values.contains(QLatin1String("inf")))
            control<QSlider>("LimitTrackBar")->setValue(kLimitFactor.maximumSteps);
        auto *image = control<ImageView>("GraphImage");
        const QImage before = bitmap();
        const QPoint at(x, 100);

        // The first of two ways to the tip: the event Qt sends when the pointer has rested for a
        // while, delivered here directly so that the test needn't wait for it.
        QHelpEvent help(QEvent::ToolTip, at, image->mapToGlobal(at));
        QCoreApplication::sendEvent(image, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), values);
        // Hidden in between, so that the mouse move below has to bring the tip up again by itself.
        QToolTip::hideText();

        QTest::mouseMove(image, at);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), values);
        QCoreApplication::processEvents();
        QCOMPARE(bitmap(), before);
        QToolTip::hideText();
    }

    // The plot panel's context menu, each action with its shortcut, which
    // works anywhere in the window.
    void contextMenu()
    {
        auto *panel = control<QWidget>("GraphPanel");
        QCOMPARE(panel->contextMenuPolicy(), Qt::ActionsContextMenu);
        const struct {
            const char *text;
            QKeySequence shortcut;
        } menu[] = {{"&Copy picture", QKeySequence(Qt::CTRL | Qt::Key_C)},
                    {"&Save picture...", QKeySequence(Qt::CTRL | Qt::Key_S)},
                    {"", QKeySequence()},
                    {"Copy &values", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
                    {"Save v&alues...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}};
        const QList<QAction *> actions = panel->actions();
        // The count is checked first because the loop uses the same index for both lists; a
        // surplus action would read past the end of menu.
        QCOMPARE(actions.size(), qsizetype(std::size(menu)));
        for (qsizetype i = 0; i < actions.size(); ++i) {
            QCOMPARE(actions[i]->text(), QLatin1String(menu[i].text));
            // The separator is the row without a shortcut, so every real action in this menu must
            // have one.
            QCOMPARE(actions[i]->isSeparator(), menu[i].shortcut.isEmpty());
            QCOMPARE(actions[i]->shortcut(), menu[i].shortcut);
            // An action's shortcut is tied to the widgets that hold the action. Having it on the
            // form as well as on the panel keeps it working when the focus is on a slider or
            // button.
            if (!actions[i]->isSeparator())
                QVERIFY(form->actions().contains(actions[i]));
        }
    }

    // Ctrl+C copies the panel as the window shows it, with the caption,
    // and leaves the plot as it is; Ctrl+Shift+C copies the values.
    void copyPictureAndValues()
    {
        // The clipboard outlives the form, so a picture copied by an earlier test could otherwise
        // pass for this one.
        QGuiApplication::clipboard()->clear();
        // Limit 0.79 and logarithmic axes differ from the start, so a copy made from default
        // settings would not match.
        control<QSlider>("LimitTrackBar")->setValue(71);
        QTest::mouseClick(control<QRadioButton>("DStLogarithmicButton"), Qt::LeftButton);
        const QImage before = bitmap();
        press(Qt::Key_C, Qt::ControlModifier);
        QImage copied = QGuiApplication::clipboard()->image();
        // pictureMismatch() rejects a picture of another device pixel ratio before it looks at any
        // pixel, and a clipboard image need not carry its ratio along. The size check there still
        // fails if the pixels were taken at a different scale.
        copied.setDevicePixelRatio(bitmap().devicePixelRatio());
        QCOMPARE(pictureMismatch(copied, *form), QString());
        QCOMPARE(bitmap(), before);

        press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), form->valueTable());
        constexpr std::string_view captions[] = {"TriSin", "Ostrel", "Vaskor", "Mirell"};
        QCOMPARE(form->valueTable(), QString::fromStdString(curveValueTable(
                                         CurveSettings{.LimitFactor = 0.79f}, LogarithmicStyle, captions)));
    }

    void savedFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("png") << "plot.png";
        // The capitals make sure that the kind of file is recognised whatever the case of its
        // suffix.
        QTest::newRow("svg") << "plot.SVG";
        QTest::newRow("csv") << "values.csv";
    }

    // What each kind of file holds: the picture as copied, the SVG with the
    // panel's labels, the plot's bitmap and the caption, the values.
    void savedFiles()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // Not the default state, so the caption and the values must come from the window's current
        // settings.
        control<QCheckBox>("AutoCheckBox")->setCheckState(Qt::PartiallyChecked);
        QString error;
        QVERIFY2(form->saveFile(path, error), qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        if (name.endsWith(QLatin1String(".png"))) {
            QImage saved = QImage::fromData(bytes, "PNG");
            saved.setDevicePixelRatio(bitmap().devicePixelRatio());
            QCOMPARE(pictureMismatch(saved, *form), QString());
        } else if (name.endsWith(QLatin1String(".csv"))) {
            QCOMPARE(QString::fromUtf8(bytes), form->valueTable());
        } else {
            QXmlStreamReader svg(bytes);
            QStringList texts;
            QSize imageSize;
            // Ends at the end of the document or at the first error, which is reported after the
            // loop so that a damaged file fails with the parser's message.
            while (!svg.atEnd() && svg.readNext() != QXmlStreamReader::Invalid) {
                if (svg.isStartElement() && svg.name() == QLatin1String("svg"))
                    QCOMPARE(svg.attributes().value("viewBox").toString(), QStringLiteral("0 0 497 %1")
                                 .arg(plotPictureSize(*control<QWidget>("GraphPanel")).height()));
                if (svg.isStartElement() && svg.name() == QLatin1String("image"))
                    imageSize = QSize(svg.attributes().value("width").toInt(), svg.attributes().value("height").toInt());
                // readElementText() reads on to the closing tag and raises an error if it meets a
                // nested element. Each label therefore has to be one plain text element, or
                // hasError() fails the test.
                if (svg.isStartElement() && svg.name() == QLatin1String("text"))
                    texts += svg.readElementText().trimmed();
            }
            QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
            // imageSize stays invalid if the file holds no image element, so this also checks that
            // the bitmap is there.
            QCOMPARE(imageSize, QSize(kGraphSize, kGraphSize));
            for (const char *text : {"TriSin", "Ostrel", "Vaskor", "Mirell", "0%", "50%", "100%",
                                     "Boost 3.0, limit 0.96, auto-limit grayed, linear"})
                QVERIFY2(texts.contains(QLatin1String(text)), text);
            // This label belongs to the logarithmic axes, which are hidden here; hidden labels
            // must not get into the file.
            QVERIFY(!texts.contains(QLatin1String("-20 dB")));
        }
    }

    void saveFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown kind") << "plot.jpg" << "plot.jpg: the name must end in .png, .svg or .csv";
        // The last part of the message is the system's own wording for a missing directory, passed
        // on after the path.
        QTest::newRow("no directory") << "/nonexistent/plot.png"
                                      << "cannot write /nonexistent/plot.png: No such file or directory";
    }

    void saveFailures()
    {
        QFETCH(QString, path);
        QFETCH(QString, error);
        QString said;
        // A failure has two signs, the false result and the message, and the caller's string is
        // filled by saveFile() itself.
        QVERIFY(!form->saveFile(path, said));
        QCOMPARE(said, error);
    }

    void saveDialogs_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("picture") << "SavePictureAction" << "plot" << "plot.png";
        QTest::newRow("picture as SVG") << "SavePictureAction" << "plot.svg" << "plot.svg";
        QTest::newRow("values") << "SaveValuesAction" << "values" << "values.csv";
    }

    // Save asks for a name, the suffix of its kind added where none is given.
    void saveDialogs()
    {
        QFETCH(QString, action);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QTemporaryDir dir;
        // trigger() doesn't return until the modal dialog is closed, so the code that fills in the
        // dialog has to be queued before it. It then runs inside the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->setDirectory(dir.path());
            dialog->selectFile(typed);
            // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call
            // is virtual, so QFileDialog's own version still runs, with its handling of the chosen
            // name.
            static_cast<QDialog *>(dialog)->accept();   // as its Save button does
        });
        form->findChild<QAction *>(action)->trigger();
        // The size of a missing file is 0, so this checks both that the file exists under the
        // completed name and that something was written to it.
        QVERIFY(QFileInfo(dir.filePath(written)).size() > 0);
    }

    void windowIcon()
    {
        QVERIFY(!form->windowIcon().pixmap(32).isNull());
    }

    void grooveFillGrowsWithTheFactor_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::newRow("boost") << "BoostTrackBar";
        QTest::newRow("limit") << "LimitTrackBar";
    }

    // The groove fills from the bottom to the thumb: empty at the smallest
    // factor, nearly full at the largest, and never above the thumb.
    void grooveFillGrowsWithTheFactor()
    {
        QFETCH(QString, slider);
        auto *trackBar = control<QSlider>(qPrintable(slider));
        // Position 105 for the boost and 75 for the limit, where the thumb sits at half height.
        // That is why half the widget's height serves as the dividing row below.
        const int middle = (trackBar->minimum() + trackBar->maximum()) / 2;
        trackBar->setValue(middle);
        const Fill half = grooveFill(trackBar, trackBar->height() / 2);
        QCOMPARE(half.above, 0);
        QVERIFY(half.below > 0);

        // Less than any count, so that the first position passes the strict comparison even with
        // no fill at all.
        int lastBelow = -1;
        // Positions from the bottom up: the factor grows.
        for (int position : {trackBar->maximum(), (middle + trackBar->maximum()) / 2, middle,
                             (middle + trackBar->minimum()) / 2, trackBar->minimum()}) {
            trackBar->setValue(position);
            // Row 0 puts the whole fill into below. For the boost the positions are 200, 152, 105,
            // 57 and 10, and each must show more fill than the one before.
            const Fill fill = grooveFill(trackBar, 0);
            QVERIFY2(fill.below > lastBelow, qPrintable(QString::number(position)));
            lastBelow = fill.below;
        }
        trackBar->setValue(trackBar->maximum());
        // Empty is taken as less than a tenth of the fill at the middle position, which leaves
        // room for a few highlighted pixels that don't belong to the fill.
        QVERIFY(grooveFill(trackBar, 0).below < half.below / 10);
    }

    // With no frame to count, the window stands in the middle of the screen.
    void centredOnTheScreen()
    {
        // The available geometry leaves out areas the desktop reserves, such as a task bar, so the
        // centre meant is that of the remaining area.
        const QRect available = form->screen()->availableGeometry();
        QCOMPARE(form->frameGeometry().center(), available.center());
    }

    // A window shown anew, as after being covered, shows the current plot.
    void exposureRedraws()
    {
        control<QSlider>("LimitTrackBar")->setValue(71);
        // Marked after the slider's own redraw, so that only showing the window again can bring
        // the plot back.
        markPlot();
        form->hide();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTRY_COMPARE(bitmap(), expectedPlot(CurveSettings{.LimitFactor = 0.79f}, kStartStyle));
    }

    // The whole window as it is painted: the plot unscaled at 56, 32 and the
    // legend over it.
    void windowPicture()
    {
        // Converted to the format of the expected plot, so that pixel() gives comparable values
        // for both.
        const QImage shot = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.size(), QSize(673, 465));
        const QImage plot = expectedPlot(CurveSettings{}, kStartStyle);
        // The plot lies at 48, 24 in the panel, so this places the panel at 8, 8 in the window.
        const QPoint origin(56, 32);
        // The legend's boxes in plot pixels, with the colour of each.
        const struct {
            QRect box;
            QColor colour;
        } legend[] = {
            {QRect(338, 330, 53, 13), QColor(192, 192, 192)},
            {QRect(338, 346, 53, 13), QColor(255, 0, 0)},
            {QRect(338, 362, 53, 13), QColor(0, 192, 0)},
            {QRect(338, 378, 53, 13), QColor(64, 64, 255)},
        };
        // The union runs from row 330 to row 390, 61 rows, and so includes the gaps of three rows
        // between the boxes. This is the same area as kLegendInPlot.
        const QRect legendArea = legend[0].box.united(legend[3].box);

        for (int y = 0; y < kGraphSize; ++y)
            for (int x = 0; x < kGraphSize; ++x)
                if (!legendArea.contains(x, y) && shot.pixel(origin + QPoint(x, y)) != plot.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("plot pixel %1, %2 differs").arg(x).arg(y)));
        // Around the plot lies the black panel.
        for (int i = 0; i < kGraphSize; ++i) {
            // Only the row just above and the column just left of the plot are looked at, enough
            // to notice a plot shifted or scaled by one pixel.
            QCOMPARE(shot.pixelColor(origin + QPoint(i, -1)), QColor(Qt::black));
            QCOMPARE(shot.pixelColor(origin + QPoint(-1, i)), QColor(Qt::black));
        }
        // Each legend text is drawn over the plot in its own colour: its
        // brightest pixel is that colour, scaled by how much the glyph covers.
        for (const auto &label : legend) {
            QColor brightest(Qt::black);
            for (int y = label.box.top(); y <= label.box.bottom(); ++y)
                for (int x = label.box.left(); x <= label.box.right(); ++x) {
                    const QColor c = shot.pixelColor(origin + QPoint(x, y));
                    // Only pixels that are black in the bare plot count. A curve or grid line
                    // passing behind the text would otherwise be brighter and be taken for the
                    // text's colour.
                    if (plot.pixelColor(x, y) == Qt::black && qGray(c.rgb()) > qGray(brightest.rgb()))
                        brightest = c;
                }
            const QColor &want = label.colour;
            // The ratio of the strongest channels tells how far the glyph covers its brightest
            // pixel. For the green text, a brightest pixel of (0, 150, 0) against (0, 192, 0)
            // gives 150 / 192 = 0.78.
            const double scale = double(std::max({brightest.red(), brightest.green(), brightest.blue()}))
                / std::max({want.red(), want.green(), want.blue()});
            // With no text in the box brightest stays black and the scale is 0, so this also fails
            // when the legend isn't drawn.
            QVERIFY2(scale > 0.5, qPrintable(want.name()));
            // Every channel must have faded by the same scale, within 6 levels for rounding. With
            // the blue text at scale 0.8, red and green must lie near 51 and blue near 204; a text
            // in another colour fails.
            QVERIFY2(std::abs(brightest.red() - want.red() * scale) <= 6
                         && std::abs(brightest.green() - want.green() * scale) <= 6
                         && std::abs(brightest.blue() - want.blue() * scale) <= 6,
                     qPrintable(brightest.name() + QStringLiteral(" for ") + want.name()));
        }
    }
};

// Supplies main() with a QApplication, which widgets need before they are created. The moc output
// is included below because a class with Q_OBJECT in a source file needs its generated code in
// that same file.
QTEST_MAIN(MainFormTest)
#include "test_mainform.moc"
