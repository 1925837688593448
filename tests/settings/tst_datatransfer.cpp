// The data export and the program update through the USB drive, from the
// settings screen. Off the panel the drive is the folder MONITOR_USB_DIR
// names; here it is also a real small, full or read-only file system (a
// tmpfs mounted in a mount namespace of this test process alone, so nothing
// changes for the machine). An export that cannot complete removes nothing
// from the program directory and says why; one that completes removes only
// the unannotated pictures of the cameras and detections in use that are on
// the drive. An update places the chosen package under its target name and
// reboots, or says why it cannot and does not. While an export runs, the
// monitor keeps answering the machine's cycles.

#include "support/boardfixture.h"
#include "support/childprocess.h"
#include "support/programdir.h"
#include "support/settingsfileio.h"
#include "support/simcameras.h"
#include "support/startupfixture.h"
#include "support/testmain.h"
#include "support/toolkitfixture.h"

#include "app/findau.h"
#include "app/lanstr.h"
#include "app/processstart.h"
#include "app/wizardpara.h"
#include "camera/cameraframe.h"
#include "inspection/controlport.h"
#include "inspection/mojuwizard.h"
#include "platform/clock.h"
#include "platform/commandrunner.h"
#include "settings/wizardparawidget.h"
#include "widgets/colorbutton.h"
#include "widgets/modalscript.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

#include <sched.h>
#include <sys/mount.h>

namespace {

using SettingsFiles::Read;
using SettingsFiles::Write;

// Set by main: this process has mount namespace of its own.
bool gPrivateMounts = false;

const QDateTime kExportTime(QDate(2026, 5, 4), QTime(7, 15, 0));
const char kStamp[] = "2026-05-04_07.15.00";

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The environment variable of the drive, put back afterwards.
class UsbFolder {
public:
    explicit UsbFolder(const QString& folder)
        : before_(qgetenv(kUsbDirVariable))
    {
        if (folder.isNull())
            qunsetenv(kUsbDirVariable);
        else
            qputenv(kUsbDirVariable, QFile::encodeName(folder));
    }
    ~UsbFolder()
    {
        if (before_.isNull())
            qunsetenv(kUsbDirVariable);
        else
            qputenv(kUsbDirVariable, before_);
    }

private:
    QByteArray before_;
};

// A file system of its own on a folder, for one test.
class TestDrive {
public:
    // options: tmpfs options; empty: the folder is on the disk as it is.
    bool make(const QString& options, bool readOnly)
    {
        if (!dir_.isValid())
            return false;
        if (options.isEmpty())
            return true;
        const QByteArray where = QFile::encodeName(dir_.path());
        mounted_ = ::mount("tmpfs", where.constData(), "tmpfs", readOnly ? MS_RDONLY : 0,
                       options.toLatin1().constData())
            == 0;
        return mounted_;
    }
    ~TestDrive()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

// A picture the detection cycle keeps unannotated.
QString Original(int camera, int detection)
{
    return QStringLiteral("originalimage/cammer%1%2/template0.bmp").arg(camera).arg(detection);
}

} // namespace

class TestDataTransfer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void exportToDrive_data();
    void exportToDrive();
    void exportWithoutDriveAsksAgain_data();
    void exportWithoutDriveAsksAgain();
    void update_data();
    void update();
    void cyclesAreAnsweredWhileAnExportRuns();

private:
    void Build();
    void WaitForJob();
    QStringList Commands() const { return CommandRunner::instance().recordedLines(); }

    std::unique_ptr<ProgramDir> dir_;
    std::unique_ptr<ToolkitFixture> toolkit_;
    std::unique_ptr<WizardParaWidget> screen_;
    WizardPara bak_;
    int numCameraBefore_ = 0;
    int dNumBefore_ = 0;
};

void TestDataTransfer::init()
{
    dir_ = std::make_unique<ProgramDir>();
    QCOMPARE(dir_->createDatabases(), QString());
    numCameraBefore_ = numCamera;
    dNumBefore_ = gDNum;
    Clock::setNow(kExportTime);
}

void TestDataTransfer::cleanup()
{
    if (screen_)
        WaitForJob();
    WizardParaWidget::updateFileDialog = nullptr;
    screen_.reset();
    toolkit_.reset();
    gpWParaBak = nullptr;
    numCamera = numCameraBefore_;
    gDNum = dNumBefore_;
    gisRunWTD = false;
    CommandRunner::instance().resetScript();
    ModalScript::instance().clear();
    dir_.reset();
}

