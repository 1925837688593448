// The network page of the settings screen: the cards and their editors, the
// card the data network uses, the data-network group, the change bits and
// files of a confirmation, the host name refused before anything is
// written, the reachability test on scripted command output (off the GUI
// thread), the cards read again on entering the page and the marked-card dot.

#include "support/camerafixture.h"
#include "support/fakenetclient.h"
#include "support/netlinkfixture.h"
#include "support/testmain.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cammerwidget.h"
#include "inspection/mojuwizard.h"
#include "netlink/network.h"
#include "platform/commandrunner.h"
#include "settings/networkfiles.h"
#include "settings/settingslayout.h"
#include "settings/wizardparawidget.h"
#include "widgets/checkbox.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/edit.h"
#include "widgets/editbox.h"
#include "widgets/editip.h"
#include "widgets/modalscript.h"

#include <QDir>
#include <QHostInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

namespace {

using Change = std::function<void(WizardPara& edit, WizardPara& live, CNT_Net& net)>;

const QByteArray kHosts = "127.0.0.1\tlocalhost\n"
                          "127.0.1.1\tpress-1\n"
                          "\n"
                          "# The following lines are desirable for IPv6 capable hosts\n"
                          "::1     localhost ip6-localhost ip6-loopback\n";

// The cards as the combo lists them: eth0, eth1, usb0, wlan0.
enum { Eth0, Eth1, Usb0, Wlan0 };

QString LongCardName()
{
    return QString(40, QChar(0x7f51)); // 40 three-byte characters
}

CommandResult Output(const QByteArray& text)
{
    CommandResult result;
    result.output = text;
    return result;
}

QStringList NetFiles()
{
    return QDir(QStringLiteral("cnt_net")).entryList(QDir::Files, QDir::Name);
}

} // namespace

Q_DECLARE_METATYPE(Change)

class TestNetworkPage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void showCard_data();
    void showCard();
    void editCard_data();
    void editCard();
    void cardInUse_data();
    void cardInUse();
    void dataNetworkGroup_data();
    void dataNetworkGroup();
    void changeBits_data();
    void changeBits();
    void writtenFiles();
    void unwritableFilesAreReported();
    void hostNameCheckedAtConfirm_data();
    void hostNameCheckedAtConfirm();
    void hostNameWithTheDataNetworkOff();
    void reachability_data();
    void reachability();
    void reachabilityLeavesTheGuiThreadFree();
    void enteringThePageReadsTheCards();
    void markedCardDot();

private:
    // The settings screen on a bare main window with databases; the link
    // listens when listen is set. The link's records hold the sample cards,
    // the data network is on and eth1 is the card it uses.
    void Build(bool listen = false);
    void ShowPage(int page);

    std::unique_ptr<CameraFixture> f_;
    std::unique_ptr<CNT_Net> net_;
    std::unique_ptr<WizardParaWidget> screen_;
};

void TestNetworkPage::init()
{
    CommandRunner::instance().resetScript();
    CommandRunner::instance().clearRecorded();
    ModalScript::instance().clear();
}

void TestNetworkPage::cleanup()
{
    // A worker of the page may still be on its way.
    QTRY_VERIFY(screen_ == nullptr || !screen_->pingRunning());
    screen_.reset();
    gpSettingsScreen = nullptr;
    net_.reset();
    gpNet = nullptr;
    f_.reset();
    CommandRunner::instance().resetScript();
    CommandRunner::instance().clearRecorded();
    ModalScript::instance().clear();
}

