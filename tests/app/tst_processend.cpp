// The end of the real program when a service manager or the start command
// stops it with SIGTERM or SIGINT, or its terminal closes (SIGHUP) or quits
// (SIGQUIT). It runs as the start command runs it, on the demonstration's
// simulated cameras and the board simulator, with networking on and the
// camera pictures shared, in a network namespace of its own (the link
// listens on the fixed port). Stopped, it ends as "Exit" does: with status
// 0, its video segments and semaphores removed, no crash report in the
// technical log and no lock or wait condition destroyed while in use. The
// stops follow each other on one program directory, so each start also
// finds what the stop before left.
//
// With the debug log on and the machine cycling, the result-image recorder
// writes pictures and log lines when the stop comes: every thread of the
// monitor must have ended before the end of the process destroys what they
// use. Such an end goes wrong only now and then, so those rows stop the
// monitor several times. "Exit" of the settings screen is taken the same
// way: this program, started again as a child, runs the monitor's start-up
// on the demonstration's cameras with the debug log on and glog's failure
// handler in place, lets the machine cycle and answers "Exit" once pictures
// are being written.

#include "support/boardfixture.h"
#include "support/childprocess.h"
#include "support/demoprogram.h"
#include "support/monitorsetup.h"
#include "support/programdir.h"
#include "support/settingsscreenopen.h"
#include "support/testmain.h"

#include "app/glogsetup.h"
#include "inspection/mojuwizard.h"
#include "netlink/videoshare.h"
#include "settings/wizardparawidget.h"
#include "tools/boardsim/boardsimulator.h"
#include "widgets/colorbutton.h"
#include "widgets/modalscript.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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

// The debug log's files in folder.
QStringList DebugLogFiles(const QString& folder)
{
    QStringList files;
    for (const QFileInfo& info : QDir(folder).entryInfoList({ QStringLiteral("*_log.txt") }, QDir::Files))
        files << info.absoluteFilePath();
    return files;
}

// Warnings of a lock or a wait condition destroyed while in use, in files.
QStringList LockWarnings(const QStringList& files)
{
    QStringList found;
    for (const QString& path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.contains("destroying locked mutex") || line.contains("mutex destroy failure")
                || line.contains("QThread: Destroyed while thread"))
                found << QFileInfo(path).fileName() + QStringLiteral(": ") + QString::fromUtf8(line);
        }
    }
    return found;
}

