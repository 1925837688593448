// The network-card record: cards with address, netmask and gateway from the
// kernel's card list, the interface-address list and the routes, and the
// hardware addresses of the cards.

#include "netlink/netcard.h"
#include "netlink/network.h"
#include "platform/commandrunner.h"
#include "support/netlinkfixture.h"
#include "support/programdir.h"
#include "support/testmain.h"

#include <QTest>

#include <memory>
#include <optional>

using Cards = QMap<QString, QStringList>;
using Addresses = QList<NetIfAddr>;
Q_DECLARE_METATYPE(std::optional<Addresses>)

namespace {

const QString kProcNetDev
    = QStringLiteral("Inter-|   Receive                                                |  Transmit\n"
                     " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets "
                     "errs drop fifo colls carrier compressed\n"
                     "    lo:  123456     789    0    0    0     0          0         0   123456     789    "
                     "0    0    0     0       0          0\n"
                     "  eth0: 98765432  54321    0    0    0     0          0        12 1234567    4321    0 "
                     "   0    0     0       0          0\n"
                     "  wlo1:       0       0    0    0    0     0          0         0        0       0    "
                     "0    0    0     0       0          0\n");

NetIfAddr V4(const char* name, const char* address, const char* netmask)
{
    return NetIfAddr { QString::fromLatin1(name), true, QString::fromLatin1(address),
        QString::fromLatin1(netmask) };
}

NetIfAddr Other(const char* name)
{
    return NetIfAddr { QString::fromLatin1(name), false, QString(), QString() };
}

QStringList Unknown()
{
    return { QStringLiteral("0.0.0.0"), QStringLiteral("0.0.0.0"), QStringLiteral("0.0.0.0") };
}

} // namespace

class TestNetCard : public QObject {
    Q_OBJECT
private slots:
    void cards_data();
    void cards();
    void routeGateway_data();
    void routeGateway();
    void addressesByCard();
    void macs();
    void linkReadsRoutesThroughRunner();
};

void TestNetCard::cards_data()
{
    QTest::addColumn<QString>("procNetDev");
    QTest::addColumn<std::optional<Addresses>>("addresses");
    QTest::addColumn<QString>("route");
    QTest::addColumn<Cards>("expected");

    const QString route
        = QStringLiteral("default via 192.168.1.1 dev eth0 proto dhcp metric 100\n"
                         "192.168.1.0/24 dev eth0 proto kernel scope link src 192.168.1.20\n");
    QTest::newRow("card without IPv4")
        << kProcNetDev << std::optional<Addresses>(Addresses { V4("lo", "127.0.0.1", "255.0.0.0") })
        << QString() << Cards { { "eth0", Unknown() }, { "wlo1", Unknown() } };
    QTest::newRow("address, netmask and gateway")
        << kProcNetDev
        << std::optional<Addresses>(Addresses { Other("eth0"), V4("eth0", "192.168.1.20", "255.255.255.0") })
        << route
        << Cards { { "eth0", { "192.168.1.20", "255.255.255.0", "192.168.1.1" } }, { "wlo1", Unknown() } };
    QTest::newRow("last of two addresses wins")
        << kProcNetDev
        << std::optional<Addresses>(
               Addresses { V4("eth0", "10.0.0.5", "255.0.0.0"), V4("eth0", "192.168.1.20", "255.255.255.0") })
        << QString()
        << Cards { { "eth0", { "192.168.1.20", "255.255.255.0", "0.0.0.0" } }, { "wlo1", Unknown() } };
    QTest::newRow("card only in the address list")
        << QString() << std::optional<Addresses>(Addresses { V4("usb0", "10.1.1.2", "255.255.0.0") })
        << QString() << Cards { { "usb0", { "10.1.1.2", "255.255.0.0", "0.0.0.0" } } };
    QTest::newRow("gateway of an unknown card")
        << kProcNetDev << std::optional<Addresses>(Addresses {})
        << QStringLiteral("default via 10.0.0.1 dev eth9 proto static\n")
        << Cards { { "eth0", Unknown() }, { "wlo1", Unknown() } };
    QTest::newRow("no address list") << kProcNetDev << std::optional<Addresses>() << route << Cards {};
}

void TestNetCard::cards()
{
    QFETCH(QString, procNetDev);
    QFETCH(std::optional<Addresses>, addresses);
    QFETCH(QString, route);
    QFETCH(Cards, expected);
    QCOMPARE(NetCardInfo::BuildCards(procNetDev, addresses, route), expected);
}

