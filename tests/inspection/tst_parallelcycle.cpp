// The cycle's detection pass with real engines: the cameras detecting at once
// leave exactly what one after the other leaves (verdicts, ROI values and
// reports, operation-log records, output words); a countdown that ends while
// the loop is held up judges a frame taken after the delay; a camera is not
// judged before its first frame.

#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "camera/cameraprobe.h"
#include "detection/cammerrecongnize.h"
#include "detection/cammersingleton.h"
#include "detection/detectioncalls.h"
#include "detection/engineview.h"
#include "inspection/controlport.h"
#include "inspection/cyclecalls.h"
#include "inspection/failimage.h"
#include "inspection/mojuwizard.h"
#include "platform/clock.h"
#include "platform/kolv.h"
#include "support/cyclefixture.h"
#include "support/cyclescene.h"
#include "support/testmain.h"

#include <QTest>
#include <algorithm>
#include <memory>

#include <opencv2/imgproc.hpp>

namespace {

constexpr int W = 240;
constexpr int H = 180;

cv::Mat Texture(unsigned seed)
{
    return SmoothNoise(W, H, seed, 3.0, 20.0, 235.0);
}

// The template moved by (dx, dy), with noise, and a dark part left in the
// mould when part is set.
cv::Mat Live(const cv::Mat& templ, int dx, int dy, unsigned seed, bool part)
{
    cv::Mat out = Shifted(templ, dx, dy, seed, 4);
    if (part)
        cv::circle(out, cv::Point(W / 2 + 20, H / 2 + 10), 14, cv::Scalar(5), cv::FILLED);
    return out;
}

// A camera slot with its own trained engine; the test is its capture side.
struct SceneCamera : EngineSlotCamera {
    SceneCamera(int cameraSlot, const cv::Mat& templ, const QList<int>& codes)
        : EngineSlotCamera(cameraSlot, W, H, 1)
    {
        const int cols = 5;
        const int cw = W / cols, ch = H / 3;
        for (int d = 0; d < 2; ++d) {
            record.templates[d].set(0, templ);
            for (int i = 0; i < codes.size(); ++i) {
                const int code = codes[i];
                const cv::Rect r((i % cols) * cw + 4, (i / cols) * ch + 4, cw - 8, ch - 8);
                const int j = addRect(d, r, code);
                work.min_size[d][j] = code == 7 ? 1 : 2;
                work.sensibility[d][j] = code == 4 ? 30 : code == 5 || code == 7 ? 225 : 40;
                work.max_area[d][j] = code == 0 ? 50 : 120;
            }
        }
        build(cv::Mat(H, W, CV_8UC1, cv::Scalar(0)));
    }
};

// What one cycle leaves behind.
struct Trace {
    QStringList results; // per camera and detection: OK flag, ROI flags and values
    QStringList reports; // g_listParamROI after the product detection
    QStringList records;
    QList<int> outputs; // after each pass
    QList<int> images; // imageState of every camera and detection at the end
    QStringList jobs; // the judgements handed to the recorder, with their pictures' pixels

