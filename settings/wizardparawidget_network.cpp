// Page 2 of the settings screen, "Network Param": the network cards of the
// machine on the left, the link to the plant's data network on the right,
// and the serial port of the I/O board.

#include "settings/wizardparawidget.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QPainter>
#include <QPointer>
#include <QThread>

#include <glog/logging.h>

#include <memory>

#include "app/atomicfile.h"
#include "app/lanstr.h"
#include "inspection/mojuwizard.h"
#include "netlink/network.h"
#include "netlink/othernetwidget.h"
#include "platform/commandrunner.h"
#include "settings/networkfiles.h"
#include "settings/settingslayout.h"
#include "widgets/checkbox.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/edit.h"
#include "widgets/editip.h"
#include "widgets/layoutscale.h"
#include "widgets/toolkitstyle.h"
#include "widgets/warnbox.h"

namespace {

const QString kNetDir = QStringLiteral("./cnt_net");
const QString kNetplanFile = QStringLiteral("./cnt_net/netplan_prejson.txt");
const QString kHostnameFile = QStringLiteral("./cnt_net/ls_hostname");
const QString kHostsFile = QStringLiteral("./cnt_net/ls_hosts");
const QString kMarkedCardsFile = QStringLiteral("./cnt_net/u2rj45name.txt");

constexpr int kGatewayError = 419;
constexpr int kLanOk = 420;
constexpr int kLanNg = 421;
constexpr int kInternetOk = 422;
constexpr int kInternetNg = 423;
constexpr int kServerOk = 439;
constexpr int kServerNg = 440;
constexpr int kHostNameRefused = 1170;
constexpr int kNetFilesFailed = 1171;

// Each command of the reachability test gets at most this long.
constexpr int kCommandTimeoutMs = 30000;

// Command output as text, up to its first zero byte.
QString OutputText(const CommandResult& result)
{
    const int end = result.output.indexOf('\0');
    return QString::fromLocal8Bit(end < 0 ? result.output : result.output.left(end));
}

} // namespace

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
    connect(dataNetworkBox, &QCheckBox::stateChanged, this, &WizardParaWidget::SlotCBoxIsUseCntNet);

    cardCombo = Add(PageNetwork, new ComboBox(this), "card");
    cardCombo->setItemHeight(50);
    cardCombo->setGeometry(m.cell(kLeftX, 1, leftW / 2));
    connect(cardCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &WizardParaWidget::SlotCmbCard);

    EditIP* const editors[3] = { addressEdit, maskEdit, gatewayEdit };
    for (int i = 0; i < 3; ++i)
        editors[i]->setGeometry(kLeftX, m.y(2) + i * ipStep, ipW, ipHeight);
    connect(addressEdit, &EditIP::textchange, this, &WizardParaWidget::SlotIpTimelyModify);
    connect(maskEdit, &EditIP::textchange, this, &WizardParaWidget::SlotMaskTimelyModify);
    connect(gatewayEdit, &EditIP::textchange, this, &WizardParaWidget::SlotWayTimelyModify);

    hostNameEdit = Add(PageNetwork, new Edit(Edit::kAlphanumeric, this, 1), "hostName");
    hostNameEdit->setGeometry(m.cell(fieldX, 0, fieldW));

    useCardBox = Add(PageNetwork, new CheckBox(this, LanStr(410)), "useCard");
    FitCheckBox(useCardBox, m.cell(rightX, 1, rightW));
    connect(useCardBox, &QAbstractButton::pressed, this, &WizardParaWidget::SlotCntClick);
    connect(useCardBox, &QCheckBox::stateChanged, this, &WizardParaWidget::SlotCntName);

    testButton = Add(PageNetwork, new ColorButton(LanStr(411), this, 3), "test");
    FitButton(testButton, m.cell(rightX, 2, labelW + fieldW / 3));
    connect(testButton, &QPushButton::clicked, this, &WizardParaWidget::SlotCheckPing);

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

    // The cards the machine marks on its case, written by software outside
    // the monitor.
    QFile marked(kMarkedCardsFile);
    if (marked.open(QIODevice::ReadOnly))
        markedCards = NetworkFiles::MarkedCards(marked.readAll());
}

