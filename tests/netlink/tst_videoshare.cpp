// Live pictures for the network client through shared memory: the segments
// and semaphores of the picture sources with their keys and the memory
// report, the I420 pictures, when pictures are written at all, a client that
// dies holding a semaphore, the removal when the process ends, and the
// pictures of the whole start-up as the fake client tool saves them.

#include "app/processstart.h"
#include "app/wizardpara.h"
#include "inspection/cyclecamera.h"
#include "inspection/mojuwizard.h"
#include "netlink/network.h"
#include "netlink/videoshare.h"
#include "platform/kolv.h"
#include "support/childprocess.h"
#include "support/fakenetclient.h"
#include "support/linktestsetup.h"
#include "support/netlinkconnect.h"
#include "support/netlinkfixture.h"
#include "support/programdir.h"
#include "support/simcameras.h"
#include "support/startupfixture.h"
#include "support/testmain.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <opencv2/imgcodecs.hpp>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A folder whose sixteen video keys nobody uses: neither a running monitor
// nor another test run on this machine shares a segment with the test.
class KeyDir {
public:
    KeyDir()
    {
        // A folder whose keys are taken stays until the end, so that its
        // inode is not handed out again.
        std::vector<std::unique_ptr<QTemporaryDir>> taken;
        for (int attempt = 0; attempt < 50 && !dir_; ++attempt) {
            auto dir = std::make_unique<QTemporaryDir>();
            if (dir->isValid() && Free(dir->path()))
                dir_ = std::move(dir);
            else
                taken.push_back(std::move(dir));
        }
    }
    bool isValid() const { return dir_ != nullptr; }
    QString path() const { return dir_->path(); }

    static bool Free(const QString& path)
    {
        for (int slot = 0; slot < 8; ++slot) {
            if (shmget(VideoShmKey(path, slot), 0, 0) != -1 || errno != ENOENT)
                return false;
            if (semget(VideoSemKey(path, slot), 0, 0) != -1 || errno != ENOENT)
                return false;
        }
        return true;
    }

