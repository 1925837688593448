// Page 2 of the settings screen, "Network Param": the network cards of the
// machine on the left, the link to the plant's data network on the right,
// and the serial port of the I/O board.

#include "settings/wizardparawidget.h"

#include <QHBoxLayout>

#include "app/lanstr.h"
#include "netlink/network.h"
#include "settings/settingslayout.h"
#include "widgets/checkbox.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/edit.h"
#include "widgets/editip.h"
#include "inspection/mojuwizard.h"
#include "netlink/othernetwidget.h"

void WizardParaWidget::BuildNetworkPage(const SettingsMetrics& m)
{
    constexpr int kLeftX = 30;
    const int leftW = m.width / 2 - kLeftX - m.gap;

    // The address editors take the width their title and fields need; the
    // right column begins after them.
    const int ipHeight = m.large ? 80 : 50;
    const int ipStep = ipHeight + m.gap;
    auto address = [&](int text, const char* name) {
        auto* edit = Add(PageNetwork, new EditIP(LanStr(text), this), name);
        edit->rowLayout->setContentsMargins(0, 0, 0, 0);
        return edit;
    };
    addressEdit = address(329, "address");
    maskEdit = address(330, "mask");
    gatewayEdit = address(331, "gateway");
    const int ipW = addressEdit->rowLayout->sizeHint().width();

    const int rightX = qMax(m.width / 2 + 30, kLeftX + ipW + 2 * m.gap);
    const int rightW = m.width - rightX - 10;
    // The right column's painted labels (host name, video type, frame rate)
    // stand left of their controls.
    const int labelW = m.large ? 260 : 110;
    const int fieldX = rightX + labelW;
    const int fieldW = rightW - labelW;

    dataNetworkBox = Add(PageNetwork, new CheckBox(this, LanStr(358)), "dataNetwork");
    FitCheckBox(dataNetworkBox, m.cell(kLeftX, 0, leftW));
    Bind(dataNetworkBox, ParamBinding::Check, [](WizardPara& p) { return &p.cnt_net_enable; });

    cardCombo = Add(PageNetwork, new ComboBox(this), "card");
    cardCombo->setItemHeight(50);
    cardCombo->setGeometry(m.cell(kLeftX, 1, leftW / 2));

    EditIP* const editors[3] = { addressEdit, maskEdit, gatewayEdit };
    for (int i = 0; i < 3; ++i)
        editors[i]->setGeometry(kLeftX, m.y(2) + i * ipStep, ipW, ipHeight);

    hostNameEdit = Add(PageNetwork, new Edit(Edit::kAlphanumeric, this, 1), "hostName");
    hostNameEdit->setGeometry(m.cell(fieldX, 0, fieldW));

    useCardBox = Add(PageNetwork, new CheckBox(this, LanStr(410)), "useCard");
    FitCheckBox(useCardBox, m.cell(rightX, 1, rightW));

    testButton = Add(PageNetwork, new ColorButton(LanStr(411), this, 3), "test");
    FitButton(testButton, m.cell(rightX, 2, labelW + fieldW / 3));

    videoTypeCombo = Add(PageNetwork, new ComboBox(this), "videoType");
    for (int text : { 412, 413, 414 })
        videoTypeCombo->addItem(LanStr(text));
    videoTypeCombo->setItemHeight(50);
    videoTypeCombo->setGeometry(m.cell(fieldX, 4, fieldW));
    Bind(videoTypeCombo, ParamBinding::Choice, [](WizardPara& p) { return &p.video_share_mode; });

    transferRateCombo = Add(PageNetwork, new ComboBox(this), "transferRate");
    for (const char* rate : { "5", "10", "15", "20", "25" })
        transferRateCombo->addItem(QLatin1String(rate));
    transferRateCombo->setItemHeight(50);
    transferRateCombo->setGeometry(m.cell(fieldX, 5, fieldW / 2));
    Bind(transferRateCombo, ParamBinding::Choice, [](WizardPara& p) { return &p.video_fps_index; });

    otherNetworkButton = Add(PageNetwork, new ColorButton(LanStr(424), this, 3), "otherNetwork");
    FitButton(otherNetworkButton, m.cell(rightX, 6, labelW + fieldW / 3));
    connect(otherNetworkButton, &QPushButton::clicked, this, &WizardParaWidget::SlotNetOthers);

    ioPortCombo = Add(PageNetwork, new ComboBox(this), "ioPort");
    for (int port = 1; port <= 8; ++port)
        ioPortCombo->addItem(QStringLiteral("  COM%1").arg(port));
    ioPortCombo->setItemHeight(50);
    ioPortCombo->setGeometry(m.cell(kLeftX, 11, leftW / 2));
    Bind(ioPortCombo, ParamBinding::Choice, [](WizardPara& p) { return &p.serial_port; });

    for (QWidget* control : QList<QWidget*> { cardCombo, addressEdit, maskEdit, gatewayEdit, hostNameEdit,
             useCardBox, testButton })
        Inactive(control);
}