void WizardParaWidget::ShowNetworkPage()
{
    dataNetworkBox->show();
    addressEdit->show();
    maskEdit->show();
    gatewayEdit->show();
    cardCombo->show();
    // The box, not the edit block: switching the data network on shows its
    // controls before the settings are confirmed.
    netUseFlag = dataNetworkBox->value() != 0;
    ShowNetworkGroup(netUseFlag);
    update();
    if (factoryParamBox->value())
        ioPortCombo->show();
}

void WizardParaWidget::ShowNetworkGroup(bool show)
{
    for (QWidget* control : QList<QWidget*> {
             hostNameEdit, transferRateCombo, videoTypeCombo, useCardBox, testButton, otherNetworkButton })
        control->setVisible(show);
}

void WizardParaWidget::InitCntNetWidget()
{
    // The combo's signal shows the first card as soon as it is added; the
    // explicit call below shows it once everything is in place.
    {
        const QSignalBlocker blocker(cardCombo);
        cardCombo->clear();
        if (gpNet != nullptr)
            cardCombo->addItems(gpNet->editNetCard.cards.keys());
    }
    SlotCmbCard(cardCombo->currentIndex());
    // The video-type and frame-rate combos are parameter controls, filled
    // with the others.
    hostNameEdit->setText(gpNet != nullptr ? gpNet->editNetCard.hostName : QString());
}

void WizardParaWidget::SlotCmbCard(int index)
{
    netMac.clear();
    const QString card = index >= 0 && index < cardCombo->count() ? cardCombo->itemText(index) : QString();
    if (gpNet != nullptr && !card.isEmpty())
        netMac = gpNet->curNetCard.macs.value(card);
    update();
    if (gpNet != nullptr && !card.isEmpty()) {
        const QStringList values = gpNet->editNetCard.cards.value(card);
        if (values.size() == 3) {
            loadingCard_ = true;
            addressEdit->setTextIP(values.at(0));
            maskEdit->setTextIP(values.at(1));
            gatewayEdit->setTextIP(values.at(2));
            loadingCard_ = false;
        }
    }
    const QString inUse = gpWParaBak != nullptr ? WizardPara::Text(gpWParaBak->cnt_card_name) : QString();
    useCardBox->setValue(!card.isEmpty() && card == inUse ? 1 : 0);
    update();
}

void WizardParaWidget::EditCardValue(int entry, const QString& text)
{
    if (loadingCard_ || gpNet == nullptr)
        return;
    const QString card = cardCombo->currentText();
    // Wireless cards are set up on the Wi-Fi page of the other network
    // settings.
    if (card.isEmpty() || card.contains(QLatin1String("wlan")))
        return;
    auto it = gpNet->editNetCard.cards.find(card);
    if (it == gpNet->editNetCard.cards.end() || it->size() != 3)
        return;
    (*it)[entry] = text;
}

void WizardParaWidget::SlotIpTimelyModify(QString text)
{
    EditCardValue(0, text);
}

void WizardParaWidget::SlotMaskTimelyModify(QString text)
{
    EditCardValue(1, text);
}

void WizardParaWidget::SlotWayTimelyModify(QString text)
{
    EditCardValue(2, text);
}

void WizardParaWidget::SlotCBoxIsUseCntNet(int state)
{
    netUseFlag = state != 0;
    ShowNetworkGroup(netUseFlag && currentPage == PageNetwork);
    update();
}

void WizardParaWidget::SlotCntClick()
{
    cntNamePressed = true;
}

