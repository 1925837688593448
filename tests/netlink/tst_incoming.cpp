// What the network client writes to the monitor: messages cut out of the
// received bytes however they arrive, and each message acted on.

#include "app/wizardpara.h"
#include "netlink/messagereader.h"
#include "netlink/network.h"
#include "platform/clock.h"
#include "platform/commandrunner.h"
#include "support/fakenetclient.h"
#include "support/linktestsetup.h"
#include "support/netlinkconnect.h"
#include "support/netlinkfixture.h"
#include "support/programdir.h"
#include "support/testmain.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using Ack = FakeNetClient::Ack;

namespace {

const QByteArray kBack("GET /back/ HTTP/1.1\r\n\r\n");
const QByteArray kHeart("GET /heart/ HTTP/1.1\r\nHost: x\r\n\r\n");

} // namespace

class TestIncoming : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void readerCutsMessages_data();
    void readerCutsMessages();
    void readerIsBounded();

    void heartMarksAlive();
    void backBeforeHeartIsOnlyAnAcknowledgement();
    void incompleteHeartIgnored();
    void relineRestartsClient();
    void sessionAnswers_data();
    void sessionAnswers();
    void answersOverTheWireInPieces();
    void mergedAcknowledgementsInOneRead();

private:
    std::unique_ptr<CNT_Net> startLink(int ackTimeoutMs = 3000);

    LinkTestSetup link_;
};

void TestIncoming::init()
{
    link_.init();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(WriteCntNetRow(QStringLiteral("1 0 3 0 0 6 1 10000")), QString());
}

void TestIncoming::cleanup()
{
    link_.cleanup();
}

std::unique_ptr<CNT_Net> TestIncoming::startLink(int ackTimeoutMs)
{
    auto net = std::make_unique<CNT_Net>(TestNetOptions(ackTimeoutMs));
    if (!net->isReady())
        return nullptr;
    return net;
}

void TestIncoming::readerCutsMessages_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<QList<QByteArray>>("messages");
    QTest::addColumn<int>("pending");

    const QByteArray session = FakeNetClient::Message("POST /a/ HTTP/1.1", "[1,2]", { "SessionId: 14" });
    const QByteArray bodyWithEmptyLine
        = FakeNetClient::Message("POST /a/ HTTP/1.1", "x\r\n\r\ny", { "SessionId: 17" });

    QTest::newRow("one message") << QList<QByteArray> { kBack } << QList<QByteArray> { kBack } << 0;
    QTest::newRow("two in one read") << QList<QByteArray> { kBack + kHeart }
                                     << QList<QByteArray> { kBack, kHeart } << 0;
    QTest::newRow("split in two") << QList<QByteArray> { kBack.left(10), kBack.mid(10) }
                                  << QList<QByteArray> { kBack } << 0;
    QTest::newRow("split inside the empty line")
        << QList<QByteArray> { kHeart.left(kHeart.size() - 2), kHeart.right(2) }
        << QList<QByteArray> { kHeart } << 0;
    QTest::newRow("one and a half") << QList<QByteArray> { kBack + kHeart.left(5) }
                                    << QList<QByteArray> { kBack } << 5;
    QTest::newRow("body by its length, in pieces")
        << QList<QByteArray> { session.left(session.size() - 3), session.right(3) }
        << QList<QByteArray> { session } << 0;
    QTest::newRow("body holding an empty line") << QList<QByteArray> { bodyWithEmptyLine + kBack }
                                                << QList<QByteArray> { bodyWithEmptyLine, kBack } << 0;
    QTest::newRow("answer without a length takes what came with it")
        << QList<QByteArray> { "POST /a/ HTTP/1.1\r\nSessionId: 14\r\n\r\n[3]" }
        << QList<QByteArray> { "POST /a/ HTTP/1.1\r\nSessionId: 14\r\n\r\n[3]" } << 0;
    QTest::newRow("bad length dropped")
        << QList<QByteArray> { "GET /x/\r\nContent-Length: -4\r\n\r\n" + kBack }
        << QList<QByteArray> { kBack } << 0;

    QList<QByteArray> bytes;
    for (char c : kBack + kHeart)
        bytes << QByteArray(1, c);
    QTest::newRow("one byte at a time") << bytes << QList<QByteArray> { kBack, kHeart } << 0;
}