void TestNetworkPage::Build(bool listen)
{
    f_ = std::make_unique<CameraFixture>();
    QVERIFY(f_->dir.writeFile(QStringLiteral("etc-hosts"), kHosts));
    if (listen)
        QCOMPARE(WriteCntNetRow(QStringLiteral("1 0 3 0 0 6 1 10000")), QString());
    WizardPara& live = f_->toolkit->para;
    live.LoadDatafromFile();
    live.enable_defect_detect = 1;
    live.cnt_net_enable = 1;
    WizardPara::SetText(live.cnt_card_name, QStringLiteral("eth1"));
    live.SaveDatatoFile();
    f_->bak = live;

    net_ = std::make_unique<CNT_Net>(TestNetOptions());
    gpNet = net_.get();
    NetCard& cur = net_->curNetCard;
    cur = NetCard();
    cur.cards.insert(QStringLiteral("eth0"), { "192.168.1.5", "255.255.255.0", "192.168.1.1" });
    cur.cards.insert(QStringLiteral("eth1"), { "0.0.0.0", "0.0.0.0", "0.0.0.0" });
    cur.cards.insert(QStringLiteral("wlan0"), { "10.1.1.7", "255.255.0.0", "0.0.0.0" });
    cur.cards.insert(QStringLiteral("usb0"), { "10.2.0.1", "255.0.0.0" });
    cur.macs.insert(QStringLiteral("eth0"), QStringLiteral("00:1b:21:aa:bb:01"));
    cur.macs.insert(QStringLiteral("wlan0"), QStringLiteral("00:1b:21:aa:bb:09"));
    cur.hostName = QStringLiteral("press-1");
    net_->editNetCard = cur;

    screen_ = std::make_unique<WizardParaWidget>(f_->win());
    screen_->systemHostsPath = f_->dir.filePath(QStringLiteral("etc-hosts"));
    screen_->hide();
    gpSettingsScreen = screen_.get();
    f_->win()->wizardParaWidget = screen_.get();
    f_->win()->show();
    CommandRunner::instance().clearRecorded();
}

void TestNetworkPage::ShowPage(int page)
{
    screen_->show();
    screen_->currentPage = page;
    screen_->DoChangePage();
}

// --- Cards and their editors ---

void TestNetworkPage::showCard_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QStringList>("shown"); // address, mask, gateway
    QTest::addColumn<QString>("mac");
    QTest::addColumn<int>("inUse");

    QTest::newRow("eth0") << int(Eth0) << "eth0"
                          << QStringList { "192.168.1.5", "255.255.255.0", "192.168.1.1" }
                          << "00:1b:21:aa:bb:01" << 0;
    QTest::newRow("eth1, the card in use, no MAC")
        << int(Eth1) << "eth1" << QStringList { "0.0.0.0", "0.0.0.0", "0.0.0.0" } << "" << 1;
    // A card without all three settings leaves the editors as they were.
    QTest::newRow("usb0, two settings")
        << int(Usb0) << "usb0" << QStringList { "192.168.1.5", "255.255.255.0", "192.168.1.1" } << "" << 0;
    QTest::newRow("wlan0") << int(Wlan0) << "wlan0" << QStringList { "10.1.1.7", "255.255.0.0", "0.0.0.0" }
                           << "00:1b:21:aa:bb:09" << 0;
}

void TestNetworkPage::showCard()
{
    QFETCH(int, index);
    QFETCH(QString, card);
    QFETCH(QStringList, shown);
    QFETCH(QString, mac);
    QFETCH(int, inUse);
    Build();
    ShowPage(WizardParaWidget::PageNetwork);
    const NetCard edited = net_->editNetCard;

    QCOMPARE(screen_->cardCombo->count(), 4);
    QCOMPARE(screen_->cardCombo->currentIndex(), int(Eth0));
    QCOMPARE(screen_->hostNameEdit->text(), QStringLiteral("press-1"));
    screen_->cardCombo->setCurrentIndex(index);

    QCOMPARE(screen_->cardCombo->currentText(), card);
    QCOMPARE(QStringList({ screen_->addressEdit->getTextIP(), screen_->maskEdit->getTextIP(),
                 screen_->gatewayEdit->getTextIP() }),
        shown);
    QCOMPARE(screen_->netMac, mac);
    QCOMPARE(screen_->useCardBox->value(), inUse);
    // Showing is no edit.
    QVERIFY(net_->editNetCard == edited);
    QCOMPARE(WizardPara::Text(f_->bak.cnt_card_name), QStringLiteral("eth1"));
}

