// The board simulator as a person, the start command or the scenario script
// runs it: inputs raised and dropped from standard input reach the monitor,
// outputs the monitor sets are printed, quitting removes the device link, and
// the simulated machine gives its signals in order and waits while the
// monitor blocks it, and what the monitor's side sent is counted as it ends.

#include "inspection/comlink.h"
#include "inspection/controlport.h"
#include "inspection/iothread.h"
#include "support/childprocess.h"
#include "support/testmain.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

class TestBoardSim : public QObject {
    Q_OBJECT
private slots:
    void commandsAndPrintedOutputs();
    void machineTriggersCameras();
    void machineKinds_data();
    void machineKinds();
};

void TestBoardSim::commandsAndPrintedOutputs()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess sim;
    EndsWithTest(sim);
    sim.start(QStringLiteral(BOARDSIM_PROGRAM), { "--dir", dir.path(), "--port", "1" });
    QVERIFY(sim.waitForStarted());
    QByteArray printed;
    QTRY_VERIFY_WITH_TIMEOUT((printed += sim.readAllStandardOutput()).contains("MONITOR_SERIAL_DIR="), 3000);
    const QString link = dir.filePath(QStringLiteral("ttyS1"));
    QVERIFY(QFileInfo(link).isSymLink());

    qputenv("MONITOR_SERIAL_DIR", dir.path().toLocal8Bit());
    gisCOM = 1;
    IOMutexInit();
    {
        QMutexLocker lock(pMutexIO);
        gDataIn = 0;
        gDataOut = 0x003; // clamp and ejector inhibited
    }
    ComInit();
    qunsetenv("MONITOR_SERIAL_DIR");
    IOThread thread;
    thread.start();

    sim.write("in 2 1\nin 9 1\n");
    QTRY_VERIFY_WITH_TIMEOUT(
        [] {
            QMutexLocker lock(pMutexIO);
            return gDataIn == 0x204;
        }(),
        3000);
    QTRY_VERIFY_WITH_TIMEOUT(
        (printed += sim.readAllStandardOutput()).contains("outputs 0x003 Clmp=1 Thim=1 Alrm=0"), 3000);
    sim.write("in 9 0\n");
    QTRY_VERIFY_WITH_TIMEOUT(
        [] {
            QMutexLocker lock(pMutexIO);
            return gDataIn == 0x004;
        }(),
        3000);

    sim.write("quit\n");
    QVERIFY(sim.waitForFinished(3000));
    QCOMPARE(sim.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());

    thread.requestInterruption();
    thread.wait();
    ComClose();
}

void TestBoardSim::machineTriggersCameras()
{
    // The machine wired to two cameras' trigger inputs: each mould opening
    // appends one trigger line per camera to the monitor's command file.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString commands = dir.filePath(QStringLiteral("simcameras.cmd"));
    QProcess sim;
    EndsWithTest(sim);
    sim.start(QStringLiteral(BOARDSIM_PROGRAM),
        { "--dir", dir.path(), "--machine", "400", "--trigger", "MV1", "--trigger", "MV2", "--trigger-file",
            commands });
    QVERIFY(sim.waitForStarted());
    QByteArray printed;
    QTRY_VERIFY_WITH_TIMEOUT(
        (printed += sim.readAllStandardOutput()).count("machine: mould open") >= 2, 3000);
    QFile file(commands);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QVERIFY(lines.size() >= 5);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(lines[i], i % 2 ? QByteArray("trigger MV2") : QByteArray("trigger MV1"));
    sim.terminate();
    QVERIFY(sim.waitForFinished(3000));
}