void WizardParaWidget::ShowNetworkPage()
{
    dataNetworkBox->show();
    addressEdit->show();
    maskEdit->show();
    gatewayEdit->show();
    cardCombo->show();
    if (gpWParaBak != nullptr && gpWParaBak->cnt_net_enable) {
        hostNameEdit->show();
        transferRateCombo->show();
        videoTypeCombo->show();
        useCardBox->show();
        testButton->show();
        otherNetworkButton->show();
    }
    update();
    if (factoryParamBox->value())
        ioPortCombo->show();
}

int WizardParaWidget::SaveNetParam()
{
    if (gpWPara == nullptr || gpWParaBak == nullptr)
        return 0;
    const WizardPara& live = *gpWPara;
    const WizardPara& edit = *gpWParaBak;
    int changes = 0;
    // The files of changed cards and of a changed host name are written
    // here by the network page.
    if (gpNet != nullptr && gpNet->editNetCard.cards != gpNet->curNetCard.cards)
        changes |= 1;
    if (edit.cnt_net_enable != live.cnt_net_enable)
        changes |= 2;
    if (gpNet != nullptr && gpNet->editNetCard.hostName != gpNet->curNetCard.hostName)
        changes |= 4;
    if (edit.cnt_net_enable) {
        if (WizardPara::Text(edit.cnt_card_name) != WizardPara::Text(live.cnt_card_name)
            || edit.video_share_mode != live.video_share_mode || edit.video_fps_index != live.video_fps_index
            || edit.ng_video_enable != live.ng_video_enable)
            changes |= 8;
        if (gpNet != nullptr && gpNet->otherSettingsChanged)
            changes |= 16;
    } else if (gpNet != nullptr) {
        // Without the data network the monitor keeps its name.
        gpNet->editNetCard.hostName = gpNet->curNetCard.hostName;
    }
    return changes;
}

void WizardParaWidget::SlotNetOthers()
{
    OtherNetWidget* dialog = win_ != nullptr ? win_->otherNetWidget : nullptr;
    if (dialog == nullptr || gpWParaBak == nullptr)
        return;
    WizardPara& p = *gpWParaBak;
    dialog->alarmSmsBox->setValue(p.alarm_msg_enable);
    dialog->techNameEdit->setText(WizardPara::Text(p.msg_tech_name));
    dialog->techPhoneEdit->setText(WizardPara::Text(p.msg_tech_num));
    dialog->ngVideoBox->setValue(p.ng_video_enable);
    dialog->productCombo->clear();
    dialog->productCombo->addItem(WizardPara::Text(p.product_name));
    dialog->operatorEdit->setText(WizardPara::Text(p.product_operator));
    dialog->cavityEdit->setText(QString::number(p.product_moldcavity));
    dialog->capacityEdit->setText(QString::number(p.product_num));
    dialog->batchEdit->setText(QString::number(p.product_serial));

    dialog->SlotTel();
    dialog->ngVideoBox->hide();
    if (dialog->exec() == 1) {
        // Texts go back as UTF-8, cut at a character boundary to fit their
        // fields; a number that is not one keeps the stored value.
        auto number = [](const Edit* edit, int32_t* field) {
            bool ok = false;
            const int value = edit->text().trimmed().toInt(&ok, 10);
            if (ok)
                *field = value;
        };
        p.alarm_msg_enable = dialog->alarmSmsBox->value();
        WizardPara::SetText(p.msg_tech_name, dialog->techNameEdit->text());
        WizardPara::SetText(p.msg_tech_num, dialog->techPhoneEdit->text());
        p.ng_video_enable = dialog->ngVideoBox->value();
        WizardPara::SetText(p.product_name, dialog->productCombo->currentText());
        WizardPara::SetText(p.product_operator, dialog->operatorEdit->text());
        number(dialog->cavityEdit, &p.product_moldcavity);
        number(dialog->capacityEdit, &p.product_num);
        number(dialog->batchEdit, &p.product_serial);
    }
    dialog->SlotCloseWgt();
}