void WizardParaWidget::SlotCntName(int state)
{
    // Only the operator's press chooses the card; showing another card sets
    // the box without choosing anything.
    if (!cntNamePressed)
        return;
    cntNamePressed = false;
    if (gpWParaBak == nullptr)
        return;
    if (state != 0)
        WizardPara::SetText(gpWParaBak->cnt_card_name, cardCombo->currentText());
    else
        WizardPara::SetText(gpWParaBak->cnt_card_name, QStringLiteral("null"));
}

void WizardParaWidget::RefreshNetCards()
{
    if (gpNet == nullptr)
        return;
    // "ip route show" may take its time: the cards are read on a worker and
    // taken over on the GUI thread, unless a newer reading was asked for or
    // the screen has closed meanwhile.
    struct Reading {
        QMap<QString, QStringList> cards;
        QString hostName;
    };
    auto reading = std::make_shared<Reading>();
    const int number = ++netCardsReading_;
    QThread* reader = QThread::create([reading] {
        reading->cards = NetCardInfo::ReadCards();
        reading->hostName = QHostInfo::localHostName();
    });
    connect(reader, &QThread::finished, this, [this, reading, number] {
        if (number != netCardsReading_ || !isVisible() || gpNet == nullptr)
            return;
        gpNet->curNetCard.cards = reading->cards;
        gpNet->curNetCard.hostName = reading->hostName;
        emit netCardsRefreshed();
    });
    connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    reader->start();
}

