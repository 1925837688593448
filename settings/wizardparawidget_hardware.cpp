// The settings screen's way to the hardware-configuration viewer and back.

#include "settings/wizardparawidget.h"

#include "inspection/mojuwizard.h"
#include "settings/hardwareconfigurationwidget.h"
#include "widgets/colorbutton.h"

void WizardParaWidget::ConnectHardwareButton()
{
    connect(hardwareButton, &QPushButton::clicked, this, &WizardParaWidget::SlotShowHardwareConfigurationWidget);
    inactive_.removeAll(hardwareButton);
    hardwareButton->setEnabled(true);
}

void WizardParaWidget::SlotShowHardwareConfigurationWidget()
{
    HardwareConfigurationWidget* viewer = win_ != nullptr ? win_->hardwareConfigurationWidget : nullptr;
    if (viewer == nullptr)
        return;
    keepPage = true;
    hide();
    viewer->show();
    viewer->raise();
}