    // Removes what a killed process left under the keys.
    void removeLeftovers() const
    {
        for (int slot = 0; slot < 8; ++slot) {
            const int shmid = shmget(VideoShmKey(path(), slot), 0, 0);
            if (shmid != -1)
                shmctl(shmid, IPC_RMID, nullptr);
            const int semid = semget(VideoSemKey(path(), slot), 0, 0);
            if (semid != -1)
                semctl(semid, 0, IPC_RMID);
        }
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

QByteArray ReadSegment(int shmid, int size)
{
    void* addr = shmat(shmid, nullptr, SHM_RDONLY);
    if (addr == reinterpret_cast<void*>(-1))
        return QByteArray();
    QByteArray bytes(static_cast<const char*>(addr), size);
    shmdt(addr);
    return bytes;
}

bool FillSegment(int shmid, int size, char byte)
{
    void* addr = shmat(shmid, nullptr, 0);
    if (addr == reinterpret_cast<void*>(-1))
        return false;
    std::memset(addr, byte, size_t(size));
    shmdt(addr);
    return true;
}

union SemArg {
    int val;
    semid_ds* buf;
};

int SemValue(int semid)
{
    return semctl(semid, 0, GETVAL);
}

void SetSemValue(int semid, int value)
{
    SemArg arg;
    arg.val = value;
    semctl(semid, 0, SETVAL, arg);
}

int ShmMode(int shmid)
{
    shmid_ds ds {};
    return shmctl(shmid, IPC_STAT, &ds) == 0 ? int(ds.shm_perm.mode & 0777) : -1;
}

qint64 ShmBytes(int shmid)
{
    shmid_ds ds {};
    return shmctl(shmid, IPC_STAT, &ds) == 0 ? qint64(ds.shm_segsz) : -1;
}

int SemMode(int semid)
{
    semid_ds ds {};
    SemArg arg;
    arg.buf = &ds;
    return semctl(semid, 0, IPC_STAT, arg) == 0 ? int(ds.sem_perm.mode & 0777) : -1;
}

// A picture of 32-bit pixels (blue, green, red, alpha in memory) of one
// colour, its last column and row in the edge colour.
std::vector<uint32_t> Picture(int w, int h, QRgb colour, QRgb edge)
{
    std::vector<uint32_t> pixels(size_t(w) * size_t(h), colour);
    for (int y = 0; y < h; ++y)
        pixels[size_t(y) * size_t(w) + size_t(w - 1)] = edge;
    for (int x = 0; x < w; ++x)
        pixels[size_t(h - 1) * size_t(w) + size_t(x)] = edge;
    return pixels;
}

QList<QJsonObject> Elements(const QByteArray& body)
{
    QList<QJsonObject> list;
    for (const QJsonValue& v :
        QJsonDocument::fromJson(body).object().value(QLatin1String("memoryinfo")).toArray())
        list.append(v.toObject());
    return list;
}

QList<QByteArray> Reports(const FakeNetClient& client)
{
    QList<QByteArray> bodies;
    for (const FakeNetClient::Received& r : client.received()) {
        if (r.frame.kind == SendMemoryInfo)
            bodies.append(r.frame.body);
    }
    return bodies;
}

QString WriteParamRow(const QString& name, const QString& value)
{
    const QString connection = QStringLiteral("videoshare");
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(QStringLiteral("PARAM.db"));
        QSqlQuery query(db);
        if (!db.open()
            || !query.prepare(QStringLiteral("insert or replace into sysparam (name, value) values (?, ?)")))
            error = QStringLiteral("PARAM.db");
        query.addBindValue(name);
        query.addBindValue(value);
        if (error.isEmpty() && !query.exec())
            error = name;
    }
    QSqlDatabase::removeDatabase(connection);
    return error;
}

// I420 of one colour everywhere: every byte of each plane within one step
// of its value.
bool Uniform(const QByteArray& i420, int w, int h, int y, int u, int v)
{
    const int luma = w * h;
    const int chroma = (w / 2) * (h / 2);
    if (i420.size() != luma + 2 * chroma)
        return false;
    for (int i = 0; i < i420.size(); ++i) {
        const int want = i < luma ? y : i < luma + chroma ? u : v;
        if (std::abs(int(uchar(i420[i])) - want) > 1)
            return false;
    }
    return true;
}

// A process holding a semaphore without undo, as a client that dies in the
// middle of reading leaves it.
class Holder {
public:
    explicit Holder(int semid)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            EndWithParent(parent);
            sembuf take { 0, -1, 0 };
            const char ok = semop(semid, &take, 1) == 0 ? 'y' : 'n';
            if (write(fds[1], &ok, 1) != 1)
                _exit(1);
            for (;;)
                pause();
        }
        char answer = 'n';
        if (pid_ > 0 && read(fds[0], &answer, 1) == 1)
            holding_ = answer == 'y';
        close(fds[0]);
        close(fds[1]);
    }
    ~Holder() { kill(); }
    bool holding() const { return holding_; }
    // Kills the holder and collects it, so that it no longer exists.
    void kill()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool holding_ = false;
};

const char kChildFlag[] = "--video-child";

// The monitor's share of a process that ends as it is told: registers camera
// 3 and starts sharing, says "ready", and at the next input line returns from
// main or calls Exit; or it waits to be killed.
int VideoChild(int argc, char** argv)
{
    PrepareTestProcess();
    QApplication app(argc, argv);
    const QString how = QString::fromLocal8Bit(argv[2]);
    QDir::setCurrent(QString::fromLocal8Bit(argv[4]));
    static WizardPara para;
    para.cnt_net_enable = 1;
    para.video_share_mode = 2;
    gpWPara = &para;
    CNT_NetOptions options = TestNetOptions();
    options.videoKeyPath = QString::fromLocal8Bit(argv[3]);
    // Never destroyed, as in the program.
    auto* net = new CNT_Net(options);
    static std::vector<uint32_t> picture(8 * 6, 0xff808080u);
    net->CNT_AddUseMemory(3, 8, 6, picture.data());
    net->CNT_FirstInit();
    std::printf("%s\n", net->VideoSlots().value(3).Usable() ? "ready" : "failed");
    std::fflush(stdout);
    // Ends when the test has looked at the segment.
    char line[16];
    if (how != QLatin1String("killed") && std::fgets(line, sizeof line, stdin) == nullptr)
        return 1;
    if (how == QLatin1String("exit"))
        Exit(0);
    if (how == QLatin1String("return"))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}

} // namespace

class TestVideoShare : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void registration_data();
    void registration();
    void frameRate_data();
    void frameRate();
    void knownPixels_data();
    void knownPixels();
    void publishGates_data();
    void publishGates();
    void killedHolderCostsOneFrame();
    void disconnectFreesSemaphore_data();
    void disconnectFreesSemaphore();
    void removedWhenTheProcessEnds_data();
    void removedWhenTheProcessEnds();

    void fakeClientSavesCameraPictures();
    void screenIsShared();