void TestNetCard::routeGateway_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("gateway"); // empty: none found
    QTest::addColumn<QString>("card");

    QTest::newRow("default route with more words")
        << "default via 192.168.1.1 dev eth0 proto dhcp src 192.168.1.20 metric 100\n"
        << "192.168.1.1"
        << "eth0";
    QTest::newRow("card at the end of its line")
        << "default via 172.17.0.1 dev eth0\n172.17.0.0/16 dev eth0 proto kernel scope link\n"
        << "172.17.0.1"
        << "eth0";
    QTest::newRow("first route through a gateway")
        << "10.0.0.0/8 dev eth1 scope link\n192.168.5.0/24 via 10.0.0.254 dev eth1\ndefault via 192.168.1.1 "
           "dev eth0\n"
        << "10.0.0.254"
        << "eth1";
    QTest::newRow("no gateway") << "10.0.0.0/8 dev eth1 proto kernel scope link src 10.0.0.2\n"
                                << ""
                                << "";
    QTest::newRow("too few words after via") << "default via 10.0.0.1 dev"
                                             << ""
                                             << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestNetCard::routeGateway()
{
    QFETCH(QString, route);
    QFETCH(QString, gateway);
    QFETCH(QString, card);
    QString foundGateway;
    QString foundCard;
    QCOMPARE(NetCardInfo::RouteGateway(route, &foundGateway, &foundCard), !gateway.isEmpty());
    if (!gateway.isEmpty()) {
        QCOMPARE(foundGateway, gateway);
        QCOMPARE(foundCard, card);
    }
}

void TestNetCard::addressesByCard()
{
    const Addresses list { V4("lo", "127.0.0.1", "255.0.0.0"), Other("eth0"),
        V4("eth0", "10.0.0.5", "255.0.0.0"), V4("eth0", "10.0.0.6", "255.0.0.0"),
        V4("wlo1", "192.168.9.9", "255.255.255.0") };
    const QMap<QString, QString> expected { { "eth0", "10.0.0.6" }, { "wlo1", "192.168.9.9" } };
    QCOMPARE(NetCardInfo::AddressesByCard(list), expected);
}

void TestNetCard::macs()
{
    ProgramDir dir;
    QVERIFY(dir.writeFile(QStringLiteral("sys/eth0/address"), "00:1b:21:3a:4f:5e\n"));
    QVERIFY(dir.writeFile(QStringLiteral("sys/wlo1/address"), "a4:c3:f0:11:22:33\n"));
    QVERIFY(dir.writeFile(QStringLiteral("sys/lo/address"), "00:00:00:00:00:00\n"));
    // A card named like a path must not lead out of the card folder.
    QVERIFY(dir.writeFile(QStringLiteral("address"), "ff:ff:ff:ff:ff:ff\n"));
    const QString procNetDev = kProcNetDev
        + QStringLiteral("  usb0: 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
                         "    ..: 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n");

    const QMap<QString, QString> expected { { "eth0", "00:1b:21:3a:4f:5e" },
        { "wlo1", "a4:c3:f0:11:22:33" } };
    QCOMPARE(NetCardInfo::ReadMacs(procNetDev, dir.filePath(QStringLiteral("sys"))), expected);
    QCOMPARE(
        NetCardInfo::ReadMacs(QString(), dir.filePath(QStringLiteral("sys"))), (QMap<QString, QString> {}));
}

void TestNetCard::linkReadsRoutesThroughRunner()
{
    // The machine's own cards: the route names the first card with an address.
    const auto addresses = NetCardInfo::ReadInterfaceAddresses();
    QVERIFY(addresses.has_value());
    QString card;
    for (const NetIfAddr& entry : *addresses) {
        if (entry.ipv4 && entry.name != QLatin1String("lo")) {
            card = entry.name;
            break;
        }
    }
    if (card.isEmpty())
        QSKIP("this machine has no card with an IPv4 address besides lo");

    ProgramDir dir;
    CommandResult route;
    route.output = "default via 10.99.0.1 dev " + card.toUtf8() + "\n";
    CommandRunner::instance().queueResult(QStringLiteral("ip"), route);
    CNT_Net net(TestNetOptions());
    QCOMPARE(CommandRunner::instance().recordedLines(), QStringList { QStringLiteral("ip route show") });
    QVERIFY(net.curNetCard.cards.contains(card));
    QCOMPARE(net.curNetCard.cards.value(card).value(2), QStringLiteral("10.99.0.1"));
    QVERIFY(!net.curNetCard.cards.contains(QStringLiteral("lo")));
    QCOMPARE(net.curNetCard.hostName, net.getNetHostName());
    QVERIFY(net.editNetCard.cards.isEmpty());
}

MONITOR_TEST_MAIN(TestNetCard)
#include "tst_netcard.moc"
