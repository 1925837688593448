// The frame of the settings screen: the pages and their tab buttons, filling
// the controls when the screen is shown, page switching with its access rule
// and the visibility rules that every page applies through DoChangePage.

#include "settings/wizardparawidget.h"

#include <QListWidget>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTableView>

#include "app/lanstr.h"
#include "camera/cammerwidget.h"
#include "inspection/mojuwizard.h"
#include "netlink/network.h"
#include "platform/kolv.h"
#include "settings/settingslayout.h"
#include "widgets/checkbox.h"
#include "widgets/choosecalinumwidget.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/edit.h"
#include "widgets/editbox.h"
#include "widgets/editip.h"
#include "widgets/layoutscale.h"
#include "widgets/numberinput.h"
#include "widgets/numcharinput.h"
#include "widgets/toolkitpixmaps.h"
#include "widgets/toolkitstyle.h"
#include "widgets/warnbox.h"

#include <glog/logging.h>

namespace {

// Tab texts of pages 0 to 4.
const int kTabRows[5] = { 267, 128, 262, 266, 205 };

} // namespace

WizardParaWidget::WizardParaWidget(ZuZeWizard* parent)
    : QWidget(parent)
    , win_(parent)
    , multiDetection_(gpWPara != nullptr && gpWPara->sys_fun == 4)
{
    const SettingsMetrics m = SettingsMetrics::Current();
    setGeometry(gShowW / 2 - m.width / 2, gShowH / 2 - m.height / 2, m.width, m.height);
    setFont(UiFont(m.fontPx));

    groupCombo = new ComboBox(this);

    // The five tabs and Confirm along the bottom edge.
    const int buttons = 6;
    const int buttonW = (m.width - 2 * 10 - (buttons - 1) * m.gap) / buttons;
    for (int page = 0; page < 5; ++page) {
        tabButtons[page] = new ColorButton(LanStr(kTabRows[page]), this, 3);
        tabButtons[page]->setObjectName(QStringLiteral("tab%1").arg(page));
        FitButton(tabButtons[page], QRect(10 + page * (buttonW + m.gap), m.tabY(), buttonW, m.row));
    }
    connect(tabButtons[PageSystem], &QPushButton::clicked, this, &WizardParaWidget::SlotToCommon);
    connect(tabButtons[PageCamera], &QPushButton::clicked, this, &WizardParaWidget::SlotToCamera);
    connect(tabButtons[PageNetwork], &QPushButton::clicked, this, &WizardParaWidget::SlotToNetwork);
    connect(tabButtons[PageIO], &QPushButton::clicked, this, &WizardParaWidget::SlotToIO);
    connect(tabButtons[PageAdvanced], &QPushButton::clicked, this, &WizardParaWidget::SlotToAdvance);
    confirmButton = new ColorButton(LanStr(121), this, 3);
    confirmButton->setObjectName(QStringLiteral("confirm"));
    FitButton(confirmButton, QRect(m.width - 10 - buttonW, m.tabY(), buttonW, m.row));
    connect(confirmButton, &QPushButton::clicked, this, &WizardParaWidget::accept);

    BuildSystemPage(m);
    BuildCameraPage(m);
    BuildNetworkPage(m);
    BuildIOPage(m);
    BuildAdvancedPage(m);
    BuildRecordPage(m);
    ConnectHardwareButton();
    ConnectDisplayButtons();

    // The parameter groups live in "./paraGroup".
    groupDir = QDir(QStringLiteral("./paraGroup"));
    if (!groupDir.exists())
        groupDir.mkpath(QStringLiteral("."));
    ConnectParaGroups();
    ConnectTransfer();

    for (int page = 0; page < 6; ++page) {
        for (QWidget* control : pageControls_[page])
            control->hide();
    }
    ScaleLayout(this);
}

WizardParaWidget::~WizardParaWidget()
{
    CloseRecordBrowser();
    delete calibrationDialog;
    if (gpSettingsScreen == this)
        gpSettingsScreen = nullptr;
}

void WizardParaWidget::ShowNote(const QString& text)
{
    if (gpWarnBox == nullptr) {
        LOG(WARNING) << "settings: " << text.toStdString();
        return;
    }
    ShowWarning(text);
}

void WizardParaWidget::Bind(
    QWidget* control, ParamBinding::Kind kind, std::function<int32_t*(WizardPara&)> field)
{
    bindings_.append(ParamBinding { control, kind, std::move(field) });
}

void WizardParaWidget::Inactive(QWidget* control)
{
    inactive_.append(control);
    control->setEnabled(false);
}

int32_t* WizardParaWidget::CameraField(int32_t (&field)[8]) const
{
    return &field[currentCamera >= 0 && currentCamera < 8 ? currentCamera : 0];
}

