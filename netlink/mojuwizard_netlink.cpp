// The main window's part of the data-network link: the other-network-
// settings dialog, created at start-up, which receives the network client's
// answers to the product and memo requests.

#include "inspection/mojuwizard.h"

#include "netlink/network.h"
#include "netlink/othernetwidget.h"

void ZuZeWizard::CreateOtherNetWidget()
{
    auto* dialog = new OtherNetWidget(this, gpNet);
    dialog->hide();
    otherNetWidget = dialog;
    if (gpNet != nullptr) {
        connect(gpNet, &CNT_Net::productListArrived, dialog, &OtherNetWidget::cnt_reset_product);
        connect(gpNet, &CNT_Net::remindListArrived, dialog, &OtherNetWidget::cnt_reset_remind);
    }
}
