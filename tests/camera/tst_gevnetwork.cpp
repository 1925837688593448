// The address repair on a real network of its own: two namespaces made by
// the test (the panel's interface 192.168.77.10/24, cameras behind a veth
// pair), fake cameras answering on UDP port 3956, ARP probes answered by the
// camera side's kernel. Nothing leaves the machine. Without the privilege to
// make namespaces the whole program is skipped; the packet tests elsewhere
// still run.

#include "camera/GevForceIp.h"
#include "camera/arping.h"
#include "camera/cameraip.h"
#include "platform/clock.h"
#include "support/fakegigecamera.h"
#include "support/netns.h"
#include "support/testmain.h"

#include <QRegularExpression>
#include <QTest>
#include <arpa/inet.h>
#include <cstring>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

Q_DECLARE_METATYPE(FakeGigeCamera::Answer)

namespace {

uint32_t Ip(const char* dotted)
{
    in_addr a{};
    inet_pton(AF_INET, dotted, &a);
    return ntohl(a.s_addr);
}

QString Dotted(uint32_t ip)
{
    return QStringLiteral("%1.%2.%3.%4").arg(ip >> 24).arg((ip >> 16) & 0xFF).arg((ip >> 8) & 0xFF).arg(ip & 0xFF);
}

const uint32_t kPanelIp = Ip("192.168.77.10");
const uint32_t kPanelMask = Ip("255.255.255.0");
const QByteArray kMacA = QByteArray::fromHex("001c2a000001");
const QByteArray kMacB = QByteArray::fromHex("001c2a000002");
const QByteArray kMacC = QByteArray::fromHex("001c2a000003");

}  // namespace

class TestGevNetwork : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void arpProbe();
    void repairMovesCameraIntoSubnet();
    void noAddressKnownFree();
    void addressAcknowledge_data();
    void addressAcknowledge();

private:
    bool inPanel(const std::function<void()>& fn);
    TestNetworkNamespaces ns_;
    unsigned char panelMac_[6] = {};
    bool addressesChanged_ = false;
};

bool TestGevNetwork::inPanel(const std::function<void()>& fn)
{
    QString why;
    const bool ok = RunInNamespace(ns_.panel(), fn, &why);
    if (!ok)
        qWarning().noquote() << why;
    return ok;
}

void TestGevNetwork::initTestCase()
{
    QString why;
    if (!ns_.create(&why))
        QSKIP(qPrintable(QStringLiteral("network namespaces cannot be made here (needs root and "
                                        "iproute2), so the GigE network tests are skipped: %1").arg(why)));
    const QString panel = ns_.panel();
    const QString camera = ns_.camera();
    const QString pif = TestNetworkNamespaces::panelInterface();
    const QString cif = TestNetworkNamespaces::cameraInterface();
    // The cameras sit in the link-local range; another host holds .20 of the
    // panel's subnet. Broadcasts leave the camera side by its default route.
    const QList<QStringList> steps = {
        {"-n", panel, "addr", "add", "192.168.77.10/24", "dev", pif},
        {"-n", camera, "addr", "add", "169.254.10.20/16", "dev", cif},
        {"-n", camera, "addr", "add", "192.168.77.20/24", "dev", cif},
        {"-n", camera, "route", "add", "default", "dev", cif},
    };
    for (const QStringList& step : steps)
        QVERIFY2(TestNetworkNamespaces::ip(step, &why), qPrintable(why));

    QVERIFY(inPanel([&] {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        ifreq r{};
        std::strcpy(r.ifr_name, "gvpanel0");
        if (::ioctl(fd, SIOCGIFHWADDR, &r) == 0)
            std::memcpy(panelMac_, r.ifr_hwaddr.sa_data, 6);
        ::close(fd);
    }));
    SetGevNetworkOverride(1);
}

void TestGevNetwork::cleanupTestCase()
{
    SetGevNetworkOverride(-1);
    ns_.destroy();
}

