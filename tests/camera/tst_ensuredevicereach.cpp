// Reachability of network cameras listed by the SDK: which cameras are moved,
// to which address (found by ping through the command runner), with which
// mask and gateway, and what counts as unreachable.

#include "camera/EnsureDeviceReach.h"
#include "platform/commandrunner.h"
#include "support/testmain.h"

#include <QSet>
#include <QTest>
#include <arpa/inet.h>

namespace {

uint32_t Ip(const QString& dotted)
{
    in_addr a{};
    inet_pton(AF_INET, dotted.toLatin1().constData(), &a);
    return ntohl(a.s_addr);
}

QString Dotted(uint32_t ip)
{
    char text[16];
    return QString::fromLatin1(getStrIp(ip, text));
}

// The SDK as the reachability code sees it, with every call recorded.
class FakeReachSdk : public GigeReachSdk {
public:
    std::vector<GigeDeviceInfo> devices;
    int reportedCount = -1;  // -1: the number of devices
    bool enumFails = false;
    QSet<int> accessible;    // device indexes
    int createResult = 0;
    bool handleOnCreateFailure = false;
    int forceResult = 0;
    QList<int> destroyResults;  // answered in order, then 0
    QStringList calls;

    bool EnumGigeDevices(int* count, std::vector<GigeDeviceInfo>* out) override
    {
        calls << "enum";
        *count = reportedCount >= 0 ? reportedCount : int(devices.size());
        *out = devices;
        return !enumFails;
    }
    bool IsDeviceAccessible(const GigeDeviceInfo& d) override
    {
        calls << QStringLiteral("accessible %1").arg(Dotted(d.currentIp));
        return accessible.contains(index(d));
    }
    int CreateHandle(void** handle, const GigeDeviceInfo& d) override
    {
        calls << QStringLiteral("create %1").arg(Dotted(d.currentIp));
        if (createResult == 0 || handleOnCreateFailure)
            *handle = this;
        return createResult;
    }
    int ForceIpEx(void*, uint32_t address, uint32_t mask, uint32_t gateway) override
    {
        calls << QStringLiteral("force %1 %2 %3").arg(Dotted(address), Dotted(mask), Dotted(gateway));
        return forceResult;
    }
    int DestroyHandle(void*) override
    {
        calls << "destroy";
        return destroyResults.isEmpty() ? 0 : destroyResults.takeFirst();
    }

private:
    int index(const GigeDeviceInfo& d) const
    {
        for (size_t i = 0; i < devices.size(); ++i) {
            if (devices[i].currentIp == d.currentIp)
                return int(i);
        }
        return -1;
    }
};

GigeDeviceInfo Device(const QString& ip, const QString& mask, const QString& local)
{
    GigeDeviceInfo d;
    d.currentIp = Ip(ip);
    d.currentMask = Ip(mask);
    d.interfaceIp = Ip(local);
    return d;
}

_ALL_NET_INFO Interfaces(const QList<QPair<QString, QString>>& list)
{
    _ALL_NET_INFO info;
    for (const auto& e : list) {
        _ALL_NET_INFO::Entry& entry = info.entries[info.count++];
        qstrncpy(entry.name, "eth0", sizeof entry.name);
        entry.address = Ip(e.first);
        entry.mask = Ip(e.second);
    }
    return info;
}

// ping answers: the addresses in taken reply; everything else gets no reply.
CommandResult Ping(bool taken)
{
    CommandResult r;
    r.exitCode = taken ? 0 : 1;
    r.output = taken ? "64 bytes from x: icmp_seq=1 ttl=64 time=0.1 ms\n" : "1 packets transmitted, 0 received\n";
    return r;
}

void ScriptPing(const std::function<CommandResult(const QString&)>& answer)
{
    CommandRunner::instance().setHandler([answer](const QString&, const QStringList& args) {
        return answer(args.value(0));
    });
}

QStringList PingedAddresses()
{
    QStringList out;
    for (const RecordedCommand& c : CommandRunner::instance().recorded()) {
        if (c.program == QLatin1String("ping"))
            out << c.arguments.value(0);
    }
    return out;
}

}  // namespace