private:
    std::unique_ptr<CNT_Net> StartLink(int mode);
    // Starts the whole monitor in share mode with the program directory's
    // databases and the given cameras, the link first, as main does.
    ZuZeWizard* StartMonitor(int mode, const QByteArray& cameras);

    LinkTestSetup link_;
    std::unique_ptr<KeyDir> keys_;
    int showW_ = 0;
    int showH_ = 0;
    std::unique_ptr<SimCameras> cameras_;
    std::unique_ptr<CNT_Net> monitorNet_;
    std::unique_ptr<StartupFixture> startup_;
};

void TestVideoShare::init()
{
    link_.init();
    keys_ = std::make_unique<KeyDir>();
    QVERIFY(keys_->isValid());
    showW_ = gShowW;
    showH_ = gShowH;
}

void TestVideoShare::cleanup()
{
    // The link holds the camera views' pictures: it goes before the window.
    monitorNet_.reset();
    gpNet = nullptr;
    startup_.reset();
    cameras_.reset();
    gShowW = showW_;
    gShowH = showH_;
    if (keys_ && keys_->isValid()) {
        QVERIFY2(KeyDir::Free(keys_->path()), "segments or semaphores are left");
        keys_->removeLeftovers();
    }
    keys_.reset();
    link_.cleanup();
}

std::unique_ptr<CNT_Net> TestVideoShare::StartLink(int mode)
{
    link_.para.video_share_mode = mode;
    if (!WriteCntNetRow(QStringLiteral("1 %1 3 0 0 6 1 10000").arg(mode)).isEmpty())
        return nullptr;
    CNT_NetOptions options = TestNetOptions();
    options.videoKeyPath = keys_->path();
    auto net = std::make_unique<CNT_Net>(options);
    if (!net->isReady())
        return nullptr;
    return net;
}

ZuZeWizard* TestVideoShare::StartMonitor(int mode, const QByteArray& cameras)
{
    QFile::remove(QStringLiteral("PARAM.db"));
    if (!link_.dir->createDatabases().isEmpty()
        || !WriteParamRow(QStringLiteral("CntNet"), QStringLiteral("1 %1 3 0 0 6 1 10000").arg(mode))
                .isEmpty()
        || !WriteParamRow(
            QStringLiteral("system7"), QStringLiteral("0 1 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0"))
                .isEmpty())
        return nullptr;
    cameras_ = std::make_unique<SimCameras>();
    if (!cameras_->load(cameras))
        return nullptr;
    CNT_NetOptions options = TestNetOptions();
    options.videoKeyPath = keys_->path();
    monitorNet_ = std::make_unique<CNT_Net>(options);
    if (!monitorNet_->isReady())
        return nullptr;
    gpNet = monitorNet_.get();
    // The live parameters come from PARAM.db now.
    gpWPara = nullptr;
    startup_ = std::make_unique<StartupFixture>();
    if (!startup_->boardIsValid())
        return nullptr;
    ZuZeWizard* win = startup_->start();
    if (win != nullptr) {
        win->showMaximized();
        gpNet->CNT_FirstInit();
    }
    return win;
}

// --- Registration and the memory report ---

