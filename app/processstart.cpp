#include "app/processstart.h"

#include "camera/cameraframe.h"

#include "inspection/controlport.h"
#include "inspection/failimage.h"
#include "widgets/toolkitpixmaps.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QSocketNotifier>
#include <QThread>

#include <glog/logging.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

bool gisRunWTD = false;

namespace {

// The stop signals reach the event loop through this pair: the handler
// writes, a socket notifier reads.
int gStopPipe[2] = { -1, -1 };
// The first stop signal taken; 0 before.
std::atomic<int> gStopSignal { 0 };
std::function<void(int)>* gStop = nullptr;

void OnStopSignal(int signal)
{
    int none = 0;
    if (!gStopSignal.compare_exchange_strong(none, signal)) {
        // The clean end did not come in time: end as the signal would have.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    const int saved = errno;
    const char number = char(signal);
    const ssize_t written = ::write(gStopPipe[1], &number, 1);
    (void)written;
    errno = saved;
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    case SIGQUIT:
        return "SIGQUIT";
    default:
        return "signal";
    }
}

} // namespace

QPixmap* gpPixmapTitle = nullptr;
QPixmap* gpPixmapLine = nullptr;
QPixmap* gpPixmapOUT[2] = {};
QPixmap* gpPixmapMove[7] = {};

const char* const kInterfacePictureFiles[kInterfacePictures] = {
    "background.png",
    "title.png",
    "line.png",
    "edit.png",
    "slideru.png",
    "sliderd.png",
    "slidert.png",
    "buttonu.png",
    "buttond.png",
    "OUT1.png",
    "OUT0.png",
    "Origin.png",
    "MoveUp.png",
    "MoveDown.png",
    "MoveLeft.png",
    "MoveRight.png",
    "EnlargeScale.png",
    "ReductionScale.png",
};

void InitProcessLocks()
{
    IOMutexInit();
    CreateSaveFailMutex();
    CreateFrameMutexes();
    for (std::atomic<bool>& fill : isImageFill)
        fill = false;
}

void LoadInterfacePixmaps(const QString& dir)
{
    QPixmap** const targets[kInterfacePictures] = {
        &gpPixmapBG,
        &gpPixmapTitle,
        &gpPixmapLine,
        &gpPixmapEdit,
        &gpPixmapSlideru,
        &gpPixmapSliderd,
        &gpPixmapSlidert,
        &gpPixmapButton[0],
        &gpPixmapButton[1],
        &gpPixmapOUT[0],
        &gpPixmapOUT[1],
        &gpPixmapMove[0],
        &gpPixmapMove[1],
        &gpPixmapMove[2],
        &gpPixmapMove[3],
        &gpPixmapMove[4],
        &gpPixmapMove[5],
        &gpPixmapMove[6],
    };
    const QString base = dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
    for (int i = 0; i < kInterfacePictures; ++i)
        *targets[i] = new QPixmap(base + QLatin1String(kInterfacePictureFiles[i]));
}

void StopWTD()
{
    gisRunWTD = false;
    QThread::sleep(1);
}

void Exit(int status)
{
    gisRunWTD = false;
    QThread::sleep(1);
    std::exit(status);
}

void RouteStopSignals(std::function<void(int signal)> stop)
{
    if (gStop == nullptr)
        gStop = new std::function<void(int)>;
    *gStop = std::move(stop);
    if (gStopPipe[0] != -1)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gStopPipe) != 0) {
        LOG(ERROR) << "no route for the stop signals: " << std::strerror(errno);
        gStopPipe[0] = gStopPipe[1] = -1;
        return;
    }
    // The handler never waits for the reader.
    ::fcntl(gStopPipe[1], F_SETFL, ::fcntl(gStopPipe[1], F_GETFL) | O_NONBLOCK);

    auto* notifier = new QSocketNotifier(gStopPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char number = 0;
        if (::read(gStopPipe[0], &number, 1) != 1)
            return;
        const int signal = static_cast<unsigned char>(number);
        LOG(INFO) << SignalName(signal) << " received: the monitor ends";
        if (gStop != nullptr && *gStop)
            (*gStop)(signal);
    });

    // In place of the failure handler of the technical log, which would
    // record every stop as a crash.
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : { SIGTERM, SIGINT, SIGHUP, SIGQUIT }) {
        // A monitor started with the hang-up ignored (nohup) keeps it so.
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
}
