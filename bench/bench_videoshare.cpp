// What handing live pictures to the network client costs the GUI thread,
// which also runs the detection loop: the hand-over of one camera picture
// (CNT_UpdateMemory) and the whole 50 ms tick of eight cameras (date stamp
// and hand-over of each), with the client reading normally and with a client
// that holds every semaphore. Beside them, measured in the same run, the
// baseline: one plain copy of a picture of the same size.
//
// Run a build without sanitizers: bench_videoshare [repetitions]

#include "app/wizardpara.h"
#include "bench/benchsupport.h"
#include "netlink/network.h"
#include "platform/kolv.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sys/sem.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kCameras = 8;
constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

void Report(const char* what, const Figures& f, double baseline)
{
    std::printf("  %-52s p50 %7.3f  p90 %7.3f  max %7.3f ms  (p50 %5.1f x baseline)\n", what, f.p50, f.p90,
        f.max, f.p50 / baseline);
}

bool WriteNetworkOn()
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(QStringLiteral("PARAM.db"));
        QSqlQuery query(db);
        ok = db.open()
            && query.exec(QStringLiteral("create table sysparam (name TEXT PRIMARY KEY, value TEXT)"))
            && query.exec(QStringLiteral("insert into sysparam values ('CntNet', '1 2 3 0 0 6 1 10000')"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    return ok;
}

// A process that, when told the semaphores, takes every one and keeps them
// until killed. It is made before the pictures exist, so that the monitor's
// writes after the fork do not copy pages it shares with it.
class Holder {
public:
    Holder()
    {
        if (pipe(ask_) != 0 || pipe(answer_) != 0)
            return;
        pid_ = fork();
        if (pid_ != 0)
            return;
        int ids[kCameras] = {};
        size_t got = 0;
        while (got < sizeof ids) {
            const ssize_t n = read(ask_[0], reinterpret_cast<char*>(ids) + got, sizeof ids - got);
            if (n <= 0)
                _exit(1);
            got += size_t(n);
        }
        for (int id : ids) {
            sembuf take { 0, -1, 0 };
            semop(id, &take, 1);
        }
        const char done = 'y';
        if (write(answer_[1], &done, 1) != 1)
            _exit(1);
        for (;;)
            pause();
    }
    ~Holder()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Take(const int (&ids)[kCameras])
    {
        char done = 0;
        return pid_ > 0 && write(ask_[1], ids, sizeof ids) == ssize_t(sizeof ids)
            && read(answer_[0], &done, 1) == 1;
    }

private:
    int ask_[2] = { -1, -1 };
    int answer_[2] = { -1, -1 };
    pid_t pid_ = -1;
};

} // namespace

int main(int argc, char** argv)
{
    Holder holder;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int reps = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;

    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path()) || !WriteNetworkOn()) {
        std::fprintf(stderr, "bench_videoshare: no program directory\n");
        return 1;
    }
    WizardPara para;
    para.cnt_net_enable = 1;
    para.video_share_mode = 2;
    gpWPara = &para;
    gImageW = kWidth;
    gImageH = kHeight;

    CNT_NetOptions options;
    options.port = 0;
    options.videoKeyPath = dir.path();
    CNT_Net net(options);
    std::vector<std::vector<uint32_t>> pictures(kCameras, std::vector<uint32_t>(size_t(kWidth) * kHeight));
    for (int c = 0; c < kCameras; ++c) {
        std::fill(
            pictures[size_t(c)].begin(), pictures[size_t(c)].end(), 0xff204060u + uint32_t(c) * 0x101010u);
        net.CNT_AddUseMemory(c, kWidth, kHeight, pictures[size_t(c)].data());
    }
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, net.serverPort());
    QElapsedTimer wait;
    wait.start();
    while (!net.isClientConnected() && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!net.isClientConnected()) {
        std::fprintf(stderr, "bench_videoshare: the client did not connect\n");
        return 1;
    }

    std::printf("%d cameras of %d x %d, %d repetitions\n", kCameras, kWidth, kHeight, reps);
    std::vector<uint32_t> copy(size_t(kWidth) * kHeight);
    const Figures baseline
        = Measure(reps, [&] { std::memcpy(copy.data(), pictures[0].data(), copy.size() * 4); });
    Report("baseline: one plain copy of a picture", baseline, baseline.p50);

    const auto handOver = [&] { net.CNT_UpdateMemory(0, nullptr); };
    const auto tick = [&] { net.SendVideoFrames(); };
    Report("hand-over of one picture, client reading", Measure(reps, handOver), baseline.p50);
    Report("tick of eight cameras, client reading", Measure(reps, tick), baseline.p50);
    net.WaitVideoIdle(60000);

    int semids[kCameras] = {};
    for (int c = 0; c < kCameras; ++c)
        semids[c] = net.VideoSlots().value(c).semid;
    if (!holder.Take(semids)) {
        std::fprintf(stderr, "bench_videoshare: no holding client\n");
        return 1;
    }
    Report("hand-over of one picture, client holding", Measure(reps, handOver), baseline.p50);
    Report("tick of eight cameras, client holding", Measure(reps, tick), baseline.p50);
    net.WaitVideoIdle(60000);
    std::printf("  pictures written %llu, dropped %llu (camera 1)\n",
        static_cast<unsigned long long>(net.VideoFramesWritten(0)),
        static_cast<unsigned long long>(net.VideoFramesSkipped(0)));
    gpWPara = nullptr;
    return 0;
}
