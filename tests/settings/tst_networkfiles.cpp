// The network-settings files and the readings of the reachability test, on
// sample texts: the host-name rules, the hosts rewrite, the netplan text,
// the marked-card list, the gateway of a route table and the ping lines.

#include "support/testmain.h"

#include "netlink/netcard.h"
#include "settings/networkfiles.h"

#include <QTest>

#include <cjson/cJSON.h>

#include <memory>

namespace {

// A Debian panel's hosts file as the installer leaves it.
const QByteArray kDebianHosts = "127.0.0.1\tlocalhost\n"
                                "127.0.1.1\tpress-1\n"
                                "\n"
                                "# The following lines are desirable for IPv6 capable hosts\n"
                                "::1     localhost ip6-localhost ip6-loopback\n"
                                "ff02::1 ip6-allnodes\n"
                                "ff02::2 ip6-allrouters\n";

QByteArray LongHosts()
{
    QByteArray text = "127.0.0.1\tlocalhost\n127.0.1.1\tpress-1\n";
    for (int i = 0; i < 600; ++i)
        text += "10.1." + QByteArray::number(i / 250) + "." + QByteArray::number(i % 250) + "\tmould-"
            + QByteArray::number(i) + "\n";
    return text;
}

using Json = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

// The members of a JSON object as "key=value" in their order.
QStringList Members(const cJSON* object)
{
    QStringList members;
    for (const cJSON* item = object != nullptr ? object->child : nullptr; item != nullptr; item = item->next)
        members << QString::fromUtf8(item->string) + QLatin1Char('=') + QString::fromUtf8(item->valuestring);
    return members;
}

} // namespace

class TestNetworkFiles : public QObject {
    Q_OBJECT
private slots:
    void hostName_data();
    void hostName();
    void hostsRewrite_data();
    void hostsRewrite();
    void netplanText();
    void markedCards_data();
    void markedCards();
    void gatewayOfRoutes_data();
    void gatewayOfRoutes();
    void pingAnswered_data();
    void pingAnswered();
};

void TestNetworkFiles::hostName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");

    QTest::newRow("plain") << "press-1" << true;
    QTest::newRow("one letter") << "a" << true;
    QTest::newRow("digits and capitals") << "Line3Press07" << true;
    QTest::newRow("dotted") << "press-1.plant" << true;
    QTest::newRow("63 characters") << QString(63, QLatin1Char('p')) << true;

    QTest::newRow("empty") << "" << false;
    QTest::newRow("64 characters") << QString(64, QLatin1Char('p')) << false;
    QTest::newRow("blank inside") << "a b" << false;
    QTest::newRow("shell command") << "x;reboot" << false;
    QTest::newRow("leading -") << "-press" << false;
    QTest::newRow("trailing -") << "press-" << false;
    QTest::newRow("label begins with -") << "plant.-press" << false;
    QTest::newRow("empty label") << "press..plant" << false;
    QTest::newRow("trailing dot") << "press." << false;
    QTest::newRow("underscore") << "press_1" << false;
    QTest::newRow("substitution") << "$(reboot)" << false;
    QTest::newRow("line break") << "press\n1" << false;
    QTest::newRow("slash") << "../press" << false;
    QTest::newRow("Chinese") << QString::fromUtf8("注塑机") << false;
}

void TestNetworkFiles::hostName()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(NetworkFiles::IsValidHostName(name), valid);
}