class TestEnsureDeviceReach : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void moveOrKeep_data();
    void moveOrKeep();
    void searchOrder_data();
    void searchOrder();
    void pingVerdict_data();
    void pingVerdict();
    void gateway_data();
    void gateway();
    void handleFailures_data();
    void handleFailures();
    void listFailures();
    void helpers();
};

void TestEnsureDeviceReach::init()
{
    CommandRunner::instance().setLive(0);
    CommandRunner::instance().resetScript();
    CommandRunner::instance().clearRecorded();
}

void TestEnsureDeviceReach::cleanup()
{
    init();
    SetGigeReachSdk(nullptr);
}

void TestEnsureDeviceReach::moveOrKeep_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("deviceMask");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("localMask");
    QTest::addColumn<QString>("listedInterface");  // the interface list's entry
    QTest::addColumn<bool>("accessible");
    QTest::addColumn<QStringList>("takenAddresses");
    QTest::addColumn<QStringList>("sdkCalls");
    QTest::addColumn<int>("unreachable");

    QTest::newRow("other subnet, .50 free")
        << "192.168.0.50" << "255.255.255.0" << "192.168.1.10" << "255.255.255.0" << "192.168.1.10" << false << QStringList{}
        << QStringList{"enum", "create 192.168.0.50", "force 192.168.1.50 255.255.255.0 192.168.1.254", "destroy"} << 0;
    QTest::newRow("other subnet, .50 and .51 taken")
        << "192.168.0.50" << "255.255.255.0" << "192.168.1.10" << "255.255.255.0" << "192.168.1.10" << false
        << QStringList{"192.168.1.50", "192.168.1.51"}
        << QStringList{"enum", "create 192.168.0.50", "force 192.168.1.52 255.255.255.0 192.168.1.254", "destroy"} << 0;
    QTest::newRow("right subnet, accessible")
        << "192.168.1.60" << "255.255.255.0" << "192.168.1.10" << "255.255.255.0" << "192.168.1.10" << true << QStringList{}
        << QStringList{"enum", "accessible 192.168.1.60"} << 0;
    QTest::newRow("right subnet, held open by another program")
        << "192.168.1.60" << "255.255.255.0" << "192.168.1.10" << "255.255.255.0" << "192.168.1.10" << false << QStringList{}
        << QStringList{"enum", "accessible 192.168.1.60"} << 1;
    // The search follows the interface's mask: .200 is outside a /25 at .10.
    QTest::newRow("/25 interface, camera beyond its hosts")
        << "192.168.5.200" << "255.255.255.0" << "192.168.1.10" << "255.255.255.128" << "192.168.1.10" << false << QStringList{}
        << QStringList{"enum", "create 192.168.5.200", "force 192.168.1.72 255.255.255.128 192.168.1.126", "destroy"} << 0;
    QTest::newRow("interface not listed: camera's own mask")
        << "10.9.9.9" << "255.255.0.0" << "172.16.3.1" << "255.255.255.0" << "192.168.1.10" << false << QStringList{}
        << QStringList{"enum", "create 10.9.9.9", "force 172.16.9.9 255.255.0.0 172.16.3.254", "destroy"} << 0;
}

void TestEnsureDeviceReach::moveOrKeep()
{
    QFETCH(QString, device);
    QFETCH(QString, deviceMask);
    QFETCH(QString, local);
    QFETCH(QString, localMask);
    QFETCH(bool, accessible);
    QFETCH(QStringList, takenAddresses);

    FakeReachSdk sdk;
    sdk.devices = {Device(device, deviceMask, local)};
    if (accessible)
        sdk.accessible.insert(0);
    ScriptPing([&](const QString& a) { return Ping(takenAddresses.contains(a)); });
    QFETCH(QString, listedInterface);
    const _ALL_NET_INFO info = Interfaces({{listedInterface, localMask}});
    QTEST(EnsureDeviceReach(info, sdk), "unreachable");
    QTEST(sdk.calls, "sdkCalls");
    for (const RecordedCommand& c : CommandRunner::instance().recorded()) {
        QCOMPARE(c.program, QStringLiteral("ping"));
        QCOMPARE(c.arguments.mid(1), (QStringList{"-w", "1"}));
    }
}