void TestDataTransfer::Build()
{
    toolkit_ = std::make_unique<ToolkitFixture>(800, 600, 1);
    bak_ = toolkit_->para;
    gpWParaBak = &bak_;
    screen_ = std::make_unique<WizardParaWidget>(toolkit_->win);
    ModalScript::instance().clear();
    CommandRunner::instance().clearRecorded();
}

void TestDataTransfer::WaitForJob()
{
    QVERIFY(QTest::qWaitFor([this] { return !screen_->fileJobRunning(); }, 30000));
}

void TestDataTransfer::exportToDrive_data()
{
    QTest::addColumn<QString>("options"); // tmpfs options; empty: a folder on the disk
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("row");

    QTest::newRow("a folder") << QString() << false << 147;
    QTest::newRow("a drive with room") << "size=16m" << false << 147;
    QTest::newRow("a full drive") << "size=256k" << false << 1168;
    QTest::newRow("a read-only drive") << "size=16m" << true << 1169;
    // Room enough, but the drive runs out of file entries halfway.
    QTest::newRow("a drive that fails halfway") << "size=16m,nr_inodes=16" << false << 1169;
}

void TestDataTransfer::exportToDrive()
{
    QFETCH(QString, options);
    QFETCH(bool, readOnly);
    QFETCH(int, row);
    if (!options.isEmpty() && !gPrivateMounts)
        QSKIP("needs a mount namespace of its own (root)");

    TestDrive drive;
    QVERIFY(drive.make(options, readOnly));
    const UsbFolder usb(drive.path());
    // Two cameras with two detections each are in use.
    numCamera = 2;
    gDNum = 2;
    for (int camera = 1; camera <= 3; ++camera) {
        for (int detection = 1; detection <= 3; ++detection)
            QVERIFY(Write(Original(camera, detection), QByteArray::number(camera * 10 + detection)));
    }
    QByteArray big(300 * 1024, 'b');
    QVERIFY(Write(QStringLiteral("big.bin"), big));
    for (int i = 0; i < 20; ++i)
        QVERIFY(Write(QStringLiteral("notes/%1.txt").arg(i), QByteArray::number(i)));
    const QString program = QDir::current().dirName();

    Build();
    ModalScript::instance().queueAnswer(1);
    screen_->exportButton->click();
    WaitForJob();
    QCOMPARE(ModalScript::instance().shownRows(), QList<int>({ 324, row }));
    // The drive is let go of.
    QCOMPARE(Commands(), QStringList({ "sync" }));

    const bool done = row == 147;
    const QString copy = drive.path() + QStringLiteral("/%1/%2/").arg(QLatin1String(kStamp), program);
    if (done) {
        QCOMPARE(Read(copy + QStringLiteral("big.bin")), big);
        QCOMPARE(Read(copy + QStringLiteral("notes/19.txt")), QByteArray("19"));
        QCOMPARE(Read(copy + QStringLiteral("PARAM.db")), Read(QStringLiteral("PARAM.db")));
    } else {
        // Nothing half-copied is left on the drive.
        QCOMPARE(Entries(drive.path()), QStringList());
    }
    for (int camera = 1; camera <= 3; ++camera) {
        for (int detection = 1; detection <= 3; ++detection) {
            const QByteArray picture = QByteArray::number(camera * 10 + detection);
            const bool inUse = camera <= 2 && detection <= 2;
            QCOMPARE(Read(Original(camera, detection)), done && inUse ? QByteArray("<missing>") : picture);
            if (done)
                QCOMPARE(Read(copy + Original(camera, detection)), picture);
        }
    }
}

void TestDataTransfer::exportWithoutDriveAsksAgain_data()
{
    QTest::addColumn<bool>("folderNamed");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QStringList>("commands");

    QTest::newRow("declined at once") << true << QList<int> { 0 } << QList<int> { 324 } << QStringList();
    QTest::newRow("folder not there: asked on every try")
        << true << QList<int> { 1, 1, 0 } << QList<int> { 324, 320, 320 } << QStringList();
    // No folder named: the stick is looked for among the block devices.
    QTest::newRow("no stick") << false << QList<int> { 1, 0 } << QList<int> { 324, 320 }
                              << QStringList { "blkid" };
}