void TestNetworkFiles::hostsRewrite_data()
{
    QTest::addColumn<QByteArray>("hosts");
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QByteArray>("expected");

    QByteArray debian = kDebianHosts;
    QTest::newRow("Debian file: only the own line changes")
        << kDebianHosts << "press-1" << debian.replace("127.0.1.1\tpress-1", "127.0.1.1\tpress-7");
    QTest::newRow("comment first keeps every line")
        << QByteArray("# hosts of the panel\n127.0.0.1 localhost\n127.0.1.1 press-1\n") << "press-1"
        << QByteArray("# hosts of the panel\n127.0.0.1 localhost\n127.0.1.1\tpress-7\n");
    QTest::newRow("lines before the first comment stay")
        << QByteArray("127.0.0.1 localhost\n10.0.0.2 server\n# office\n127.0.1.1 press-1\n") << "press-1"
        << QByteArray("127.0.0.1 localhost\n10.0.0.2 server\n# office\n127.0.1.1\tpress-7\n");
    QTest::newRow("old aliases of the own line go")
        << QByteArray("127.0.0.1 localhost\n127.0.1.1 press-1.plant.local press-1\n") << "press-1"
        << QByteArray("127.0.0.1 localhost\n127.0.1.1\tpress-7\n");
    QTest::newRow("name on the localhost line renamed, localhost kept")
        << QByteArray("127.0.0.1   localhost press-1 # both\n::1 localhost\n") << "press-1"
        << QByteArray("127.0.0.1   localhost press-7 # both\n::1 localhost\n");
    QTest::newRow("name of another address renamed, case ignored")
        << QByteArray("127.0.0.1 localhost\n127.0.1.1 press-1\n10.0.0.5\tPRESS-1\tcam\n") << "press-1"
        << QByteArray("127.0.0.1 localhost\n127.0.1.1\tpress-7\n10.0.0.5\tpress-7\tcam\n");
    QTest::newRow("a longer name that begins alike stays")
        << QByteArray("127.0.0.1 localhost\n127.0.1.1 press-1\n10.0.0.9 press-10 press-1.old\n") << "press-1"
        << QByteArray("127.0.0.1 localhost\n127.0.1.1\tpress-7\n10.0.0.9 press-10 press-1.old\n");
    QTest::newRow("no own line: added after localhost")
        << QByteArray("127.0.0.1 localhost\n::1 ip6-localhost\n") << "press-1"
        << QByteArray("127.0.0.1 localhost\n127.0.1.1\tpress-7\n::1 ip6-localhost\n");
    QTest::newRow("old name localhost is never renamed") << QByteArray(
        "127.0.0.1 localhost\n") << "localhost" << QByteArray("127.0.0.1 localhost\n127.0.1.1\tpress-7\n");
    QTest::newRow("empty file gets localhost and the own line")
        << QByteArray() << "press-1" << QByteArray("127.0.0.1\tlocalhost\n127.0.1.1\tpress-7\n");
    QTest::newRow("no line end at the end")
        << QByteArray("127.0.0.1 localhost\n127.0.1.1 press-1") << "press-1"
        << QByteArray("127.0.0.1 localhost\n127.0.1.1\tpress-7\n");
    QTest::newRow("windows line ends kept")
        << QByteArray("127.0.0.1 localhost\r\n127.0.1.1 press-1\r\n") << "press-1"
        << QByteArray("127.0.0.1 localhost\r\n127.0.1.1\tpress-7\r\n");
    QTest::newRow("bytes that are no text kept")
        << QByteArray("127.0.0.1 localhost\n# caf\xe9 \xff\n127.0.1.1 press-1\n") << "press-1"
        << QByteArray("127.0.0.1 localhost\n# caf\xe9 \xff\n127.0.1.1\tpress-7\n");
    QByteArray longer = LongHosts();
    QTest::newRow("a file of more than 8 KiB keeps its end")
        << LongHosts() << "press-1" << longer.replace("127.0.1.1\tpress-1", "127.0.1.1\tpress-7");
}

void TestNetworkFiles::hostsRewrite()
{
    QFETCH(QByteArray, hosts);
    QFETCH(QString, oldName);
    QFETCH(QByteArray, expected);
    QCOMPARE(NetworkFiles::RewriteHosts(hosts, oldName, QStringLiteral("press-7")), expected);
}

void TestNetworkFiles::netplanText()
{
    NetCard current;
    current.macs.insert(QStringLiteral("eth0"), QStringLiteral("00:1b:21:aa:bb:01"));
    current.macs.insert(QStringLiteral("wlan0"), QStringLiteral("00:1b:21:aa:bb:09"));
    NetCard edited;
    edited.cards.insert(QStringLiteral("eth1"), { "10.0.0.5", "255.0.0.0", "10.0.0.1" });
    edited.cards.insert(QStringLiteral("eth0"), { "192.168.1.5", "255.255.255.0", "192.168.1.1" });
    edited.cards.insert(QStringLiteral("eth2"), { "10.9.0.5", "255.0.0.0" }); // not three settings
    edited.cards.insert(QString::fromUtf8("网口\"1"), { "1.2.3.4", "255.0.0.0", "0.0.0.0" });

    const QByteArray text = NetworkFiles::NetplanText(edited, current);

    // cJSON's formatted printer: one member a line, indented by tabs.
    QVERIFY2(text.startsWith("{\n\t\"netcard_info\":\t["), text.constData());
    Json root(cJSON_Parse(text.constData()), &cJSON_Delete);
    QVERIFY(root != nullptr);
    QCOMPARE(cJSON_GetArraySize(root.get()), 1);
    const cJSON* cards = cJSON_GetObjectItemCaseSensitive(root.get(), "netcard_info");
    QVERIFY(cJSON_IsArray(cards));
    QCOMPARE(cJSON_GetArraySize(cards), 3);
    QCOMPARE(Members(cJSON_GetArrayItem(cards, 0)),
        QStringList({ "name=eth0", "mac=00:1b:21:aa:bb:01", "address=192.168.1.5", "netmask=255.255.255.0",
            "gateway=192.168.1.1" }));
    QCOMPARE(Members(cJSON_GetArrayItem(cards, 1)),
        QStringList({ "name=eth1", "mac=", "address=10.0.0.5", "netmask=255.0.0.0", "gateway=10.0.0.1" }));
    // A name outside ASCII stays UTF-8, quotes escaped.
    QCOMPARE(Members(cJSON_GetArrayItem(cards, 2)).value(0), QString::fromUtf8("name=网口\"1"));

    QVERIFY(NetworkFiles::NetplanText(NetCard(), current).contains("\"netcard_info\":\t[]"));
}

