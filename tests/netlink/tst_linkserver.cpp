// The link's server: whether it listens, the send switches, the client
// connection, the heartbeat watchdog and the start of the client process.

#include "app/wizardpara.h"
#include "netlink/network.h"
#include "platform/clock.h"
#include "platform/commandrunner.h"
#include "support/fakenetclient.h"
#include "support/hotjournal.h"
#include "support/linktestsetup.h"
#include "support/netlinkconnect.h"
#include "support/netlinkfixture.h"
#include "support/programdir.h"
#include "support/technicallog.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTest>
#include <QThread>

#include <glog/logging.h>

#include <QMutex>

#include <algorithm>
#include <atomic>
#include <memory>

using Ack = FakeNetClient::Ack;

namespace {

const QString kStartLine = QStringLiteral("python3 ./cnt_net/runNetClient.py");
const QString kEndLine = QStringLiteral("pkill -f cnt_net/runNetClient.py");

// The commands recorded so far, without the read-only route query of the
// network-card reader.
QStringList Commands()
{
    QStringList lines = CommandRunner::instance().recordedLines();
    lines.removeAll(QStringLiteral("ip route show"));
    return lines;
}

int Starts()
{
    return int(CommandRunner::instance().recordedLines().count(kStartLine));
}

// A client connects and leaves again; false unless the link saw both.
bool ClientCameAndWent(CNT_Net& net)
{
    FakeNetClient client;
    if (!ConnectedToLink(client, net))
        return false;
    client.disconnectFromServer();
    return QTest::qWaitFor([&net] { return !net.isClientConnected(); });
}

} // namespace

class TestLinkServer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void disabledStaysClosed_data();
    void disabledStaysClosed();
    void enabledListensOnLoopback();
    void failedListenIsNotReady();
    void damagedParamDb_data();
    void damagedParamDb();

    void sendSwitches_data();
    void sendSwitches();

    void connectAndDisconnect();
    void secondClientTakesOver();

    void silentClientRestarted();
    void heartbeatingClientNeverRestarted();
    void noClientAliveWithoutConnection();
    void restartEndsEarlierClientAndIsRateLimited();
    void restartWithoutScriptDoesNothing();
    void restartOnlyWhileNetworkingOn();

private:
    std::unique_ptr<CNT_Net> startLink(CNT_NetOptions options = TestNetOptions());

    LinkTestSetup link_;
};

void TestLinkServer::init()
{
    link_.init();
}

void TestLinkServer::cleanup()
{
    link_.cleanup();
}

std::unique_ptr<CNT_Net> TestLinkServer::startLink(CNT_NetOptions options)
{
    if (!WriteCntNetRow(QStringLiteral("1 0 3 0 0 6 1 10000")).isEmpty())
        return nullptr;
    auto net = std::make_unique<CNT_Net>(options);
    if (!net->isReady())
        return nullptr;
    return net;
}

void TestLinkServer::disabledStaysClosed_data()
{
    QTest::addColumn<QString>("row"); // "-" no row, "none" no PARAM.db
    QTest::newRow("switch off") << "0 1 3 0 0 6 1 10000";
    QTest::newRow("no row") << "-";
    QTest::newRow("no database") << "none";
}

void TestLinkServer::disabledStaysClosed()
{
    QFETCH(QString, row);
    if (row == QLatin1String("none"))
        QVERIFY(QFile::remove(QStringLiteral("PARAM.db")));
    else if (row != QLatin1String("-"))
        QCOMPARE(WriteCntNetRow(row), QString());
    QVERIFY(link_.dir->writeFile(QStringLiteral("cnt_net/runNetClient.py"), "print()\n"));
    QVERIFY(link_.dir->writeFile(QStringLiteral("cnt_net/chknettimes"), "3"));

    CNT_Net net(TestNetOptions());
    QVERIFY(!net.isReady());
    QVERIFY(!net.isListening());
    QVERIFY(!net.isClientConnected());
    net.QueueFrame(SendRecord, QStringLiteral("x"));
    QCOMPARE(net.QueueSize(), 0);
    // Nothing was changed on the machine or in the program directory.
    QVERIFY(!QDir(QStringLiteral("cnt_net/data")).exists());
    QVERIFY(QFile::exists(QStringLiteral("cnt_net/chknettimes")));
    QCOMPARE(QFile::exists(QStringLiteral("PARAM.db")), row != QLatin1String("none"));
    QCOMPARE(Commands(), QStringList());
}

void TestLinkServer::enabledListensOnLoopback()
{
    QVERIFY(link_.dir->writeFile(QStringLiteral("cnt_net/chknettimes"), "3"));
    auto net = startLink();
    QVERIFY(net);
    QVERIFY(net->isListening());
    QCOMPARE(net->serverAddress(), QHostAddress(QHostAddress::LocalHost));
    QVERIFY(net->serverPort() != 0);
    QVERIFY(QDir(QStringLiteral("cnt_net/data")).exists());
    QVERIFY(!QFile::exists(QStringLiteral("cnt_net/chknettimes")));
    // The folder and the file are handled without the shell.
    QCOMPARE(Commands(), QStringList());
    QVERIFY(!net->isClientConnected());
    QVERIFY(!net->DeviceId().isEmpty());
}