void TestDataTransfer::exportWithoutDriveAsksAgain()
{
    QFETCH(bool, folderNamed);
    QFETCH(QList<int>, answers);
    QFETCH(QList<int>, rows);
    QFETCH(QStringList, commands);

    const UsbFolder usb(folderNamed ? QStringLiteral("/nonexistent/usb") : QString());
    numCamera = 2;
    gDNum = 2;
    QVERIFY(Write(Original(1, 1), "11"));
    Build();
    for (int answer : answers)
        ModalScript::instance().queueAnswer(answer);
    screen_->exportButton->click();
    WaitForJob();
    QCOMPARE(ModalScript::instance().shownRows(), rows);
    QCOMPARE(Commands(), commands);
    QCOMPARE(Read(Original(1, 1)), QByteArray("11"));
}

void TestDataTransfer::update_data()
{
    QTest::addColumn<QString>("file"); // on the drive
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("accepted"); // the dialog
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("target"); // empty: nothing placed, no reboot

    QTest::newRow("tar.gz") << "pg-2.5.1.tar.gz" << true << true << QList<int> { 323 } << "newupdate.tar.gz";
    QTest::newRow("tar.xz") << "pg.tar.xz" << true << true << QList<int> { 323 } << "newupdate.tar.xz";
    QTest::newRow("rar") << "pg.rar" << true << true << QList<int> { 323 } << "newupdate.rar";
    QTest::newRow("tar.gz before rar") << "pg.rar.tar.gz" << true << true << QList<int> { 323 }
                                       << "newupdate.tar.gz";
    QTest::newRow("tar alone: no target") << "pg.tar" << true << true << QList<int> { 323, 1166 } << "";
    QTest::newRow("typed name that is not there") << "typo.tar.gz" << false << true
                                                  << QList<int> { 323, 1166 } << "";
    QTest::newRow("dialog cancelled") << "pg.tar.gz" << true << false << QList<int> {} << "";
}