void TestVideoShare::registration_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("cameras"); // registered by the camera views, in order
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("leftover"); // bytes of a segment an earlier run left under slot 0's key
    QTest::addColumn<int>("leftoverMode");
    QTest::addColumn<bool>("leftoverAttached"); // another process still has it attached
    QTest::addColumn<QList<int>>("reported"); // in the report, in order
    QTest::addColumn<QSize>("shared");
    QTest::addColumn<bool>("segment");
    QTest::addColumn<bool>("semaphore");

    const QList<int> none;
    QTest::newRow("no sharing") << 0 << none << QSize(40, 30) << 0 << 0 << false << none << QSize() << false
                                << false;
    QTest::newRow("screen") << 1 << none << QSize(64, 48) << 0 << 0 << false << QList<int> { 0 } << QSize(64, 48)
                            << true << true;
    QTest::newRow("cameras 0 and 2") << 2 << QList<int> { 0, 2 } << QSize(40, 30) << 0 << 0 << false
                                     << QList<int> { 0, 2 } << QSize(40, 30) << true << true;
    QTest::newRow("cameras in the order they came") << 2 << QList<int> { 2, 0 } << QSize(40, 30) << 0 << 0
                                                    << false << QList<int> { 2, 0 } << QSize(40, 30) << true
                                                    << true;
    QTest::newRow("odd size") << 2 << QList<int> { 1 } << QSize(41, 31) << 0 << 0 << false << QList<int> { 1 }
                              << QSize(40, 30) << true << true;
    QTest::newRow("too small") << 2 << QList<int> { 3 } << QSize(1, 1) << 0 << 0 << false << QList<int> { 3 }
                               << QSize(0, 0) << false << false;
    QTest::newRow("earlier segment large enough, open to all")
        << 2 << QList<int> { 0 } << QSize(40, 30) << 4000 << 0666 << false << QList<int> { 0 } << QSize(40, 30)
        << true << true;
    // The cameras' resolution changed since the earlier run.
    QTest::newRow("earlier segment too small") << 2 << QList<int> { 0 } << QSize(40, 30) << 100 << 0600 << false
                                               << QList<int> { 0 } << QSize(40, 30) << true << true;
    QTest::newRow("earlier segment too small, open to all")
        << 1 << none << QSize(64, 48) << 100 << 0666 << false << QList<int> { 0 } << QSize(64, 48) << true << true;
    QTest::newRow("earlier segment too small, still attached")
        << 2 << QList<int> { 0 } << QSize(40, 30) << 100 << 0600 << true << QList<int> { 0 } << QSize(40, 30)
        << false << true;
}

void TestVideoShare::registration()
{
    QFETCH(int, mode);
    QFETCH(QList<int>, cameras);
    QFETCH(QSize, picture);
    QFETCH(int, leftover);
    QFETCH(int, leftoverMode);
    QFETCH(bool, leftoverAttached);
    QFETCH(QList<int>, reported);
    QFETCH(QSize, shared);
    QFETCH(bool, segment);
    QFETCH(bool, semaphore);

    const QString path = keys_->path();
    int leftoverId = -1;
    if (leftover > 0) {
        leftoverId = shmget(VideoShmKey(path, 0), size_t(leftover), IPC_CREAT | IPC_EXCL | leftoverMode);
        QVERIFY(leftoverId != -1);
    }
    // Attached by this test in place of a client of the earlier run.
    void* attached = nullptr;
    if (leftoverAttached) {
        attached = shmat(leftoverId, nullptr, SHM_RDONLY);
        QVERIFY(attached != reinterpret_cast<void*>(-1));
    }
    const auto detach = qScopeGuard([&] {
        if (attached != nullptr && attached != reinterpret_cast<void*>(-1))
            shmdt(attached);
    });
    gShowW = picture.width();
    gShowH = picture.height();
    std::vector<uint32_t> pixels(size_t(picture.width() * picture.height()), 0xff000000u);

    auto net = StartLink(mode);
    QVERIFY(net);
    for (int camera : cameras)
        net->CNT_AddUseMemory(camera, picture.width(), picture.height(), pixels.data());
    net->CNT_FirstInit();

    FakeNetClient client;
    QVERIFY(ConnectedToLink(client, *net));
    QTRY_COMPARE(net->QueueSize(), 0);
    const QList<QByteArray> reports = Reports(client);
    if (reported.isEmpty()) {
        QCOMPARE(reports.size(), 0);
        QVERIFY(KeyDir::Free(path));
        return;
    }
    QCOMPARE(reports.size(), 1);
    const QByteArray body = reports.first();
    // The members in their order.
    qsizetype at = 0;
    for (const char* name :
        { "\"shmid\"", "\"semid\"", "\"cameraid\"", "\"size\"", "\"width\"", "\"height\"", "\"fps\"" }) {
        const qsizetype next = body.indexOf(name, at);
        QVERIFY2(next >= at, name);
        at = next;
    }

    const QList<QJsonObject> elements = Elements(body);
    QCOMPARE(elements.size(), reported.size());
    // A picture being copied holds the semaphore; the copies are asked for
    // from this thread's timers, so none starts again while this looks.
    QVERIFY(net->WaitVideoIdle(5000));
    for (int i = 0; i < reported.size(); ++i) {
        const QJsonObject e = elements.at(i);
        const int slot = reported.at(i);
        QCOMPARE(e.value(QLatin1String("cameraid")).toInt(), slot);
        QCOMPARE(e.value(QLatin1String("width")).toInt(), shared.width());
        QCOMPARE(e.value(QLatin1String("height")).toInt(), shared.height());
        QCOMPARE(e.value(QLatin1String("size")).toInt(), shared.width() * shared.height() * 3 / 2);
        QCOMPARE(e.value(QLatin1String("fps")).toInt(), 20);
        const int shmid = e.value(QLatin1String("shmid")).toInt();
        const int semid = e.value(QLatin1String("semid")).toInt();
        if (segment) {
            // Found again under the key of the path, owner-only, large enough.
            QCOMPARE(shmget(VideoShmKey(path, slot), 0, 0), shmid);
            QCOMPARE(ShmMode(shmid), 0600);
            QVERIFY(ShmBytes(shmid) >= shared.width() * shared.height() * 3 / 2);
            // A leftover large enough is taken over; a smaller one was
            // removed and made again.
            if (leftoverId != -1 && leftover >= shared.width() * shared.height() * 3 / 2)
                QCOMPARE(shmid, leftoverId);
            else if (leftoverId != -1)
                QVERIFY(shmid != leftoverId);
        } else {
            QCOMPARE(shmid, -1);
        }
        if (semaphore) {
            QCOMPARE(semget(VideoSemKey(path, slot), 0, 0), semid);
            QCOMPARE(SemMode(semid), 0600);
            QCOMPARE(SemValue(semid), 1);
        } else {
            QCOMPARE(semid, -1);
        }
    }

    // The link removes what it made or took over.
    net.reset();
    if (leftoverId != -1 && !segment) {
        QCOMPARE(shmget(VideoShmKey(path, 0), 0, 0), leftoverId); // not ours to take: left alone
        QCOMPARE(ShmBytes(leftoverId), qint64(leftover));
        shmctl(leftoverId, IPC_RMID, nullptr);
    }
    QVERIFY(KeyDir::Free(path));
}

