// The USB drive: which partition is taken from the blkid listing, how "/mnt"
// is freed and how the result is confirmed from the mount table; the folder
// that stands for the drive off the panel, and letting go of the drive.

#include "app/findau.h"
#include "platform/commandrunner.h"
#include "support/programdir.h"
#include "support/testmain.h"

#include <QDir>

namespace {

const char kSystemDisk[] =
    "/dev/sda1: UUID=\"1b2c\" BLOCK_SIZE=\"4096\" TYPE=\"ext4\" PARTUUID=\"a1-01\"\n"
    "/dev/sda2: UUID=\"77aa\" TYPE=\"swap\" PARTUUID=\"a1-02\"\n";
const char kBaseMounts[] =
    "/dev/sda1 / ext4 rw,relatime 0 0\n"
    "proc /proc proc rw,nosuid,nodev,noexec,relatime 0 0\n";

CommandResult Output(const QByteArray& text)
{
    CommandResult r;
    r.output = text;
    return r;
}

}  // namespace

class TestFindAU : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void findAU_data();
    void findAU();
    void commandThatHangs();
    void folderOffThePanel_data();
    void folderOffThePanel();
    void releaseAU_data();
    void releaseAU();

private:
    ProgramDir* dir_ = nullptr;
    QByteArray usbBefore_;
};

void TestFindAU::init()
{
    dir_ = new ProgramDir;
    usbBefore_ = qgetenv(kUsbDirVariable);
    qunsetenv(kUsbDirVariable);
    CommandRunner::instance().resetScript();
    CommandRunner::instance().clearRecorded();
}

void TestFindAU::cleanup()
{
    if (!usbBefore_.isNull())
        qputenv(kUsbDirVariable, usbBefore_);
    delete dir_;
    dir_ = nullptr;
}

void TestFindAU::findAU_data()
{
    QTest::addColumn<QByteArray>("blkid");
    QTest::addColumn<QByteArray>("mountsBefore");
    QTest::addColumn<QByteArray>("mountsAfter");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("commands");  // after blkid and the first cat

    const QByteArray sys(kSystemDisk);
    const QByteArray base(kBaseMounts);
    const QByteArray sdb1OnMnt = base + "/dev/sdb1 /mnt vfat rw,relatime 0 0\n";
    const QString mountSdb1 = QStringLiteral("mount /dev/sdb1 /mnt");
    const QString cat = QStringLiteral("cat /proc/mounts");

    QTest::newRow("stick after the system disk")
        << sys + "/dev/sdb1: UUID=\"0C2F-1A2B\" TYPE=\"vfat\" PARTUUID=\"c3-01\"\n"
        << base << sdb1OnMnt << "/mnt" << QStringList{mountSdb1, cat};
    QTest::newRow("ntfs")
        << sys + "/dev/sdc2: LABEL=\"DATA\" TYPE=\"ntfs\"\n"
        << base << base + "/dev/sdc2 /mnt ntfs3 rw 0 0\n" << "/mnt"
        << QStringList{QStringLiteral("mount /dev/sdc2 /mnt"), cat};
    QTest::newRow("exfat on nvme system disk")
        << QByteArray("/dev/nvme0n1p1: TYPE=\"ext4\"\n/dev/sdb1: TYPE=\"exfat\"\n")
        << base << sdb1OnMnt << "/mnt" << QStringList{mountSdb1, cat};
    QTest::newRow("vfat on the system disk is not taken")
        << sys + "/dev/sda3: TYPE=\"vfat\"\n" << base << base << ""
        << QStringList();
    QTest::newRow("stick before any ext4 line is ignored")
        << "/dev/sdb1: TYPE=\"vfat\"\n" + sys << base << sdb1OnMnt << "" << QStringList();
    QTest::newRow("two sticks: the first listed")
        << sys + "/dev/sdc1: TYPE=\"vfat\"\n/dev/sdb1: TYPE=\"vfat\"\n"
        << base << base + "/dev/sdc1 /mnt vfat rw 0 0\n" << "/mnt"
        << QStringList{QStringLiteral("mount /dev/sdc1 /mnt"), cat};
    QTest::newRow("type is matched exactly")
        << sys + "/dev/sdb1: TYPE=\"VFAT\"\n/dev/sdb2: SEC_TYPE=\"msdos\" TYPE=\"vfatx\"\n"
        << base << sdb1OnMnt << "" << QStringList();
    QTest::newRow("mounted twice on /mnt: unmounted twice")
        << sys + "/dev/sdb1: TYPE=\"vfat\"\n"
        << base + "/dev/sdd1 /mnt vfat rw 0 0\n/dev/sde1 /mnt vfat rw 0 0\n"
           "/dev/sdf1 /mnt/other vfat rw 0 0\n"
        << sdb1OnMnt << "/mnt"
        << QStringList{QStringLiteral("umount /mnt"), QStringLiteral("umount /mnt"), mountSdb1, cat};
    QTest::newRow("mounted elsewhere")
        << sys + "/dev/sdb1: TYPE=\"vfat\"\n" << base
        << base + "/dev/sdb1 /media/usb vfat rw 0 0\n" << "" << QStringList{mountSdb1, cat};
    QTest::newRow("mount did not take")
        << sys + "/dev/sdb1: TYPE=\"vfat\"\n" << base << base << "" << QStringList{mountSdb1, cat};
    QTest::newRow("a partition that only starts like the stick")
        << sys + "/dev/sdb1: TYPE=\"vfat\"\n" << base
        << base + "/dev/sdb10 /mnt vfat rw 0 0\n" << "" << QStringList{mountSdb1, cat};
    QTest::newRow("blkid silent") << QByteArray() << base << base << "" << QStringList();
    QTest::newRow("no stick") << sys << base << base << "" << QStringList();
    QTest::newRow("device that would read as an option")
        << sys + "-o remount: TYPE=\"vfat\"\n" << base << base << "" << QStringList();
}

