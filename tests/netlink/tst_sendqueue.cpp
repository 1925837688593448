// The link's frames on the wire: heads, order, acknowledgements, repeats,
// giving up, reconnection and queuing from several threads at once, all seen
// by a client on the loopback connection.

#include "app/wizardpara.h"
#include "netlink/network.h"
#include "support/fakenetclient.h"
#include "support/linktestsetup.h"
#include "support/netlinkconnect.h"
#include "support/netlinkfixture.h"
#include "support/programdir.h"
#include "support/testmain.h"

#include <QTest>

#include <cjson/cJSON.h>

#include <memory>
#include <thread>

using Ack = FakeNetClient::Ack;

class TestSendQueue : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void frameHead_data();
    void frameHead();
    void chineseBodyOnTheWire();
    void jsonBody();

    void immediateAckSendsAllInOrder();
    void unacknowledgedSentTwiceThenNext();
    void onlyRepeatAcknowledged();
    void oneByteAcknowledgements();
    void disconnectWhileWaiting();
    void framesQueuedWithoutClientGoOutInOrder();
    void ackRemovesOnlyFrameInFlight();
    void threeThreadsQueueAtOnce();
    void queueIsBounded();
    void switchedOffKindQueuesNothing();

private:
    std::unique_ptr<CNT_Net> startLink(int ackTimeoutMs = 3000, int queueLimit = 2000);

    LinkTestSetup link_;
};

void TestSendQueue::init()
{
    link_.init();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(WriteCntNetRow(QStringLiteral("1 0 3 0 0 6 1 10000")), QString());
}

void TestSendQueue::cleanup()
{
    link_.cleanup();
}

std::unique_ptr<CNT_Net> TestSendQueue::startLink(int ackTimeoutMs, int queueLimit)
{
    CNT_NetOptions options = TestNetOptions(ackTimeoutMs);
    options.queueLimit = queueLimit;
    auto net = std::make_unique<CNT_Net>(options);
    if (!net->isReady() || !net->isListening())
        return nullptr;
    return net;
}

void TestSendQueue::frameHead_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QByteArray>("frame");

    QTest::newRow("form body") << 6 << "./alarmimage/a.jpg" << QByteArray("6:18:..!./alarmimage/a.jpg");
    QTest::newRow("empty body") << 14 << "" << QByteArray("14:0:..!");
    QTest::newRow("chinese counts bytes") << 1 << QString::fromUtf8("正在检测")
                                          << QByteArray("1:12:..!") + QString::fromUtf8("正在检测").toUtf8();
    QTest::newRow("latin-1 letter is two bytes")
        << 20 << QString::fromUtf8("é") << QByteArray("20:2:..!\xc3\xa9");
}

void TestSendQueue::frameHead()
{
    QFETCH(int, kind);
    QFETCH(QString, body);
    QFETCH(QByteArray, frame);
    QCOMPARE(CNT_Net::MakeFrame(kind, body), frame);
}

void TestSendQueue::chineseBodyOnTheWire()
{
    auto net = startLink();
    QVERIFY(net);
    FakeNetClient client(Ack::Always);
    QVERIFY(client.connectTo(net->serverPort()));
    net->QueueFrame(SendRecord, QString::fromUtf8("正在检测"));
    QTRY_COMPARE_WITH_TIMEOUT(client.count(), 1, 3000);
    const NetFrame& frame = client.received().first().frame;
    QVERIFY(frame.bytes.startsWith("1:12:..!"));
    QCOMPARE(frame.text(), QString::fromUtf8("正在检测"));
}

void TestSendQueue::jsonBody()
{
    cJSON* object = cJSON_CreateObject();
    CNT_Net::ccJSON_AddItemToObject(object, "device_id", "panel-7");
    CNT_Net::ccJSON_AddItemToObject(object, "utc", qint64(1765512000123));
    CNT_Net::ccJSON_AddItemToObject(object, "method", QString::fromUtf8("重检检测OK"));
    CNT_Net::ccJSON_AddItemToObject(object, "product_operator", std::string("Lì"));
    const QString printed = CNT_Net::PrintJson(object);
    cJSON_Delete(object);
    // Texts keep every character (UTF-8), numbers are whole numbers.
    QCOMPARE(printed,
        QString::fromUtf8("{\n\t\"device_id\":\t\"panel-7\",\n\t\"utc\":\t1765512000123,\n"
                          "\t\"method\":\t\"重检检测OK\",\n\t\"product_operator\":\t\"Lì\"\n}"));
}

