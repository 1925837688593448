// The calls between the parts of the running monitor, on its real start-up:
// every link entry has its receiver; the lost-link box shows and logs each
// loss of the I/O board; resampling deletes the old templates and stores the
// camera binding; and the network client hears the running cycle's state,
// its cycle time and the operator's stop, and nothing more once it asked for
// a restart.

#include "support/boardfixture.h"
#include "support/demoprogram.h"
#include "support/fakenetclient.h"
#include "support/monitorsetup.h"
#include "support/netlinkfixture.h"
#include "support/operationlog.h"
#include "support/testmain.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cameraframe.h"
#include "inspection/controlport.h"
#include "inspection/cyclecamera.h"
#include "inspection/mojuwizard.h"
#include "netlink/network.h"
#include "detection/engineview.h"
#include "widgets/colorbutton.h"
#include "widgets/modalscript.h"
#include "widgets/warnbox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

QJsonObject Json(const FakeNetClient::Received& r)
{
    return QJsonDocument::fromJson(r.frame.body).object();
}

// The frames of one kind the client got, from index from on.
QList<QJsonObject> OfKind(const FakeNetClient& client, int kind, int from = 0)
{
    QList<QJsonObject> found;
    for (int i = from; i < client.count(); ++i) {
        if (client.received().at(i).frame.kind == kind)
            found << Json(client.received().at(i));
    }
    return found;
}

} // namespace

class TestWiring : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyCallHasItsReceiver_data();
    void everyCallHasItsReceiver();
    void lostLinkShownAndLoggedEachTime();
    void resampleKeepsFirstTemplateAndStoresBinding();
    void clientHearsTheRunningCycle();

private:

    MonitorSetup monitor_;
};

void TestWiring::init()
{
    QCOMPARE(monitor_.make(), QString());
}

void TestWiring::cleanup()
{
    monitor_.startup.reset();
    delete gpNet;
    gpNet = nullptr;
    monitor_.clear();
}

void TestWiring::everyCallHasItsReceiver_data()
{
    QTest::addColumn<bool>("withCameras");
    QTest::addColumn<bool>("withLink");

    QTest::newRow("two cameras, network on") << true << true;
    QTest::newRow("two cameras, network off") << true << false;
    QTest::newRow("no camera, network on") << false << true;
}

void TestWiring::everyCallHasItsReceiver()
{
    QFETCH(bool, withCameras);
    QFETCH(bool, withLink);

    if (withLink) {
        QCOMPARE(WriteCntNetRow(QStringLiteral("1 0 3 0 0 6 1 10000")), QString());
        gpNet = new CNT_Net(TestNetOptions());
        QVERIFY(gpNet->isReady());
    }
    if (withCameras) {
        QVERIFY(PrepareDemo());
        QVERIFY(monitor_.cameras->load(DemoCameras()));
    } else {
        ModalScript::instance().queueAnswer(0); // keep the bindings
    }
    QVERIFY(monitor_.startup->start());
    QCOMPARE(ZuZeWizard::UnsetLinks(), QStringList());
}

