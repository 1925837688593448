// The stand-ins every test relies on: the command runner must never run a
// command off the panel, the clock must move only when told, the LED device
// must record what it was asked.

#include "platform/clock.h"
#include "platform/commandrunner.h"
#include "platform/leddevice.h"
#include "platform/panel.h"
#include "support/testmain.h"

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void recordsInsteadOfRunning_data();
    void recordsInsteadOfRunning();
    void scriptedResults();
    void handlerAnswersEverything();
    void liveRunReportsExitOutputAndTimeout();
    void liveFollowsPanelMarker();

    void clockFreezesAndAdvances();

    void ledRequestsRecordedWithoutDevice();
};

void TestPlatform::init()
{
    CommandRunner::instance().setLive(0);
    CommandRunner::instance().clearRecorded();
    CommandRunner::instance().resetScript();
    Clock::reset();
}

void TestPlatform::cleanup()
{
    init();
    SetPanelOverride(0);
}

void TestPlatform::recordsInsteadOfRunning_data()
{
    QTest::addColumn<bool>("shell");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("line");

    // A marker file that would appear if the command really ran.
    const QString marker = QDir::temp().filePath(QStringLiteral("monitor-runner-marker"));
    QTest::newRow("reboot") << false << "reboot" << QStringList{} << "reboot";
    QTest::newRow("power off") << true << "" << QStringList{"init 0"} << "init 0";
    QTest::newRow("mount") << false << "mount" << QStringList{"/dev/sdb1", "/mnt"} << "mount /dev/sdb1 /mnt";
    QTest::newRow("touch through shell") << true << "" << QStringList{"touch " + marker}
                                         << "touch " + marker;
    QTest::newRow("touch") << false << "touch" << QStringList{marker} << "touch " + marker;
}

void TestPlatform::recordsInsteadOfRunning()
{
    QFETCH(bool, shell);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, line);

    const QString marker = QDir::temp().filePath(QStringLiteral("monitor-runner-marker"));
    QFile::remove(marker);
    CommandRunner& runner = CommandRunner::instance();
    QVERIFY(!runner.isLive());

    CommandResult result = shell ? runner.runShell(arguments.first()) : runner.run(program, arguments);
    QVERIFY(result.ok());
    QCOMPARE(runner.recordedLines(), QStringList{line});
    QVERIFY(!QFile::exists(marker));
}

void TestPlatform::scriptedResults()
{
    CommandRunner& runner = CommandRunner::instance();
    CommandResult first;
    first.exitCode = 2;
    first.output = "first";
    CommandResult second;
    second.output = "second";
    runner.queueResult(QStringLiteral("blkid"), first);
    runner.queueResult(QStringLiteral("blkid"), second);

    CommandResult a = runner.run(QStringLiteral("blkid"));
    QCOMPARE(a.exitCode, 2);
    QCOMPARE(a.output, QByteArray("first"));
    QVERIFY(!a.ok());
    // A shell line is answered by the queue of its first word.
    CommandResult b = runner.runShell(QStringLiteral("blkid -o list"));
    QCOMPARE(b.output, QByteArray("second"));
    CommandResult c = runner.run(QStringLiteral("blkid"));
    QVERIFY(c.ok());
    QVERIFY(c.output.isEmpty());
    QCOMPARE(runner.recorded().size(), 3);
    QCOMPARE(runner.recorded().at(1).key(), QStringLiteral("blkid"));
}

void TestPlatform::handlerAnswersEverything()
{
    CommandRunner& runner = CommandRunner::instance();
    runner.setHandler([](const QString& program, const QStringList& arguments) {
        CommandResult r;
        r.output = (program + QLatin1Char('|') + arguments.join(QLatin1Char(','))).toUtf8();
        return r;
    });
    QCOMPARE(runner.run(QStringLiteral("ping"), {QStringLiteral("-c"), QStringLiteral("1")}).output,
             QByteArray("ping|-c,1"));
    QVERIFY(runner.startDetached(QStringLiteral("python3"), {QStringLiteral("./cnt_net/runNetClient.py")}));
    QCOMPARE(runner.recordedLines().last(), QStringLiteral("python3 ./cnt_net/runNetClient.py"));
}

void TestPlatform::liveRunReportsExitOutputAndTimeout()
{
    // Only harmless programs run here; live mode is what the panel uses.
    CommandRunner& runner = CommandRunner::instance();
    runner.setLive(1);

    CommandResult echo = runner.run(QStringLiteral("echo"), {QStringLiteral("a'b; reboot")});
    QVERIFY(echo.ok());
    QCOMPARE(echo.output, QByteArray("a'b; reboot\n"));

    CommandResult failing = runner.runShell(QStringLiteral("exit 3"));
    QCOMPARE(failing.exitCode, 3);
    QVERIFY(!failing.ok());

    CommandResult missing = runner.run(QStringLiteral("/nonexistent/program"));
    QVERIFY(!missing.started);
    QVERIFY(!missing.ok());

    CommandResult slow = runner.run(QStringLiteral("sleep"), {QStringLiteral("5")}, 100);
    QVERIFY(slow.timedOut);
    QVERIFY(!slow.ok());
    QVERIFY(runner.recorded().isEmpty());
}

void TestPlatform::liveFollowsPanelMarker()
{
    CommandRunner& runner = CommandRunner::instance();
    runner.setLive(-1);
    SetPanelOverride(0);
    QVERIFY(!runner.isLive());
    SetPanelOverride(1);
    QVERIFY(runner.isLive());
    SetPanelOverride(0);
    QVERIFY(!runner.isLive());
}

void TestPlatform::clockFreezesAndAdvances()
{
    const QDateTime start(QDate(2026, 3, 5), QTime(23, 59, 58));
    Clock::setNow(start);
    QCOMPARE(Clock::now(), start);
    const qint64 mono = Clock::monotonicMs();

    Clock::advance(3000);
    QCOMPARE(Clock::now(), start.addSecs(3));
    QVERIFY(Clock::monotonicMs() - mono >= 3000);

    // Setting the wall clock back never moves the monotonic clock back.
    const qint64 before = Clock::monotonicMs();
    Clock::setNow(start.addDays(-1));
    QCOMPARE(Clock::now(), start.addDays(-1));
    QVERIFY(Clock::monotonicMs() >= before);

    // A frozen monotonic clock moves only by advance.
    Clock::freezeMonotonic();
    const qint64 frozen = Clock::monotonicMs();
    QTest::qSleep(20);
    QCOMPARE(Clock::monotonicMs(), frozen);
    Clock::advance(100);
    QCOMPARE(Clock::monotonicMs(), frozen + 100);

    Clock::reset();
    QVERIFY(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())) <= 1);
    const qint64 running = Clock::monotonicMs();
    QTest::qSleep(20);
    QVERIFY(Clock::monotonicMs() > running);
}

void TestPlatform::ledRequestsRecordedWithoutDevice()
{
    LedDeviceClearRequests();
    QCOMPARE(LedDeviceOpen("/nonexistent/led"), -1);
    QCOMPARE(LedDeviceRequest(-1, 0x5A018B00UL), -1);
    QCOMPARE(LedDeviceRequest(0, 0x5A018A00UL), -1);
    QCOMPARE(LedDeviceRequests(), (QList<unsigned long>{0x5A018B00UL, 0x5A018A00UL}));
}

MONITOR_TEST_MAIN(TestPlatform)
#include "tst_platform.moc"