void TestSendQueue::immediateAckSendsAllInOrder()
{
    // A long time-out: a lost acknowledgement would show as a repeat.
    auto net = startLink(3000);
    QVERIFY(net);
    FakeNetClient client(Ack::Always);
    QVERIFY(ConnectedToLink(client, *net));

    QList<QByteArray> expected;
    for (int i = 0; i < 60; ++i) {
        expected << QByteArray("frame ") + QByteArray::number(i);
        net->QueueFrame(SendAlarmPic, QString::fromLatin1(expected.last()));
    }
    QTRY_COMPARE_WITH_TIMEOUT(client.count(), 60, 10000);
    QTRY_COMPARE(net->QueueSize(), 0);
    QCOMPARE(client.bodies(), expected);
    QCOMPARE(net->GivenUpFrames(), 0);
}

void TestSendQueue::unacknowledgedSentTwiceThenNext()
{
    const int ackMs = 250;
    auto net = startLink(ackMs);
    QVERIFY(net);
    FakeNetClient client(Ack::Never);
    QVERIFY(client.connectTo(net->serverPort()));
    net->QueueFrame(SendAlarmPic, QStringLiteral("A"));
    net->QueueFrame(SendAlarmPic, QStringLiteral("B"));
    net->QueueFrame(SendAlarmPic, QStringLiteral("C"));

    QTRY_COMPARE_WITH_TIMEOUT(net->QueueSize(), 0, 10000);
    QCOMPARE(client.bodies(), (QList<QByteArray> { "A", "A", "B", "B", "C", "C" }));
    QCOMPARE(net->GivenUpFrames(), 3);
    // The repeat waits for the acknowledgement time-out.
    const auto& r = client.received();
    for (int i = 0; i < 6; i += 2)
        QVERIFY2(r.at(i + 1).atMs - r.at(i).atMs >= ackMs / 2, qPrintable(QString::number(i)));
}

void TestSendQueue::onlyRepeatAcknowledged()
{
    auto net = startLink(250);
    QVERIFY(net);
    FakeNetClient client(Ack::RepeatsOnly);
    QVERIFY(client.connectTo(net->serverPort()));
    net->QueueFrame(SendAlarmPic, QStringLiteral("A"));
    net->QueueFrame(SendAlarmPic, QStringLiteral("B"));

    QTRY_COMPARE_WITH_TIMEOUT(net->QueueSize(), 0, 10000);
    QCOMPARE(client.bodies(), (QList<QByteArray> { "A", "A", "B", "B" }));
    // The acknowledged repeat removes the frame: nothing is given up.
    QCOMPARE(net->GivenUpFrames(), 0);
}

void TestSendQueue::oneByteAcknowledgements()
{
    auto net = startLink(2000);
    QVERIFY(net);
    FakeNetClient client(Ack::Always);
    client.setOneByteWrites(true);
    QVERIFY(client.connectTo(net->serverPort()));
    for (int i = 0; i < 5; ++i)
        net->QueueFrame(SendAlarmPic, QStringLiteral("frame %1").arg(i));
    QTRY_COMPARE_WITH_TIMEOUT(net->QueueSize(), 0, 10000);
    QCOMPARE(client.count(), 5);
    QCOMPARE(net->GivenUpFrames(), 0);
}

void TestSendQueue::disconnectWhileWaiting()
{
    auto net = startLink(5000);
    QVERIFY(net);
    {
        FakeNetClient first(Ack::Never);
        QVERIFY(first.connectTo(net->serverPort()));
        net->QueueFrame(SendAlarmPic, QStringLiteral("A"));
        net->QueueFrame(SendAlarmPic, QStringLiteral("B"));
        QTRY_COMPARE(first.count(), 1);
        first.disconnectFromServer();
        QTRY_VERIFY(!net->isClientConnected());
    }
    // Nothing is lost: the unanswered frame waits for the next client.
    QCOMPARE(net->QueueSize(), 2);

    FakeNetClient second(Ack::Always);
    QVERIFY(second.connectTo(net->serverPort()));
    QTRY_COMPARE_WITH_TIMEOUT(second.count(), 2, 3000);
    QCOMPARE(second.bodies(), (QList<QByteArray> { "A", "B" }));
    QTRY_COMPARE(net->QueueSize(), 0);
}