    bool operator==(const Trace& o) const
    {
        return results == o.results && reports == o.reports && records == o.records && outputs == o.outputs
            && images == o.images && jobs == o.jobs;
    }
};

QString Result(const SceneCamera& cam, int d)
{
    QString text = QStringLiteral("c%1 d%2 ok%3:").arg(cam.slot).arg(d).arg(cam.record.result.detectOk);
    for (int i = 0; i < cam.work.count[d]; ++i)
        text += QStringLiteral(" %1/%2").arg(cam.record.result.roiOk[d][i]).arg(cam.record.result.roiValue[d][i]);
    return text;
}

// One cycle of cameras with the given codes: the product detection run
// directly (its ROI reports kept), then a whole cycle driven by mould open.
Trace RunCycle(int cameras, const QList<int>& codes, int threads)
{
    Trace trace;
    CycleFixture f;
    gImageW = W;
    gImageH = H;
    gImageLen = gColorLen = W * H;
    f.para.cnt_net_enable = 1;
    f.para.mold_redetect_times = 1;
    f.para.ApplyClamps(); // correction on, its default margin
    f.para.enable_correct = 0;
    f.para.mold_redetect_times = 1;
    f.para.trigInDelay[0] = 1;
    f.para.trigInDelay[1] = 2;
    f.para.DeriveDetections();
    gpWPara = &f.para;
    const cv::Mat templ = Texture(7);
    std::vector<std::unique_ptr<SceneCamera>> cams;
    f.Start(0);
    for (int c = 0; c < cameras; ++c) {
        cams.push_back(std::make_unique<SceneCamera>(c, templ, codes));
        f.win->cycleCameras << cams.back().get();
    }
    AllocFailImages(cameras);
    ClearFailImageQueue();
    f.win->detectionThreads = threads;
    for (auto& cam : cams)
        cam->Deliver(Live(templ, 1 + cam->slot % 3, -(cam->slot % 2), 100 + unsigned(cam->slot), cam->slot % 3 == 1));
    f.Pass();

    f.win->detectMethod = 1;
    QList<int> all;
    for (auto& cam : cams)
        all << cam->slot;
    g_listParamROI.clear();
    f.win->RunAlgorithms(all, 0);
    for (const param_roi& r : g_listParamROI) {
        trace.reports << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                             .arg(r.camera)
                             .arg(r.detection)
                             .arg(r.roi)
                             .arg(r.algorithm)
                             .arg(r.value)
                             .arg(r.lower)
                             .arg(r.upper)
                             .arg(r.ok);
    }
    g_listParamROI.clear();
    for (auto& cam : cams)
        trace.results << Result(*cam, 0);
    trace.outputs << f.Outputs();

    f.SetInput(kInOpen, true);
    for (int i = 0; i < 120; ++i) {
        // The cameras' pictures of the opening, taken after both delays.
        if (i == 40) {
            for (auto& cam : cams)
                cam->Deliver(Live(templ, 2 + cam->slot % 3, -(cam->slot % 2), 200 + unsigned(cam->slot),
                    cam->slot % 3 == 1));
        }
        f.Pass(10);
        trace.outputs << f.Outputs();
    }
    for (auto& cam : cams) {
        trace.results << Result(*cam, 0) << Result(*cam, 1);
        for (int d = 0; d < 2; ++d)
            trace.images << f.win->imageState[cam->slot][d];
    }
    trace.records = f.Records();
    FailImageJob job;
    while (TakeFailImageJob(job, 0)) {
        const auto pixels = [](const QImage& picture) {
            return picture.isNull() ? QStringLiteral("-")
                                    : QString::number(qHashBits(picture.constBits(), size_t(picture.sizeInBytes())));
        };
        trace.jobs << QStringLiteral("%1 %2 %3 %4").arg(job.camera).arg(job.detection).arg(pixels(job.ng), pixels(job.ok));
    }
    ClearFailImageQueue();
    f.win->cycleCameras.clear();
    return trace;
}

// A scripted camera that notes the first byte of the frame each detection
// judged.
struct FrameCamera : FakeCamera {
    using FakeCamera::FakeCamera;
    QList<int> judged;
    void Detect(int d) override
    {
        judged << int(record.frameWork.data[0]);
        FakeCamera::Detect(d);
    }
    void Deliver(char level)
    {
        {
            QMutexLocker lock(&mutex);
            in.fill(level);
        }
        FakeCamera::Deliver();
    }
};

} // namespace

class TestParallelCycle : public QObject {
    Q_OBJECT
private slots:
    void parallelEqualsSerial_data();
    void parallelEqualsSerial();
    void heldUpLoopJudgesFrameAfterDelay();
    void firstFrameAwaited_data();
    void firstFrameAwaited();
};

void TestParallelCycle::parallelEqualsSerial_data()
{
    QTest::addColumn<int>("cameras");
    QTest::addColumn<QList<int>>("codes");
    QTest::newRow("two cameras, defect and areas") << 2 << QList<int> { 0, 4, 5, 0 };
    QTest::newRow("three cameras, spot and counts") << 3 << QList<int> { 1, 7, 4, 2, 3 };
    QTest::newRow("eight cameras, all ten codes") << 8 << QList<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    // A ROI of a code the engine does not know cannot be measured: one
    // "REG RUN ERROR" per camera and detection, in camera order.
    QTest::newRow("four cameras, an unusable ROI") << 4 << QList<int> { 0, 12, 4 };
}