void TestNetworkPage::editCard_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("entry"); // 0 address, 1 mask, 2 gateway
    QTest::addColumn<QStringList>("stored"); // the card's settings afterwards

    QTest::newRow("address") << int(Eth0) << 0
                             << QStringList { "192.168.1.77", "255.255.255.0", "192.168.1.1" };
    QTest::newRow("mask") << int(Eth0) << 1 << QStringList { "192.168.1.5", "255.255.255.77", "192.168.1.1" };
    QTest::newRow("gateway") << int(Eth0) << 2
                             << QStringList { "192.168.1.5", "255.255.255.0", "192.168.1.77" };
    QTest::newRow("a wireless card is not edited here")
        << int(Wlan0) << 0 << QStringList { "10.1.1.7", "255.255.0.0", "0.0.0.0" };
    QTest::newRow("a card without three settings")
        << int(Usb0) << 0 << QStringList { "10.2.0.1", "255.0.0.0" };
}

void TestNetworkPage::editCard()
{
    QFETCH(int, index);
    QFETCH(int, entry);
    QFETCH(QStringList, stored);
    Build();
    ShowPage(WizardParaWidget::PageNetwork);
    screen_->cardCombo->setCurrentIndex(index);
    const QString card = screen_->cardCombo->currentText();
    EditIP* editors[3] = { screen_->addressEdit, screen_->maskEdit, screen_->gatewayEdit };

    editors[entry]->octetEdit3->setText(QStringLiteral("77"));

    QCOMPARE(net_->editNetCard.cards.value(card), stored);
    QCOMPARE(net_->curNetCard.cards.value(card).size(), stored.size());
    QCOMPARE(net_->editNetCard.cards.size(), 4);
}

void TestNetworkPage::cardInUse_data()
{
    QTest::addColumn<QString>("card"); // shown before the box
    QTest::addColumn<bool>("press"); // the operator presses the box; else another card is shown
    QTest::addColumn<QString>("stored");

    QTest::newRow("checking eth0") << "eth0" << true << "eth0";
    QTest::newRow("unchecking the card in use") << "eth1" << true << "null";
    QTest::newRow("showing another card chooses nothing") << "eth1" << false << "eth1";
    QTest::newRow("a long name is cut at a character boundary")
        << LongCardName() << true << QString(33, QChar(0x7f51));
}

void TestNetworkPage::cardInUse()
{
    QFETCH(QString, card);
    QFETCH(bool, press);
    QFETCH(QString, stored);
    Build();
    net_->editNetCard.cards.insert(LongCardName(), { "10.3.0.1", "255.0.0.0", "0.0.0.0" });
    ShowPage(WizardParaWidget::PageNetwork);
    screen_->cardCombo->setCurrentIndex(screen_->cardCombo->findText(card));
    QCOMPARE(screen_->cardCombo->currentText(), card);

    if (press)
        screen_->useCardBox->click();
    else
        screen_->cardCombo->setCurrentIndex(screen_->cardCombo->findText(QStringLiteral("eth0")));

    QCOMPARE(WizardPara::Text(f_->bak.cnt_card_name), stored);
    QVERIFY(qstrnlen(f_->bak.cnt_card_name, kParaTextSize) < kParaTextSize);
    QVERIFY(!screen_->cntNamePressed);
}

void TestNetworkPage::dataNetworkGroup_data()
{
    QTest::addColumn<int>("page"); // where the box is switched
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("shownThere");

    QTest::newRow("switched on on the network page") << int(WizardParaWidget::PageNetwork) << 1 << true;
    QTest::newRow("switched on and off again") << int(WizardParaWidget::PageNetwork) << 2 << false;
    QTest::newRow("switched on from another page") << int(WizardParaWidget::PageSystem) << 1 << false;
}