void TestSendQueue::framesQueuedWithoutClientGoOutInOrder()
{
    auto net = startLink(3000);
    QVERIFY(net);
    for (const char* body : { "one", "two", "three" })
        net->QueueFrame(SendAlarmPic, QString::fromLatin1(body));
    QTest::qWait(50);
    QCOMPARE(net->QueueSize(), 3);

    FakeNetClient client(Ack::Always);
    QVERIFY(client.connectTo(net->serverPort()));
    QTRY_COMPARE_WITH_TIMEOUT(client.count(), 3, 3000);
    QCOMPARE(client.bodies(), (QList<QByteArray> { "one", "two", "three" }));
}

void TestSendQueue::ackRemovesOnlyFrameInFlight()
{
    auto net = startLink();
    QVERIFY(net);
    // A stray acknowledgement with an empty queue changes nothing.
    net->ParsingBackBuf(QStringLiteral("GET /back/ HTTP/1.1\r\n\r\n"));
    QCOMPARE(net->QueueSize(), 0);

    // Without a client nothing is in flight: an acknowledgement removes nothing.
    net->QueueFrame(SendAlarmPic, QStringLiteral("waiting 1"));
    net->QueueFrame(SendAlarmPic, QStringLiteral("waiting 2"));
    net->ParsingBackBuf(QStringLiteral("GET /back/ HTTP/1.1\r\n\r\n"));
    QCOMPARE(net->QueueSize(), 2);

    // With a client, the one acknowledgement removes the frame it answers.
    FakeNetClient client(Ack::Never);
    QVERIFY(client.connectTo(net->serverPort()));
    QTRY_COMPARE(client.count(), 1);
    client.sendBack();
    QTRY_COMPARE(net->QueueSize(), 1);
    QTRY_COMPARE(client.count(), 2);
    QCOMPARE(client.bodies(), (QList<QByteArray> { "waiting 1", "waiting 2" }));
}

void TestSendQueue::threeThreadsQueueAtOnce()
{
    auto net = startLink(3000);
    QVERIFY(net);
    FakeNetClient client(Ack::Always);
    QVERIFY(ConnectedToLink(client, *net));

    const int perThread = 80;
    CNT_Net* link = net.get();
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([link, t, perThread]() {
            for (int i = 0; i < perThread; ++i)
                link->QueueFrame(SendStatistics, QStringLiteral("%1/%2").arg(t).arg(i));
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    QTRY_COMPARE_WITH_TIMEOUT(client.count(), 3 * perThread, 20000);
    QTRY_COMPARE(net->QueueSize(), 0);
    int next[3] = { 0, 0, 0 };
    for (const QByteArray& body : client.bodies()) {
        const QList<QByteArray> parts = body.split('/');
        QCOMPARE(parts.size(), 2);
        const int t = parts.at(0).toInt();
        QCOMPARE(parts.at(1).toInt(), next[t]);
        ++next[t];
    }
    for (int t = 0; t < 3; ++t)
        QCOMPARE(next[t], perThread);
}

void TestSendQueue::queueIsBounded()
{
    auto net = startLink(3000, 5);
    QVERIFY(net);
    for (int i = 0; i < 8; ++i)
        net->QueueFrame(SendAlarmPic, QString::number(i));
    QCOMPARE(net->QueueSize(), 5);
    QCOMPARE(net->DroppedFrames(), 3);
    QList<QByteArray> expected;
    for (int i = 3; i < 8; ++i)
        expected << CNT_Net::MakeFrame(SendAlarmPic, QString::number(i));
    QCOMPARE(net->QueuedFrames(), expected);
}

void TestSendQueue::switchedOffKindQueuesNothing()
{
    QVERIFY(link_.dir->writeFile(QStringLiteral("cnt_net/whichsend.config"), "{\"7\": false}"));
    auto net = startLink();
    QVERIFY(net);
    net->QueueFrame(SendStatistics, QStringLiteral("off"));
    QCOMPARE(net->QueueSize(), 0);
    net->QueueFrame(SendROIParam, QStringLiteral("on"));
    QCOMPARE(net->QueueSize(), 1);
}

MONITOR_TEST_MAIN(TestSendQueue)
#include "tst_sendqueue.moc"
