// GigE Vision packets and the address repair's rules, without a network:
// the commands byte for byte, the acknowledges (short ones refused), the
// device list of a discovery endpoint, which interfaces and devices count,
// the candidate addresses drawn with a seeded generator, the ARP frames.

#include "camera/GevDiscovery.h"
#include "camera/arping.h"
#include "camera/cameraip.h"
#include "camera/gvcp.h"
#include "support/testmain.h"

#include <QTest>
#include <arpa/inet.h>
#include <cstring>

namespace {

QByteArray Bytes(const unsigned char* data, int size)
{
    return QByteArray(reinterpret_cast<const char*>(data), size);
}

uint32_t Ip(const char* dotted)
{
    in_addr a{};
    inet_pton(AF_INET, dotted, &a);
    return ntohl(a.s_addr);
}

const unsigned char kMac[6] = {0x00, 0x1C, 0x2A, 0x3B, 0x4C, 0x5D};

// A whole discovery acknowledge as a camera sends it.
QByteArray DiscoveryAck(const unsigned char mac[6], uint32_t ip, uint32_t mask, const char* info,
                        int size = kGvcpDiscoveryAckSize)
{
    QByteArray a(kGvcpDiscoveryAckSize, '\0');
    auto* p = reinterpret_cast<unsigned char*>(a.data());
    GvcpPut16(p + 2, kGvcpDiscoveryAck);
    GvcpPut16(p + 4, 248);
    GvcpPut16(p + 6, 1);
    std::memcpy(p + kGvcpAckMacOffset, mac, 6);
    GvcpPut32(p + kGvcpAckIpOffset, ip);
    GvcpPut32(p + kGvcpAckMaskOffset, mask);
    std::memcpy(p + kGvcpAckManufacturerInfoOffset, info, std::strlen(info));
    return a.left(size);
}

GevDeviceList::AddResult Add(GevDeviceList& list, const QByteArray& datagram, qint64 now = 0)
{
    return list.add(reinterpret_cast<const unsigned char*>(datagram.constData()),
                    int(datagram.size()), now);
}

}  // namespace

class TestGvcp : public QObject {
    Q_OBJECT
private slots:
    void commands_data();
    void commands();
    void requestIdsCountFromOne();
    void ackHeader_data();
    void ackHeader();
    void discoveryAckFields();
    void deviceList_data();
    void deviceList();
    void deviceListHoldsAtMost250();
    void deviceListExpiry();
    void usableInterfaces_data();
    void usableInterfaces();
    void deviceFitsInterface_data();
    void deviceFitsInterface();
    void candidatesStayAssignable_data();
    void candidatesStayAssignable();
    void chooseFreeAddress_data();
    void chooseFreeAddress();
    void arpFrames();
    void offThePanelTheRepairStaysOffTheNetwork();
};

void TestGvcp::commands_data()
{
    QTest::addColumn<QByteArray>("built");
    QTest::addColumn<QByteArray>("expected");

    unsigned char b[64];
    GvcpBuildDiscoveryCmd(b, 0x0001);
    QTest::newRow("discovery") << Bytes(b, 8) << QByteArray::fromHex("4211000200000001");
    GvcpBuildDiscoveryCmd(b, 0xABCD);
    QTest::newRow("discovery id big-endian") << Bytes(b, 8) << QByteArray::fromHex("421100020000abcd");

    GvcpBuildVendorForceIpCmd(b, 0x0001, kMac, Ip("192.168.1.57"), Ip("255.255.255.0"), 0, 0, 1, true);
    QTest::newRow("vendor address setting")
        << Bytes(b, 64)
        << QByteArray::fromHex("4211f00800380001" "001c2a3b4c5d" "c0a80139" "ffffff00" "00000000" "00" "01")
               + QByteArray(36, '\0');
    GvcpBuildVendorForceIpCmd(b, 0x0102, kMac, Ip("10.0.0.2"), Ip("255.0.0.0"), Ip("10.0.0.254"), 7, 9, false);
    QTest::newRow("vendor without acknowledge")
        << Bytes(b, 64)
        << QByteArray::fromHex("4210f00800380102" "001c2a3b4c5d" "0a000002" "ff000000" "0a0000fe" "07" "09")
               + QByteArray(36, '\0');

    GvcpBuildForceIpCmd(b, 0x0003, kMac, Ip("192.168.1.57"), Ip("255.255.255.0"), Ip("192.168.1.254"), true);
    QByteArray standard(64, '\0');
    standard.replace(0, 8, QByteArray::fromHex("4211000400380003"));
    standard.replace(10, 6, QByteArray::fromHex("001c2a3b4c5d"));
    standard.replace(28, 4, QByteArray::fromHex("c0a80139"));
    standard.replace(44, 4, QByteArray::fromHex("ffffff00"));
    standard.replace(60, 4, QByteArray::fromHex("c0a801fe"));
    QTest::newRow("standard FORCEIP") << Bytes(b, 64) << standard;
}

