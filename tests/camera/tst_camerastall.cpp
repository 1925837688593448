// A V4L2 camera that stops delivering while it stays plugged: its reads end
// by their time-out (and at once on a stop), the running monitor declares the
// loss as for a silent camera without its GUI thread ever standing still
// for long, and it stops cleanly with the camera still stalled.
//
// The stalling camera is the same FFmpeg read path as every V4L2 camera's,
// on a pipe of MJPEG frames that a feeder stops writing: its read end is
// non-blocking, as a V4L2 device is opened, so a read finds nothing there
// and waits.

#include "app/lanstr.h"
#include "camera/cameraloss.h"
#include "camera/camerathread.h"
#include "camera/cammerwidget.h"
#include "inspection/mojuwizard.h"
#include "platform/camsdk/v4l2device.h"
#include "support/monitorsetup.h"
#include "support/operationlog.h"
#include "support/simcameras.h"
#include "support/testmain.h"

#include <opencv2/imgcodecs.hpp>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A camera's stream on a pipe: MJPEG frames written by a feeder thread at
// 25 frames a second until it is told to stall; the pipe stays open, so the
// reader sees no end, only no more frames.
class StallingCamera {
public:
    StallingCamera()
    {
        if (pipe2(fds_, O_CLOEXEC) != 0) {
            fds_[0] = fds_[1] = -1;
            return;
        }
        fcntl(fds_[0], F_SETFL, fcntl(fds_[0], F_GETFL) | O_NONBLOCK);
        fcntl(fds_[1], F_SETFL, fcntl(fds_[1], F_GETFL) | O_NONBLOCK);
        cv::Mat picture(48, 64, CV_8UC3, cv::Scalar(60, 120, 180));
        cv::imencode(".jpg", picture, jpeg_);
    }
    ~StallingCamera()
    {
        Stall();
        for (int fd : fds_)
            if (fd >= 0)
                close(fd);
    }
    bool IsValid() const { return fds_[0] >= 0 && !jpeg_.empty(); }
    // The simulated V4L2 camera that reads the pipe.
    QByteArray Json() const
    {
        return R"({"cameras": [{"family": "v4l2", "serial": "cam0", "model": "USB Camera", "format": "mjpeg",
                   "frameRate": 25, "url": "pipe:)"
            + QByteArray::number(fds_[0]) + "\"}]}";
    }
    // n frames at once (as many as fit).
    void Write(int n)
    {
        for (int i = 0; i < n; ++i)
            if (write(fds_[1], jpeg_.data(), jpeg_.size()) < 0)
                return;
    }
    void Feed()
    {
        feeding_ = true;
        feeder_ = std::thread([this] {
            while (feeding_) {
                Write(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
            }
        });
    }
    void Stall()
    {
        feeding_ = false;
        if (feeder_.joinable())
            feeder_.join();
    }

private:
    int fds_[2] = { -1, -1 };
    std::vector<uchar> jpeg_;
    std::atomic<bool> feeding_ { false };
    std::thread feeder_;
};

// The longest the event loop stood still while it runs.
class LoopGaps : public QObject {
public:
    LoopGaps()
    {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] { longest_ = std::max(longest_, clock_.restart()); });
    }
    void Start()
    {
        longest_ = 0;
        clock_.start();
        timer_.start();
    }
    qint64 Longest() const { return std::max(longest_, clock_.elapsed()); }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

// The longest the event loop may stand: 100 ms. The sanitizers slow every
// step of the loss's handling several times; a GUI thread waiting on the
// stalled camera would stand for a read's time-out (100 ms), its analysis
// (2 s) or for ever.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr qint64 kLongestGapMs = 400;
#else
constexpr qint64 kLongestGapMs = 100;
#endif

int LossRecords()
{
    const QString head = LanStr(332).section(QLatin1String("%1"), 0, 0);
    int n = 0;
    for (const QString& r : OperationLogRemarks())
        n += r.startsWith(head) ? 1 : 0;
    return n;
}

} // namespace

class TestCameraStall : public QObject {
    Q_OBJECT
private slots:
    void readEndsByItsTimeOutOrStop_data();
    void readEndsByItsTimeOutOrStop();
    void stalledCameraIsALoss();
};