void TestGevNetwork::cleanup()
{
    // Put back the addresses a test changed.
    if (!addressesChanged_)
        return;
    addressesChanged_ = false;
    TestNetworkNamespaces::ip({"-n", ns_.panel(), "addr", "flush", "dev", TestNetworkNamespaces::panelInterface()});
    TestNetworkNamespaces::ip({"-n", ns_.panel(), "addr", "add", "192.168.77.10/24", "dev",
                               TestNetworkNamespaces::panelInterface()});
    TestNetworkNamespaces::ip({"-n", ns_.camera(), "addr", "flush", "dev", TestNetworkNamespaces::cameraInterface(),
                               "to", "192.168.77.0/24"});
    TestNetworkNamespaces::ip({"-n", ns_.camera(), "addr", "add", "192.168.77.20/24", "dev",
                               TestNetworkNamespaces::cameraInterface()});
    TestNetworkNamespaces::ip({"-n", ns_.camera(), "route", "replace", "default", "dev",
                               TestNetworkNamespaces::cameraInterface()});
}

void TestGevNetwork::arpProbe()
{
    int taken = 9, free = 9, noInterface = 9;
    qint64 freeMs = 0;
    char name[] = "gvpanel0";
    char missing[] = "gvnothere0";
    QVERIFY(inPanel([&] {
        taken = arpping(htonl(Ip("192.168.77.20")), htonl(kPanelIp), panelMac_, name);
        const qint64 t0 = Clock::monotonicMs();
        free = arpping(htonl(Ip("192.168.77.30")), htonl(kPanelIp), panelMac_, name);
        freeMs = Clock::monotonicMs() - t0;
        noInterface = arpping(htonl(Ip("192.168.77.30")), htonl(kPanelIp), panelMac_, missing);
    }));
    QCOMPARE(taken, 0);
    QCOMPARE(free, 1);
    QVERIFY2(freeMs >= 900 && freeMs < 1500, qPrintable(QString::number(freeMs)));
    QCOMPARE(noInterface, -1);
}

void TestGevNetwork::repairMovesCameraIntoSubnet()
{
    // A: the maker's camera in the wrong subnet. B: the same maker, already
    // fitting. C: another maker ("f622" differs in letter case) in the wrong subnet.
    FakeGigeCamera a(ns_.camera(), kMacA, Ip("169.254.10.20"), Ip("255.255.0.0"));
    FakeGigeCamera b(ns_.camera(), kMacB, Ip("192.168.77.40"), kPanelMask);
    FakeGigeCamera c(ns_.camera(), kMacC, Ip("169.254.10.21"), Ip("255.255.0.0"), "f622 other");
    // A moved camera answers at its new address, as a real one does.
    const QString camera = ns_.camera();
    addressesChanged_ = true;
    a.onNewAddress([camera](uint32_t ip, uint32_t mask) {
        const int prefix = 32 - __builtin_ctz(mask);
        TestNetworkNamespaces::ip({"-n", camera, "addr", "add", QStringLiteral("%1/%2").arg(Dotted(ip)).arg(prefix),
                                   "dev", TestNetworkNamespaces::cameraInterface()});
    });
    QString why;
    QVERIFY2(a.start(&why) && b.start(&why) && c.start(&why), qPrintable(why));

    int repaired = -9, again = -9, devices = 0, interfaces = 0, validCount = 0, arpAtNewAddress = 9;
    QList<uint32_t> listed;
    QVERIFY(inPanel([&] {
        repaired = RepairAllCameraIP();
        // What the camera probe sees afterwards.
        CIpConfig config;
        interfaces = config.DeviceEnumeInit();
        devices = config.RefreshDevList();
        for (int d = 0; d < devices; ++d) {
            listed << GvcpAckIp(config.GetDevInfo(d)->ack);
            validCount += config.IsDevIPValid(d) ? 1 : 0;
        }
        char name[] = "gvpanel0";
        arpAtNewAddress = arpping(htonl(a.ip()), htonl(kPanelIp), panelMac_, name);
        again = RepairAllCameraIP();
    }));

    QCOMPARE(repaired, 1);
    const uint32_t moved = a.ip();
    QCOMPARE(moved & kPanelMask, kPanelIp & kPanelMask);
    QVERIFY2(moved != kPanelIp, qPrintable(Dotted(moved)));
    QVERIFY2((moved & 0xFF) >= 11 && (moved & 0xFF) <= 254, qPrintable(Dotted(moved)));
    QCOMPARE(a.mask(), kPanelMask);
    QCOMPARE(a.gateway(), 0u);
    const QByteArray cmd = a.lastAddressCommand();
    QCOMPARE(cmd.size(), 64);
    QCOMPARE(cmd.left(6).toHex(), QByteArray("4211f0080038"));
    QCOMPARE(cmd.mid(8, 6), kMacA);
    QCOMPARE(cmd.mid(26, 2).toHex(), QByteArray("0001"));
    QCOMPARE(b.addressCommands(), 0);
    QCOMPARE(b.ip(), Ip("192.168.77.40"));
    QCOMPARE(c.addressCommands(), 0);
    QCOMPARE(c.ip(), Ip("169.254.10.21"));

    QCOMPARE(interfaces, 1);  // the panel's loopback 127.0.0.1 gets no endpoint
    QCOMPARE(devices, 2);
    QVERIFY(listed.contains(moved));
    QVERIFY(listed.contains(Ip("192.168.77.40")));
    QCOMPARE(validCount, 2);
    QCOMPARE(arpAtNewAddress, 0);
    QCOMPARE(again, 0);
    QVERIFY(a.discoveries() >= 3);
}