void TestNetworkPage::dataNetworkGroup()
{
    QFETCH(int, page);
    QFETCH(int, clicks);
    QFETCH(bool, shownThere);
    Build();
    f_->bak.cnt_net_enable = 0;
    ShowPage(WizardParaWidget::PageNetwork);
    QVERIFY(screen_->hostNameEdit->isHidden());
    QVERIFY(!screen_->netUseFlag);
    screen_->currentPage = page;
    screen_->DoChangePage();
    QWidget* group[] = { screen_->hostNameEdit, screen_->transferRateCombo, screen_->videoTypeCombo,
        screen_->useCardBox, screen_->testButton, screen_->otherNetworkButton };

    for (int i = 0; i < clicks; ++i)
        screen_->dataNetworkBox->click();

    const bool on = clicks % 2 == 1;
    QCOMPARE(screen_->netUseFlag, on);
    for (QWidget* control : group)
        QCOMPARE(!control->isHidden(), shownThere);
    // Coming back to the page follows the box, not the saved setting.
    screen_->currentPage = WizardParaWidget::PageAdvanced;
    screen_->DoChangePage();
    screen_->currentPage = WizardParaWidget::PageNetwork;
    screen_->DoChangePage();
    for (QWidget* control : group)
        QCOMPARE(!control->isHidden(), on);
    QCOMPARE(f_->bak.cnt_net_enable, 0);
}

// --- Saving at confirmation ---

void TestNetworkPage::changeBits_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("hostName"); // of the edited record afterwards

    const QStringList none;
    const QStringList netplan { "netplan_prejson.txt" };
    const QStringList hostFiles { "ls_hostname", "ls_hosts" };
    auto hostName = [](const QString& name) {
        return Change([name](WizardPara&, WizardPara&, CNT_Net& net) { net.editNetCard.hostName = name; });
    };

    QTest::newRow("nothing") << Change([](WizardPara&, WizardPara&, CNT_Net&) {}) << 0 << none << "press-1";
    QTest::newRow("card address") << Change([](WizardPara&, WizardPara&, CNT_Net& net) {
        net.editNetCard.cards[QStringLiteral("eth0")][0] = QStringLiteral("192.168.1.9");
    }) << 1 << netplan << "press-1";
    QTest::newRow("data network switched on")
        << Change([](WizardPara&, WizardPara& live, CNT_Net&) { live.cnt_net_enable = 0; }) << 2 << none
        << "press-1";
    QTest::newRow("data network switched off")
        << Change([](WizardPara& edit, WizardPara&, CNT_Net&) { edit.cnt_net_enable = 0; }) << 2 << none
        << "press-1";
    QTest::newRow("host name") << hostName(QStringLiteral("press-7")) << 4 << hostFiles << "press-7";
    // Written for the next boot all the same; the running record keeps the
    // name the machine has.
    QTest::newRow("host name without the data network") << Change(
        [](WizardPara& edit, WizardPara& live, CNT_Net& net) {
            edit.cnt_net_enable = live.cnt_net_enable = 0;
            net.editNetCard.hostName = QStringLiteral("press-7");
        }) << 4 << hostFiles << "press-1";
    QTest::newRow("host name refused") << hostName(QStringLiteral("x;reboot")) << 0 << none << "press-1";
    QTest::newRow("card in use") << Change([](WizardPara& edit, WizardPara&, CNT_Net&) {
        WizardPara::SetText(edit.cnt_card_name, QStringLiteral("eth0"));
    }) << 8 << none << "press-1";
    QTest::newRow("video type") << Change([](WizardPara& edit, WizardPara&, CNT_Net&) {
        edit.video_share_mode = 2;
    }) << 8 << none << "press-1";
    QTest::newRow("frame rate") << Change([](WizardPara& edit, WizardPara&, CNT_Net&) {
        edit.video_fps_index = 4;
    }) << 8 << none << "press-1";
    QTest::newRow("NG video") << Change([](WizardPara& edit, WizardPara&, CNT_Net&) {
        edit.ng_video_enable = !edit.ng_video_enable;
    }) << 8 << none << "press-1";
    QTest::newRow("video type without the data network") << Change(
        [](WizardPara& edit, WizardPara& live, CNT_Net&) {
            edit.cnt_net_enable = live.cnt_net_enable = 0;
            edit.video_share_mode = 2;
        }) << 0 << none << "press-1";
    QTest::newRow("other settings") << Change([](WizardPara&, WizardPara&, CNT_Net& net) {
        net.otherSettingsChanged = true;
    }) << 16 << none << "press-1";
    QTest::newRow("other settings without the data network") << Change(
        [](WizardPara& edit, WizardPara& live, CNT_Net& net) {
            edit.cnt_net_enable = live.cnt_net_enable = 0;
            net.otherSettingsChanged = true;
        }) << 0 << none << "press-1";
    QTest::newRow("cards, host name and video") << Change([](WizardPara& edit, WizardPara&, CNT_Net& net) {
        net.editNetCard.cards[QStringLiteral("eth1")][2] = QStringLiteral("10.0.0.1");
        net.editNetCard.hostName = QStringLiteral("press-7");
        edit.video_share_mode = 0;
    }) << (1 | 4 | 8) << hostFiles + netplan << "press-7";
}

