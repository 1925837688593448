// The command file of the simulated cameras: lines written by other
// processes while the monitor takes the file are all carried out, as pulses
// on a trigger wire are all seen; lines left from before the start are not.

#include "camera/simcameracontrol.h"
#include "support/childprocess.h"
#include "support/programdir.h"
#include "support/simcameras.h"
#include "support/testmain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <vector>

class TestSimCameraControl : public QObject {
    Q_OBJECT
private slots:
    void racingWritersLoseNoLine_data();
    void racingWritersLoseNoLine();
    void linesOfOneFile_data();
    void linesOfOneFile();
};

namespace {

const char* const kCommands = "simcameras.cmd";

// One camera in hardware-trigger mode, streaming: each trigger line makes one
// frame, counted by the hub.
bool TriggeredCamera(SimCameras& cameras)
{
    if (!cameras.load(R"({"cameras": [{"family": "mindvision", "serial": "T1", "frameRate": 0,
                                       "width": 64, "height": 48}]})"))
        return false;
    const int session = cameras.hub().Open(0);
    return session > 0 && cameras.hub().StartStream(session) == kSimOk;
}

qint64 Triggers(SimCameras& cameras)
{
    SimDevice device;
    return cameras.hub().Device("T1", &device) ? qint64(device.triggers) : -1;
}

} // namespace

void TestSimCameraControl::racingWritersLoseNoLine_data()
{
    QTest::addColumn<int>("writers");
    QTest::addColumn<int>("lines"); // per writer
    QTest::addColumn<QString>("script"); // $1 the command file, $2 the lines

    const QString append
        = QStringLiteral(R"(i=0; while [ $i -lt $2 ]; do echo "trigger T1" >> "$1"; i=$((i+1)); done)");
    QTest::newRow("one writer appends") << 1 << 1000 << append;
    QTest::newRow("four writers append") << 4 << 300 << append;
    // A writer that keeps the file open across the reader's polls.
    QTest::newRow("a writer keeps the file open")
        << 1 << 60
        << QStringLiteral(
               R"(exec 3>>"$1"; i=0; while [ $i -lt $2 ]; do echo "trigger T1" >&3; sleep 0.01; i=$((i+1)); done)");
}

void TestSimCameraControl::racingWritersLoseNoLine()
{
    QFETCH(int, writers);
    QFETCH(int, lines);
    QFETCH(QString, script);
    ProgramDir dir;
    SimCameras cameras;
    QVERIFY(TriggeredCamera(cameras));
    SimCameraControl control(QString::fromLatin1(kCommands));

    std::vector<std::unique_ptr<QProcess>> processes;
    for (int w = 0; w < writers; ++w) {
        auto process = std::make_unique<QProcess>();
        EndsWithTest(*process);
        process->start(QStringLiteral("/bin/sh"),
            { QStringLiteral("-c"), script, QStringLiteral("writer"),
                dir.filePath(QString::fromLatin1(kCommands)), QString::number(lines) });
        QVERIFY(process->waitForStarted());
        processes.push_back(std::move(process));
    }
    // The reader takes the file as often as it can while they write.
    auto writing = [&processes] {
        for (const auto& process : processes) {
            if (process->state() != QProcess::NotRunning)
                return true;
        }
        return false;
    };
    QElapsedTimer time;
    time.start();
    while (writing() && time.elapsed() < 60000) {
        control.Poll();
        QTest::qWait(1);
    }
    for (const auto& process : processes) {
        QCOMPARE(process->state(), QProcess::NotRunning);
        QCOMPARE(process->exitCode(), 0);
    }
    QTRY_COMPARE_WITH_TIMEOUT(Triggers(cameras), qint64(writers) * lines, 3000);
    QVERIFY(!QFile::exists(QString::fromLatin1(kCommands)));
}

void TestSimCameraControl::linesOfOneFile_data()
{
    QTest::addColumn<bool>("beforeStart");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("triggers");

    QTest::newRow("two lines") << false << QByteArray("trigger T1\ntrigger T1\n") << 2;
    QTest::newRow("the last line without its end") << false << QByteArray("trigger T1\ntrigger T1") << 2;
    QTest::newRow("unknown lines are skipped")
        << false << QByteArray("trigger NOSUCH\nshake T1\ntrigger T1\n") << 1;
    QTest::newRow("left from before the start") << true << QByteArray("trigger T1\n") << 0;
}

void TestSimCameraControl::linesOfOneFile()
{
    QFETCH(bool, beforeStart);
    QFETCH(QByteArray, content);
    QFETCH(int, triggers);
    ProgramDir dir;
    SimCameras cameras;
    QVERIFY(TriggeredCamera(cameras));
    if (beforeStart)
        QVERIFY(dir.writeFile(QString::fromLatin1(kCommands), content));
    SimCameraControl control(QString::fromLatin1(kCommands));
    if (!beforeStart)
        QVERIFY(dir.writeFile(QString::fromLatin1(kCommands), content));
    // The poll timer takes the file and lets it go.
    QTest::qWait(500);
    QCOMPARE(Triggers(cameras), qint64(triggers));
    QVERIFY(!QFile::exists(QString::fromLatin1(kCommands)));
}

MONITOR_TEST_MAIN(TestSimCameraControl)
#include "tst_simcameracontrol.moc"