void TestEnsureDeviceReach::searchOrder_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("freeHost");  // 0: none; -1: ping cannot start
    QTest::addColumn<QList<int>>("tested");
    QTest::addColumn<bool>("found");

    QTest::newRow("upwards from start") << "255.255.255.0" << 250 << 253 << QList<int>{250, 251, 252, 253} << true;
    QTest::newRow("then downwards") << "255.255.255.0" << 252 << 249 << QList<int>{252, 253, 254, 251, 250, 249} << true;
    QTest::newRow("start 0 begins at 1") << "255.255.255.0" << 0 << 2 << QList<int>{1, 2} << true;
    QTest::newRow("start 255 begins at 254") << "255.255.255.0" << 255 << 253 << QList<int>{254, 253} << true;
    QTest::newRow("all taken in a /29") << "255.255.255.248" << 3 << 0 << QList<int>{3, 4, 5, 6, 2, 1} << false;
    QTest::newRow("ping cannot test: search stops") << "255.255.255.0" << 50 << -1 << QList<int>{50} << false;
    QTest::newRow("/31 offers nothing") << "255.255.255.254" << 1 << 0 << QList<int>{} << false;
}

void TestEnsureDeviceReach::searchOrder()
{
    QFETCH(QString, mask);
    QFETCH(int, start);
    QFETCH(int, freeHost);
    QFETCH(QList<int>, tested);
    const uint32_t network = Ip("192.168.1.0");
    ScriptPing([&](const QString& a) {
        if (freeHost < 0) {
            CommandResult notStarted;
            notStarted.started = false;
            return notStarted;
        }
        return Ping(int(Ip(a) & 0xFF) != freeHost);
    });
    unsigned result = 0;
    QTEST(bChooseNoUseIp(network, Ip(mask), unsigned(start), &result), "found");
    QStringList expected;
    for (int h : tested)
        expected << Dotted(network | uint32_t(h));
    QCOMPARE(PingedAddresses(), expected);
    if (!tested.isEmpty())
        QCOMPARE(Dotted(result), expected.last());
}

void TestEnsureDeviceReach::pingVerdict_data()
{
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("timedOut");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("answer");

    QTest::newRow("reply") << true << false << 0 << QByteArray("64 bytes: icmp_seq=1 ttl=64\n") << int(PingAnswer::Taken);
    QTest::newRow("no reply") << true << false << 1 << QByteArray("0 received\n") << int(PingAnswer::Free);
    // A reply printed in another language still leaves exit code 0.
    QTest::newRow("reply in another language") << true << false << 0 << QByteArray("64 Bytes von x: Zeit=0,1\n") << int(PingAnswer::Taken);
    QTest::newRow("ping cannot start") << false << false << -1 << QByteArray() << int(PingAnswer::Unknown);
    QTest::newRow("ping error") << true << false << 2 << QByteArray("connect: Network is unreachable\n") << int(PingAnswer::Unknown);
    QTest::newRow("ping hangs") << true << true << -1 << QByteArray() << int(PingAnswer::Unknown);
}

void TestEnsureDeviceReach::pingVerdict()
{
    QFETCH(bool, started);
    QFETCH(bool, timedOut);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    CommandResult r;
    r.started = started;
    r.timedOut = timedOut;
    r.exitCode = exitCode;
    r.output = output;
    CommandRunner::instance().queueResult("ping", r);
    QTEST(int(PingAddress("192.168.1.50")), "answer");
    QCOMPARE(CommandRunner::instance().recordedLines(), QStringList{"ping 192.168.1.50 -w 1"});
    CommandRunner::instance().queueResult("ping", r);
    QCOMPARE(IsFreeIp("192.168.1.50"), QTest::currentDataTag() == QByteArray("no reply"));
}

void TestEnsureDeviceReach::gateway_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("gateway");
    QTest::newRow("/24") << "192.168.1.10" << "255.255.255.0" << "192.168.1.254";
    QTest::newRow("/16 keeps .254 of the interface's /24") << "172.16.3.1" << "255.255.0.0" << "172.16.3.254";
    QTest::newRow("/25 lower half: last host") << "192.168.1.10" << "255.255.255.128" << "192.168.1.126";
    QTest::newRow("/25 upper half") << "192.168.1.200" << "255.255.255.128" << "192.168.1.254";
}