void TestVideoShare::frameRate_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("fps");
    QTest::newRow("0") << 0 << 5;
    QTest::newRow("1") << 1 << 10;
    QTest::newRow("2") << 2 << 15;
    QTest::newRow("3") << 3 << 20;
    QTest::newRow("4") << 4 << 25;
    QTest::newRow("7") << 7 << 20;
    QTest::newRow("-1") << -1 << 20;
}

void TestVideoShare::frameRate()
{
    QFETCH(int, index);
    QFETCH(int, fps);
    link_.para.video_fps_index = index;
    auto net = StartLink(2);
    QVERIFY(net);
    std::vector<uint32_t> pixels(8 * 6, 0xff000000u);
    net->CNT_AddUseMemory(0, 8, 6, pixels.data());
    net->CNT_SendMemoryInfo();
    const QList<QByteArray> frames = net->QueuedFrames();
    QCOMPARE(frames.size(), 1);
    const QByteArray body = frames.first().mid(frames.first().indexOf("..!") + 3);
    const QList<QJsonObject> elements = Elements(body);
    QCOMPARE(elements.size(), 1);
    QCOMPARE(elements.first().value(QLatin1String("fps")).toInt(), fps);
}

// --- The pictures ---

void TestVideoShare::knownPixels_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QRgb>("edge");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("u");
    QTest::addColumn<int>("v");
    // ITU-R BT.601, video range.
    QTest::newRow("black") << QSize(8, 6) << QRgb(0xff000000) << QRgb(0xff000000) << 16 << 128 << 128;
    QTest::newRow("white") << QSize(8, 6) << QRgb(0xffffffff) << QRgb(0xffffffff) << 235 << 128 << 128;
    QTest::newRow("red") << QSize(8, 6) << QRgb(0xffff0000) << QRgb(0xffff0000) << 81 << 90 << 240;
    QTest::newRow("green") << QSize(8, 6) << QRgb(0xff00ff00) << QRgb(0xff00ff00) << 145 << 54 << 34;
    QTest::newRow("blue") << QSize(8, 6) << QRgb(0xff0000ff) << QRgb(0xff0000ff) << 41 << 240 << 110;
    QTest::newRow("odd size without its last column and row")
        << QSize(7, 5) << QRgb(0xff000000) << QRgb(0xffffffff) << 16 << 128 << 128;
}

void TestVideoShare::knownPixels()
{
    QFETCH(QSize, size);
    QFETCH(QRgb, colour);
    QFETCH(QRgb, edge);
    QFETCH(int, y);
    QFETCH(int, u);
    QFETCH(int, v);
    auto net = StartLink(2);
    QVERIFY(net);
    std::vector<uint32_t> pixels = Picture(size.width(), size.height(), colour, edge);
    net->CNT_AddUseMemory(0, size.width(), size.height(), pixels.data());
    FakeNetClient client;
    QVERIFY(ConnectedToLink(client, *net));

    net->CNT_UpdateMemory(0, nullptr);
    QVERIFY(net->WaitVideoIdle(5000));
    QCOMPARE(net->VideoFramesWritten(0), quint64(1));
    const VideoShareInfo info = net->VideoSlots().value(0);
    const int w = size.width() & ~1;
    const int h = size.height() & ~1;
    QCOMPARE(info.size, w * h * 3 / 2);
    QVERIFY(Uniform(ReadSegment(info.shmid, info.size), w, h, y, u, v));
}