void TestLinkServer::failedListenIsNotReady()
{
    QTcpServer occupier;
    QVERIFY(occupier.listen(QHostAddress::LocalHost, 0));
    CNT_NetOptions options = TestNetOptions();
    options.port = occupier.serverPort();
    QCOMPARE(WriteCntNetRow(QStringLiteral("1")), QString());

    CNT_Net net(options);
    QVERIFY(!net.isListening());
    QVERIFY(!net.isReady());
    net.QueueFrame(SendRecord, QStringLiteral("x"));
    QCOMPARE(net.QueueSize(), 0);
}

void TestLinkServer::damagedParamDb_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QString>("logged"); // in a warning or error line of the technical log

    QTest::newRow("write cut off by a power cut") << "journal" << true << QString();
    QTest::newRow("not a database") << "garbage" << false << "networking switch cannot be read";
    QTest::newRow("no parameter table") << "no table" << false << "networking switch cannot be read";
    QTest::newRow("missing") << "missing" << false << "no PARAM.db";
}

// A PARAM.db that a power cut left with the journal of an unfinished write
// still holds the switch: the link listens. A switch that cannot be read
// leaves networking off and says why in the technical log.
void TestLinkServer::damagedParamDb()
{
    QFETCH(QString, damage);
    QFETCH(bool, ready);
    QFETCH(QString, logged);

    QCOMPARE(WriteCntNetRow(QStringLiteral("1 0 3 0 0 6 1 10000")), QString());
    if (damage == QLatin1String("journal")) {
        QCOMPARE(LeaveHotJournal(QStringLiteral("PARAM.db"), QStringLiteral("sysparam")), QString());
    } else if (damage == QLatin1String("garbage")) {
        QVERIFY(link_.dir->writeFile(QStringLiteral("PARAM.db"), QByteArray(4096, 'x')));
    } else if (damage == QLatin1String("no table")) {
        QVERIFY(QFile::remove(QStringLiteral("PARAM.db")));
        QVERIFY(link_.dir->writeFile(QStringLiteral("PARAM.db"), QByteArray()));
    } else {
        QVERIFY(QFile::remove(QStringLiteral("PARAM.db")));
    }

    TechnicalLogLines log;
    CNT_Net net(TestNetOptions());
    QCOMPARE(net.isReady(), ready);
    QCOMPARE(net.isListening(), ready);
    const QStringList lines = log.all();
    if (logged.isEmpty()) {
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
        // Rolled back: the file is as it was before the write.
        QVERIFY(!QFile::exists(QStringLiteral("PARAM.db-journal")));
        FakeNetClient client;
        QVERIFY(ConnectedToLink(client, net));
    } else {
        QVERIFY2(std::any_of(lines.cbegin(), lines.cend(), [&](const QString& l) { return l.contains(logged); }),
            qPrintable(lines.join(QLatin1Char('\n'))));
    }
    // A missing file is not made here: the start-up puts the default copy in place.
    QCOMPARE(QFile::exists(QStringLiteral("PARAM.db")), damage != QLatin1String("missing"));
}

void TestLinkServer::sendSwitches_data()
{
    QTest::addColumn<QByteArray>("config"); // empty: no file
    QTest::addColumn<QList<int>>("off");

    QTest::newRow("no file") << QByteArray() << QList<int> {};
    QTest::newRow("false switches off, 0 does not")
        << QByteArray(R"({"7": false, "8": 0, "1": true, "2": null, "3": "no"})") << QList<int> { 7 };
    QTest::newRow("several off") << QByteArray(R"({"0": false, "20": false, "21": false, "x": false})")
                                 << QList<int> { 0, 20 };
    QTest::newRow("not JSON") << QByteArray(R"({"7": false)") << QList<int> {};
    QTest::newRow("not an object") << QByteArray("[false, false]") << QList<int> {};
}

void TestLinkServer::sendSwitches()
{
    QFETCH(QByteArray, config);
    QFETCH(QList<int>, off);
    if (!config.isEmpty())
        QVERIFY(link_.dir->writeFile(QStringLiteral("cnt_net/whichsend.config"), config));
    auto net = startLink();
    QVERIFY(net);
    for (int kind = 0; kind < kSendTypeCount; ++kind)
        QVERIFY2(net->IsSendOn(kind) == !off.contains(kind), qPrintable(QString::number(kind)));
    QVERIFY(!net->IsSendOn(kSendTypeCount));
}

void TestLinkServer::connectAndDisconnect()
{
    auto net = startLink();
    QVERIFY(net);
    QVERIFY(ClientCameAndWent(*net));
}