// The result pictures written so far.
int ResultPictures(const QString& programDir)
{
    int n = 0;
    QDirIterator it(programDir + QStringLiteral("/alarmimage"), { QStringLiteral("*.jpg") }, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

// Sets number index (0 the first) of the parameter row name in the program
// directory's PARAM.db.
bool SetParamWord(const QString& programDir, const char* row, int index, int value)
{
    const QString name = QStringLiteral("processEndParam");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(programDir + QStringLiteral("/PARAM.db"));
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("select value from sysparam where name = :name"));
            q.bindValue(QStringLiteral(":name"), QLatin1String(row));
            if (q.exec() && q.next()) {
                QStringList words = q.value(0).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
                if (words.size() > index) {
                    words[index] = QString::number(value);
                    QSqlQuery u(db);
                    u.prepare(QStringLiteral("update sysparam set value = :value where name = :name"));
                    u.bindValue(QStringLiteral(":value"), words.join(QLatin1Char(' ')));
                    u.bindValue(QStringLiteral(":name"), QLatin1String(row));
                    ok = u.exec() && u.numRowsAffected() == 1;
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// The debug log switch: the nineteenth number of "system8".
bool SetDebugLog(const QString& programDir, bool on)
{
    return SetParamWord(programDir, "system8", 18, on ? 1 : 0);
}

// Keeps up to limit NG pictures ("system2") and OK pictures ("system1") per folder.
bool KeepPictures(const QString& programDir, int limit)
{
    return SetParamWord(programDir, "system2", 3, limit) && SetParamWord(programDir, "system1", 7, limit);
}

// The moulding machine of the board simulator: the mould opens and closes
// again every cycleMs, and each opening triggers both cameras, as the start
// command's simulated machine does.
class Machine : public QObject {
public:
    Machine(BoardSimulator& sim, const QString& programDir, int cycleMs)
        : sim_(sim)
        , commandFile_(programDir + QStringLiteral("/simcameras.cmd"))
    {
        connect(&timer_, &QTimer::timeout, this, [this] { step(); });
        timer_.start(cycleMs / 2);
    }
    ~Machine() override { sim_.setInput(0, false); }
    // Milliseconds since the mould last opened.
    qint64 sinceOpen() const { return opened_.isValid() ? opened_.elapsed() : -1; }

private:
    void step()
    {
        open_ = !open_;
        sim_.setInput(0, open_);
        if (!open_)
            return;
        opened_.start();
        QFile f(commandFile_);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append))
            f.write(QByteArray("trigger ") + kSteadyCamera + "\ntrigger " + kWatchedCamera + "\n");
    }

    BoardSimulator& sim_;
    QString commandFile_;
    QTimer timer_;
    QElapsedTimer opened_;
    bool open_ = false;
};

constexpr char kExitChild[] = "MONITOR_PROCESSEND_EXIT_CHILD";

// The child's side of the "Exit" rows: the monitor's start-up in a program
// directory of its own (below TMPDIR, left behind for the parent; the debug
// log lies beside the program), then
// "Exit" while the recorder writes. Returns only when the process did not end.
int RunExitChild(char** argv)
{
    // The end the monitor has, before the start-up fixture notes ends instead.
    const std::function<void(int)> realEnd = WizardParaWidget::endProcess;
    MonitorSetup monitor;
    if (!monitor.make().isEmpty() || !PrepareDemo() || !monitor.cameras->load(DemoCameras()))
        return 10;
    const QString dir = QDir::currentPath();
    if (!SetDebugLog(dir, true) || !KeepPictures(dir, 200))
        return 11;
    QDir().mkpath(QStringLiteral("./cnt_net/cnt_log_app/"));
    static GLog glog("./cnt_net/cnt_log_app/", argv, qApp);

    ZuZeWizard* win = monitor.startup->start();
    if (win == nullptr)
        return 12;
    win->show();
    WizardParaWidget::endProcess = realEnd;

    Machine machine(monitor.startup->board().sim, dir, 1000);
    if (!QTest::qWaitFor([&] { return ResultPictures(dir) > 0; }, 30000))
        return 13;
    const int delayMs = QRandomGenerator::global()->bounded(400);
    if (!QTest::qWaitFor([&] { return machine.sinceOpen() >= 0 && machine.sinceOpen() < 100; }, 5000))
        return 14;
    QTest::qWait(delayMs);

    std::unique_ptr<WizardParaWidget> screen = LinkedSettingsScreen(win);
    ModalScript::instance().clear();
    ModalScript::instance().queueAnswer(1); // yes, exit
    screen->exitButton->click();
    return 15;
}

} // namespace

class TestProcessEnd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // One function per signal: each starts the monitor seven times, which
    // on a slow machine takes minutes.
    void sigtermEndsCleanly_data() { stopRows(); }
    void sigtermEndsCleanly() { stopEndsCleanly(SIGTERM); }
    void sigintEndsCleanly_data() { stopRows(); }
    void sigintEndsCleanly() { stopEndsCleanly(SIGINT); }
    void sighupEndsCleanly_data() { stopRows(); }
    void sighupEndsCleanly() { stopEndsCleanly(SIGHUP); }
    void sigquitEndsCleanly_data() { stopRows(); }
    void sigquitEndsCleanly() { stopEndsCleanly(SIGQUIT); }
    void exitEndsCleanly();

private:
    bool prepare();
    static void stopRows();
    void stopEndsCleanly(int signal);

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
    EndsWithTest(monitor_);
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

void TestProcessEnd::stopRows()
{
    QTest::addColumn<bool>("debugLog");
    QTest::addColumn<int>("stops");
    QTest::newRow("idle") << false << 1;
    // The machine cycles, the recorder writes and logs.
    QTest::newRow("debug log on, recorder busy") << true << 6;
}

void TestProcessEnd::stopEndsCleanly(int signal)
{
    QFETCH(bool, debugLog);
    QFETCH(int, stops);
    const QString keys = dir_->path();
    const QString logFolder = dir_->filePath(QStringLiteral("cnt_net/cnt_log_app"));
    // The debug log lies beside the program.
    const QString debugFolder = QFileInfo(kProgram).absolutePath() + QStringLiteral("/RECORD/LOG");
    const QString errFile = dir_->filePath(QStringLiteral("monitor.err"));
    QVERIFY(SetDebugLog(dir_->path(), debugLog));
    QVERIFY(KeepPictures(dir_->path(), 200));

    for (int stop = 0; stop < stops; ++stop) {
        // Each stop is judged by what it left alone.
        for (const QString& name : CrashReports(logFolder))
            QFile::remove(logFolder + QLatin1Char('/') + name);
        // The debug log's name has the second it was opened in, and the
        // folder beside the program is shared with the other stop tests
        // running at the same time: a monitor started in the same second as
        // another one goes on in that one's file. This run's log is the one
        // written since it started.
        const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
        QFile::remove(errFile);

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

        std::unique_ptr<Machine> machine;
        if (debugLog) {
            // Pictures being written: the stop comes at a different moment
            // after an opening each time.
            const int before = ResultPictures(dir_->path());
            machine = std::make_unique<Machine>(*sim_, dir_->path(), 1000);
            QVERIFY2(QTest::qWaitFor([&] { return ResultPictures(dir_->path()) > before; }, 30000),
                "the recorder wrote no picture");
            const int delayMs = 40 + 90 * stop;
            QVERIFY(QTest::qWaitFor(
                [&] { return machine->sinceOpen() >= 0 && machine->sinceOpen() < 100; }, 5000));
            QTest::qWait(delayMs);
        }

        QCOMPARE(::kill(pid_t(monitor_.processId()), signal), 0);
        QVERIFY(monitor_.waitForFinished(30000));
        machine.reset();

        const QString at = QStringLiteral("stop %1 of %2").arg(stop + 1).arg(stops);
        QVERIFY2(monitor_.exitStatus() == QProcess::NormalExit, qPrintable(at + QStringLiteral(": killed")));
        QVERIFY2(monitor_.exitCode() == 0,
            qPrintable(at + QStringLiteral(": status %1").arg(monitor_.exitCode())));
        QCOMPARE(LeftUnder(keys), QStringList());
        QVERIFY2(CrashReports(logFolder).isEmpty(),
            qPrintable(
                at + QStringLiteral(": crash report ") + CrashReports(logFolder).join(QLatin1Char(' '))));
        // This run's debug log and error output.
        QStringList written { errFile };
        for (const QString& file : DebugLogFiles(debugFolder)) {
            if (QFileInfo(file).lastModified() >= started)
                written << file;
        }
        if (debugLog)
            QVERIFY2(written.size() > 1, qPrintable(at + QStringLiteral(": no debug log")));
        QVERIFY2(LockWarnings(written).isEmpty(),
            qPrintable(at + QStringLiteral(": ") + LockWarnings(written).join(QLatin1Char('\n'))));
        // The databases were closed: no write was left behind a journal.
        for (const char* file : { "PARAM.db", "RECORD.db", "SN.db" })
            QVERIFY2(!QFile::exists(dir_->filePath(QLatin1String(file) + QStringLiteral("-journal"))), file);
    }
}

// "Exit" of the settings screen, with the debug log on and the recorder
// busy, several times: status 0, no crash report, no lock destroyed in use.
void TestProcessEnd::exitEndsCleanly()
{
    constexpr int kExits = 4;
    for (int exit = 0; exit < kExits; ++exit) {
        QTemporaryDir parent;
        QVERIFY(parent.isValid());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kExitChild), QStringLiteral("1"));
        env.insert(QStringLiteral("TMPDIR"), parent.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        EndsWithTest(child);
        const QString errFile = parent.filePath(QStringLiteral("child.err"));
        child.setStandardOutputFile(QProcess::nullDevice());
        child.setStandardErrorFile(errFile);
        // The debug log lies beside the program, as the monitor's does.
        const QString program
            = parent.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
        QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner));
        const QString debugFolder = parent.filePath(QStringLiteral("RECORD/LOG"));
        child.start(program, {});
        QVERIFY(child.waitForStarted(10000));
        QVERIFY(child.waitForFinished(120000));

        // The child's program directory: the one with the databases.
        QString dir;
        for (const QFileInfo& made : QDir(parent.path()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (QFile::exists(made.absoluteFilePath() + QStringLiteral("/PARAM.db")))
                dir = made.absoluteFilePath();
        }
        QVERIFY2(!dir.isEmpty(),
            qPrintable(QStringLiteral("no program directory; status %1").arg(child.exitCode())));
        const QString logFolder = dir + QStringLiteral("/cnt_net/cnt_log_app");
        const QString at = QStringLiteral("exit %1 of %2").arg(exit + 1).arg(kExits);
        QVERIFY2(child.exitStatus() == QProcess::NormalExit, qPrintable(at + QStringLiteral(": killed")));
        QVERIFY2(child.exitCode() == 0, qPrintable(at + QStringLiteral(": status %1").arg(child.exitCode())));
        QVERIFY2(ResultPictures(dir) > 0, qPrintable(at + QStringLiteral(": no picture was written")));
        const QStringList written = DebugLogFiles(debugFolder) << errFile;
        QVERIFY2(written.size() > 1, qPrintable(at + QStringLiteral(": no debug log")));
        QVERIFY2(CrashReports(logFolder).isEmpty(),
            qPrintable(
                at + QStringLiteral(": crash report ") + CrashReports(logFolder).join(QLatin1Char(' '))));
        QVERIFY2(LockWarnings(written).isEmpty(),
            qPrintable(at + QStringLiteral(": ") + LockWarnings(written).join(QLatin1Char('\n'))));
    }
}

int main(int argc, char** argv)
{
    PrepareTestProcess();
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kExitChild))
        return RunExitChild(argv);
    TestProcessEnd test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_processend.moc"