void TestIncoming::readerCutsMessages()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(QList<QByteArray>, messages);
    QFETCH(int, pending);

    CNT_MessageReader reader;
    QList<QByteArray> got;
    for (const QByteArray& read : reads)
        got += reader.append(read);
    QCOMPARE(got, messages);
    QCOMPARE(reader.pending(), pending);
}

void TestIncoming::readerIsBounded()
{
    CNT_MessageReader reader(64);
    QVERIFY(reader.append(QByteArray(40, 'x')).isEmpty());
    QVERIFY(reader.append(QByteArray(40, 'x')).isEmpty());
    QCOMPARE(reader.pending(), 0);
    QCOMPARE(reader.discarded(), 1);
    // A body longer than the limit is not waited for.
    QCOMPARE(reader.append("POST /a/\r\nContent-Length: 1000\r\n\r\n" + kBack), QList<QByteArray> { kBack });
    // Afterwards messages are read as before.
    QCOMPARE(reader.append(kBack), QList<QByteArray> { kBack });
}

void TestIncoming::heartMarksAlive()
{
    auto net = startLink();
    QVERIFY(net);
    FakeNetClient client(Ack::Never);
    QVERIFY(ConnectedToLink(client, *net));
    // A missed heartbeat (no client script: nothing restarts) stops the sending.
    Clock::advance(60000);
    net->HeartCheck();
    QVERIFY(!net->isClientConnected());
    net->QueueFrame(SendAlarmPic, QStringLiteral("queued"));
    QTest::qWait(50);
    QCOMPARE(client.count(), 0);

    Clock::advance(30000);
    const qint64 before = net->LastHeartMs();
    client.sendHeart();
    QTRY_VERIFY(net->isClientConnected());
    QVERIFY(net->LastHeartMs() >= before + 30000);
    // The heartbeat leaves the queue alone; the frame now goes out.
    QTRY_COMPARE(client.count(), 1);
    QCOMPARE(net->QueueSize(), 1);
}

void TestIncoming::backBeforeHeartIsOnlyAnAcknowledgement()
{
    auto net = startLink(5000);
    QVERIFY(net);
    FakeNetClient client(Ack::Never);
    QVERIFY(client.connectTo(net->serverPort()));
    net->QueueFrame(SendAlarmPic, QStringLiteral("A"));
    QTRY_COMPARE(client.count(), 1);

    Clock::advance(30000);
    const qint64 before = net->LastHeartMs();
    client.sendRaw("GET /back/heart/ HTTP/1.1\r\n\r\n");
    QTRY_COMPARE(net->QueueSize(), 0);
    QCOMPARE(net->LastHeartMs(), before);
}

void TestIncoming::incompleteHeartIgnored()
{
    auto net = startLink();
    QVERIFY(net);
    Clock::advance(30000);
    const qint64 before = net->LastHeartMs();
    net->ParsingBackBuf(QStringLiteral("GET /heart/ HTTP/1.1\r\n"));
    QCOMPARE(net->LastHeartMs(), before);
    QVERIFY(!net->isClientConnected());
}

void TestIncoming::relineRestartsClient()
{
    QVERIFY(link_.dir->writeFile(QStringLiteral("cnt_net/runNetClient.py"), "print()\n"));
    auto net = startLink();
    QVERIFY(net);
    FakeNetClient client;
    QVERIFY(ConnectedToLink(client, *net));

    Clock::advance(40000);
    const qint64 before = net->LastHeartMs();
    client.sendReline();
    QTRY_VERIFY(CommandRunner::instance().recordedLines().contains(
        QStringLiteral("python3 ./cnt_net/runNetClient.py")));
    QVERIFY(net->LastHeartMs() >= before + 40000);
    QVERIFY(!net->isClientConnected());
}