void TestVideoShare::publishGates_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("written");
    QTest::addColumn<int>("reports");
    QTest::newRow("client told") << "connected" << true << 1;
    QTest::newRow("no client") << "none" << false << 0;
    QTest::newRow("report switched off") << "kind 9 off" << false << 0;
    QTest::newRow("no network card") << "card null" << false << 1;
    QTest::newRow("sharing switched off since the start") << "mode 0" << false << 1;
    QTest::newRow("networking switched off since the start") << "network off" << false << 1;
    QTest::newRow("client gone") << "gone" << false << 1;
    QTest::newRow("client back") << "back" << true << 2;
}

void TestVideoShare::publishGates()
{
    QFETCH(QString, situation);
    QFETCH(bool, written);
    QFETCH(int, reports);
    if (situation == QLatin1String("kind 9 off"))
        QVERIFY(link_.dir->writeFile(QStringLiteral("cnt_net/whichsend.config"), R"({"9": false})"));
    auto net = StartLink(2);
    QVERIFY(net);
    std::vector<uint32_t> pixels(16 * 120, 0xff808080u);
    net->CNT_AddUseMemory(0, 16, 120, pixels.data());
    const VideoShareInfo info = net->VideoSlots().value(0);
    QVERIFY(info.Usable());
    QVERIFY(FillSegment(info.shmid, info.size, char(0xab)));

    FakeNetClient first;
    FakeNetClient second;
    if (situation != QLatin1String("none"))
        QVERIFY(ConnectedToLink(first, *net));
    if (situation == QLatin1String("gone") || situation == QLatin1String("back")) {
        QTRY_COMPARE(Reports(first).size(), 1);
        first.disconnectFromServer();
        QTRY_VERIFY(!net->isClientConnected());
    }
    if (situation == QLatin1String("back"))
        QVERIFY(ConnectedToLink(second, *net));
    if (situation == QLatin1String("card null"))
        std::strcpy(link_.para.cnt_card_name, "null");
    if (situation == QLatin1String("mode 0"))
        link_.para.video_share_mode = 0;
    if (situation == QLatin1String("network off"))
        link_.para.cnt_net_enable = 0;

    net->SendVideoFrames();
    QVERIFY(net->WaitVideoIdle(5000));
    QTRY_COMPARE(net->QueueSize(), 0);
    QCOMPARE(Reports(first).size() + Reports(second).size(), reports);
    QCOMPARE(net->VideoFramesWritten(0), quint64(written ? 1 : 0));
    const QByteArray bytes = ReadSegment(info.shmid, info.size);
    QCOMPARE(bytes == QByteArray(info.size, char(0xab)), !written);
}

// --- The semaphore ---

void TestVideoShare::killedHolderCostsOneFrame()
{
    auto net = StartLink(2);
    QVERIFY(net);
    std::vector<uint32_t> pixels(8 * 6, 0xffffffffu);
    net->CNT_AddUseMemory(0, 8, 6, pixels.data());
    const VideoShareInfo info = net->VideoSlots().value(0);
    QVERIFY(info.Usable());
    FakeNetClient client;
    QVERIFY(ConnectedToLink(client, *net));
    QVERIFY(FillSegment(info.shmid, info.size, char(0xab)));
    const QByteArray marker(info.size, char(0xab));

    Holder holder(info.semid);
    QVERIFY(holder.holding());
    // While the holder lives the picture waits its turn and is dropped; the
    // semaphore stays the holder's.
    net->CNT_UpdateMemory(0, nullptr);
    QVERIFY(net->WaitVideoIdle(5000));
    QCOMPARE(net->VideoFramesSkipped(0), quint64(1));
    QCOMPARE(ReadSegment(info.shmid, info.size), marker);
    QCOMPARE(SemValue(info.semid), 0);

    // Killed while holding: that costs one picture, the next one goes in.
    holder.kill();
    net->CNT_UpdateMemory(0, nullptr);
    QVERIFY(net->WaitVideoIdle(5000));
    QCOMPARE(net->VideoFramesSkipped(0), quint64(2));
    QCOMPARE(SemValue(info.semid), 1);
    net->CNT_UpdateMemory(0, nullptr);
    QVERIFY(net->WaitVideoIdle(5000));
    QCOMPARE(net->VideoFramesWritten(0), quint64(1));
    QVERIFY(Uniform(ReadSegment(info.shmid, info.size), 8, 6, 235, 128, 128));
    QCOMPARE(SemValue(info.semid), 1);
}

