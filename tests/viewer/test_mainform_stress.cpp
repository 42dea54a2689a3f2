// The main window driven through every slider position, auto-limit state and
// display style, many times over: every redraw must leave the heap as it
// found it. Run under AddressSanitizer, it also proves each redraw clean.
#include "mainform.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSlider>
#include <QtTest>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#  define GAINSCOPE_ASAN 1
#elif defined(__has_feature)
#  if __has_feature(address_sanitizer)
#    define GAINSCOPE_ASAN 1
#  endif
#endif
#ifdef GAINSCOPE_ASAN
// The sanitizer runtime's count of the bytes allocated and not yet freed
// (GCC installs no header for its allocator interface).
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#endif

namespace {

// Bytes the program holds on the heap now. Without the sanitizer's own
// count, the test runs with glibc's per-thread cache off (GLIBC_TUNABLES),
// which would otherwise count freed blocks as in use.
size_t heapInUse()
{
#ifdef GAINSCOPE_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

} // namespace

class MainFormStress : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyPositionStateAndStyleManyTimes();

private:
    // One pass: both sliders through all their positions, for every display
    // style and every auto-limit state, with an F5 redraw for each.
    void sweep();

    TMainForm *form = nullptr;
    QSlider *boost = nullptr;
    QSlider *limit = nullptr;
    QCheckBox *autoLimit = nullptr;
    QList<QRadioButton *> styles;
};

void MainFormStress::initTestCase()
{
    form = new TMainForm;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    boost = form->findChild<QSlider *>(QStringLiteral("BoostTrackBar"));
    limit = form->findChild<QSlider *>(QStringLiteral("LimitTrackBar"));
    autoLimit = form->findChild<QCheckBox *>(QStringLiteral("AutoCheckBox"));
    auto *group = form->findChild<QGroupBox *>(QStringLiteral("DStRadioGroup"));
    QVERIFY(boost && limit && autoLimit && group);
    styles = group->findChildren<QRadioButton *>();
    QCOMPARE(styles.size(), 2);
}

void MainFormStress::sweep()
{
    for (QRadioButton *style : styles) {
        style->click();
        QVERIFY(style->isChecked());
        for (int state = 0; state < 3; ++state) {
            autoLimit->click();                 // checked, unchecked, grayed
            for (int p = boost->minimum(); p <= boost->maximum(); ++p)
                boost->setValue(p);
            for (int p = limit->minimum(); p <= limit->maximum(); ++p)
                limit->setValue(p);
            QTest::keyClick(form, Qt::Key_F5);
            QCoreApplication::processEvents();
        }
    }
    // Both thumbs end at the bottom: the factors at their lower ends.
    QCOMPARE(form->settings().BoostFactor, 1.0f);
    QCOMPARE(form->settings().LimitFactor, 0.0f);
}

void MainFormStress::everyPositionStateAndStyleManyTimes()
{
    // The first passes fill caches of fonts, glyphs and styles for good, some
    // of them only on a later pass: warm up until a pass leaves the heap as
    // it found it (a leak never gets there).
    size_t before = heapInUse();
    for (int warmUp = 0; warmUp < 6; ++warmUp) {
        sweep();
        const size_t now = heapInUse();
        if (now <= before)
            break;
        before = now;
    }
    // Each pass redraws the plot about 2000 times, so a leak of even one
    // small allocation per redraw grows the heap by far more than the margin
    // on every pass. Qt's worker threads may take a little memory now and
    // then; that shows in one pass, not in all of them.
    constexpr int kRounds = 4;
    constexpr size_t kMargin = 4 * 1024;
    size_t leastGrowth = SIZE_MAX;
    QString growths;
    for (int round = 0; round < kRounds; ++round) {
        sweep();
        const size_t now = heapInUse();
        const size_t growth = now > before ? now - before : 0;
        leastGrowth = std::min(leastGrowth, growth);
        growths += QString::number(growth) + u' ';
        before = now;
    }
    QVERIFY2(leastGrowth <= kMargin,
             qPrintable(QStringLiteral("the heap grew on every pass, by %1bytes").arg(growths)));
    delete form;
    form = nullptr;
}

QTEST_MAIN(MainFormStress)
#include "test_mainform_stress.moc"