void TestIncoming::sessionAnswers_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("products");
    QTest::addColumn<int>("reminders");
    QTest::addColumn<QString>("body");

    const QString body = QString::fromUtf8("{\"list\": [\"产品A\"]}");
    QTest::newRow("14 products") << "POST /x/ HTTP/1.1\r\nSessionId: 14\r\n\r\n" + body << 1 << 0 << body;
    QTest::newRow("17 reminders") << "POST /x/ HTTP/1.1\r\nSessionId:17 \r\n\r\n" + body << 0 << 1 << body;
    QTest::newRow("15 nothing") << "POST /x/ HTTP/1.1\r\nSessionId: 15\r\n\r\n" + body << 0 << 0 << QString();
    QTest::newRow("two colons") << "POST /x/ HTTP/1.1\r\nSessionId: 1:14\r\n\r\n" + body << 0 << 0
                                << QString();
    QTest::newRow("last line wins") << "POST /x/ HTTP/1.1\r\nSessionId: 14\r\nSessionId: 17\r\n\r\nb" << 0
                                    << 1 << "b";
    QTest::newRow("not a number") << "POST /x/ HTTP/1.1\r\nSessionId: abc\r\n\r\nb" << 0 << 0 << QString();
    QTest::newRow("empty body") << "POST /x/ HTTP/1.1\r\nSessionId: 14\r\n\r\n" << 1 << 0 << "";
}

void TestIncoming::sessionAnswers()
{
    QFETCH(QString, message);
    QFETCH(int, products);
    QFETCH(int, reminders);
    QFETCH(QString, body);

    auto net = startLink();
    QVERIFY(net);
    QSignalSpy productSpy(net.get(), &CNT_Net::productListArrived);
    QSignalSpy remindSpy(net.get(), &CNT_Net::remindListArrived);
    net->ParsingBackBuf(message);
    QCOMPARE(productSpy.count(), products);
    QCOMPARE(remindSpy.count(), reminders);
    if (products)
        QCOMPARE(productSpy.first().first().toString(), body);
    if (reminders)
        QCOMPARE(remindSpy.first().first().toString(), body);
}

void TestIncoming::answersOverTheWireInPieces()
{
    auto net = startLink();
    QVERIFY(net);
    QSignalSpy productSpy(net.get(), &CNT_Net::productListArrived);
    FakeNetClient client;
    client.setOneByteWrites(true);
    QVERIFY(client.connectTo(net->serverPort()));
    const QByteArray body = QString::fromUtf8("[\"模具\", \"盖\"]").toUtf8();
    client.sendSession(14, body);
    QTRY_COMPARE(productSpy.count(), 1);
    QCOMPARE(productSpy.first().first().toString(), QString::fromUtf8(body));
}

void TestIncoming::mergedAcknowledgementsInOneRead()
{
    auto net = startLink(5000);
    QVERIFY(net);
    // Acknowledgements that arrive together each count: the first frame is
    // answered, the heartbeat after it read as well.
    FakeNetClient client(Ack::Never);
    QVERIFY(client.connectTo(net->serverPort()));
    net->QueueFrame(SendAlarmPic, QStringLiteral("A"));
    net->QueueFrame(SendAlarmPic, QStringLiteral("B"));
    QTRY_COMPARE(client.count(), 1);
    Clock::advance(20000);
    const qint64 before = net->LastHeartMs();
    client.sendRaw(kBack + kHeart);
    QTRY_COMPARE(client.count(), 2);
    QCOMPARE(client.bodies(), (QList<QByteArray> { "A", "B" }));
    QTRY_VERIFY(net->LastHeartMs() > before);
}

MONITOR_TEST_MAIN(TestIncoming)
#include "tst_incoming.moc"
