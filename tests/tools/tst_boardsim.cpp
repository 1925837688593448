// The board simulator as a person or the start command runs it: inputs raised
// and dropped from standard input reach the monitor, outputs the monitor sets
// are printed, and quitting removes the device link.

#include "inspection/comlink.h"
#include "inspection/controlport.h"
#include "inspection/iothread.h"
#include "support/childprocess.h"
#include "support/testmain.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

class TestBoardSim : public QObject {
    Q_OBJECT
private slots:
    void commandsAndPrintedOutputs();
    void machineTriggersCameras();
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

MONITOR_TEST_MAIN(TestBoardSim)
#include "tst_boardsim.moc"
