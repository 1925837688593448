// Latency of the whole monitor from the mould-open edge at the board to the
// verdict's output word at the board: the board simulator raises
// mould open, the I/O thread reads it, the cycle's pass starts the cycle and
// runs the mould detection at once (delay 0) on every camera - motion
// correction on at its default margin, 20 ROIs of all ten function codes
// (similarity among them), three templates, a live frame that differs from
// the templates by a shift and noise - and the verdict's outputs travel back
// over the serial line. The cameras run free at 30 frames a second: the cycle
// judges only a frame that came after the edge, so the figures include the
// wait for it, as on the machine.
//
// In one run: one camera (the baseline), eight cameras detecting one after
// the other on the GUI thread, and eight cameras detecting at once on the
// detection pool. Each prints p50, p90 and max over the cycles and its ratio
// to the one-camera figures of the same run.
//
// Run a build without sanitizers: bench_cycle [cycles]   (default 60, at least 50)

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
#include "tests/support/cyclescene.h"
#include "tools/boardsim/boardsimulator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace {

constexpr int W = 1280;
constexpr int H = 1024;
constexpr int kTemplates = 3;
constexpr int kFrames = 4; // live frames, taken in turn
constexpr int kFrameMs = 33; // the cameras' frame time (30 frames a second)

// A mould-like picture: smooth texture with bright and dark parts.
cv::Mat Scene(unsigned seed)
{
    cv::Mat out = SmoothNoise(W, H, seed, 6.0, 60.0, 190.0);
    for (int i = 0; i < 12; ++i) {
        const cv::Point c(80 + (i % 6) * 210, 150 + (i / 6) * 600);
        cv::circle(out, c, 40, cv::Scalar(i % 2 ? 235 : 25), cv::FILLED);
        cv::rectangle(out, cv::Rect(c.x - 70, c.y + 90, 140, 30), cv::Scalar(i % 2 ? 30 : 230), cv::FILLED);
    }
    return out;
}

// One camera slot: buffers, stores, the trained engine and its live frames.
struct BenchCamera : EngineSlotCamera {
    std::vector<cv::Mat> live;

    BenchCamera(int cameraSlot, const cv::Mat& scene)
        : EngineSlotCamera(cameraSlot, W, H, kTemplates)
    {
        // 20 ROIs on a 5 x 4 grid: every function code twice.
        const int cw = W / 5, ch = H / 4;
        for (int d = 0; d < 2; ++d) {
            for (int k = 0; k < kTemplates; ++k)
                record.templates[d].set(k, Shifted(scene, 0.4 * k, -0.3 * k, 10u + unsigned(k), 2.0));
            for (int i = 0; i < 20; ++i) {
                const int code = i % 10;
                const cv::Rect r((i % 5) * cw + cw / 8, (i / 5) * ch + ch / 8, cw * 6 / 8, ch * 6 / 8);
                const int j = addRect(d, r, code);
                switch (code) {
                case 0: // defect: differences from the templates
                    work.min_size[d][j] = 3;
                    work.sensibility[d][j] = 30;
                    work.max_area[d][j] = 400;
                    break;
                case 1: // spot
                    work.min_size[d][j] = 0;
                    work.sensibility[d][j] = 8;
                    work.max_area[d][j] = 200000;
                    break;
                case 4: // black area
                case 5: // white area
                    work.min_size[d][j] = code == 4 ? 0 : 210;
                    work.sensibility[d][j] = code == 4 ? 40 : 255;
                    work.max_area[d][j] = 200000;
                    break;
                case 6: // similarity: the least score
                    work.sensibility[d][j] = 5;
                    break;
                case 7: // white count
                    work.min_size[d][j] = 1;
                    work.sensibility[d][j] = 210;
                    work.max_area[d][j] = 1000;
                    break;
                case 8: // direction
                    work.min_size[d][j] = 10;
                    work.sensibility[d][j] = 128;
                    work.max_area[d][j] = 1000;
                    break;
                case 9: // distance between edge points
                    work.min_size[d][j] = 20;
                    work.sensibility[d][j] = 50;
                    work.max_area[d][j] = 60;
                    break;
                default: // ignore area, position
                    break;
                }
            }
        }
        build(scene.clone());
        for (int f = 0; f < kFrames; ++f)
            live.push_back(Shifted(scene, 3 + f % 3 + cameraSlot % 2, -2 - f % 2, 100u * unsigned(cameraSlot) + unsigned(f), 4.0));
    }
};

struct Figures {
    double p50 = 0, p90 = 0, max = 0;
    int cycles = 0;
    int ngRois = 0;
    int ngCycles = 0;
};

double Quantile(const std::vector<double>& sorted, double q)
{
    if (sorted.empty())
        return 0;
    const size_t i = std::min(sorted.size() - 1, size_t(q * double(sorted.size() - 1) + 0.5));
    return sorted[i];
}