void TestEnsureDeviceReach::gateway()
{
    QFETCH(QString, local);
    QFETCH(QString, mask);
    QTEST(Dotted(GigeGatewayFor(Ip(local), Ip(mask))), "gateway");
}

void TestEnsureDeviceReach::handleFailures_data()
{
    QTest::addColumn<int>("createResult");
    QTest::addColumn<bool>("handleOnFailure");
    QTest::addColumn<int>("forceResult");
    QTest::addColumn<QList<int>>("destroyResults");
    QTest::addColumn<int>("destroys");
    QTest::addColumn<bool>("moved");

    QTest::newRow("all succeed") << 0 << false << 0 << QList<int>{} << 1 << true;
    QTest::newRow("no handle") << int(0x80000000u) << false << 0 << QList<int>{} << 0 << false;
    QTest::newRow("no handle, but one returned") << int(0x80000000u) << true << 0 << QList<int>{} << 1 << false;
    QTest::newRow("force fails") << 0 << false << int(0x80000007u) << QList<int>{} << 1 << false;
    QTest::newRow("destroy fails, tried again") << 0 << false << 0 << QList<int>{int(0x80000001u)} << 2 << false;
}

void TestEnsureDeviceReach::handleFailures()
{
    QFETCH(int, createResult);
    QFETCH(bool, handleOnFailure);
    QFETCH(int, forceResult);
    QFETCH(QList<int>, destroyResults);
    FakeReachSdk sdk;
    sdk.devices = {Device("192.168.0.50", "255.255.255.0", "192.168.1.10")};
    sdk.createResult = createResult;
    sdk.handleOnCreateFailure = handleOnFailure;
    sdk.forceResult = forceResult;
    sdk.destroyResults = destroyResults;
    ScriptPing([](const QString&) { return Ping(false); });
    QFETCH(bool, moved);
    QCOMPARE(EnsureDeviceReach(Interfaces({{"192.168.1.10", "255.255.255.0"}}), sdk), moved ? 0 : 1);
    QTEST(int(sdk.calls.count("destroy")), "destroys");
}

void TestEnsureDeviceReach::listFailures()
{
    // No SDK registered, or nothing listed: no GigE device.
    QCOMPARE(EnsureDeviceReach(), 0);
    FakeReachSdk sdk;
    SetGigeReachSdk(&sdk);
    QCOMPARE(EnsureDeviceReach(), 0);
    sdk.enumFails = true;
    sdk.devices = {Device("192.168.0.50", "255.255.255.0", "192.168.1.10")};
    QCOMPARE(EnsureDeviceReach(), 0);

    // A list with an empty position: the reported count still counts.
    sdk.enumFails = false;
    sdk.reportedCount = 2;
    sdk.devices = {Device("192.168.1.60", "255.255.255.0", "192.168.1.10")};
    sdk.accessible.insert(0);
    QCOMPARE(EnsureDeviceReach(Interfaces({{"192.168.1.10", "255.255.255.0"}}), sdk), 1);

    // The system's own list can be read; a null list cannot.
    QCOMPARE(GetNetInfo(nullptr), -1);
    _ALL_NET_INFO info;
    QCOMPARE(GetNetInfo(&info), 0);
    QVERIFY(info.count <= _ALL_NET_INFO::kMaxEntries);
    QVERIFY(CommandRunner::instance().recorded().isEmpty());
}

void TestEnsureDeviceReach::helpers()
{
    char text[16];
    QCOMPARE(QByteArray(getStrIp(Ip("192.168.1.254"), text)), QByteArray("192.168.1.254"));
    QCOMPARE(getIntIp("192.168.1.2"), htonl(Ip("192.168.1.2")));
    QCOMPARE(getIntIp("192.168.1"), 0u);
    const _ALL_NET_INFO info = Interfaces({{"10.0.0.1", "255.0.0.0"}, {"10.0.0.1", "255.255.0.0"}});
    QCOMPARE(GetMaskFromIp(info, Ip("10.0.0.1")), Ip("255.255.0.0"));  // the last match
    QCOMPARE(GetMaskFromIp(info, Ip("10.0.0.2")), 0u);
}

MONITOR_TEST_MAIN(TestEnsureDeviceReach)
#include "tst_ensuredevicereach.moc"