void TestFindAU::findAU()
{
    QFETCH(QByteArray, blkid);
    QFETCH(QByteArray, mountsBefore);
    QFETCH(QByteArray, mountsAfter);
    QFETCH(QString, result);
    QFETCH(QStringList, commands);

    CommandRunner& runner = CommandRunner::instance();
    runner.queueResult(QStringLiteral("blkid"), Output(blkid));
    runner.queueResult(QStringLiteral("cat"), Output(mountsBefore));
    runner.queueResult(QStringLiteral("cat"), Output(mountsAfter));
    QCOMPARE(FindAU(), result);

    const QStringList lines = runner.recordedLines();
    QCOMPARE(lines.value(0), QStringLiteral("blkid"));
    if (commands.isEmpty()) {
        QCOMPARE(lines, QStringList{QStringLiteral("blkid")});
    } else {
        QCOMPARE(lines.value(1), QStringLiteral("cat /proc/mounts"));
        QCOMPARE(lines.mid(2), commands);
    }
}

void TestFindAU::commandThatHangs()
{
    // A mount that does not finish in time gives no drive, and the mount
    // table is not read as if it had.
    CommandRunner& runner = CommandRunner::instance();
    runner.setHandler([](const QString& program, const QStringList&) {
        CommandResult r;
        if (program == QLatin1String("blkid"))
            r.output = QByteArray(kSystemDisk) + "/dev/sdb1: TYPE=\"vfat\"\n";
        else if (program == QLatin1String("mount"))
            r.timedOut = true;
        else if (program == QLatin1String("cat"))
            r.output = QByteArray(kBaseMounts) + "/dev/sdb1 /mnt vfat rw 0 0\n";
        return r;
    });
    QCOMPARE(FindAU(), QString());
    QCOMPARE(runner.recordedLines().last(), QStringLiteral("mount /dev/sdb1 /mnt"));

    // An unreadable mount table gives no drive either.
    runner.clearRecorded();
    runner.setHandler([](const QString& program, const QStringList&) {
        CommandResult r;
        if (program == QLatin1String("blkid"))
            r.output = QByteArray(kSystemDisk) + "/dev/sdb1: TYPE=\"vfat\"\n";
        else if (program == QLatin1String("cat"))
            r.started = false;
        return r;
    });
    QCOMPARE(FindAU(), QString());
    QCOMPARE(runner.recordedLines(),
             (QStringList{QStringLiteral("blkid"), QStringLiteral("cat /proc/mounts")}));
}

// variable: what MONITOR_USB_DIR names ("-" unset); made: whether that
// folder exists.
void TestFindAU::folderOffThePanel_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<bool>("made");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QStringList>("commands");

    QTest::newRow("the folder is the drive") << "usb" << true << true << QStringList();
    QTest::newRow("a folder that is not there: no drive") << "usb" << false << false << QStringList();
    QTest::newRow("no folder named: the stick is looked for")
        << "-" << false << false << QStringList { QStringLiteral("blkid") };
}

void TestFindAU::folderOffThePanel()
{
    QFETCH(QString, variable);
    QFETCH(bool, made);
    QFETCH(bool, found);
    QFETCH(QStringList, commands);

    if (made)
        QVERIFY(QDir().mkpath(variable));
    if (variable != QLatin1String("-"))
        qputenv(kUsbDirVariable, variable.toLocal8Bit());

    QCOMPARE(FindAU(), found ? QDir(variable).absolutePath() : QString());
    QCOMPARE(CommandRunner::instance().recordedLines(), commands);
}

void TestFindAU::releaseAU_data()
{
    QTest::addColumn<QString>("drive");
    QTest::addColumn<bool>("umountFails");
    QTest::addColumn<bool>("released");
    QTest::addColumn<QStringList>("commands");

    QTest::newRow("the stick") << "/mnt" << false << true << QStringList { "sync", "umount /mnt" };
    QTest::newRow("the stick stays mounted") << "/mnt" << true << false << QStringList { "sync", "umount /mnt" };
    QTest::newRow("a folder") << "/tmp/usb" << false << true << QStringList { "sync" };
}

void TestFindAU::releaseAU()
{
    QFETCH(QString, drive);
    QFETCH(bool, umountFails);
    QFETCH(bool, released);
    QFETCH(QStringList, commands);

    CommandResult busy;
    busy.exitCode = 32;
    if (umountFails)
        CommandRunner::instance().queueResult(QStringLiteral("umount"), busy);
    QCOMPARE(ReleaseAU(drive), released);
    QCOMPARE(CommandRunner::instance().recordedLines(), commands);
}

MONITOR_TEST_MAIN(TestFindAU)
#include "tst_findau.moc"
