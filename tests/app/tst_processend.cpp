// The end of the real program when a service manager or the start command
// stops it with SIGTERM or SIGINT, or its terminal closes (SIGHUP) or quits
// (SIGQUIT). It runs as the start command runs it, on the demonstration's
// simulated cameras and the board simulator, with networking on and the
// camera pictures shared, in a network namespace of its own (the link
// listens on the fixed port). Stopped, it ends as "Exit" does: with status
// 0, its video segments and semaphores removed, and no crash report in the
// technical log. The stops follow each other on one program directory, so
// each start also finds what the stop before left.

#include "support/demoprogram.h"
#include "support/programdir.h"
#include "support/testmain.h"

#include "netlink/videoshare.h"
#include "tools/boardsim/boardsimulator.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/sem.h>
#include <sys/shm.h>
#include <unistd.h>

namespace {

const QString kProgram = QStringLiteral(MONITOR_PROGRAM_DIR "/mouldmonitor");

// The slots of the two demonstration cameras whose segment and semaphore
// exist under the keys of path.
int SharedSlots(const QString& path)
{
    int found = 0;
    for (int slot = 0; slot < 2; ++slot) {
        if (shmget(VideoShmKey(path, slot), 0, 0) != -1 && semget(VideoSemKey(path, slot), 0, 0) != -1)
            ++found;
    }
    return found;
}

// What is left under any of the sixteen keys of path, as ipcs would list it.
QStringList LeftUnder(const QString& path)
{
    QStringList left;
    for (int slot = 0; slot < 8; ++slot) {
        if (shmget(VideoShmKey(path, slot), 0, 0) != -1)
            left << QStringLiteral("segment %1").arg(slot);
        if (semget(VideoSemKey(path, slot), 0, 0) != -1)
            left << QStringLiteral("semaphore %1").arg(slot);
    }
    return left;
}

void RemoveUnder(const QString& path)
{
    for (int slot = 0; slot < 8; ++slot) {
        const int shmid = shmget(VideoShmKey(path, slot), 0, 0);
        if (shmid != -1)
            shmctl(shmid, IPC_RMID, nullptr);
        const int semid = semget(VideoSemKey(path, slot), 0, 0);
        if (semid != -1)
            semctl(semid, 0, IPC_RMID);
    }
}

// The technical log's files that tell of a crash: glog's failure report,
// written by the failure handler, or its "*** ... received" lines.
QStringList CrashReports(const QString& folder)
{
    QStringList found;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files)) {
        QFile f(info.absoluteFilePath());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = f.readAll();
        if (info.fileName().startsWith(QLatin1String("failure_report")) || text.contains("*** SIG")
            || text.contains("*** Aborted"))
            found << info.fileName();
    }
    return found;
}

} // namespace

class TestProcessEnd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void stopSignalEndsCleanly_data();
    void stopSignalEndsCleanly();

private:
    bool prepare();

    std::unique_ptr<ProgramDir> dir_;
    QTemporaryDir serialDir_;
    std::unique_ptr<BoardSimulator> sim_;
    QProcess monitor_;
};

void TestProcessEnd::initTestCase()
{
    QVERIFY2(QFile::exists(kProgram), qPrintable(kProgram));
    // The link listens on its fixed port: the program gets a network of its
    // own, so that no other monitor on the machine is in the way.
    if (geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("ip"), { QStringLiteral("/usr/sbin"), QStringLiteral("/sbin") })
               .isEmpty())
        QSKIP("needs root, unshare and ip for a network namespace of the program's own");
    dir_ = std::make_unique<ProgramDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(prepare());
    sim_ = std::make_unique<BoardSimulator>();
    QVERIFY(sim_->isValid());
    QVERIFY(serialDir_.isValid());
    QVERIFY(sim_->linkAs(serialDir_.path(), 0));

    monitor_.setProcessEnvironment(MonitorEnvironment(serialDir_.path(), dir_->path()));
    // unshare and the shell hand their process over to the program: the
    // signals of the test reach the program itself.
    monitor_.setProgram(QStringLiteral("unshare"));
    monitor_.setArguments({ QStringLiteral("--net"), QStringLiteral("sh"), QStringLiteral("-c"),
        QStringLiteral("PATH=$PATH:/usr/sbin:/sbin; ip link set lo up && exec \"$0\""), kProgram });
    monitor_.setWorkingDirectory(dir_->path());
    monitor_.setStandardOutputFile(QProcess::nullDevice());
    monitor_.setStandardErrorFile(dir_->filePath(QStringLiteral("monitor.err")), QIODevice::Append);
}

void TestProcessEnd::cleanupTestCase()
{
    if (monitor_.state() != QProcess::NotRunning) {
        monitor_.kill();
        monitor_.waitForFinished(10000);
    }
    if (dir_)
        RemoveUnder(dir_->path());
    sim_.reset();
    dir_.reset();
}

bool TestProcessEnd::prepare()
{
    // A fresh installation with the demonstration, as the start command makes it.
    if (!LayOutDemoInstallation(dir_->path()))
        return false;

    // Networking on, the camera pictures shared.
    const QString name = QStringLiteral("processEndSetup");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dir_->filePath(QStringLiteral("PARAM.db")));
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("update sysparam set value = :value where name = 'CntNet'"));
            q.bindValue(QStringLiteral(":value"), QStringLiteral("1 2 3 0 0 6 1 10000"));
            ok = q.exec() && q.numRowsAffected() == 1;
            if (!ok)
                qWarning() << "CntNet:" << q.lastError().text();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

void TestProcessEnd::stopSignalEndsCleanly_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGQUIT") << int(SIGQUIT);
}

void TestProcessEnd::stopSignalEndsCleanly()
{
    QFETCH(int, signal);
    const QString keys = dir_->path();
    const QString logFolder = dir_->filePath(QStringLiteral("cnt_net/cnt_log_app"));

    sim_->clearRequests();
    monitor_.start();
    QVERIFY(monitor_.waitForStarted(10000));
    // Up: both cameras shared and the board polled by the running cycle.
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     return monitor_.state() != QProcess::Running
                         || (SharedSlots(keys) == 2 && sim_->requestCount() > 0);
                 },
                 120000),
        "the monitor did not come up with both cameras shared");
    QCOMPARE(monitor_.state(), QProcess::Running);

    QCOMPARE(::kill(pid_t(monitor_.processId()), signal), 0);
    QVERIFY(monitor_.waitForFinished(30000));

    QCOMPARE(monitor_.exitStatus(), QProcess::NormalExit);
    QCOMPARE(monitor_.exitCode(), 0);
    QCOMPARE(LeftUnder(keys), QStringList());
    QCOMPARE(CrashReports(logFolder), QStringList());
    // The databases were closed: no write was left behind a journal.
    for (const char* file : { "PARAM.db", "RECORD.db", "SN.db" })
        QVERIFY2(!QFile::exists(dir_->filePath(QLatin1String(file) + QStringLiteral("-journal"))), file);
}

MONITOR_TEST_MAIN(TestProcessEnd)
#include "tst_processend.moc"