void TestParallelCycle::parallelEqualsSerial()
{
    QFETCH(int, cameras);
    QFETCH(QList<int>, codes);
    const Trace serial = RunCycle(cameras, codes, 1);
    const Trace parallel = RunCycle(cameras, codes, 8);
    QCOMPARE(parallel.results, serial.results);
    QCOMPARE(parallel.reports, serial.reports);
    QCOMPARE(parallel.records, serial.records);
    QCOMPARE(parallel.outputs, serial.outputs);
    QCOMPARE(parallel.images, serial.images);
    // The same pictures, each camera's its own: drawn at once on the pool
    // as one after the other.
    QCOMPARE(parallel.jobs, serial.jobs);
    // The cycle did judge: results, reports and outputs are there.
    QVERIFY(!serial.reports.isEmpty());
    QVERIFY(std::any_of(serial.outputs.begin(), serial.outputs.end(), [](int w) { return w & 1; }));
    const QStringList errors = serial.records.filter(QStringLiteral("REG RUN ERROR"));
    if (codes.contains(12)) {
        // One per camera: the cycle's product detection, as unusable as the
        // first run, logs nothing more (and its NG latches the alarm).
        QCOMPARE(errors.size(), cameras);
        QCOMPARE(errors.first(), QStringLiteral("REG RUN ERROR = 0, 0, -1"));
    } else {
        QVERIFY(errors.isEmpty());
    }
    // A cycle judged OK hands over every camera's OK pictures.
    if (std::all_of(serial.results.begin(), serial.results.end(), [](const QString& r) { return r.contains(QStringLiteral("ok1")); }))
        QCOMPARE(serial.jobs.size(), 2 * cameras);
}

void TestParallelCycle::heldUpLoopJudgesFrameAfterDelay()
{
    // Product detection 0.5 s after mould open; the loop is held up for 1 s
    // right after the cycle start, and the camera's newest frame came in
    // meanwhile, after the delay: the detection judges that frame, once,
    // and the countdowns do not fire in a burst.
    CycleFixture f;
    f.para.trigInDelay[0] = 5;
    f.para.trigInDelay[1] = 50;
    f.Start(0);
    FrameCamera cam(0, 64, 48);
    f.win->cycleCameras << &cam;
    AllocFailImages(1);
    cam.Deliver(0x22); // the frame of the cycle start
    f.SetInput(kInOpen, true);
    f.Pass();
    QCOMPARE(f.win->countdownState, 1);
    Clock::advance(1000); // held up: no pass runs
    cam.Deliver(0x11);
    f.Pass(0);
    QCOMPARE(cam.judged, QList<int> { 0x11 });
    QCOMPARE(cam.detected, QList<int> { 0 });
    // The mould detection still counts from the cycle start.
    QVERIFY(f.win->timerUp[1]->isActive());
    f.Wait(4000);
    QCOMPARE(cam.detected, QList<int> { 0 });
    f.Wait(600);
    QCOMPARE(cam.detected, (QList<int> { 0, 1 }));
    f.win->cycleCameras.clear();
}

void TestParallelCycle::firstFrameAwaited_data()
{
    QTest::addColumn<int>("frameAfterMs");
    QTest::newRow("frame 300 ms after the edge") << 300;
    QTest::newRow("frame 2 s after the edge") << 2000;
}

void TestParallelCycle::firstFrameAwaited()
{
    QFETCH(int, frameAfterMs);
    // Right after start-up (or a reconnection) a camera has delivered no
    // frame yet: a mould-open edge with no delay waits for it and judges it,
    // instead of judging the empty picture and latching an alarm.
    CycleFixture f;
    f.Start(1);
    FakeCamera* cam = f.cameras[0];
    cam->frameSinceOpen = false; // as after CameraOpen, before the first frame
    cam->freeRun = false; // its first frame comes when the test says
    f.SetInput(kInOpen, true);
    f.Pass();
    f.Wait(frameAfterMs);
    QVERIFY(cam->detected.isEmpty());
    QCOMPARE(f.win->viewState, 0);
    QVERIFY(f.Out(kOutClamp)); // the machine waits, blocked
    cam->Deliver();
    f.Pass();
    // Both detections (no delays) judge the first frame, in order.
    QCOMPARE(cam->detected, (QList<int> { 0, 1 }));
    QCOMPARE(f.win->viewState, 1);
    QVERIFY(!f.Out(kOutAlarm));
    QVERIFY(!f.Out(kOutClamp));
}

MONITOR_TEST_MAIN(TestParallelCycle)
#include "tst_parallelcycle.moc"