void TestGvcp::commands()
{
    QFETCH(QByteArray, built);
    QFETCH(QByteArray, expected);
    QCOMPARE(built.toHex(' '), expected.toHex(' '));
}

void TestGvcp::requestIdsCountFromOne()
{
    // The shared address-setting counter: counted before use, never 0.
    const uint16_t first = GvcpNextForceIpRequestId();
    QCOMPARE(first, uint16_t(1));
    QCOMPARE(GvcpNextForceIpRequestId(), uint16_t(2));
    for (int i = 2; i < 65535; ++i)
        GvcpNextForceIpRequestId();
    QCOMPARE(GvcpNextForceIpRequestId(), uint16_t(1));  // wrapped past 0
}

void TestGvcp::ackHeader_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("ackId");

    QTest::newRow("vendor ack") << QByteArray::fromHex("0000f00900000007") << true << 0 << 0xF009 << 7;
    QTest::newRow("error status") << QByteArray::fromHex("8006f00900000007") << true << 0x8006 << 0xF009 << 7;
    QTest::newRow("longer datagram") << QByteArray::fromHex("0000000300f80001ffff") << true << 0 << 3 << 1;
    QTest::newRow("seven bytes") << QByteArray::fromHex("0000f009000000") << false << 0 << 0 << 0;
    QTest::newRow("empty") << QByteArray() << false << 0 << 0 << 0;
}

void TestGvcp::ackHeader()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, parsed);
    GvcpAckHeader h;
    QCOMPARE(GvcpParseAckHeader(reinterpret_cast<const unsigned char*>(datagram.constData()),
                                int(datagram.size()), &h),
             parsed);
    if (parsed) {
        QTEST(int(h.status), "status");
        QTEST(int(h.answer), "answer");
        QTEST(int(h.ackId), "ackId");
    }
}

void TestGvcp::discoveryAckFields()
{
    const QByteArray d = DiscoveryAck(kMac, Ip("169.254.10.20"), Ip("255.255.0.0"), "F622 GigE");
    QVERIFY(GvcpIsDiscoveryAck(reinterpret_cast<const unsigned char*>(d.constData()), int(d.size())));
    GvcpDiscoveryAck ack;
    std::memcpy(ack.bytes, d.constData(), sizeof ack.bytes);
    unsigned char mac[6];
    GvcpAckMac(ack, mac);
    QCOMPARE(Bytes(mac, 6), Bytes(kMac, 6));
    QCOMPARE(GvcpAckIp(ack), Ip("169.254.10.20"));
    QCOMPARE(GvcpAckMask(ack), Ip("255.255.0.0"));
    QVERIFY(GvcpAckMatchesFilter(ack, "F622"));
    QVERIFY(GvcpAckMatchesFilter(ack, nullptr));
    QVERIFY(!GvcpAckMatchesFilter(ack, "F623"));
}

