// The main window's part of the settings screens: creating them at start-up
// (the settings screen, the help viewer, the hardware-configuration viewer and
// the camera renumbering screen) and making them known to the commands, the
// camera setters and the detection cycle, which hides them when an alarm
// latches.

#include "inspection/mojuwizard.h"

#include "camera/cammerwidget.h"
#include "inspection/cyclecalls.h"
#include "inspection/mainscreenlinks.h"
#include "settings/customionamewidget.h"
#include "settings/hardwareconfigurationwidget.h"
#include "settings/helpwidget.h"
#include "settings/widgetchangecamera.h"
#include "settings/wizardparawidget.h"

void ZuZeWizard::CreateSettingsScreen()
{
    WizardParaWidget* screen = new WizardParaWidget(this);
    screen->hide();
    wizardParaWidget = screen;
    gpSettingsScreen = screen;
    gMainScreenLinks.settingsScreen = screen;

    // The custom I/O names take the settings screen's I/O settings screen.
    customIONameWidget = new CustomIONameWidget(this);
    customIONameWidget->init();
    customIONameWidget->hide();
    gMainScreenLinks.customIONames = customIONameWidget;

    helpWidget = new HelpWidget(this);
    helpWidget->hide();
    gMainScreenLinks.helpScreen = helpWidget;
    hardwareConfigurationWidget = new HardwareConfigurationWidget(this);
    hardwareConfigurationWidget->hide();
    // One choice per camera open now; the cameras are counted by now.
    widgetChangeCamera = new WidgetChangeCamera(this);
    widgetChangeCamera->hide();
    gMainScreenLinks.cameraRenumbering = widgetChangeCamera;

    CycleCalls& calls = CycleLink();
    calls.settingsVisible = [screen] { return screen->isVisible(); };
    calls.hideSettings = [screen] { screen->hide(); };
}