Figures Bench(int cameras, int threads, int rounds, BoardSimulator& sim, const cv::Mat& scene)
{
    std::vector<std::unique_ptr<BenchCamera>> cams;
    ZuZeWizard win(ZuZeWizard::Bare {});
    for (int c = 0; c < cameras; ++c) {
        cams.push_back(std::make_unique<BenchCamera>(c, scene));
        win.cycleCameras << cams.back().get();
    }
    win.detectionThreads = threads;
    win.InitCycle();
    win.StartDetect();
    win.timerRun->start(5);

    // The verdict pulses its outputs (ok_ng_pulse: OK 0/1/0, NG 1/0/1 on
    // outputs 0/1/2, for mold_pulse) and latches nothing; between cycles all
    // outputs are off, so the verdict's word always changes the board's.
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> freeFrame { -1 };
    std::atomic<bool> armed { false };
    std::atomic<int> ngWords { 0 };
    sim.setOutputsListener([&](int word) {
        if (!armed || word == 0)
            return;
        qint64 none = -1;
        if (freeFrame.compare_exchange_strong(none, clock.nsecsElapsed()) && (word & 4))
            ++ngWords;
    });

    // Free-running cameras: every frame time each delivers the live frame of
    // the current round.
    int r = 0;
    QTimer frames;
    QObject::connect(&frames, &QTimer::timeout, [&] {
        for (auto& cam : cams)
            cam->Deliver(cam->live[size_t(r) % cam->live.size()]);
    });
    frames.start(kFrameMs);

    Figures fig;
    std::vector<double> done;
    for (r = 0; r < rounds + 2; ++r) {
        sim.setInput(kInOpen, false);
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 450) // the pulse over
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        freeFrame = -1;
        armed = true;
        const qint64 edge = clock.nsecsElapsed();
        sim.setInput(kInOpen, true);
        wait.restart();
        while (freeFrame < 0 && wait.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        armed = false;
        if (r < 2 || freeFrame < 0)
            continue; // the first rounds warm up
        done.push_back((freeFrame - edge) / 1e6);
    }
    frames.stop();
    sim.setOutputsListener(nullptr);
    fig.ngCycles = ngWords;
    for (auto& cam : cams) {
        for (int i = 0; i < cam->work.count[1]; ++i)
            fig.ngRois += cam->record.result.roiOk[1][i] == 0;
    }
    std::sort(done.begin(), done.end());
    fig.cycles = int(done.size());
    fig.p50 = Quantile(done, 0.5);
    fig.p90 = Quantile(done, 0.9);
    fig.max = done.empty() ? 0 : done.back();
    return fig;
}

void Print(const char* name, const Figures& f, const Figures& base)
{
    std::printf("  %-34s %3d cycles  p50 %7.1f ms  p90 %7.1f ms  max %7.1f ms", name, f.cycles, f.p50, f.p90, f.max);
    if (&f != &base && base.p50 > 0)
        std::printf("   ratio to 1 camera: p50 %.2f  p90 %.2f", f.p50 / base.p50, f.p90 / base.p90);
    if (f.ngRois)
        std::printf("   (NG verdicts: %d cycles; %d NG ROIs in the last)", f.ngCycles, f.ngRois);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(50, std::atoi(argv[1])) : 60;

    QTemporaryDir dir;
    BoardSimulator sim;
    // The cycle writes its counters (count.txt) into the working folder.
    if (!dir.isValid() || !QDir::setCurrent(dir.path()) || !sim.isValid() || !sim.linkAs(dir.path(), 0)) {
        std::printf("no pseudo-terminal for the board simulator\n");
        return 1;
    }
    qputenv("MONITOR_SERIAL_DIR", dir.path().toLocal8Bit());
    gisCOM = 0;

    WizardPara para;
    para.ApplyClamps(); // the factory values: correction on, its default margin
    para.enable_correct = 0;
    para.enable_prod_detect = 0;
    para.trigInDelay[1] = 0;
    para.ok_ng_pulse = 1;
    para.mold_pulse = 3;
    para.input_timeout_len = 0;
    para.DeriveDetections();
    gpWPara = &para;
    gTempNum = kTemplates;
    gImageW = W;
    gImageH = H;
    gImageLen = gColorLen = W * H;
    gShowW = W;
    gShowH = H;
    gShowAW = gShowAH = 1.0f;
    gPicNumOK = gPicNumNG = 0; // no pictures: the recorder has its own benchmark

    ControlPort port;
    gpControlIO = &port;
    const cv::Mat scene = Scene(1);
    std::printf("mould-open edge at the board to the verdict's output word at the board\n"
                "%d x %d, correction on (margin %d), %d templates, 20 ROIs of all ten codes, "
                "live frames shifted with noise at %d frames a second, %d cycles each, %d hardware threads\n",
        W, H, para.location_adge, kTemplates, 1000 / kFrameMs, rounds, QThread::idealThreadCount());
    const Figures one = Bench(1, 8, rounds, sim, scene);
    Print("1 camera", one, one);
    const Figures serial = Bench(8, 1, rounds, sim, scene);
    Print("8 cameras, one after the other", serial, one);
    const Figures parallel = Bench(8, 8, rounds, sim, scene);
    Print("8 cameras, detecting at once", parallel, one);
    gpControlIO = nullptr;
    return 0;
}
