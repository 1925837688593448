#include "support/settingsscreenopen.h"

#include "camera/cammerwidget.h"
#include "inspection/mojuwizard.h"

std::unique_ptr<WizardParaWidget> LinkedSettingsScreen(ZuZeWizard* win)
{
    auto screen = std::make_unique<WizardParaWidget>(win);
    screen->hide();
    win->show();
    gpSettingsScreen = screen.get();
    win->wizardParaWidget = screen.get();
    return screen;
}