void TestWiring::lostLinkShownAndLoggedEachTime()
{
    ModalScript::instance().queueAnswer(0);
    ZuZeWizard* win = monitor_.startup->start();
    QVERIFY(win);
    gpWPara->io_lost_notice = 1;
    BoardSimulator& sim = monitor_.startup->board().sim;
    const QString lost = QStringLiteral("IO通讯异常");
    const QString back = QStringLiteral("IO通讯重新连接");

    // The board goes silent: the box tells of it and the log records it.
    sim.setSilent(true);
    QTRY_VERIFY_WITH_TIMEOUT(gpLostComWarnBox->isVisible(), 15000);
    QCOMPARE(gpLostComWarnBox->text(), LanStr(589));
    QCOMPARE(OperationLogRemarks().count(lost), 1);

    // It answers again: the box tells of the reconnection, the log too.
    sim.setSilent(false);
    QTRY_COMPARE_WITH_TIMEOUT(gpLostComWarnBox->text(), LanStr(590), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(OperationLogRemarks().count(back), 1, 5000);
    QVERIFY(gpLostComWarnBox->isVisible());

    // Silent again while the box still shows: shown and logged again.
    sim.setSilent(true);
    QTRY_COMPARE_WITH_TIMEOUT(gpLostComWarnBox->text(), LanStr(589), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(OperationLogRemarks().count(lost), 2, 5000);

    // Back; the operator closes the box; a third silence opens it again.
    sim.setSilent(false);
    QTRY_COMPARE_WITH_TIMEOUT(gpLostComWarnBox->text(), LanStr(590), 5000);
    gpLostComWarnBox->confirmButton->click();
    QVERIFY(!gpLostComWarnBox->isVisible());
    sim.setSilent(true);
    QTRY_VERIFY_WITH_TIMEOUT(gpLostComWarnBox->isVisible(), 15000);
    QCOMPARE(gpLostComWarnBox->text(), LanStr(589));
    QTRY_COMPARE_WITH_TIMEOUT(OperationLogRemarks().count(lost), 3, 5000);
    sim.setSilent(false);
}

void TestWiring::resampleKeepsFirstTemplateAndStoresBinding()
{
    QVERIFY(PrepareDemo());
    // Earlier templates of both detections of both cameras.
    for (int c = 1; c <= 2; ++c) {
        for (int d = 1; d <= 2; ++d) {
            const QString folder = QStringLiteral("cammer%1%2").arg(c).arg(d);
            QDir().mkpath(folder);
            for (int k = 0; k <= 3; ++k) {
                QFile file(QStringLiteral("%1/template%2.bmp").arg(folder).arg(k));
                if (k == 0 && file.exists())
                    continue; // the demonstration's template
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("old");
            }
        }
    }
    QVERIFY(monitor_.cameras->load(DemoCameras()));
    ZuZeWizard* win = monitor_.startup->start();
    QVERIFY(win);
    QCOMPARE(numCamera, 2);

    win->StartResampling();

    for (int c = 1; c <= 2; ++c) {
        for (int d = 1; d <= 2; ++d) {
            const QDir folder(QStringLiteral("cammer%1%2").arg(c).arg(d));
            const QStringList left = folder.entryList({ QStringLiteral("template*") }, QDir::Files, QDir::Name);
            QCOMPARE(left, QStringList { QStringLiteral("template0.bmp") });
        }
        for (int d = 0; d < gDNum; ++d)
            QCOMPARE(win->cycleCameras[c - 1]->view->templates[d].count, 1);
    }
    QCOMPARE(win->runState, 2);
    const QStringList records = OperationLogRemarks();
    QVERIFY(records.contains(LanStr(71)));
    QVERIFY(records.contains(LanStr(139)));
    // The serial numbers of the open cameras are the stored binding.
    QStringList stored { StoredSerial(0), StoredSerial(1) };
    stored.sort();
    QCOMPARE(stored, QStringList({ kSteadyCamera, kWatchedCamera }));
}

void TestWiring::clientHearsTheRunningCycle()
{
    QCOMPARE(WriteCntNetRow(QStringLiteral("1 0 3 0 0 6 1 10000")), QString());
    gpNet = new CNT_Net(TestNetOptions());
    QVERIFY(gpNet->isReady());
    QVERIFY(PrepareDemo());
    QVERIFY(monitor_.cameras->load(DemoCameras()));
    ZuZeWizard* win = monitor_.startup->start();
    QVERIFY(win);
    FakeNetClient client;
    QVERIFY(client.connectTo(gpNet->serverPort()));
    QTRY_VERIFY_WITH_TIMEOUT(gpNet->isClientConnected(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(win->frameCount[0] > 2 && win->frameCount[1] > 2, 5000);

    // Cycles 1.2 s apart, each judged OK.
    BoardSimulator& sim = monitor_.startup->board().sim;
    for (int cycle = 0; cycle < 3; ++cycle) {
        QElapsedTimer started;
        started.start();
        sim.setInput(kInOpen, true);
        QTest::qWait(600);
        sim.setInput(kInOpen, false);
        QTest::qWait(int(qMax<qint64>(0, 1200 - started.elapsed())));
    }
    QTRY_VERIFY_WITH_TIMEOUT(OfKind(client, SendStatisticsOnce).size() >= 2, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!OfKind(client, SendStatistics).isEmpty(), 10000);
    const QJsonObject statistics = OfKind(client, SendStatistics).last();
    QCOMPARE(statistics.value(QStringLiteral("state")).toInt(), 0);
    const int circle = statistics.value(QStringLiteral("watch_circle")).toInt();
    QVERIFY2(circle >= 1000 && circle <= 1500, qPrintable(QString::number(circle)));
    const QJsonObject result = OfKind(client, SendStatisticsOnce).last();
    QCOMPARE(result.value(QStringLiteral("state")).toString(), QStringLiteral("正在检测"));

    // The operator stops detection: the manual-stop record opens.
    gpWPara->stop_pass_protect = 0;
    ModalScript::instance().queueAnswer(1);
    win->SlotStartStop();
    QCOMPARE(win->runState, 3);
    QVERIFY(gpNet->ManualStop().StopOpen());
    QTRY_VERIFY_WITH_TIMEOUT(!OfKind(client, SendManualStop).isEmpty(), 10000);

    // The client asks for a restart while a frame waits for its
    // acknowledgement: that frame is not sent again, nor anything else,
    // until the client shows life again.
    QTRY_COMPARE_WITH_TIMEOUT(gpNet->QueueSize(), 0, 10000);
    client.setAck(FakeNetClient::Ack::Never);
    const int before = client.count();
    gpNet->CNT_SendStatistics(QStringLiteral("null"));
    QTRY_COMPARE_WITH_TIMEOUT(client.count(), before + 1, 5000);
    client.sendReline();
    QTRY_VERIFY_WITH_TIMEOUT(!gpNet->isClientConnected(), 5000);
    gpNet->CNT_SendManualStop();
    QTest::qWait(4500); // longer than the acknowledgement wait
    QCOMPARE(client.count(), before + 1);
    client.setAck(FakeNetClient::Ack::Always);
    client.sendHeart();
    QTRY_VERIFY_WITH_TIMEOUT(client.count() >= before + 3, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(gpNet->QueueSize(), 0, 10000);
}

MONITOR_TEST_MAIN(TestWiring)
#include "tst_wiring.moc"