void TestCameraStall::readEndsByItsTimeOutOrStop_data()
{
    QTest::addColumn<bool>("stop"); // the capture thread's stop during the read
    QTest::newRow("time-out") << false;
    QTest::newRow("stop") << true;
}

void TestCameraStall::readEndsByItsTimeOutOrStop()
{
    QFETCH(bool, stop);
    StallingCamera camera;
    QVERIFY(camera.IsValid());
    SimCameras sim;
    QVERIFY(sim.load(camera.Json()));
    camera.Write(20);
    AVFormatContext* input = nullptr;
    QCOMPARE(V4l2OpenInput(&input, 0, nullptr), 0);
    QVERIFY(avformat_find_stream_info(input, nullptr) >= 0);
    AVPacket* packet = av_packet_alloc();
    // What is in the pipe is read; then the camera stalls.
    int read = 0;
    while (V4l2ReadFrame(input, packet, 500) == 0) {
        av_packet_unref(packet);
        ++read;
    }
    QVERIFY(read > 0);
    std::atomic<bool> running { true };
    std::thread stopper;
    if (stop)
        stopper = std::thread([&running] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            running = false;
        });
    QElapsedTimer took;
    took.start();
    QCOMPARE(V4l2ReadFrame(input, packet, stop ? 60000 : 300, &running), AVERROR(EAGAIN));
    const qint64 ms = took.elapsed();
    if (stopper.joinable())
        stopper.join();
    // Ended by its time-out, or soon after the stop (the stop comes 100 ms
    // in; a busy machine may take a while to run either thread).
    QVERIFY2(ms >= (stop ? 100 : 300) && ms < 10000, qPrintable(QString::number(ms)));
    // Frames that come again are read again.
    camera.Write(3);
    QCOMPARE(V4l2ReadFrame(input, packet, 5000), 0);
    av_packet_free(&packet);
    V4l2CloseInput(&input);
}

void TestCameraStall::stalledCameraIsALoss()
{
    StallingCamera camera;
    QVERIFY(camera.IsValid());
    MonitorSetup monitor;
    QCOMPARE(monitor.make(), QString());
    QVERIFY(monitor.cameras->load(camera.Json()));
    camera.Feed();
    ZuZeWizard* win = monitor.startup->start();
    QVERIFY(win);
    QCOMPARE(numCamera, 1);
    QTRY_VERIFY_WITH_TIMEOUT(win->frameCount[0] > 5, 10000);
    QCOMPARE(gisLost, 0);

    // The camera stops delivering; it stays plugged and listed. The frame
    // watchdog finds it silent after six seconds and declares the loss,
    // which stops and closes the camera, and the first try to bring it back
    // opens it again at once; meanwhile the event loop runs on.
    LoopGaps gaps;
    QElapsedTimer since;
    camera.Stall();
    since.start();
    gaps.Start();
    QTRY_VERIFY_WITH_TIMEOUT(gLost == 1, 15000);
    const qint64 lostAfter = since.elapsed();
    QVERIFY2(lostAfter >= 5000, qPrintable(QString::number(lostAfter)));
    QCOMPARE(LossRecords(), 1);
    // The reopened camera brings nothing either: its capture thread waits
    // for it, the GUI thread does not.
    QTest::qWait(2500);
    std::fprintf(stderr, "the event loop stood at most %lld ms; the loss came %lld ms after the stall\n",
        gaps.Longest(), lostAfter);
    QVERIFY2(gaps.Longest() <= kLongestGapMs,
        qPrintable(QStringLiteral("the event loop stood %1 ms").arg(gaps.Longest())));

    // The monitor stops with the camera still stalled.
    QElapsedTimer stopping;
    stopping.start();
    monitor.clear();
    QCOMPARE(CameraThread::LoopsRunning(), 0);
    QVERIFY2(stopping.elapsed() < 10000, qPrintable(QString::number(stopping.elapsed())));
}

MONITOR_TEST_MAIN(TestCameraStall)
#include "tst_camerastall.moc"