void TestBoardSim::machineKinds_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("blocked"); // output word the monitor's side sets; -1: no monitor
    QTest::addColumn<QStringList>("lines"); // the machine's lines, in this order
    QTest::addColumn<int>("exitCode");

    QTest::newRow("a mould-open pulse drops before the mould closes")
        << QStringList { "--machine", "800", "--open-pulse", "150", "--cycles", "1" } << -1
        << QStringList { "mould open", "mould-open signal ends", "mould closing", "1 cycles done" } << 0;
    QTest::newRow("ejector back, then the door, within the opening")
        << QStringList { "--machine", "1200", "--ejector-back", "100:100", "--door", "300:100", "--cycles",
               "1" }
        << -1
        << QStringList { "mould open", "ejector back", "ejector back signal ends",
               "the operator opens the safety door", "safety door closed", "mould closing", "1 cycles done" }
        << 0;
    QTest::newRow("ejection and closing wait while blocked, until the operator overrides")
        << QStringList { "--machine", "600", "--ejector-back", "50:50", "--give-up", "400", "--cycles", "1" }
        << 0x003
        << QStringList { "starts", "mould open", "ejection blocked for", "ejector back",
               "ejector back signal ends", "closing blocked for", "mould closing", "1 cycles done" }
        << 0;
    QTest::newRow("a signal after the half cycle is refused")
        << QStringList { "--machine", "400", "--ejector-back", "150:100" } << -1 << QStringList {} << 2;
    QTest::newRow("a pulse as long as the half cycle is refused")
        << QStringList { "--machine", "400", "--open-pulse", "200" } << -1 << QStringList {} << 2;
    QTest::newRow("signals without a machine are refused")
        << QStringList { "--door", "100" } << -1 << QStringList {} << 2;
    QTest::newRow("a malformed time is refused")
        << QStringList { "--machine", "1000", "--door", "100:x" } << -1 << QStringList {} << 2;
}

void TestBoardSim::machineKinds()
{
    QFETCH(QStringList, args);
    QFETCH(int, blocked);
    QFETCH(QStringList, lines);
    QFETCH(int, exitCode);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The machine starts once the monitor's side holds the outputs.
    const QString start = dir.filePath(QStringLiteral("start"));
    if (blocked >= 0)
        args << "--start-file" << start;
    QProcess sim;
    sim.setProcessChannelMode(QProcess::MergedChannels);
    sim.start(QStringLiteral(BOARDSIM_PROGRAM),
        QStringList { "--dir", dir.path(), "--port", "2", "--trigger-file", dir.filePath("simcameras.cmd") }
            + args);
    QVERIFY(sim.waitForStarted());
    std::unique_ptr<IOThread> thread;
    if (blocked >= 0) {
        // The monitor's side of the link, holding the outputs.
        QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(dir.filePath(QStringLiteral("ttyS2"))),
            sim.peek(sim.bytesAvailable()).constData(), 3000);
        qputenv("MONITOR_SERIAL_DIR", dir.path().toLocal8Bit());
        gisCOM = 2;
        IOMutexInit();
        {
            QMutexLocker lock(pMutexIO);
            gDataIn = 0;
            gDataOut = blocked;
        }
        ComInit();
        qunsetenv("MONITOR_SERIAL_DIR");
        thread = std::make_unique<IOThread>();
        thread->start();
        QTRY_VERIFY_WITH_TIMEOUT(sim.peek(sim.bytesAvailable()).contains("outputs 0x003"), 3000);
        QFile file(start);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const bool finished = sim.waitForFinished(10000);
    if (thread) {
        thread->requestInterruption();
        thread->wait();
        ComClose();
    }
    if (!finished) {
        sim.kill();
        sim.waitForFinished(3000);
        QFAIL("the machine did not end its cycles");
    }
    QCOMPARE(sim.exitCode(), exitCode);

    // The machine's lines as printed, in order.
    QStringList printed;
    QByteArray frames; // the count of frames printed at the end
    for (const QByteArray& line : sim.readAll().split('\n')) {
        if (line.startsWith("machine: "))
            printed << QString::fromUtf8(line.mid(9));
        if (line.startsWith("frames: ") && frames.isEmpty())
            frames = line;
    }
    // The monitor's side wrote the outputs in the board's shape.
    if (blocked >= 0)
        QVERIFY2(frames.endsWith(" set-outputs, 0 out of shape"), frames.constData());
    int at = 0;
    for (const QString& want : lines) {
        while (at < printed.size() && !printed[at].startsWith(want))
            ++at;
        QVERIFY2(at < printed.size(),
            qPrintable(QStringLiteral("no \"%1\" in order in: %2").arg(want, printed.join(" | "))));
        ++at;
    }
    if (lines.isEmpty())
        QVERIFY(printed.isEmpty());
}

MONITOR_TEST_MAIN(TestBoardSim)
#include "tst_boardsim.moc"