void TestVideoShare::disconnectFreesSemaphore_data()
{
    QTest::addColumn<int>("before");
    QTest::newRow("free") << 1;
    QTest::newRow("held by the client that went") << 0;
}

void TestVideoShare::disconnectFreesSemaphore()
{
    QFETCH(int, before);
    auto net = StartLink(2);
    QVERIFY(net);
    std::vector<uint32_t> pixels(8 * 6, 0xff000000u);
    net->CNT_AddUseMemory(0, 8, 6, pixels.data());
    net->CNT_AddUseMemory(2, 8, 6, pixels.data());
    FakeNetClient client;
    QVERIFY(ConnectedToLink(client, *net));
    for (int slot : { 0, 2 })
        SetSemValue(net->VideoSlots().value(slot).semid, before);

    client.disconnectFromServer();
    QTRY_VERIFY(!net->isClientConnected());
    QVERIFY(net->WaitVideoIdle(5000));
    // Set to 1, never raised above it.
    for (int slot : { 0, 2 })
        QCOMPARE(SemValue(net->VideoSlots().value(slot).semid), 1);
}

// --- The end of the process ---

void TestVideoShare::removedWhenTheProcessEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("removed");
    QTest::newRow("end of main") << "return" << true;
    QTest::newRow("Exit") << "exit" << true;
    QTest::newRow("killed") << "killed" << false;
}

void TestVideoShare::removedWhenTheProcessEnds()
{
    QFETCH(QString, how);
    QFETCH(bool, removed);
    QCOMPARE(WriteCntNetRow(QStringLiteral("1 2 3 0 0 6 1 10000")), QString());
    QProcess child;
    EndsWithTest(child);
    child.start(QCoreApplication::applicationFilePath(),
        { QLatin1String(kChildFlag), how, keys_->path(), QDir::currentPath() });
    QVERIFY(child.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine(), 15000);
    QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
    QVERIFY(shmget(VideoShmKey(keys_->path(), 3), 0, 0) != -1);
    QVERIFY(semget(VideoSemKey(keys_->path(), 3), 0, 0) != -1);

    if (how == QLatin1String("killed"))
        child.kill();
    else
        child.write("end\n");
    QVERIFY(child.waitForFinished(15000));
    if (how != QLatin1String("killed"))
        QCOMPARE(child.exitCode(), 0);
    QCOMPARE(KeyDir::Free(keys_->path()), removed);
    keys_->removeLeftovers();
}

// --- The whole monitor ---

