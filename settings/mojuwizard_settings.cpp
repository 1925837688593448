// The main window's part of the settings screens: creating them at start-up
// and making them known to the commands and the camera setters.

#include "inspection/mojuwizard.h"

#include "camera/cammerwidget.h"
#include "inspection/mainscreenlinks.h"
#include "settings/wizardparawidget.h"

void ZuZeWizard::CreateSettingsScreen()
{
    wizardParaWidget = new WizardParaWidget(this);
    wizardParaWidget->hide();
    gpSettingsScreen = wizardParaWidget;
    gMainScreenLinks.settingsScreen = wizardParaWidget;
}
