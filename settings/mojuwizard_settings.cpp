// The main window's part of the settings screens: creating them at start-up
// and making them known to the commands, the camera setters and the
// detection cycle, which hides them when an alarm latches.

#include "inspection/mojuwizard.h"

#include "camera/cammerwidget.h"
#include "inspection/cyclecalls.h"
#include "inspection/indexbutton.h"
#include "inspection/mainscreenlinks.h"
#include "settings/wizardparawidget.h"

void ZuZeWizard::CreateSettingsScreen()
{
    WizardParaWidget* screen = new WizardParaWidget(this);
    screen->hide();
    wizardParaWidget = screen;
    gpSettingsScreen = screen;
    gMainScreenLinks.settingsScreen = screen;

    CycleCalls& calls = CycleLink();
    calls.settingsVisible = [screen] { return screen->isVisible(); };
    calls.hideSettings = [screen] { screen->hide(); };
    calls.hideScreens = [this, screen] {
        if (gMainScreenLinks.helpScreen)
            gMainScreenLinks.helpScreen->hide();
        screen->hide();
        if (indexButton != nullptr)
            indexButton->hide();
    };
}