void TestVideoShare::fakeClientSavesCameraPictures()
{
    const QString tool
        = QDir(QStringLiteral(MONITOR_PROGRAM_DIR "/../tools")).filePath(QStringLiteral("fakenetclient"));
    if (!QFileInfo(tool).isExecutable())
        QSKIP("the fake network client is not built");

    // Two colour cameras, each showing one colour.
    ZuZeWizard* win = StartMonitor(2, R"({"cameras": [
        {"family": "mindvision", "serial": "MV0000001", "width": 320, "height": 240, "frameRate": 10,
         "pattern": "solid", "rgb": [200, 40, 40]},
        {"family": "mindvision", "serial": "MV0000002", "width": 320, "height": 240, "frameRate": 10,
         "pattern": "solid", "rgb": [30, 60, 220]}]})");
    QVERIFY(win);
    QCOMPARE(numCamera, 2);
    QCOMPARE(gpNet->VideoSlots().keys(), QList<int>({ 0, 1 }));

    QProcess client;
    EndsWithTest(client);
    client.start(tool, { QStringLiteral("--port"), QString::number(gpNet->serverPort()) });
    QVERIFY(client.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(gpNet->VideoFramesWritten(0) > 3 && gpNet->VideoFramesWritten(1) > 3, 15000);
    // The client has the memory report once it printed it (after the
    // records the start-up queued before it connected).
    QByteArray printed;
    QTRY_VERIFY_WITH_TIMEOUT((printed += client.readAllStandardOutput()).contains("kind 9"), 15000);

    const QString files = link_.dir->path();
    client.write(QStringLiteral("v 0 %1/camera1.png\nv 1 %1/camera2.png\n").arg(files).toUtf8());
    QTRY_VERIFY2_WITH_TIMEOUT((printed += client.readAllStandardOutput()).contains("saved camera 1"),
        printed.right(2000).constData(), 10000);
    QVERIFY2(printed.contains("saved camera 0 picture (320 x 240)"), printed.constData());
    client.kill();
    client.waitForFinished(3000);

    // The cameras show different colours: a picture in the wrong slot shows.
    const unsigned char* first = win->cycleCameras[0]->frameShow;
    const unsigned char* second = win->cycleCameras[1]->frameShow;
    QVERIFY(std::abs(int(first[0]) - int(second[0])) + std::abs(int(first[2]) - int(second[2])) > 100);
    for (int c = 0; c < 2; ++c) {
        const cv::Mat saved
            = cv::imread(QStringLiteral("%1/camera%2.png").arg(files).arg(c + 1).toStdString());
        QCOMPARE(saved.cols, 320);
        QCOMPARE(saved.rows, 240);
        // The camera's own pixel, as the monitor took it (blue, green, red).
        const unsigned char* frame = win->cycleCameras[c]->frameShow + (100 * 320 + 160) * 4;
        for (const cv::Point& at : { cv::Point(10, 10), cv::Point(160, 100), cv::Point(300, 120) }) {
            const cv::Vec3b bgr = saved.at<cv::Vec3b>(at);
            for (int k = 0; k < 3; ++k)
                QVERIFY2(std::abs(int(bgr[k]) - int(frame[k])) <= 4,
                    qPrintable(QStringLiteral("camera %1 at %2,%3: %4 %5 %6, the camera has %7 %8 %9")
                                   .arg(c + 1)
                                   .arg(at.x)
                                   .arg(at.y)
                                   .arg(bgr[0])
                                   .arg(bgr[1])
                                   .arg(bgr[2])
                                   .arg(frame[0])
                                   .arg(frame[1])
                                   .arg(frame[2])));
        }
        // The date and time stand in green across the bottom.
        int green = 0;
        for (int y = 140; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                const cv::Vec3b p = saved.at<cv::Vec3b>(y, x);
                green += p[1] > 150 && p[2] < 120 && p[0] < 120 ? 1 : 0;
            }
        }
        QVERIFY(green > 100);
    }
}

void TestVideoShare::screenIsShared()
{
    ZuZeWizard* win = StartMonitor(1, R"({"cameras": [
        {"family": "mindvision", "serial": "MV0000001", "width": 320, "height": 240, "frameRate": 10}]})");
    QVERIFY(win);
    // A red square at a known place of the window.
    auto* mark = new QWidget(win);
    mark->setGeometry(40, 40, 80, 80);
    QPalette palette = mark->palette();
    palette.setColor(QPalette::Window, Qt::red);
    mark->setPalette(palette);
    mark->setAutoFillBackground(true);
    mark->show();
    mark->raise();

    QCOMPARE(gpNet->VideoSlots().keys(), QList<int>({ 0 }));
    const VideoShareInfo info = gpNet->VideoSlots().value(0);
    QCOMPARE(info.width, gShowW & ~1);
    QCOMPARE(info.height, gShowH & ~1);
    FakeNetClient client;
    QVERIFY(ConnectedToLink(client, *gpNet));
    QTRY_VERIFY_WITH_TIMEOUT(gpNet->VideoFramesWritten(0) > 2, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(Reports(client).size(), 1, 10000);

    // The square's middle, where the window is shown at the shared size.
    const int x = 80 * info.width / win->width();
    const int y = 80 * info.height / win->height();
    const QByteArray i420 = ReadSegment(info.shmid, info.size);
    const int w = info.width;
    const int luma = info.width * info.height;
    const int chroma = luma / 4;
    QVERIFY(std::abs(uchar(i420[y * w + x]) - 81) <= 2);
    QVERIFY(std::abs(uchar(i420[luma + (y / 2) * (w / 2) + x / 2]) - 90) <= 2);
    QVERIFY(std::abs(uchar(i420[luma + chroma + (y / 2) * (w / 2) + x / 2]) - 240) <= 2);
}

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], kChildFlag) == 0)
        return VideoChild(argc, argv);
    PrepareTestProcess();
    QApplication app(argc, argv);
    TestVideoShare tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_videoshare.moc"
