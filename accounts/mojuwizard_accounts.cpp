// The main window's account screens: the account panel, the account dialogs
// and their links to the side menu's account entry and the automatic logout.

#include "inspection/mojuwizard.h"

#include "accounts/adduserdialog.h"
#include "accounts/allocatedialog.h"
#include "accounts/changepsddialog.h"
#include "accounts/changeuserdialog.h"
#include "accounts/deleteuserdialog.h"
#include "accounts/drawuserwidget.h"
#include "accounts/usermanager.h"
#include "inspection/mainscreenlinks.h"

void ZuZeWizard::CreateAccountScreens()
{
    drawUserWidget = new DrawUserWidget(this);
    drawUserWidget->hide();

    adduserdlg = new AddUserDialog(nullptr);
    changepsddlg = new ChangePsdDialog(nullptr);
    changeuserdlg = new ChangeUserDialog(nullptr);
    allocatedlg = new AllocateDialog(nullptr);
    deleteuserdlg = new DeleteUserDialog(nullptr);

    DrawUserWidget* panel = drawUserWidget;
    gMainScreenLinks.logOutUser = [] { UserManager::Instance()->LogOut(); };
    gMainScreenLinks.resetAccountPanel = [panel](bool onlyIfOpen) { panel->Reset(onlyIfOpen); };
}
