// The main window's part of the cavity names: creating their screen at
// start-up.

#include "inspection/mojuwizard.h"

#include "inspection/mainscreenlinks.h"
#include "roi/editcavitywidget.h"

void ZuZeWizard::CreateCavityEditor()
{
    editCavitywidget = new EditCavitywidget(this);
    editCavitywidget->Databaseinit();
    editCavitywidget->init();
    editCavitywidget->hide();
    // The settings screen opens it and is shown again when it closes.
    editCavitywidget->returnScreen = gMainScreenLinks.settingsScreen;
    gMainScreenLinks.cavityNames = editCavitywidget;
}