void TestNetworkPage::changeBits()
{
    QFETCH(Change, change);
    QFETCH(int, bits);
    QFETCH(QStringList, files);
    QFETCH(QString, hostName);
    Build();
    const QStringList before = NetFiles();
    change(f_->bak, f_->toolkit->para, *net_);

    QCOMPARE(screen_->SaveNetParam(), bits);

    QStringList written = NetFiles();
    for (const QString& file : before)
        written.removeAll(file);
    QCOMPARE(written, files);
    QCOMPARE(net_->editNetCard.hostName, hostName);
    QCOMPARE(net_->curNetCard.hostName, QStringLiteral("press-1"));
    QVERIFY(!ModalScript::instance().shownRows().contains(1171));
}

void TestNetworkPage::writtenFiles()
{
    Build();
    net_->editNetCard.cards[QStringLiteral("eth0")][0] = QStringLiteral("192.168.1.9");
    net_->editNetCard.hostName = QStringLiteral("press-7");

    QCOMPARE(screen_->SaveNetParam(), 1 | 4);

    QCOMPARE(f_->dir.readFile(QStringLiteral("cnt_net/ls_hostname")), QByteArray("press-7"));
    QCOMPARE(f_->dir.readFile(QStringLiteral("cnt_net/ls_hosts")),
        QByteArray(kHosts).replace("127.0.1.1\tpress-1", "127.0.1.1\tpress-7"));
    QCOMPARE(f_->dir.readFile(QStringLiteral("cnt_net/netplan_prejson.txt")),
        NetworkFiles::NetplanText(net_->editNetCard, net_->curNetCard));
    QVERIFY(f_->dir.readFile(QStringLiteral("cnt_net/netplan_prejson.txt")).contains("\"192.168.1.9\""));
}

void TestNetworkPage::unwritableFilesAreReported()
{
    Build();
    // A folder where the host-name file should be: it cannot be replaced.
    QVERIFY(QDir().mkpath(QStringLiteral("cnt_net/ls_hostname")));
    ShowPage(WizardParaWidget::PageSystem);
    screen_->hostNameEdit->setText(QStringLiteral("press-7"));
    ModalScript::instance().queueAnswer(1);

    screen_->confirmButton->click();

    const QList<int> rows = ModalScript::instance().shownRows();
    QVERIFY(rows.contains(1171));
    // The change is still one that needs the restart, but no host file that
    // was not written goes into the system.
    QVERIFY(rows.contains(418));
    QVERIFY(rows.indexOf(1171) < rows.indexOf(418));
    QTest::qWait(50);
    for (const QString& line : CommandRunner::instance().recordedLines())
        QVERIFY2(!line.startsWith(QLatin1String("cp ")), qPrintable(line));
}

