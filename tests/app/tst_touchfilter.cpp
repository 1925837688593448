// The application's touch filter: what one raw touch does to the backlight,
// the auto-logout, screen-off and touch-hold timers and the calibration, by
// camera family and settings; and that it acts once per raw event.

#include "support/programdir.h"
#include "support/testmain.h"
#include "support/toolkitfixture.h"

#include "app/lanstr.h"
#include "app/processstart.h"
#include "app/touchfilter.h"
#include "camera/cameraprobe.h"
#include "inspection/ledlamps.h"
#include "inspection/mojuwizard.h"
#include "platform/commandrunner.h"
#include "platform/leddevice.h"
#include "widgets/modalscript.h"
#include "widgets/warnbox.h"

#include <QMouseEvent>
#include <QTest>
#include <QWindow>

namespace {

enum Touch { Press, Move, Release, Hover, RightPress, RightRelease };

std::unique_ptr<QMouseEvent> MakeEvent(Touch touch)
{
    const QPointF at(10, 10);
    switch (touch) {
    case Press:
        return std::make_unique<QMouseEvent>(
            QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    case Move:
        return std::make_unique<QMouseEvent>(
            QEvent::MouseMove, at, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    case Release:
        return std::make_unique<QMouseEvent>(
            QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    case Hover:
        return std::make_unique<QMouseEvent>(
            QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    case RightPress:
        return std::make_unique<QMouseEvent>(
            QEvent::MouseButtonPress, at, at, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    case RightRelease:
        return std::make_unique<QMouseEvent>(
            QEvent::MouseButtonRelease, at, at, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    }
    return nullptr;
}

} // namespace

class TestTouchFilter : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void oneTouch_data();
    void oneTouch();
    void beforeParametersLoadedNoTimer();
    void holdArmsAndReleaseCalibrates();
    void actsOncePerRawEvent();

private:
    std::unique_ptr<ProgramDir> dir_;
    std::unique_ptr<ToolkitFixture> kit_;
};

void TestTouchFilter::init()
{
    dir_ = std::make_unique<ProgramDir>();
    kit_ = std::make_unique<ToolkitFixture>();
    ZuZeWizard* win = kit_->win;
    win->timerTouchHold = new QTimer(win);
    connect(win->timerTouchHold, &QTimer::timeout, win, &ZuZeWizard::TSClibrate);
    win->timerLogout = new QTimer(win);
    win->timerLCD = new QTimer(win);
    LedDeviceClearRequests();
    CommandRunner::instance().clearRecorded();
    gisRunWTD = true;
}

void TestTouchFilter::cleanup()
{
    kit_.reset();
    dir_.reset();
    gCameraID = 0;
    gisRunWTD = false;
    CommandRunner::instance().clearRecorded();
}

void TestTouchFilter::oneTouch_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("touch");
    QTest::addColumn<int>("lcdOff");
    QTest::addColumn<int>("logoutSeconds");
    QTest::addColumn<int>("screenOffSeconds");
    QTest::addColumn<bool>("holdRunning");
    QTest::addColumn<bool>("swallowed");
    QTest::addColumn<bool>("holdAfter");
    QTest::addColumn<bool>("logoutAfter");
    QTest::addColumn<bool>("screenOffAfter");

    // family, touch, lcdOff, logout s, screen-off s, hold running ->
    // swallowed, hold, logout, screen-off timers running
    QTest::newRow("camera: press restarts both timers")
        << 7 << int(Press) << 0 << 60 << 120 << false << false << false << true << true;
    QTest::newRow("camera: move restarts both timers")
        << 7 << int(Move) << 0 << 60 << 120 << false << false << false << true << true;
    QTest::newRow("camera: release does nothing")
        << 7 << int(Release) << 0 << 60 << 120 << false << false << false << false << false;
    QTest::newRow("camera: time-outs 0 leave the timers")
        << 7 << int(Press) << 0 << 0 << 0 << false << false << false << false << false;
    QTest::newRow("camera: only logout set")
        << 7 << int(Press) << 0 << 60 << 0 << false << false << false << true << false;
    QTest::newRow("camera: press wakes the screen, swallowed")
        << 7 << int(Press) << 1 << 60 << 120 << false << true << false << true << true;
    QTest::newRow("camera: release while dark passes")
        << 7 << int(Release) << 1 << 60 << 120 << false << false << false << false << false;
    QTest::newRow("camera: hover is no touch")
        << 7 << int(Hover) << 1 << 60 << 120 << false << false << false << false << false;
    QTest::newRow("camera: right button is no touch")
        << 7 << int(RightPress) << 1 << 60 << 120 << false << false << false << false << false;
    QTest::newRow("no camera: press starts the hold")
        << 0 << int(Press) << 0 << 60 << 120 << false << false << true << true << true;
    QTest::newRow("no camera: move keeps the hold")
        << 0 << int(Move) << 0 << 0 << 0 << true << false << true << false << false;
    QTest::newRow("no camera: release stops the hold")
        << 0 << int(Release) << 0 << 60 << 120 << true << false << false << false << false;
    QTest::newRow("no camera: hover keeps the hold")
        << 0 << int(Hover) << 0 << 60 << 120 << true << false << true << false << false;
    QTest::newRow("no camera: right release keeps the hold")
        << 0 << int(RightRelease) << 0 << 60 << 120 << true << false << true << false << false;
    QTest::newRow("no camera: press wakes the screen")
        << 0 << int(Press) << 1 << 0 << 0 << false << true << true << false << false;
}

void TestTouchFilter::oneTouch()
{
    QFETCH(int, family);
    QFETCH(int, touch);
    QFETCH(int, lcdOff);
    QFETCH(int, logoutSeconds);
    QFETCH(int, screenOffSeconds);
    QFETCH(bool, holdRunning);
    QFETCH(bool, swallowed);
    QFETCH(bool, holdAfter);
    QFETCH(bool, logoutAfter);
    QFETCH(bool, screenOffAfter);

    ZuZeWizard* win = kit_->win;
    gCameraID = family;
    kit_->para.auto_cancel_timelen = logoutSeconds;
    kit_->para.screen_off_time = screenOffSeconds;
    win->isLCDOff = lcdOff;
    if (holdRunning)
        win->timerTouchHold->start(3000);

    const auto event = MakeEvent(Touch(touch));
    QCOMPARE(FilterTouch(ClassifyTouch(event.get())), swallowed);

    QCOMPARE(win->timerTouchHold->isActive(), holdAfter);
    QCOMPARE(win->timerLogout->isActive(), logoutAfter);
    if (logoutAfter)
        QCOMPARE(win->timerLogout->interval(), logoutSeconds * 1000);
    QCOMPARE(win->timerLCD->isActive(), screenOffAfter);
    if (screenOffAfter)
        QCOMPARE(win->timerLCD->interval(), screenOffSeconds * 1000);
    QCOMPARE(
        LedDeviceRequests(), swallowed ? QList<unsigned long> { kLedRequestLcdOn } : QList<unsigned long> {});
    QCOMPARE(win->isLCDOff, swallowed ? 0 : lcdOff);
    QVERIFY(CommandRunner::instance().recordedLines().isEmpty());
    QCOMPARE(win->isCalibrateArmed, 0);
}

void TestTouchFilter::beforeParametersLoadedNoTimer()
{
    gCameraID = 7;
    kit_->para.auto_cancel_timelen = 60;
    kit_->para.screen_off_time = 60;
    gpWPara = nullptr;
    const auto event = MakeEvent(Press);
    QVERIFY(!FilterTouch(ClassifyTouch(event.get())));
    QVERIFY(!kit_->win->timerLogout->isActive());
    QVERIFY(!kit_->win->timerLCD->isActive());
}

void TestTouchFilter::holdArmsAndReleaseCalibrates()
{
    ZuZeWizard* win = kit_->win;
    gCameraID = 0;
    win->timerTouchHold->setInterval(3000);
    const auto press = MakeEvent(Press);
    QVERIFY(!FilterTouch(ClassifyTouch(press.get())));
    QVERIFY(win->timerTouchHold->isActive());
    QCOMPARE(win->timerTouchHold->interval(), 3000);

    // Three seconds later the hold timer fires.
    win->timerTouchHold->setInterval(1);
    QTRY_COMPARE_WITH_TIMEOUT(win->isCalibrateArmed, 1, 1000);
    QVERIFY(!win->timerTouchHold->isActive());
    QVERIFY(gpWarnBox->isVisible());
    QCOMPARE(gpWarnBox->text(), LanStr(370));

    // Pressing again while armed starts no new hold.
    QVERIFY(!FilterTouch(ClassifyTouch(press.get())));
    QVERIFY(!win->timerTouchHold->isActive());
    QVERIFY(CommandRunner::instance().recordedLines().isEmpty());

    const auto release = MakeEvent(Release);
    QVERIFY(!FilterTouch(ClassifyTouch(release.get())));
    QCOMPARE(CommandRunner::instance().recordedLines(),
        (QStringList { QStringLiteral("./tsc"), QStringLiteral("reboot") }));
    QVERIFY(!gisRunWTD);
    QCOMPARE(win->isCalibrateArmed, 0);
    // Off the panel the reboot is only recorded: the monitor ends in its
    // place.
    QCOMPARE(kit_->ends.statuses, QList<int> { 0 });
}

void TestTouchFilter::actsOncePerRawEvent()
{
    ZuZeWizard* win = kit_->win;
    gCameraID = 7;
    kit_->para.auto_cancel_timelen = 0;
    kit_->para.screen_off_time = 0;
    win->show();
    QVERIFY(QTest::qWaitForWindowExposed(win));
    QWindow* window = win->windowHandle();
    QVERIFY(window != nullptr);

    win->isLCDOff = 1;
    const auto press = MakeEvent(Press);
    // Qt hands the event on to the widgets: those deliveries are not raw.
    QVERIFY(!FilterRawEvent(win, press.get()));
    QVERIFY(LedDeviceRequests().isEmpty());
    // The delivery to the window is.
    QVERIFY(FilterRawEvent(window, press.get()));
    QCOMPARE(LedDeviceRequests(), QList<unsigned long> { kLedRequestLcdOn });
    QCOMPARE(win->isLCDOff, 0);
}

MONITOR_TEST_MAIN(TestTouchFilter)
#include "tst_touchfilter.moc"
