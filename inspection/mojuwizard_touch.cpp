// The main window's timers that the touch filter keeps alive.

#include "inspection/mojuwizard.h"

#include "app/lanstr.h"
#include "camera/cameraprobe.h"
#include "inspection/ledlamps.h"
#include "inspection/mainscreenlinks.h"
#include "widgets/warnbox.h"

void ZuZeWizard::TSClibrate()
{
    timerTouchHold->stop();
    if (gCameraID != kCameraNone)
        return;
    gpWarnBox->setText(LanStr(370));
    gpWarnBox->setVisible(true);
    gpWarnBox->update();
    isCalibrateArmed = 1;
}

void ZuZeWizard::TimerLogout()
{
    timerLogout->stop();
    accessLevel = AccessUnlogged;
    gMainScreenLinks.logOutUser();
    // Refreshes the account panel when it is open.
    gMainScreenLinks.resetAccountPanel(true);
}

void ZuZeWizard::TimerLCD()
{
    timerLCD->stop();
    LCDOnOff(0);
}