void TestNetworkFiles::markedCards_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("cards");

    QTest::newRow("two cards") << QByteArray("eth0;eth1") << QStringList { "eth0", "eth1" };
    QTest::newRow("empty parts and line end")
        << QByteArray(";eth0;;eth1;\n") << QStringList { "eth0", "eth1" };
    QTest::newRow("up to the zero byte") << QByteArray("eth0\0eth1;", 10) << QStringList { "eth0" };
    QTest::newRow("UTF-8 name") << QByteArray("enp1s0;网口1")
                                << QStringList { "enp1s0", QString::fromUtf8("网口1") };
    QTest::newRow("empty file") << QByteArray() << QStringList();
}

void TestNetworkFiles::markedCards()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, cards);
    QCOMPARE(NetworkFiles::MarkedCards(content), cards);
}

void TestNetworkFiles::gatewayOfRoutes_data()
{
    QTest::addColumn<QString>("routes");
    QTest::addColumn<QString>("gateway");

    QTest::newRow("default route")
        << "default via 192.168.1.1 dev eth0 proto dhcp src 192.168.1.5 metric 100\n"
           "192.168.1.0/24 dev eth0 proto kernel scope link src 192.168.1.5 metric 100\n"
        << "192.168.1.1";
    QTest::newRow("first of two routes through a gateway")
        << "10.8.0.0/16 via 10.0.0.254 dev eth1\ndefault via 10.0.0.1 dev eth1\n"
        << "10.0.0.254";
    QTest::newRow("tabs and blanks") << "default\tvia  172.16.0.1 dev eth0\n"
                                     << "172.16.0.1";
    QTest::newRow("no route through a gateway")
        << "192.168.1.0/24 dev eth0 proto kernel scope link src 192.168.1.5\n"
        << "";
    QTest::newRow("no output") << ""
                               << "";
    QTest::newRow("via with one word after it") << "default via 10.0.0.1"
                                                << "";
    QTest::newRow("a card named via0 is no via")
        << "10.0.0.0/8 dev via0 scope link\ndefault via 10.0.0.1 dev via0\n"
        << "10.0.0.1";
    QTest::newRow("an option is no gateway") << "default via -c dev eth0 metric 5\n"
                                             << "";
    QTest::newRow("an IPv6 gateway is not pinged") << "default via fe80::1 dev eth0 metric 5\n"
                                                   << "";
    QTest::newRow("octet above 255") << "default via 10.0.0.256 dev eth0\n"
                                     << "";
}

void TestNetworkFiles::gatewayOfRoutes()
{
    QFETCH(QString, routes);
    QFETCH(QString, gateway);
    QCOMPARE(NetworkFiles::GatewayOfRoutes(routes), gateway);
}

void TestNetworkFiles::pingAnswered_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("answered");

    QTest::newRow("answers") << "PING 192.168.1.1 (192.168.1.1) 56(84) bytes of data.\n"
                                "64 bytes from 192.168.1.1: icmp_seq=1 ttl=64 time=0.412 ms\n"
                                "64 bytes from 192.168.1.1: icmp_seq=2 ttl=64 time=0.398 ms\n"
                                "\n--- 192.168.1.1 ping statistics ---\n"
                                "2 packets transmitted, 2 received, 0% packet loss, time 1001ms\n"
                             << true;
    QTest::newRow("BusyBox") << "64 bytes from 10.0.0.1: seq=0 ttl=64 time=1.234 ms\n" << true;
    QTest::newRow("whole milliseconds") << "64 bytes from 8.8.8.8: icmp_seq=1 ttl=117 time=31 ms\n" << true;
    QTest::newRow("every time 0.000 ms") << "64 bytes from 10.0.0.1: icmp_seq=1 ttl=64 time=0.000 ms\n"
                                            "64 bytes from 10.0.0.1: icmp_seq=2 ttl=64 time=0.000 ms\n"
                                         << false;
    QTest::newRow("a later answer counts") << "64 bytes from 10.0.0.1: icmp_seq=1 ttl=64 time=0.000 ms\n"
                                              "64 bytes from 10.0.0.1: icmp_seq=2 ttl=64 time=0.21 ms\n"
                                           << true;
    QTest::newRow("unreachable")
        << "PING 10.0.0.1 (10.0.0.1) 56(84) bytes of data.\n"
           "From 10.0.0.5 icmp_seq=1 Destination Host Unreachable\n"
           "\n--- 10.0.0.1 ping statistics ---\n"
           "3 packets transmitted, 0 received, +1 errors, 100% packet loss, time 2030ms\n"
        << false;
    QTest::newRow("the statistics line alone") << "1 packets transmitted, 0 received, time 0ms\n" << false;
    QTest::newRow("no output") << "" << false;
}

void TestNetworkFiles::pingAnswered()
{
    QFETCH(QString, output);
    QFETCH(bool, answered);
    QCOMPARE(NetworkFiles::PingAnswered(output), answered);
}

MONITOR_TEST_MAIN(TestNetworkFiles)
#include "tst_networkfiles.moc"