void TestGvcp::deviceList_data()
{
    QTest::addColumn<QList<QByteArray>>("datagrams");
    QTest::addColumn<QList<int>>("results");
    QTest::addColumn<int>("listed");

    const unsigned char other[6] = {0x00, 0x1C, 0x2A, 0x00, 0x00, 0x01};
    const QByteArray a = DiscoveryAck(kMac, Ip("169.254.10.20"), Ip("255.255.0.0"), "F622");
    using L = GevDeviceList;
    QTest::newRow("one camera") << QList<QByteArray>{a} << QList<int>{L::Added} << 1;
    QTest::newRow("same camera twice is listed once")
        << QList<QByteArray>{a, a} << QList<int>{L::Added, L::Refreshed} << 1;
    QTest::newRow("same MAC at another address is another entry")
        << QList<QByteArray>{a, DiscoveryAck(kMac, Ip("169.254.10.21"), Ip("255.255.0.0"), "F622")}
        << QList<int>{L::Added, L::Added} << 2;
    QTest::newRow("another MAC")
        << QList<QByteArray>{a, DiscoveryAck(other, Ip("169.254.10.20"), Ip("255.255.0.0"), "F622")}
        << QList<int>{L::Added, L::Added} << 2;
    QTest::newRow("other maker")
        << QList<QByteArray>{DiscoveryAck(kMac, Ip("10.1.1.1"), Ip("255.0.0.0"), "A100")}
        << QList<int>{L::Filtered} << 0;
    QTest::newRow("filter is case-sensitive")
        << QList<QByteArray>{DiscoveryAck(kMac, Ip("10.1.1.1"), Ip("255.0.0.0"), "f622")}
        << QList<int>{L::Filtered} << 0;
    QTest::newRow("short acknowledge refused")
        << QList<QByteArray>{DiscoveryAck(kMac, Ip("10.1.1.1"), Ip("255.0.0.0"), "F622", 200)}
        << QList<int>{L::Malformed} << 0;
    QByteArray wrongAnswer = a;
    wrongAnswer[3] = 0x05;
    QTest::newRow("not a discovery acknowledge") << QList<QByteArray>{wrongAnswer}
                                                 << QList<int>{L::Malformed} << 0;
}

void TestGvcp::deviceList()
{
    QFETCH(QList<QByteArray>, datagrams);
    QFETCH(QList<int>, results);
    GevDeviceList list(kGevRepairFilter);
    for (int i = 0; i < datagrams.size(); ++i)
        QCOMPARE(int(Add(list, datagrams[i], i)), results[i]);
    GvcpDiscoveryAck out[4];
    QTEST(list.copyValid(out, 4), "listed");
    if (!datagrams.isEmpty() && results[0] == GevDeviceList::Added)
        QCOMPARE(Bytes(out[0].bytes, kGvcpDiscoveryAckSize), datagrams[0]);
}

void TestGvcp::deviceListHoldsAtMost250()
{
    GevDeviceList list(kGevRepairFilter);
    for (int i = 0; i < 251; ++i) {
        const unsigned char mac[6] = {0, 0x1C, 0, 0, uint8_t(i >> 8), uint8_t(i)};
        const auto r = Add(list, DiscoveryAck(mac, Ip("169.254.0.1") + uint32_t(i), Ip("255.255.0.0"), "F622"));
        QCOMPARE(r, i < 250 ? GevDeviceList::Added : GevDeviceList::Full);
    }
    // The lock was given back on the full path: the list still works.
    std::vector<GvcpDiscoveryAck> out(300);
    QCOMPARE(list.copyValid(out.data(), 300), 250);
    list.clear();
    QCOMPARE(list.count(), 0);
}

void TestGvcp::deviceListExpiry()
{
    GevDeviceList list(nullptr);
    const unsigned char other[6] = {1, 2, 3, 4, 5, 6};
    Add(list, DiscoveryAck(kMac, Ip("10.0.0.5"), Ip("255.0.0.0"), "X"), 1000);
    Add(list, DiscoveryAck(other, Ip("10.0.0.6"), Ip("255.0.0.0"), "X"), 3500);
    list.expire(4001, 3000);
    GvcpDiscoveryAck out[2];
    QCOMPARE(list.copyValid(out, 2), 1);
    QCOMPARE(GvcpAckIp(out[0]), Ip("10.0.0.6"));
    QCOMPARE(list.count(), 2);  // a cleared entry keeps its place
}