void TestGevNetwork::noAddressKnownFree()
{
    // A single-address interface has no host to give: the camera is left
    // where it is, and the log says so.
    QString why;
    addressesChanged_ = true;
    QVERIFY2(TestNetworkNamespaces::ip({"-n", ns_.panel(), "addr", "flush", "dev", TestNetworkNamespaces::panelInterface()}, &why)
                 && TestNetworkNamespaces::ip({"-n", ns_.panel(), "addr", "add", "192.168.78.1/32", "dev",
                                               TestNetworkNamespaces::panelInterface()}, &why),
             qPrintable(why));
    FakeGigeCamera camera(ns_.camera(), kMacA, Ip("169.254.10.20"), Ip("255.255.0.0"));
    QVERIFY2(camera.start(&why), qPrintable(why));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("GigE camera 00:1c:2a:00:00:01 at 169.254.10.20 left at its address"));
    int repaired = -9;
    QVERIFY(inPanel([&] { repaired = RepairAllCameraIP(); }));
    QCOMPARE(repaired, 0);
    QVERIFY(camera.discoveries() >= 1);
    QCOMPARE(camera.addressCommands(), 0);
    QCOMPARE(camera.ip(), Ip("169.254.10.20"));
}

void TestGevNetwork::addressAcknowledge_data()
{
    QTest::addColumn<FakeGigeCamera::Answer>("answer");
    QTest::addColumn<bool>("acknowledged");
    QTest::addColumn<int>("sends");
    QTest::newRow("acknowledged") << FakeGigeCamera::Answer::Normal << true << 1;
    // A camera that answers the send socket's own address is heard too.
    QTest::newRow("acknowledged to the sender's address") << FakeGigeCamera::Answer::Unicast << true << 1;
    QTest::newRow("error status") << FakeGigeCamera::Answer::BadStatus << false << 1;
    QTest::newRow("silent camera: four sends, bounded") << FakeGigeCamera::Answer::Silent << false << 4;
    QTest::newRow("acknowledge of another request") << FakeGigeCamera::Answer::WrongAckId << false << 4;
    QTest::newRow("acknowledge too short") << FakeGigeCamera::Answer::ShortAck << false << 4;
}

void TestGevNetwork::addressAcknowledge()
{
    QFETCH(FakeGigeCamera::Answer, answer);
    FakeGigeCamera camera(ns_.camera(), kMacA, Ip("169.254.10.20"), Ip("255.255.0.0"));
    camera.setAnswer(answer);
    QString why;
    QVERIFY2(camera.start(&why), qPrintable(why));

    QFETCH(bool, acknowledged);
    constexpr int kWaitMs = 50;
    bool result = !acknowledged;
    qint64 elapsed = 0;
    QVERIFY(inPanel([&] {
        CGevForceIp force(kPanelIp);
        force.setAckWaitMs(kWaitMs);
        const qint64 t0 = Clock::monotonicMs();
        result = force.GevSetForceIpCustom(reinterpret_cast<const unsigned char*>(kMacA.constData()),
                                           Ip("192.168.77.57"), kPanelMask, 0, 0, 1, true);
        elapsed = Clock::monotonicMs() - t0;
    }));
    QFETCH(int, sends);
    QCOMPARE(result, acknowledged);
    QTRY_COMPARE_WITH_TIMEOUT(camera.addressCommands(), sends, 500);
    QVERIFY2(elapsed < CGevForceIp::kSends * kWaitMs + 300, qPrintable(QString::number(elapsed)));
}

MONITOR_TEST_MAIN(TestGevNetwork)
#include "tst_gevnetwork.moc"