void TestDataTransfer::update()
{
    QFETCH(QString, file);
    QFETCH(bool, present);
    QFETCH(bool, accepted);
    QFETCH(QList<int>, rows);
    QFETCH(QString, target);

    QTemporaryDir drive;
    const UsbFolder usb(drive.path());
    const QByteArray package("package bytes \x01\x02\x03", 17);
    if (present)
        QVERIFY(Write(drive.filePath(file), package));
    QString dialogFolder;
    QStringList dialogFilters;
    WizardParaWidget::updateFileDialog = [&](QFileDialog& dialog) {
        dialogFolder = dialog.directory().absolutePath();
        dialogFilters = dialog.nameFilters();
        dialog.selectFile(drive.filePath(file));
        return accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    gisRunWTD = true;
    Build();
    ModalScript::instance().queueAnswer(1);
    screen_->updateButton->click();
    if (!target.isEmpty())
        QVERIFY(QTest::qWaitFor([this] { return Commands().contains(QStringLiteral("reboot")); }, 20000));
    WaitForJob();

    QCOMPARE(dialogFolder, QDir(drive.path()).absolutePath());
    QCOMPARE(dialogFilters, QStringList({ "*.[r,t]ar*" }));
    QCOMPARE(ModalScript::instance().shownRows(), rows);
    for (const char* name : { "newupdate.tar.gz", "newupdate.tar.xz", "newupdate.rar" })
        QCOMPARE(Read(QLatin1String(name)), QLatin1String(name) == target ? package : QByteArray("<missing>"));
    // Nothing half-copied stays behind.
    QCOMPARE(QDir().entryList(QStringList { QStringLiteral("*.part") }, QDir::Files | QDir::Hidden), QStringList());
    if (target.isEmpty()) {
        // The drive is let go of; the watchdog keeps running.
        QTRY_COMPARE(Commands(), QStringList({ "sync" }));
        QVERIFY(gisRunWTD);
    } else {
        QCOMPARE(Commands(), QStringList({ "sync", "sync", "reboot" }));
        QVERIFY(!gisRunWTD);
    }
}

// The real start-up on the demonstration's cameras and the board simulator:
// while an export runs (its drive held busy until the test lets it go), the
// machine opens the mould three times and every cycle is judged and the
// machine freed.
void TestDataTransfer::cyclesAreAnsweredWhileAnExportRuns()
{
    // The demonstration's program directory.
    QDir().mkpath(QStringLiteral("simcam/images/empty"));
    QVERIFY(QFile::copy(QStringLiteral(MONITOR_PROGRAM_DIR "/simcam/images/empty/mould.png"),
        QStringLiteral("simcam/images/empty/mould.png")));
    const QSize size = QGuiApplication::primaryScreen()->size();
    QProcess tool;
    EndsWithTest(tool);
    tool.start(QStringLiteral(MONITOR_MAKEDEMO),
        { QStringLiteral("."), QString::number(size.width()), QString::number(size.height()) });
    QVERIFY(tool.waitForFinished(30000) && tool.exitCode() == 0);
    QVERIFY(Write(QStringLiteral("big.bin"), QByteArray(16 * 1024 * 1024, 'x')));

    QTemporaryDir drive;
    const UsbFolder usb(drive.path());
    SimCameras cameras;
    StartupFixture startup;
    QVERIFY(startup.boardIsValid());
    QVERIFY(cameras.load(R"({"cameras": [
        {"family": "mindvision", "serial": "MV0012345", "width": 1280, "height": 1024,
         "frameRate": 5, "images": "simcam/images/empty"},
        {"family": "mindvision", "serial": "MV0012346", "width": 1280, "height": 1024,
         "frameRate": 5, "images": "simcam/images/empty"}]})"));
    ZuZeWizard* win = startup.start();
    QVERIFY(win);
    BoardSimulator& sim = startup.board().sim;
    constexpr int kClamp = 1 << kOutClamp;
    constexpr int kAlarm = 1 << kOutAlarm;
    // Deadlines, not expectations of speed: with the sanitisers on a busy
    // machine a start-up or a cycle can take many seconds.
    constexpr int kAnswerMs = 30000;
    QTRY_COMPARE_WITH_TIMEOUT(sim.outputs() & (kClamp | kAlarm), kAlarm, kAnswerMs);
    QTRY_VERIFY_WITH_TIMEOUT(win->frameCount[0] > 2 && win->frameCount[1] > 2, kAnswerMs);

    // The drive is slow to let go.
    std::atomic<bool> release { false };
    CommandRunner::instance().setHandler([&release](const QString& program, const QStringList&) {
        if (program == QLatin1String("sync")) {
            QElapsedTimer held;
            held.start();
            while (!release && held.elapsed() < 120000)
                QThread::msleep(5);
        }
        return CommandResult {};
    });
    WizardParaWidget* screen = win->wizardParaWidget;
    ModalScript::instance().clear();
    ModalScript::instance().queueAnswer(1);
    screen->exportButton->click();
    QVERIFY(screen->fileJobRunning());

    const auto judged = [win] {
        for (int pending : win->pendingCams) {
            if (pending != 0)
                return false;
        }
        return true;
    };
    for (int cycle = 0; cycle < 3; ++cycle) {
        const qint64 started = win->cycleStartMs;
        sim.setInput(kInOpen, true);
        QTRY_VERIFY_WITH_TIMEOUT(win->cycleStartMs != started && judged(), kAnswerMs);
        QTRY_COMPARE_WITH_TIMEOUT(sim.outputs() & (kClamp | kAlarm), kAlarm, kAnswerMs);
        sim.setInput(kInOpen, false);
        QTRY_VERIFY_WITH_TIMEOUT(win->viewState == 0, kAnswerMs);
        QVERIFY2(screen->fileJobRunning(), "the export ended before the cycles");
    }
    release = true;
    QVERIFY(QTest::qWaitFor([screen] { return !screen->fileJobRunning(); }, 30000));
    CommandRunner::instance().resetScript();
    QCOMPARE(ModalScript::instance().shownRows(), QList<int>({ 324, 147 }));
    const QString copy = drive.path() + QStringLiteral("/%1/%2/").arg(QLatin1String(kStamp), QDir::current().dirName());
    QCOMPARE(QFileInfo(copy + QStringLiteral("big.bin")).size(), qint64(16 * 1024 * 1024));
}

int main(int argc, char** argv)
{
    // A mount namespace of this process alone, its mounts never propagating
    // to the machine's; made before any thread exists.
    gPrivateMounts = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    PrepareTestProcess();
    QApplication app(argc, argv);
    TestDataTransfer tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_datatransfer.moc"