void TestNetworkPage::hostNameCheckedAtConfirm_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");

    QTest::newRow("empty") << "" << true;
    QTest::newRow("too long") << QString(64, QLatin1Char('p')) << true;
    QTest::newRow("a blank") << "a b" << true;
    QTest::newRow("a command") << "x;reboot" << true;
    QTest::newRow("leading -") << "-press" << true;
    QTest::newRow("a good name") << "press-7" << false;
}

void TestNetworkPage::hostNameCheckedAtConfirm()
{
    QFETCH(QString, name);
    QFETCH(bool, refused);
    Build();
    ShowPage(WizardParaWidget::PageNetwork);
    screen_->hostNameEdit->setText(name);
    ModalScript::instance().queueAnswer(0); // declines the save question, if asked

    screen_->confirmButton->click();

    const QList<int> rows = ModalScript::instance().shownRows();
    QCOMPARE(rows.contains(1170), refused);
    QCOMPARE(rows.contains(234), !refused);
    QCOMPARE(screen_->isVisible(), refused);
    // Nothing written, nothing lost: the typed name waits to be corrected.
    QVERIFY(!NetFiles().contains(QStringLiteral("ls_hostname")));
    QVERIFY(!NetFiles().contains(QStringLiteral("ls_hosts")));
    QCOMPARE(net_->curNetCard.hostName, QStringLiteral("press-1"));
    if (refused) {
        QCOMPARE(screen_->hostNameEdit->text(), name);
        QCOMPARE(screen_->currentPage, int(WizardParaWidget::PageNetwork));
    }
    QVERIFY(CommandRunner::instance().recordedLines().isEmpty());
}

// The name typed before the data network is switched off goes into the host
// files and the system's all the same; the running record keeps the old
// name, and so does the next Confirm without a change.
void TestNetworkPage::hostNameWithTheDataNetworkOff()
{
    Build();
    ShowPage(WizardParaWidget::PageNetwork);
    screen_->hostNameEdit->setText(QStringLiteral("press-7"));
    screen_->dataNetworkBox->setValue(0);
    ModalScript::instance().queueAnswer(1);

    screen_->confirmButton->click();

    QCOMPARE(ModalScript::instance().shownRows(), (QList<int> { 234, 418 }));
    QCOMPARE(f_->toolkit->para.cnt_net_enable, 0);
    QCOMPARE(f_->dir.readFile(QStringLiteral("cnt_net/ls_hostname")), QByteArray("press-7"));
    QCOMPARE(f_->dir.readFile(QStringLiteral("cnt_net/ls_hosts")),
        QByteArray(kHosts).replace("127.0.1.1\tpress-1", "127.0.1.1\tpress-7"));
    QTRY_VERIFY(CommandRunner::instance().recordedLines().contains(QStringLiteral("cp ./cnt_net/ls_hosts /etc/hosts")));
    QVERIFY(CommandRunner::instance().recordedLines().contains(QStringLiteral("cp ./cnt_net/ls_hostname /etc/hostname")));
    QCOMPARE(net_->curNetCard.hostName, QStringLiteral("press-1"));
    QCOMPARE(net_->editNetCard.hostName, QStringLiteral("press-1"));

    ModalScript::instance().clear();
    f_->bak = f_->toolkit->para;
    screen_->show();
    QCOMPARE(screen_->hostNameEdit->text(), QStringLiteral("press-1"));
    screen_->confirmButton->click();
    QCOMPARE(ModalScript::instance().shownRows(), QList<int>());
    QVERIFY(!screen_->isVisible());
}

// --- Reachability test ---

