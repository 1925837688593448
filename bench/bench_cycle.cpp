// Latency of the whole monitor from an input edge at the board to the
// outputs on the board: the board simulator raises mould open, the I/O
// thread reads it, the cycle's pass starts the cycle, every camera runs the
// product and the mould detection (delays 0) on 1280 x 1024 frames with 50
// ROIs each, and the verdict's outputs travel back over the serial line.
// Measured with 1, 4 and 8 cameras: the time to the first output frame (the
// cycle start blocks the machine) and to the frame that frees clamping.
// Goal: under 100 ms with 8 cameras.
//
// Run a build without sanitizers: bench_cycle [rounds]

#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "camera/cameraprobe.h"
#include "detection/cammerrecongnize.h"
#include "detection/engineview.h"
#include "inspection/comlink.h"
#include "inspection/controlport.h"
#include "inspection/cyclecamera.h"
#include "inspection/failimage.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "tools/boardsim/boardsimulator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace {

constexpr int W = 1280;
constexpr int H = 1024;

cv::Mat Texture(unsigned seed)
{
    cv::RNG rng(seed);
    cv::Mat noise(H, W, CV_32FC1);
    rng.fill(noise, cv::RNG::UNIFORM, 0.0, 1.0);
    cv::GaussianBlur(noise, noise, cv::Size(0, 0), 4.0);
    cv::normalize(noise, noise, 0.0, 255.0, cv::NORM_MINMAX);
    cv::Mat out;
    noise.convertTo(out, CV_8UC1);
    return out;
}

// One camera slot: buffers, stores, the trained engine and a frame waiting.
struct BenchCamera : CycleCamera {
    EngineView record;
    CammerSingleton work;
    CammerSingleton edit;
    std::unique_ptr<CammerRecong> engine;
    QMutex mutex;
    cv::Mat in;

    BenchCamera(int cameraSlot, const cv::Mat& templ)
        : work(cameraSlot)
        , edit(cameraSlot)
    {
        slot = cameraSlot;
        record.Allocate(cameraSlot, W, H, false, gTempNum);
        record.workStore = &work;
        record.editStore = &edit;
        // 50 ROIs on a 10 x 5 grid, mixed codes, in both detections.
        const int codes[5] = { 0, 4, 0, 5, 0 };
        const int cw = W / 10, ch = H / 5;
        for (int d = 0; d < 2; ++d) {
            record.templates[d].set(0, templ);
            for (int i = 0; i < 50; ++i) {
                const cv::Rect r((i % 10) * cw + cw / 10, (i / 10) * ch + ch / 10, cw * 8 / 10, ch * 8 / 10);
                const int j = work.count[d]++;
                const int code = codes[i % 5];
                work.algorithm[d][j] = code;
                work.min_size[d][j] = code == 0 ? 3 : 0;
                work.sensibility[d][j] = code == 0 ? 25 : code == 4 ? 10 : 245;
                work.max_area[d][j] = 100000;
                work.roi_type[d][j] = RoiRect;
                work.rect[d][j] = ClustomRect(r.x, r.y, r.x + r.width - 1, r.y + r.height - 1);
                work.rect[d][j].setImageRect();
                record.roiMasks[d][j] = work.rect[d][j].UpdateMask();
            }
        }
        engine = std::make_unique<CammerRecong>(&work, &record);
        view = &record;
        recong = engine.get();
        frameMutex = &mutex;
        in = templ.clone();
        frameIn = in.data;
        frameBytes = W * H;
    }

    void Deliver()
    {
        QMutexLocker lock(&mutex);
        frameReady = true;
    }
};

void Bench(int cameras, int rounds, BoardSimulator& sim)
{
    const cv::Mat templ = Texture(1);
    std::vector<std::unique_ptr<BenchCamera>> cams;
    ZuZeWizard win(ZuZeWizard::Bare {});
    for (int c = 0; c < cameras; ++c) {
        cams.push_back(std::make_unique<BenchCamera>(c, templ));
        win.cycleCameras << cams.back().get();
    }
    win.InitCycle();
    win.StartDetect();
    win.timerRun->start(5);

    // Output frames the board received after the edge: the first one, and
    // the first that frees clamping. Between rounds clamping is blocked again
    // (is_cut_ontime), so the freeing frame always changes the board's word.
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> firstFrame { -1 };
    std::atomic<qint64> freeFrame { -1 };
    std::atomic<bool> armed { false };
    sim.setOutputsListener([&](int word) {
        if (!armed)
            return;
        const qint64 now = clock.nsecsElapsed();
        qint64 none = -1;
        firstFrame.compare_exchange_strong(none, now);
        none = -1;
        if (!(word & 1))
            freeFrame.compare_exchange_strong(none, now);
    });

    std::vector<double> first, done;
    for (int r = 0; r < rounds + 1; ++r) {
        for (auto& cam : cams)
            cam->Deliver();
        sim.setInput(kInOpen, false);
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 2300) // the display ends, clamping is blocked again
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        firstFrame = -1;
        freeFrame = -1;
        armed = true;
        const qint64 edge = clock.nsecsElapsed();
        sim.setInput(kInOpen, true);
        wait.restart();
        while (freeFrame < 0 && wait.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        armed = false;
        if (r == 0 || freeFrame < 0)
            continue; // the first round warms up
        first.push_back((firstFrame - edge) / 1e6);
        done.push_back((freeFrame - edge) / 1e6);
    }
    sim.setOutputsListener(nullptr);
    int failed = 0;
    for (auto& cam : cams) {
        for (int i = 0; i < cam->work.count[1]; ++i)
            failed += cam->record.result.roiOk[1][i] == 0;
    }
    if (failed)
        std::printf("  (%d ROIs failed: the round was not a good cycle)\n", failed);
    std::sort(first.begin(), first.end());
    std::sort(done.begin(), done.end());
    if (done.empty()) {
        std::printf("  %d camera(s): no result\n", cameras);
        return;
    }
    std::printf("  %d camera(s), %d rounds: first output frame %6.1f ms (median), clamping freed %6.1f ms "
                "(median, best %6.1f, worst %6.1f)%s\n",
        cameras, int(done.size()), first[first.size() / 2], done[done.size() / 2], done.front(), done.back(),
        cameras == 8 ? (done[done.size() / 2] < 100.0 ? "  goal met" : "  goal missed") : "");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    QTemporaryDir dir;
    BoardSimulator sim;
    if (!dir.isValid() || !sim.isValid() || !sim.linkAs(dir.path(), 0)) {
        std::printf("no pseudo-terminal for the board simulator\n");
        return 1;
    }
    qputenv("MONITOR_SERIAL_DIR", dir.path().toLocal8Bit());
    gisCOM = 0;

    WizardPara para;
    para.enable_correct = -1;
    para.enable_prod_detect = 1;
    para.min_spot = 3;
    para.is_cut_ontime = 1;
    para.mold_pulse = 20;
    para.DeriveDetections();
    gpWPara = &para;
    gTempNum = 1;
    gImageW = W;
    gImageH = H;
    gImageLen = gColorLen = W * H;
    gShowW = W;
    gShowH = H;
    gShowAW = gShowAH = 1.0f;
    gPicNumOK = gPicNumNG = 0; // no pictures: the recorder is not part of the road

    ControlPort port;
    gpControlIO = &port;
    std::printf("input edge at the board to outputs at the board, %d x %d, 50 ROIs per detection\n", W, H);
    for (int cameras : { 1, 4, 8 })
        Bench(cameras, rounds, sim);
    gpControlIO = nullptr;
    return 0;
}