void TestGvcp::usableInterfaces_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("usable");
    QTest::newRow("lan") << "192.168.1.10" << true;
    QTest::newRow("loopback") << "127.0.0.1" << false;
    QTest::newRow("other loopback address") << "127.0.0.2" << true;
    QTest::newRow("zero") << "0.0.0.0" << false;
    QTest::newRow("first byte 0") << "0.1.2.3" << false;
    QTest::newRow("first byte 255") << "255.1.2.3" << false;
    QTest::newRow("all-hosts multicast") << "224.0.0.1" << false;
}

void TestGvcp::usableInterfaces()
{
    QFETCH(QString, address);
    QTEST(GevIsUsableInterfaceAddress(Ip(address.toLatin1().constData())), "usable");
}

void TestGvcp::deviceFitsInterface_data()
{
    QTest::addColumn<QString>("ifAddress");
    QTest::addColumn<QString>("ifMask");
    QTest::addColumn<QString>("devAddress");
    QTest::addColumn<QString>("devMask");
    QTest::addColumn<bool>("fits");
    QTest::newRow("same subnet") << "192.168.1.10" << "255.255.255.0" << "192.168.1.50" << "255.255.255.0" << true;
    QTest::newRow("link-local camera") << "192.168.1.10" << "255.255.255.0" << "169.254.10.20" << "255.255.0.0" << false;
    QTest::newRow("same address as interface") << "192.168.1.10" << "255.255.255.0" << "192.168.1.10" << "255.255.255.0" << false;
    QTest::newRow("camera mask wider") << "192.168.1.10" << "255.255.255.0" << "192.168.1.50" << "255.255.0.0" << false;
}

void TestGvcp::deviceFitsInterface()
{
    QFETCH(QString, ifAddress);
    QFETCH(QString, ifMask);
    QFETCH(QString, devAddress);
    QFETCH(QString, devMask);
    QTEST(GevDeviceFitsInterface(Ip(ifAddress.toLatin1()), Ip(ifMask.toLatin1()),
                                 Ip(devAddress.toLatin1()), Ip(devMask.toLatin1())),
          "fits");
}

void TestGvcp::candidatesStayAssignable_data()
{
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<int>("lowestHost");
    QTest::addColumn<int>("highestHost");
    // /24: the host byte is drawn from 10 to 254; the interface's own .10 is drawn again.
    QTest::newRow("/24") << "192.168.1.10" << "255.255.255.0" << 11 << 254;
    // Masks whose host part can come out all zeros or all ones.
    QTest::newRow("/25") << "192.168.1.10" << "255.255.255.128" << 1 << 126;
    QTest::newRow("/26 upper") << "192.168.1.200" << "255.255.255.192" << 1 << 62;
    QTest::newRow("/30") << "10.0.0.1" << "255.255.255.252" << 2 << 2;
    QTest::newRow("/16") << "172.16.5.1" << "255.255.0.0" << 0x0A0A << 0xFEFE;
}

void TestGvcp::candidatesStayAssignable()
{
    QFETCH(QString, own);
    QFETCH(QString, mask);
    QFETCH(int, lowestHost);
    QFETCH(int, highestHost);
    const uint32_t o = Ip(own.toLatin1());
    const uint32_t m = Ip(mask.toLatin1());
    std::mt19937 rng(12345);
    for (int i = 0; i < 2000; ++i) {
        const uint32_t c = GevDrawCandidate(o, m, rng);
        QVERIFY2(c != 0, "a usable candidate exists");
        QCOMPARE(c & m, o & m);
        QVERIFY(c != o);
        const int host = int(c & ~m);
        QVERIFY2(host >= lowestHost && host <= highestHost, qPrintable(QString::number(host)));
    }
}