void TestNetworkPage::reachability_data()
{
    QTest::addColumn<QByteArray>("routes");
    QTest::addColumn<QByteArray>("lan");
    QTest::addColumn<QByteArray>("internet");
    QTest::addColumn<bool>("client");
    QTest::addColumn<QList<int>>("status"); // rows joined by ","
    QTest::addColumn<QStringList>("commands");

    const QByteArray routes = "default via 192.168.1.1 dev eth0 proto dhcp metric 100\n"
                              "192.168.1.0/24 dev eth0 proto kernel scope link src 192.168.1.5\n";
    const QByteArray answer = "64 bytes from 192.168.1.1: icmp_seq=1 ttl=64 time=0.412 ms\n";
    const QByteArray zero = "64 bytes from 192.168.1.1: icmp_seq=1 ttl=64 time=0.000 ms\n";
    const QByteArray silent = "2 packets transmitted, 0 received, 100% packet loss, time 1010ms\n";
    const QStringList all { "ip route show", "ping 192.168.1.1 -w 2", "ping 114.114.114.114 -w 3" };

    QTest::newRow("everything answers, no client")
        << routes << answer << answer << false << QList<int> { 420, 422, 440 } << all;
    QTest::newRow("server connected")
        << routes << answer << answer << true << QList<int> { 420, 422, 439 } << all;
    QTest::newRow("gateway answers in 0 ms")
        << routes << zero << answer << false << QList<int> { 421, 422, 440 } << all;
    QTest::newRow("no internet") << routes << answer << silent << false << QList<int> { 420, 423, 440 }
                                 << all;
    QTest::newRow("no route through a gateway")
        << QByteArray("192.168.1.0/24 dev eth0 proto kernel scope link\n") << answer << answer << false
        << QList<int> { 419 } << QStringList { "ip route show" };
    QTest::newRow("a gateway that is no address is not pinged")
        << QByteArray("default via --flood dev eth0 metric 5\n") << answer << answer << false
        << QList<int> { 419 } << QStringList { "ip route show" };
    QTest::newRow("output after a zero byte is not read")
        << QByteArray("default dev eth0\0 via 10.0.0.1 dev eth0 x\n", 42) << answer << answer << false
        << QList<int> { 419 } << QStringList { "ip route show" };
}

void TestNetworkPage::reachability()
{
    QFETCH(QByteArray, routes);
    QFETCH(QByteArray, lan);
    QFETCH(QByteArray, internet);
    QFETCH(bool, client);
    QFETCH(QList<int>, status);
    QFETCH(QStringList, commands);
    Build(client);
    FakeNetClient fake;
    if (client) {
        QVERIFY(net_->isReady());
        QVERIFY(fake.connectTo(net_->serverPort()));
        QTRY_VERIFY(net_->isClientConnected());
    }
    CommandRunner::instance().setHandler([=](const QString& program, const QStringList& arguments) {
        if (program == QLatin1String("ip"))
            return Output(routes);
        if (program == QLatin1String("ping") && arguments.value(0) == QLatin1String("192.168.1.1"))
            return Output(lan);
        if (program == QLatin1String("ping"))
            return Output(internet);
        return CommandResult();
    });
    ShowPage(WizardParaWidget::PageNetwork);
    CommandRunner::instance().clearRecorded();
    QSignalSpy finished(screen_.get(), &WizardParaWidget::pingFinished);

    screen_->testButton->click();

    QVERIFY(finished.wait(5000));
    QStringList texts;
    for (int row : status)
        texts << LanStr(row);
    QCOMPARE(screen_->pingText, texts.join(QLatin1Char(',')));
    QCOMPARE(CommandRunner::instance().recordedLines(), commands);
    // Every command is a program with its arguments, never a shell.
    for (const RecordedCommand& command : CommandRunner::instance().recorded())
        QVERIFY(command.program != QLatin1String("sh"));
}