void WizardParaWidget::SlotCheckPing()
{
    pingText += QLatin1Char('*');
    update();
    if (pingRunning_)
        return;
    pingRunning_ = true;

    // The commands wait for the network: they run on a worker so that the
    // detection cycle goes on meanwhile. The gateway is checked to be an
    // address before it becomes an argument of ping.
    struct Outcome {
        bool gateway = false;
        bool lan = false;
        bool internet = false;
    };
    auto outcome = std::make_shared<Outcome>();
    QThread* worker = QThread::create([outcome] {
        CommandRunner& runner = CommandRunner::instance();
        const CommandResult routes = runner.run(
            QStringLiteral("ip"), { QStringLiteral("route"), QStringLiteral("show") }, kCommandTimeoutMs);
        const QString gateway = NetworkFiles::GatewayOfRoutes(OutputText(routes));
        if (gateway.isEmpty())
            return;
        outcome->gateway = true;
        outcome->lan = NetworkFiles::PingAnswered(OutputText(runner.run(QStringLiteral("ping"),
            { gateway, QStringLiteral("-w"), QStringLiteral("2") }, kCommandTimeoutMs)));
        outcome->internet = NetworkFiles::PingAnswered(OutputText(runner.run(QStringLiteral("ping"),
            { QLatin1String(kInternetAddress), QStringLiteral("-w"), QStringLiteral("3") },
            kCommandTimeoutMs)));
    });
    connect(worker, &QThread::finished, this, [this, outcome] {
        pingRunning_ = false;
        if (!outcome->gateway) {
            pingText = LanStr(kGatewayError);
        } else {
            const bool server = gpNet != nullptr && gpNet->isClientConnected();
            pingText = LanStr(outcome->lan ? kLanOk : kLanNg) + QLatin1Char(',')
                + LanStr(outcome->internet ? kInternetOk : kInternetNg) + QLatin1Char(',')
                + LanStr(server ? kServerOk : kServerNg);
        }
        update();
        emit pingFinished();
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

bool WizardParaWidget::CheckNetInput()
{
    if (gpNet == nullptr || gpWParaBak == nullptr)
        return true;
    const QString name = gpNet->editNetCard.hostName;
    if (name == gpNet->curNetCard.hostName || NetworkFiles::IsValidHostName(name))
        return true;
    ShowNote(LanStr(kHostNameRefused));
    return false;
}

int WizardParaWidget::SaveNetParam()
{
    hostFilesWritten_ = false;
    if (gpWPara == nullptr || gpWParaBak == nullptr)
        return 0;
    const WizardPara& live = *gpWPara;
    const WizardPara& edit = *gpWParaBak;
    QDir().mkpath(kNetDir);
    bool failed = false;
    int changes = 0;

    if (gpNet != nullptr && gpNet->editNetCard.cards != gpNet->curNetCard.cards) {
        if (!WriteFileAtomically(
                kNetplanFile, NetworkFiles::NetplanText(gpNet->editNetCard, gpNet->curNetCard)))
            failed = true;
        changes |= 1;
    }
    if (edit.cnt_net_enable != live.cnt_net_enable)
        changes |= 2;

    if (gpNet != nullptr && gpNet->editNetCard.hostName != gpNet->curNetCard.hostName) {
        const QString oldName = gpNet->curNetCard.hostName;
        const QString newName = gpNet->editNetCard.hostName;
        if (!NetworkFiles::IsValidHostName(newName)) {
            // Confirm refuses such a name before it gets here; should one
            // arrive all the same, the machine keeps its name.
            LOG(ERROR) << "settings: the host name " << newName.toStdString() << " was not written";
            gpNet->editNetCard.hostName = oldName;
        } else {
            // The whole hosts file: a file that exists but cannot be read is
            // not replaced by one that lacks its lines.
            QByteArray hosts;
            QFile system(systemHostsPath);
            bool readable = true;
            if (system.exists()) {
                readable = system.open(QIODevice::ReadOnly);
                if (readable)
                    hosts = system.readAll();
            }
            hostFilesWritten_ = readable
                && WriteFileAtomically(kHostnameFile, NetworkFiles::HostnameText(newName))
                && WriteFileAtomically(kHostsFile, NetworkFiles::RewriteHosts(hosts, oldName, newName));
            failed = failed || !hostFilesWritten_;
            changes |= 4;
        }
    }
    // A name typed with the data network off is in the host files for the
    // next boot, but the running record keeps the name the machine has.
    if (gpNet != nullptr && !edit.cnt_net_enable)
        gpNet->editNetCard.hostName = gpNet->curNetCard.hostName;

    if (edit.cnt_net_enable) {
        if (WizardPara::Text(edit.cnt_card_name) != WizardPara::Text(live.cnt_card_name)
            || edit.video_share_mode != live.video_share_mode || edit.video_fps_index != live.video_fps_index
            || edit.ng_video_enable != live.ng_video_enable)
            changes |= 8;
        if (gpNet != nullptr && gpNet->otherSettingsChanged)
            changes |= 16;
    }
    if (failed) {
        LOG(ERROR) << "settings: the network-settings files in ./cnt_net could not be written";
        ShowNote(LanStr(kNetFilesFailed));
    }
    return changes;
}

void WizardParaWidget::PaintNetworkPage(QPainter& painter)
{
    const SettingsMetrics m = SettingsMetrics::Current();
    const QColor yellow(255, 255, 0);
    const QColor green(0, 255, 0);
    painter.save();
    painter.setFont(UiFont(m.fontPx));

    // The dot beside the card combo marks a card named on the machine's case.
    if (markedCards.contains(cardCombo->currentText())) {
        const QRect combo = DesignRect(cardCombo);
        painter.setPen(QPen(green, 4));
        painter.setBrush(green);
        painter.drawEllipse(combo.right() + 2 * m.gap, combo.center().y() - 10, 20, 20);
        painter.setBrush(Qt::NoBrush);
    }

    // The MAC line and the labels of the data network are among the page's
    // drawn items (PageItems); the test's status line is drawn here.
    if (netUseFlag) {
        painter.setPen(yellow);
        const int labelX = DesignRect(useCardBox).x();
        // The test's status line has the row below its button to itself.
        const QRect test = DesignRect(testButton);
        painter.drawText(
            QRect(labelX, test.bottom() + m.gap, DesignRect(this).width() - labelX - m.gap, m.row),
            Qt::AlignLeft | Qt::AlignVCenter, pingText);
    }
    painter.restore();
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