void TestGvcp::chooseFreeAddress_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QList<int>>("probeAnswers");  // arpping results, in order
    QTest::addColumn<int>("probes");
    QTest::addColumn<bool>("chosen");
    QTest::newRow("first candidate free") << "255.255.255.0" << QList<int>{1} << 1 << true;
    QTest::newRow("two taken, third free") << "255.255.255.0" << QList<int>{0, 0, 1} << 3 << true;
    QTest::newRow("all five taken: camera skipped") << "255.255.255.0" << QList<int>{0, 0, 0, 0, 0} << 5 << false;
    QTest::newRow("probe cannot run: unknown, not free")
        << "255.255.255.0" << QList<int>{-1, -1, -1, -1, -1} << 5 << false;
    QTest::newRow("unknown then free") << "255.255.255.0" << QList<int>{-1, 1} << 2 << true;
    QTest::newRow("/31 has no host: nothing probed") << "255.255.255.254" << QList<int>{} << 0 << false;
    QTest::newRow("/32 has no host: nothing probed") << "255.255.255.255" << QList<int>{} << 0 << false;
}

void TestGvcp::chooseFreeAddress()
{
    QFETCH(QString, mask);
    QFETCH(QList<int>, probeAnswers);
    QFETCH(bool, chosen);
    const uint32_t own = Ip("192.168.1.10");
    const uint32_t m = Ip(mask.toLatin1());
    std::mt19937 rng(7);
    QList<uint32_t> probed;
    const uint32_t result = GevChooseFreeAddress(own, m, rng, [&](uint32_t c) {
        probed << c;
        return probed.size() <= probeAnswers.size() ? probeAnswers[probed.size() - 1] : 0;
    });
    QTEST(int(probed.size()), "probes");
    if (chosen) {
        QCOMPARE(result, probed.last());
        QVERIFY(GevIsAssignableHost(result, own, m));
    } else {
        QCOMPARE(result, 0u);
    }
    // The same seed draws the same candidates.
    std::mt19937 again(7);
    for (uint32_t c : probed)
        QCOMPARE(GevDrawCandidate(own, m, again), c);
}

void TestGvcp::arpFrames()
{
    const unsigned source = htonl(Ip("192.168.1.10"));
    const unsigned target = htonl(Ip("192.168.1.57"));
    unsigned char frame[kArpFrameSize];
    ArpBuildRequest(frame, kMac, source, target);
    const QByteArray expected = QByteArray::fromHex(
        "ffffffffffff" "001c2a3b4c5d" "0806"
        "0001" "0800" "06" "04" "0001"
        "001c2a3b4c5d" "c0a8010a"
        "000000000000" "c0a80139") + QByteArray(18, '\0');
    QCOMPARE(Bytes(frame, kArpFrameSize).toHex(' '), expected.toHex(' '));

    // The holder's reply: to us, from the probed address.
    QByteArray reply = QByteArray::fromHex(
        "001c2a3b4c5d" "0a0b0c0d0e0f" "0806"
        "0001" "0800" "06" "04" "0002"
        "0a0b0c0d0e0f" "c0a80139"
        "001c2a3b4c5d" "c0a8010a") + QByteArray(18, '\0');
    auto answers = [&](const QByteArray& f, int size) {
        return ArpIsAnswer(reinterpret_cast<const unsigned char*>(f.constData()), size, kMac, target);
    };
    QVERIFY(answers(reply, int(reply.size())));
    QVERIFY(!answers(reply, 41));  // too short to hold the sender and target
    QByteArray request = reply;
    request[21] = 0x01;
    QVERIFY(!answers(request, int(request.size())));
    QByteArray otherSender = reply;
    otherSender[31] = char(0x3A);
    QVERIFY(!answers(otherSender, int(otherSender.size())));
    QByteArray otherTarget = reply;
    otherTarget[37] = 0x5E;
    QVERIFY(!answers(otherTarget, int(otherTarget.size())));
}

void TestGvcp::offThePanelTheRepairStaysOffTheNetwork()
{
    SetGevNetworkOverride(-1);
    QVERIFY(!GevNetworkIsLive());
    CIpConfig config;
    QCOMPARE(config.DeviceEnumeInit(), 0);
    QCOMPARE(RepairAllCameraIP(), -1);
}

MONITOR_TEST_MAIN(TestGvcp)
#include "tst_gvcp.moc"