void TestNetworkPage::reachabilityLeavesTheGuiThreadFree()
{
    Build();
    QSemaphore release;
    std::atomic<int> pings { 0 };
    CommandRunner::instance().setHandler([&](const QString& program, const QStringList&) {
        if (program == QLatin1String("ip"))
            return Output("default via 10.0.0.1 dev eth0\n");
        ++pings;
        // The gateway takes its time to answer.
        release.tryAcquire(1, 10000);
        return Output("64 bytes from 10.0.0.1: icmp_seq=1 ttl=64 time=2.5 ms\n");
    });
    ShowPage(WizardParaWidget::PageNetwork);
    screen_->pingText = QStringLiteral("old");
    QSignalSpy finished(screen_.get(), &WizardParaWidget::pingFinished);

    screen_->testButton->click();

    QCOMPARE(screen_->pingText, QStringLiteral("old*"));
    QTRY_COMPARE(pings.load(), 1);
    // The GUI thread goes on with its timers while the ping waits.
    bool ticked = false;
    QTimer::singleShot(10, screen_.get(), [&ticked] { ticked = true; });
    QTRY_VERIFY(ticked);
    QVERIFY(screen_->pingRunning());
    // A second press while the test runs starts no second one.
    screen_->testButton->click();
    QCOMPARE(screen_->pingText, QStringLiteral("old**"));

    release.release(2);
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.count(), 1);
    QVERIFY(!screen_->pingRunning());
    QCOMPARE(
        screen_->pingText, LanStr(420) + QLatin1Char(',') + LanStr(422) + QLatin1Char(',') + LanStr(440));
    QCOMPARE(CommandRunner::instance().recordedLines().count(QStringLiteral("ip route show")), 1);
    QCOMPARE(pings.load(), 2);
}

// --- Entering the page, drawing ---

void TestNetworkPage::enteringThePageReadsTheCards()
{
    Build();
    f_->win()->accessLevel = AccessMaster;
    ShowPage(WizardParaWidget::PageSystem);
    const NetCard edited = net_->editNetCard;
    QSignalSpy refreshed(screen_.get(), &WizardParaWidget::netCardsRefreshed);

    screen_->tabButtons[WizardParaWidget::PageNetwork]->click();

    QCOMPARE(screen_->currentPage, int(WizardParaWidget::PageNetwork));
    QVERIFY(refreshed.wait(5000));
    // The machine's own cards and name; the edited record stays as it was.
    QVERIFY(!net_->curNetCard.cards.contains(QStringLiteral("usb0")));
    QCOMPARE(net_->curNetCard.cards, NetCardInfo::ReadCards());
    QCOMPARE(net_->curNetCard.hostName, QHostInfo::localHostName());
    QCOMPARE(net_->curNetCard.macs.value(QStringLiteral("eth0")), QStringLiteral("00:1b:21:aa:bb:01"));
    QVERIFY(net_->editNetCard == edited);
    QVERIFY(CommandRunner::instance().recordedLines().contains(QStringLiteral("ip route show")));

    // The tab of the page shown reads nothing again.
    screen_->tabButtons[WizardParaWidget::PageNetwork]->click();
    QTest::qWait(100);
    QCOMPARE(refreshed.count(), 1);
}

void TestNetworkPage::markedCardDot()
{
    Build();
    screen_.reset();
    QVERIFY(f_->dir.writeFile(QStringLiteral("cnt_net/u2rj45name.txt"), "eth1;wlan0;"));
    screen_ = std::make_unique<WizardParaWidget>(f_->win());
    gpSettingsScreen = screen_.get();
    f_->win()->wizardParaWidget = screen_.get();
    QCOMPARE(screen_->markedCards, QStringList({ "eth1", "wlan0" }));
    ShowPage(WizardParaWidget::PageNetwork);
    const SettingsMetrics m = SettingsMetrics::Current();

    auto dotShown = [&](int card) {
        screen_->cardCombo->setCurrentIndex(card);
        const QRect combo = screen_->cardCombo->geometry();
        const QImage image = screen_->grab().toImage();
        return image.pixelColor(combo.right() + 2 * m.gap + 10, combo.center().y()) == QColor(0, 255, 0);
    };
    QVERIFY(!dotShown(Eth0));
    QVERIFY(dotShown(Eth1));
    QVERIFY(!dotShown(Usb0));
    QVERIFY(dotShown(Wlan0));
}

MONITOR_TEST_MAIN(TestNetworkPage)
#include "tst_networkpage.moc"