void TestLinkServer::secondClientTakesOver()
{
    auto net = startLink(TestNetOptions(5000));
    QVERIFY(net);
    FakeNetClient first(Ack::Never);
    QVERIFY(first.connectTo(net->serverPort()));
    net->QueueFrame(SendAlarmPic, QStringLiteral("A"));
    QTRY_COMPARE(first.count(), 1);

    FakeNetClient second(Ack::Always);
    QVERIFY(second.connectTo(net->serverPort()));
    // The earlier connection is closed by the link.
    QTRY_VERIFY(!first.isConnected());
    // Its disconnect does not end the new client's life.
    QTest::qWait(50);
    QVERIFY(net->isClientConnected());

    // The frame that waited for the first client goes to the second, as do
    // all later ones, and none goes to the first any more.
    net->QueueFrame(SendAlarmPic, QStringLiteral("B"));
    QTRY_COMPARE_WITH_TIMEOUT(second.count(), 2, 3000);
    QCOMPARE(second.bodies(), (QList<QByteArray> { "A", "B" }));
    QCOMPARE(first.count(), 1);
    QTRY_COMPARE(net->QueueSize(), 0);
}

void TestLinkServer::silentClientRestarted()
{
    QVERIFY(link_.dir->writeFile(QStringLiteral("cnt_net/runNetClient.py"), "print()\n"));
    auto net = startLink();
    QVERIFY(net);
    FakeNetClient client;
    QVERIFY(ConnectedToLink(client, *net));

    Clock::advance(59000 - 500);
    net->HeartCheck();
    QCOMPARE(Starts(), 0);
    QVERIFY(net->isClientConnected());

    Clock::advance(59000 + 1);
    net->HeartCheck();
    QTRY_COMPARE(Starts(), 1);
    // The restart comes even though the socket is still open.
    QVERIFY(!net->isClientConnected());
    QVERIFY(client.isConnected());

    // The restarted client has a period of its own.
    Clock::advance(30000);
    net->HeartCheck();
    QTRY_COMPARE(Starts(), 1);
}

void TestLinkServer::heartbeatingClientNeverRestarted()
{
    QVERIFY(link_.dir->writeFile(QStringLiteral("cnt_net/runNetClient.py"), "print()\n"));
    auto net = startLink();
    QVERIFY(net);
    FakeNetClient client;
    QVERIFY(ConnectedToLink(client, *net));

    for (int round = 0; round < 6; ++round) {
        Clock::advance(50000);
        const qint64 before = net->LastHeartMs();
        client.sendHeart();
        QTRY_VERIFY(net->LastHeartMs() > before);
        Clock::advance(10000);
        net->HeartCheck();
        QVERIFY(net->isClientConnected());
    }
    QCOMPARE(Starts(), 0);
}

void TestLinkServer::noClientAliveWithoutConnection()
{
    auto net = startLink();
    QVERIFY(net);
    QVERIFY(ClientCameAndWent(*net));
    // A tick soon after the last sign of life does not bring back a client
    // that is not there.
    net->HeartCheck();
    QVERIFY(!net->isClientConnected());
}

void TestLinkServer::restartEndsEarlierClientAndIsRateLimited()
{
    QVERIFY(link_.dir->writeFile(QStringLiteral("cnt_net/runNetClient.py"), "print()\n"));
    CNT_NetOptions options = TestNetOptions();
    options.restartMinGapMs = 10000;
    auto net = startLink(options);
    QVERIFY(net);

    // Ending the earlier client runs on a worker: the GUI thread, which runs
    // the detection cycle, never waits for it.
    std::atomic<QThread*> endedOn { nullptr };
    CommandRunner::instance().setHandler([&](const QString& program, const QStringList&) {
        if (program == QLatin1String("pkill"))
            endedOn = QThread::currentThread();
        return CommandResult {};
    });
    net->CNT_ReStart();
    QTRY_COMPARE(Commands(), (QStringList { kEndLine, kStartLine }));
    QVERIFY(endedOn.load() != nullptr && endedOn.load() != QThread::currentThread());
    net->CNT_ReStart();
    net->ParsingBackBuf(QStringLiteral("GET /reline/ HTTP/1.1\r\n\r\n"));
    QTest::qWait(50);
    QTRY_COMPARE(Starts(), 1);

    Clock::advance(10000);
    net->CNT_ReStart();
    QTRY_COMPARE(Commands(), (QStringList { kEndLine, kStartLine, kEndLine, kStartLine }));
    CommandRunner::instance().setHandler(nullptr);
}

void TestLinkServer::restartWithoutScriptDoesNothing()
{
    auto net = startLink();
    QVERIFY(net);
    net->CNT_ReStart();
    Clock::advance(120000);
    net->HeartCheck();
    QCOMPARE(Commands(), QStringList());
}

void TestLinkServer::restartOnlyWhileNetworkingOn()
{
    QVERIFY(link_.dir->writeFile(QStringLiteral("cnt_net/runNetClient.py"), "print()\n"));
    auto net = startLink();
    QVERIFY(net);
    link_.para.cnt_net_enable = 0; // switched off in the live parameters
    Clock::advance(120000);
    net->HeartCheck();
    net->ParsingBackBuf(QStringLiteral("GET /reline/ HTTP/1.1\r\n\r\n"));
    QCOMPARE(Starts(), 0);

    link_.para.cnt_net_enable = 1;
    Clock::advance(120000);
    net->HeartCheck();
    QTRY_COMPARE(Starts(), 1);
}

MONITOR_TEST_MAIN(TestLinkServer)
#include "tst_linkserver.moc"
