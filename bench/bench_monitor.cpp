// The running monitor with simulated cameras: how long the clamp stays held
// after the mould opens, and what the monitor costs in CPU.
//
// The program runs the monitor of a program directory (the build's
// "monitor" folder, or the one named) as its own process, offscreen, on
// simulated grey MindVision cameras of 1280 x 1024 at 10 frames a second
// with their exposure (30 ms) and read-out time (16 ms), and on a board
// simulator in this process. Each camera's mould detection has 50 ROIs
// (defect, similarity, ignore and position areas), motion correction on,
// two templates and a delay of 0.2 s; the cameras show the templated mould
// moved by a pixel or two and with noise, so that every judgement is OK.
//
// In one run, for 1 and for 8 cameras: the monitor's CPU in cores while the
// mould stays closed (idle) and during the cycles (the mould opens about
// every 2.5 s, at every phase of the cameras' frames alike), and mould open
// -> clamp freed less the delay (p50, p90, max),
// with the ratio of 8 to 1 camera. Printed beside it: one frame period plus
// the exposure and read-out time plus the judgement's own time, the
// judgement measured here on the same ROIs, templates and frames.
//
//   bench_monitor [cycles [PROGRAM_DIR]]   (cycles: at least 30, default 160:
//   about 14 minutes for both runs)
//
// Run a build without sanitizers. The program directory is copied; the
// monitor of another build (an older commit) can be measured the same way.

#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "camera/cameraprobe.h"
#include "detection/cammersingleton.h"
#include "platform/kolv.h"
#include "platform/kolv_shapes.h"
#include "tests/support/cyclescene.h"
#include "tools/boardsim/boardsimulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QThread>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

#ifndef MONITOR_PROGRAM_DIR
#define MONITOR_PROGRAM_DIR ""
#endif