void WizardParaWidget::FillControls(WizardPara& block)
{
    for (const ParamBinding& binding : bindings_)
        binding.Show(block);
}

void WizardParaWidget::ReadControls(WizardPara& block) const
{
    for (const ParamBinding& binding : bindings_)
        binding.Read(block);
}

void WizardParaWidget::WizardParaInit()
{
    currentCamera = 0;
    simpleDisplay = false;
    if (gpWParaBak != nullptr) {
        // Showing a value is no edit: the camera page's boxes do not write
        // the edit block or set the camera while they are filled.
        const QScopedValueRollback<bool> filling(filling_, true);
        FillControls(*gpWParaBak);
    }

    const int language = gLan >= 0 && gLan < 3 ? gLan : 0;
    languageCombo->setCurrentIndex(languageCombo->findData(language));
    testImagesBox->setValue(win_ != nullptr && win_->saveTestImages ? 1 : 0);
    InitCntNetWidget();

    // Through index 0 first, so that choosing the selected group always
    // counts as a change of the combo.
    groupNameEdit->clear();
    groupCombo->setCurrentIndex(0);
    newPasswordEdit->clear();
    confirmPasswordEdit->clear();
    groupNameEdit->clear();
    if (gpWPara != nullptr)
        groupCombo->setCurrentIndex(gpWPara->para_group_index);

    DoChangePage();
}

void WizardParaWidget::SetEnable(bool)
{
    for (int page = 0; page < 6; ++page) {
        for (QWidget* control : pageControls_[page])
            control->setEnabled(!inactive_.contains(control));
    }
    for (ColorButton* tab : tabButtons)
        tab->setEnabled(true);
    confirmButton->setEnabled(true);
    transferRateCombo->setEnabled(false);
}

void WizardParaWidget::DoChangePage()
{
    SetEnable(true);
    if (gpNumPad != nullptr)
        gpNumPad->HideUpdate();
    if (gpNumCharPad != nullptr)
        gpNumCharPad->HideUpdate();

    for (int page = 0; page < 6; ++page) {
        for (QWidget* control : pageControls_[page])
            control->hide();
    }
    for (ColorButton* tab : tabButtons)
        tab->show();
    confirmButton->show();

    switch (currentPage) {
    case PageSystem:
        ShowSystemPage();
        break;
    case PageCamera:
        ShowCameraPage();
        break;
    case PageNetwork:
        ShowNetworkPage();
        break;
    case PageIO:
        ShowIOPage();
        break;
    case PageAdvanced:
        ShowAdvancedPage();
        break;
    case PageRecord:
        ShowRecordPage();
        break;
    default:
        break;
    }
    ApplyDisplayMode();
    update();
}

void WizardParaWidget::SlotToCommon()
{
    if (currentPage == PageSystem)
        return;
    currentPage = PageSystem;
    DoChangePage();
}

void WizardParaWidget::SlotToCamera()
{
    if (currentPage == PageCamera)
        return;
    currentPage = PageCamera;
    DoChangePage();
}

void WizardParaWidget::SlotToNetwork()
{
    if (currentPage == PageNetwork)
        return;
    ToAdvancedPage(PageNetwork);
    // Entering the page reads the machine's cards and host name again.
    if (currentPage == PageNetwork)
        RefreshNetCards();
}

void WizardParaWidget::SlotToIO()
{
    ToAdvancedPage(PageIO);
}

void WizardParaWidget::SlotToAdvance()
{
    ToAdvancedPage(PageAdvanced);
}

void WizardParaWidget::ToAdvancedPage(int page)
{
    if (currentPage == page)
        return;
    if (win_ == nullptr || win_->CheckRoot() != 1)
        return;
    currentPage = page;
    DoChangePage();
}

void WizardParaWidget::SlotChangeSysFun(int index)
{
    mouldChoiceCombo->hide();
    customIOButton->hide();
    ioNameButton->hide();
    if (index == 1 || index == 2)
        mouldChoiceCombo->show();
    if (index == 4) {
        customIOButton->show();
        ioNameButton->show();
    }
}

bool WizardParaWidget::checkOutputNum(int index)
{
    return multiDetection_ || index <= 3;
}

void WizardParaWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
}

void WizardParaWidget::showEvent(QShowEvent* event)
{
    WizardParaInit();
    // Screens created after this one (the zoom buttons) stay below it.
    raise();
    QWidget::showEvent(event);
}

void WizardParaWidget::hideEvent(QHideEvent* event)
{
    if (gpNumPad != nullptr)
        gpNumPad->HideUpdate();
    if (gpNumCharPad != nullptr)
        gpNumCharPad->HideUpdate();
    if (!keepPage) {
        currentPage = PageSystem;
        DoChangePage();
    }
    keepPage = false;
    QWidget::hideEvent(event);
}
