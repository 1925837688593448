// The fake network client of tools/ against the real link: it connects,
// acknowledges every frame, answers the product and reminder requests and
// keeps the link alive with its heartbeats.

#include "app/wizardpara.h"
#include "netlink/network.h"
#include "netlink/othernet.h"
#include "platform/clock.h"
#include "support/childprocess.h"
#include "support/netlinkfixture.h"
#include "support/programdir.h"
#include "support/testmain.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

class TestFakeClientTool : public QObject {
    Q_OBJECT
private slots:
    void acknowledgesAndBeats();
};

void TestFakeClientTool::acknowledgesAndBeats()
{
    const QString tool
        = QDir(QStringLiteral(MONITOR_PROGRAM_DIR "/../tools")).filePath(QStringLiteral("fakenetclient"));
    if (!QFileInfo(tool).isExecutable())
        QSKIP("the fake network client is not built");

    ProgramDir dir;
    QCOMPARE(dir.createParamDb(), QString());
    QCOMPARE(WriteCntNetRow(QStringLiteral("1 0 3 0 0 6 1 10000")), QString());
    WizardPara para;
    para.cnt_net_enable = 1;
    para.video_share_mode = 0;
    gpWPara = &para;

    CNT_Net net(TestNetOptions(3000));
    QVERIFY(net.isReady());

    // Generous limits: the tool starts as a separate process, which takes
    // seconds on a machine busy with a parallel, sanitised test run.
    QProcess client;
    EndsWithTest(client);
    client.start(tool,
        { QStringLiteral("--port"), QString::number(net.serverPort()), QStringLiteral("--heart"),
            QStringLiteral("1") });
    QVERIFY(client.waitForStarted(20000));
    QTRY_VERIFY_WITH_TIMEOUT(net.isClientConnected(), 20000);

    net.QueueFrame(SendAlarmPic, QStringLiteral("./alarmimage/1.jpg"));
    net.QueueFrame(SendRecord, QString::fromUtf8("正在检测"));
    QTRY_COMPARE_WITH_TIMEOUT(net.QueueSize(), 0, 20000);
    QCOMPARE(net.GivenUpFrames(), 0);

    // The product and reminder requests are answered with lists the
    // other-network-settings dialog can show.
    QSignalSpy products(&net, &CNT_Net::productListArrived);
    QSignalSpy reminders(&net, &CNT_Net::remindListArrived);
    net.CNT_SendGetProduct();
    net.CNT_SendGetRemindList();
    QTRY_COMPARE_WITH_TIMEOUT(products.count(), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(reminders.count(), 1, 5000);
    const auto names = OtherNet::ParseProductNames(products.first().first().toString());
    QVERIFY(names && names->size() >= 2);
    const auto memo = OtherNet::ParseMemoAnswer(reminders.first().first().toString());
    QVERIFY(memo && memo->elements >= 2 && memo->rows.size() == memo->elements);
    for (const QStringList& row : memo->rows)
        QCOMPARE(row.size(), 5);

    Clock::advance(30000);
    const qint64 before = net.LastHeartMs();
    QTRY_VERIFY_WITH_TIMEOUT(net.LastHeartMs() > before, 20000);

    client.kill();
    client.waitForFinished(3000);
    const QString printed = QString::fromUtf8(client.readAllStandardOutput());
    QVERIFY2(printed.contains(QStringLiteral("kind 5, 18 bytes")), qPrintable(printed));
    QVERIFY2(printed.contains(QString::fromUtf8("kind 1, 12 bytes:\n正在检测")), qPrintable(printed));
    QTRY_VERIFY(!net.isClientConnected());
    gpWPara = nullptr;
}

MONITOR_TEST_MAIN(TestFakeClientTool)
#include "tst_fakeclienttool.moc"