namespace {

constexpr int kSensorW = 1280;
constexpr int kSensorH = 1024;
// The working size the monitor reads out of a 1280 x 1024 MindVision sensor
// (its centre) and the offscreen screen it draws on.
constexpr int kImageW = 1120;
constexpr int kImageH = 840;
constexpr int kScreenW = 800;
constexpr int kScreenH = 800;
constexpr int kFps = 10;
constexpr int kExposureMs = 30;
constexpr int kReadoutMs = 16;
constexpr int kDelayMs = 200;
constexpr int kCycleMs = 2500;
constexpr int kFrames = 4; // pictures each camera shows in turn
constexpr int kMouldDetection = 1;

// A mould-like sensor picture: smooth texture with bright and dark parts.
cv::Mat Scene()
{
    cv::Mat out = SmoothNoise(kSensorW, kSensorH, 1, 6.0, 60.0, 190.0);
    for (int i = 0; i < 12; ++i) {
        const cv::Point c(160 + (i % 6) * 190, 250 + (i / 6) * 500);
        cv::circle(out, c, 40, cv::Scalar(i % 2 ? 235 : 25), cv::FILLED);
        cv::rectangle(out, cv::Rect(c.x - 70, c.y + 90, 140, 30), cv::Scalar(i % 2 ? 30 : 230), cv::FILLED);
    }
    return out;
}

cv::Rect WorkingArea()
{
    return cv::Rect((kSensorW - kImageW) / 2, (kSensorH - kImageH) / 2, kImageW, kImageH);
}

// 50 ROIs on a 10 x 5 grid of the working picture: a position area first,
// then defect areas with similarity and ignore areas among them.
struct Roi {
    cv::Rect rect;
    int code;
};

std::vector<Roi> Rois()
{
    std::vector<Roi> rois;
    const int cw = kImageW / 10, ch = kImageH / 5;
    for (int i = 0; i < 50; ++i) {
        const cv::Rect r((i % 10) * cw + cw / 10, (i / 10) * ch + ch / 10, cw * 8 / 10, ch * 8 / 10);
        const int code = i == 0 ? AlgPosition : i % 10 == 5 ? AlgSimilarity : i % 10 == 9 ? AlgIgnoreArea : AlgDefect;
        rois.push_back({ r, code });
    }
    return rois;
}

void SetLimits(CammerSingleton& store, int d, int j, int code)
{
    if (code == AlgDefect) {
        store.min_size[d][j] = 3;
        store.sensibility[d][j] = 45;
        store.max_area[d][j] = 100;
    } else if (code == AlgSimilarity) {
        store.sensibility[d][j] = 5;
    }
}

// The program directory of one run: a copy of the build's, with count
// cameras, their pictures, ROIs and templates and the parameters above.
bool Prepare(const QString& from, const QString& to, int count, const cv::Mat& scene)
{
    std::error_code error;
    std::filesystem::copy(from.toStdString(), to.toStdString(), std::filesystem::copy_options::recursive, error);
    if (error)
        return false;
    QDir dir(to);
    for (const char* db : { "PARAM.db", "SN.db", "CavityDatabase.db" })
        QFile::copy(dir.filePath(QStringLiteral("paraGroup/default/") + db), dir.filePath(db));
    QFile::copy(dir.filePath(QStringLiteral("RECORDNULL.db")), dir.filePath(QStringLiteral("RECORD.db")));

    // The pictures: the scene moved by a pixel or two, with noise.
    dir.mkpath(QStringLiteral("benchimages"));
    for (int f = 0; f < kFrames; ++f) {
        const cv::Mat grey = Shifted(scene, 1 + f % 2, -1 + f % 3 - 1, 100u + unsigned(f), 2.0);
        cv::Mat rgb;
        cv::cvtColor(grey, rgb, cv::COLOR_GRAY2BGR);
        cv::imwrite(dir.filePath(QStringLiteral("benchimages/frame%1.png").arg(f)).toStdString(), rgb);
    }
    QByteArray json = "{\"cameras\": [";
    for (int c = 0; c < count; ++c) {
        json += QStringLiteral("%1{\"family\": \"mindvision\", \"serial\": \"MVB%2\", \"model\": \"MV-SUA134GM\", "
                               "\"width\": %3, \"height\": %4, \"color\": false, \"frameRate\": %5, "
                               "\"readoutMs\": %6, \"images\": \"benchimages\"}")
                    .arg(c ? "," : "")
                    .arg(c, 6, 10, QLatin1Char('0'))
                    .arg(kSensorW)
                    .arg(kSensorH)
                    .arg(kFps)
                    .arg(kReadoutMs)
                    .toUtf8();
    }
    json += "]}";
    QFile cameras(dir.filePath(QStringLiteral("simcameras.json")));
    if (!cameras.open(QIODevice::WriteOnly | QIODevice::Truncate) || cameras.write(json) != json.size())
        return false;
    cameras.close();

    // Parameters, ROIs and templates, through the program's own store code.
    gImageW = kImageW;
    gImageH = kImageH;
    gShowW = kScreenW;
    gShowH = kScreenH;
    gShowAW = float(kScreenW) / float(kImageW);
    gShowAH = float(kScreenH) / float(kImageH);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dbIn"));
        db.setDatabaseName(dir.filePath(QStringLiteral("PARAM.db")));
        if (db.open()) {
            WizardPara para {};
            para.LoadRows();
            para.ApplyClamps();
            para.enable_correct = 0;
            para.enable_prod_detect = 0;
            para.enable_defect_detect = 1;
            para.enable_similarity = 1;
            para.enable_ignore_area = 1;
            para.external_trigger = 0;
            para.trigInDelay[kMouldDetection] = kDelayMs / 100;
            para.max_mold_num = 2;
            para.input_timeout_len = 0;
            for (int c = 0; c < 8; ++c)
                para.exposeTime[c] = kExposureMs;
            para.auto_expose = 0;
            ok = para.SaveDatatoFile();
            for (int c = 0; ok && c < count; ++c) {
                CammerSingleton store(c);
                RoiMaskTable masks;
                store.LoadDatafromFile(db, masks);
                const int d = kMouldDetection;
                store.count[d] = 0;
                for (const Roi& roi : Rois()) {
                    const int j = store.count[d]++;
                    const cv::Rect& r = roi.rect;
                    store.rect[d][j] = ClustomRect(int(r.x * gShowAW), int(r.y * gShowAH),
                        int((r.x + r.width - 1) * gShowAW), int((r.y + r.height - 1) * gShowAH));
                    store.rect[d][j].setImageRect();
                    store.roi_type[d][j] = RoiRect;
                    store.algorithm[d][j] = roi.code;
                    SetLimits(store, d, j, roi.code);
                }
                ok = store.SaveDatatoFile(db);
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("dbIn"));
    const cv::Mat working = scene(WorkingArea());
    for (int c = 0; ok && c < count; ++c) {
        const QString folder = QStringLiteral("cammer%1%2").arg(c + 1).arg(kMouldDetection + 1);
        dir.mkpath(folder);
        for (int k = 0; k < 2; ++k) {
            const cv::Mat templ = k == 0 ? working : Shifted(scene, 0.5, -0.5, 7u, 1.0)(WorkingArea());
            ok = cv::imwrite(dir.filePath(folder + QStringLiteral("/template%1.bmp").arg(k)).toStdString(), templ);
        }
    }
    return ok;
}

// The judgement's own time on one camera, as the cycle judges: motion
// correction, then every ROI; milliseconds, median of 20.
double JudgementMs(const cv::Mat& scene)
{
    gImageW = kImageW;
    gImageH = kImageH;
    gImageLen = gColorLen = kImageW * kImageH;
    gShowW = kImageW;
    gShowH = kImageH;
    gShowAW = gShowAH = 1.0f;
    gTempNum = 2;
    EngineSlotCamera cam(0, kImageW, kImageH, 2);
    const int d = kMouldDetection;
    cam.record.templates[d].set(0, scene(WorkingArea()).clone());
    cam.record.templates[d].set(1, Shifted(scene, 0.5, -0.5, 7u, 1.0)(WorkingArea()).clone());
    for (const Roi& roi : Rois()) {
        const int j = cam.addRect(d, roi.rect, roi.code);
        SetLimits(cam.work, d, j, roi.code);
    }
    const cv::Mat live = Shifted(scene, 1, -1, 100u, 2.0)(WorkingArea()).clone();
    cam.build(live.clone());
    cam.recong->CreateShape(d);
    cam.recong->VarTrain(d);
    std::vector<double> times;
    for (int i = 0; i < 20; ++i) {
        live.copyTo(cam.record.frameWork);
        QElapsedTimer t;
        t.start();
        cam.Detect(d);
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// CPU time of a process, user and system, in seconds.
double CpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    if (fields.size() < 13)
        return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

double Quantile(const std::vector<double>& sorted, double q)
{
    if (sorted.empty())
        return 0;
    return sorted[std::min(sorted.size() - 1, size_t(q * double(sorted.size() - 1) + 0.5))];
}

struct Figures {
    bool ran = false;
    double idleCores = 0, cycleCores = 0;
    double p50 = 0, p90 = 0, max = 0;
    int cycles = 0, neverFreed = 0;
};

// When opening r comes, after the first: every kCycleMs, and later by the
// fraction of a frame period that the golden ratio's multiples give. A cycle
// of a whole number of frame periods would open the mould at nearly the same
// phase of the cameras' frames every time (only the clocks' drift moving it)
// and the figures would tell of that phase; this way the openings fall at
// every phase alike, in an even spread from the first cycles on.
qint64 OpeningOffsetNs(int r)
{
    const double golden = 0.6180339887498949;
    const double phase = std::fmod(double(r) * golden, 1.0);
    return qint64(r) * kCycleMs * 1000000 + qint64(phase * 1e9 / kFps);
}

void Settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QThread::msleep(5);
}

Figures Run(const QString& programDir, int cameras, int rounds, const cv::Mat& scene)
{
    Figures fig;
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("monitor"));
    if (!dir.isValid() || !Prepare(programDir, program, cameras, scene)) {
        std::printf("cannot prepare a program directory from %s\n", qPrintable(programDir));
        return fig;
    }
    BoardSimulator sim;
    const QString serialDir = dir.filePath(QStringLiteral("serial"));
    QDir().mkpath(serialDir);
    if (!sim.isValid() || !sim.linkAs(serialDir, 0)) {
        std::printf("no pseudo-terminal for the board simulator\n");
        return fig;
    }
    QElapsedTimer clock;
    clock.start();
    std::atomic<bool> held { false };
    std::atomic<qint64> freedNs { -1 };
    sim.setOutputsListener([&](int word) {
        if (word & 1)
            held = true;
        else if (held && freedNs < 0)
            freedNs = clock.nsecsElapsed();
    });

    QProcess monitor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("MONITOR_SERIAL_DIR"), serialDir);
    env.insert(QStringLiteral("MONITOR_VIDEO_KEY_PATH"), program);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    monitor.setProcessEnvironment(env);
    monitor.setWorkingDirectory(program);
    monitor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    monitor.setStandardOutputFile(QProcess::nullDevice());
    monitor.start(program + QStringLiteral("/mouldmonitor"), {});
    if (!monitor.waitForStarted(5000)) {
        std::printf("the monitor does not start\n");
        return fig;
    }
    const qint64 pid = monitor.processId();
    // Start-up: cameras opened and trained, detection running.
    Settle(12000);

    double cpu = CpuSeconds(pid);
    qint64 at = clock.nsecsElapsed();
    Settle(8000);
    fig.idleCores = (CpuSeconds(pid) - cpu) / ((clock.nsecsElapsed() - at) / 1e9);

    std::vector<double> done;
    cpu = CpuSeconds(pid);
    at = clock.nsecsElapsed();
    for (int r = 0; r < rounds + 2 && monitor.state() == QProcess::Running; ++r) {
        const qint64 due = at + OpeningOffsetNs(r);
        while (clock.nsecsElapsed() < due)
            QThread::usleep(200);
        held = false;
        freedNs = -1;
        const qint64 edge = clock.nsecsElapsed();
        sim.setInput(0, true);
        QElapsedTimer wait;
        wait.start();
        while (freedNs < 0 && wait.elapsed() < kCycleMs - 300)
            QThread::msleep(1);
        if (r >= 2) { // the first cycles warm up
            if (freedNs < 0)
                ++fig.neverFreed;
            else
                done.push_back((freedNs - edge) / 1e6 - kDelayMs);
        }
        Settle(int(std::max<qint64>(0, kCycleMs / 2 - wait.elapsed())));
        sim.setInput(0, false);
    }
    Settle(int(std::max<qint64>(0, (at + OpeningOffsetNs(rounds + 2) - clock.nsecsElapsed()) / 1000000)));
    fig.cycleCores = (CpuSeconds(pid) - cpu) / ((clock.nsecsElapsed() - at) / 1e9);
    sim.setOutputsListener(nullptr);
    monitor.terminate();
    if (!monitor.waitForFinished(10000)) {
        monitor.kill();
        monitor.waitForFinished(5000);
    }
    std::sort(done.begin(), done.end());
    fig.ran = true;
    fig.cycles = int(done.size());
    fig.p50 = Quantile(done, 0.5);
    fig.p90 = Quantile(done, 0.9);
    fig.max = done.empty() ? 0 : done.back();
    return fig;
}

void Print(int cameras, const Figures& f)
{
    std::printf("  %d camera%s  idle %.2f cores  cycles %.2f cores  mould open -> clamp freed - delay: "
                "%2d cycles  p50 %6.1f ms  p90 %6.1f ms  max %6.1f ms",
        cameras, cameras > 1 ? "s" : " ", f.idleCores, f.cycleCores, f.cycles, f.p50, f.p90, f.max);
    if (f.neverFreed)
        std::printf("  (%d cycles not freed within %d ms)", f.neverFreed, kCycleMs - 300);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int rounds = argc > 1 ? std::max(30, std::atoi(argv[1])) : 160;
    const QString programDir = QDir(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(MONITOR_PROGRAM_DIR))
                                   .absolutePath();
    if (!QFile::exists(programDir + QStringLiteral("/mouldmonitor"))) {
        std::printf("no monitor in %s (build the target runnable)\n", qPrintable(programDir));
        return 1;
    }
    const cv::Mat scene = Scene();
    WizardPara para;
    para.ApplyClamps();
    para.enable_correct = 0;
    gpWPara = &para;
    const double judgeMs = JudgementMs(scene);
    gpWPara = nullptr;

    std::printf("the monitor of %s, offscreen: grey MindVision cameras %d x %d at %d frames a second, "
                "exposure %d ms, read-out %d ms; 50 ROIs, correction on, 2 templates, delay %d ms, "
                "the mould opening every %d ms, at every phase of the frames; %d cycles each; %d hardware threads\n",
        qPrintable(programDir), kSensorW, kSensorH, kFps, kExposureMs, kReadoutMs, kDelayMs, kCycleMs, rounds,
        QThread::idealThreadCount());
    const Figures one = Run(programDir, 1, rounds, scene);
    Print(1, one);
    const Figures eight = Run(programDir, 8, rounds, scene);
    Print(8, eight);
    if (one.ran && eight.ran && one.p90 > 0)
        std::printf("  8 / 1 camera: p50 %.2f  p90 %.2f\n", eight.p50 / one.p50, eight.p90 / one.p90);
    std::printf("  one frame period + exposure and read-out + the judgement (one camera, measured): "
                "%d + %d + %.1f = %.1f ms\n",
        1000 / kFps, kExposureMs + kReadoutMs, judgeMs, 1000.0 / kFps + kExposureMs + kReadoutMs + judgeMs);
    return 0;
}
