#include "app/touchfilter.h"

#include "app/processstart.h"
#include "app/wizardpara.h"
#include "camera/cameraprobe.h"
#include "inspection/ledlamps.h"
#include "inspection/mojuwizard.h"
#include "platform/commandrunner.h"
#include "settings/wizardparawidget.h"

#include <QMouseEvent>
#include <QThread>

TouchKind ClassifyTouch(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        return mouse->button() == Qt::LeftButton ? TouchKind::Press : TouchKind::None;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        return mouse->buttons() == Qt::LeftButton ? TouchKind::Press : TouchKind::None;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        return mouse->button() == Qt::LeftButton ? TouchKind::Release : TouchKind::None;
    }
    default:
        return TouchKind::None;
    }
}

namespace {

// The operator calibrates at leisure; the program is waited for.
constexpr int kCalibrationTimeoutMs = 30 * 60 * 1000;

void RunCalibrationAndReboot()
{
    gisRunWTD = false;
    CommandRunner::instance().runShell(QStringLiteral("./tsc"), kCalibrationTimeoutMs);
    QThread::msleep(500);
    gpWin->FLushAll();
    gpWin->isCalibrateArmed = 0;
    WizardParaWidget::RestartMachine(QStringLiteral("reboot"));
}

} // namespace

bool FilterTouch(TouchKind kind)
{
    ZuZeWizard* win = gpWin;
    if (kind == TouchKind::None || win == nullptr)
        return false;

    if (gCameraID != kCameraNone) {
        if (kind == TouchKind::Release)
            return false;
    } else if (kind == TouchKind::Release) {
        if (win->isCalibrateArmed)
            RunCalibrationAndReboot();
        else if (win->timerTouchHold != nullptr && win->timerTouchHold->isActive())
            win->timerTouchHold->stop();
        return false;
    } else if (win->timerTouchHold != nullptr && !win->timerTouchHold->isActive() && !win->isCalibrateArmed) {
        win->timerTouchHold->start(3000);
    }

    if (gpWPara != nullptr) {
        if (win->timerLogout != nullptr && gpWPara->auto_cancel_timelen > 0)
            win->timerLogout->start(gpWPara->auto_cancel_timelen * 1000);
        if (win->timerLCD != nullptr && gpWPara->screen_off_time > 0)
            win->timerLCD->start(gpWPara->screen_off_time * 1000);
    }

    if (win->isLCDOff) {
        LCDOnOff(1);
        return true;
    }
    return false;
}

bool FilterRawEvent(QObject* receiver, QEvent* event)
{
    if (receiver == nullptr || !receiver->isWindowType())
        return false;
    return FilterTouch(ClassifyTouch(event));
}
