// The running monitor with simulated cameras: how long the clamp stays held
// after the mould opens, and what the monitor costs in CPU.
//
// The program runs the monitor of a program directory (the build's
// "monitor" folder, or the one named) as its own process, offscreen, on
// simulated grey MindVision cameras of 1280 x 1024 at 10 frames a second
// with their exposure (30 ms) and read-out time (16 ms), and on a board
// simulator in this process. Each camera's mould detection has 50 ROIs with
// a position area, motion correction on, two templates, a delay of 0.2 s and
// its OK pictures kept; the cameras show the templated mould moved and with
// noise, so that every judgement is OK. Two set-ups:
//   light  defect, similarity and ignore areas on a textured scene, the
//          mould moved by a pixel or two (a judgement of a few ms);
//   heavy  every function code (defect, spot, black and white area,
//          similarity, white count, direction, distance, ignore) on a mould
//          of 50 cavities, moved by up to 4 pixels, two noisy templates
//          (what a real mould asks of each camera).
//
// In one run, for each set-up, for 1 and for 8 cameras: the monitor's CPU in
// cores once it is ready with the mould closed (idle) and during the cycles
// (the mould opens about every 2.5 s, at every phase of the cameras' frames
// alike), and mould open -> clamp freed less the delay (p50, p90, max), with
// the ratio of 8 to 1 camera. Beside it the frame-time limit of one camera:
// one frame period (the longest wait from the delay's end to the next
// frame's start) plus exposure and read-out plus the judgement's own time,
// the judgement measured here, on one thread, on the same ROIs, templates
// and frames. Then the three conditions: 8 / 1 cameras p90 at most 1.3, one
// camera's p90 at most its frame-time limit, 8 cameras idle under half a
// core.
//
// It fails (exit status 1) when the monitor does not start or does not
// report itself ready ("The system is ready" in its record), ends before it
// is stopped, leaves an opening's clamp held, or has not judged and counted
// every opening on every camera as OK (its counters, count.txt); and when
// its own judgement of a set-up is not OK on every frame.
//
//   bench_monitor [--setup light|heavy] [cycles [PROGRAM_DIR]]
//   (cycles: at least 30, default 160; both set-ups unless one is named;
//   60 cycles take about 13 minutes for both set-ups)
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
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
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
constexpr int kOkPictures = 10; // OK pictures kept per camera: each judgement is counted
constexpr int kReadyWaitMs = 90000;
constexpr int kSettleMs = 2000; // after "ready", before idle is measured
constexpr int kIdleMs = 8000;

struct Roi {
    cv::Rect rect; // in the working picture
    int code;
    int minSize = 0, sensibility = 0, maxArea = 0;
};

// What one set-up shows the cameras and asks of them.
struct Setup {
    const char* name = "";
    const char* what = "";
    std::vector<cv::Mat> frames; // sensor pictures, shown in turn
    std::vector<cv::Mat> templates; // working pictures
    std::vector<Roi> rois;
};

cv::Rect WorkingArea()
{
    return cv::Rect((kSensorW - kImageW) / 2, (kSensorH - kImageH) / 2, kImageW, kImageH);
}

// The cell of ROI i on a 10 x 5 grid of the working picture, and the ROI's
// rectangle in it (80 % of the cell).
cv::Rect Cell(int i)
{
    const int cw = kImageW / 10, ch = kImageH / 5;
    return cv::Rect((i % 10) * cw, (i / 10) * ch, cw, ch);
}

cv::Rect RoiRectOf(int i)
{
    const cv::Rect c = Cell(i);
    return cv::Rect(c.x + c.width / 10, c.y + c.height / 10, c.width * 8 / 10, c.height * 8 / 10);
}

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

// The light set-up: defect areas, with similarity and ignore areas among
// them, and a position area first.
Setup Light()
{
    Setup s;
    s.name = "light";
    s.what = "50 ROIs of defect, similarity, ignore and position areas, the mould moved by 1-2 pixels";
    const cv::Mat scene = Scene();
    for (int f = 0; f < kFrames; ++f)
        s.frames.push_back(Shifted(scene, 1 + f % 2, -1 + f % 3 - 1, 100u + unsigned(f), 2.0));
    s.templates.push_back(scene(WorkingArea()).clone());
    s.templates.push_back(Shifted(scene, 0.5, -0.5, 7u, 1.0)(WorkingArea()).clone());
    for (int i = 0; i < 50; ++i) {
        Roi roi;
        roi.rect = RoiRectOf(i);
        roi.code = i == 0 ? AlgPosition : i % 10 == 5 ? AlgSimilarity : i % 10 == 9 ? AlgIgnoreArea : AlgDefect;
        if (roi.code == AlgDefect) {
            roi.minSize = 3;
            roi.sensibility = 45;
            roi.maxArea = 100;
        } else if (roi.code == AlgSimilarity) {
            roi.sensibility = 5;
        }
        s.rois.push_back(roi);
    }
    return s;
}

// The heavy set-up: a mould of 50 cavities, one in each cell of the ROI
// grid (a dark pocket with a bright core and a bright rib), every function
// code among the ROIs.
Setup Heavy()
{
    Setup s;
    s.name = "heavy";
    s.what = "50 ROIs of every function code and a position area, the mould moved by up to 4 pixels";
    cv::Mat scene = Scene();
    const cv::Point origin = WorkingArea().tl();
    for (int i = 0; i < 50; ++i) {
        const cv::Rect c = Cell(i) + origin;
        const cv::Point m(c.x + c.width / 2, c.y + c.height / 2);
        cv::rectangle(scene, cv::Rect(m.x - 26, m.y - 40, 52, 80), cv::Scalar(35), cv::FILLED);
        cv::circle(scene, m, 12, cv::Scalar(225), cv::FILLED);
        cv::rectangle(scene, cv::Rect(m.x - 20, m.y + 26, 40, 6), cv::Scalar(215), cv::FILLED);
    }
    const double moves[kFrames][2] = { { 3, -2 }, { -2, 3 }, { 4, 1 }, { -3, -4 } };
    for (int f = 0; f < kFrames; ++f)
        s.frames.push_back(Shifted(scene, moves[f][0], moves[f][1], 200u + unsigned(f), 3.0));
    s.templates.push_back(Shifted(scene, 0, 0, 17u, 2.0)(WorkingArea()).clone());
    s.templates.push_back(Shifted(scene, 0.5, -0.5, 18u, 2.0)(WorkingArea()).clone());
    const int codes[] = { AlgDefect, AlgSpot, AlgBlackArea, AlgWhiteArea, AlgSimilarity, AlgWhiteNumber,
        AlgDirection, AlgDistance, AlgIgnoreArea };
    for (int i = 0; i < 50; ++i) {
        Roi roi;
        roi.rect = RoiRectOf(i);
        roi.code = i == 0 ? AlgPosition : codes[(i - 1) % 9];
        switch (roi.code) {
        case AlgPosition:
            roi.minSize = 5;
            break;
        case AlgDefect: // differences from the templates
            roi.minSize = 3;
            roi.sensibility = 45;
            roi.maxArea = 100;
            break;
        case AlgSpot: // the area of grey 200..255: the core and the rib
            roi.minSize = 200 | (255 << 8);
            roi.sensibility = 100;
            roi.maxArea = 20000;
            break;
        case AlgBlackArea: // grey up to 50: the pocket
            roi.sensibility = 50;
            roi.maxArea = 20000;
            break;
        case AlgWhiteArea: // grey from 240
            roi.sensibility = 240;
            roi.maxArea = 20000;
            break;
        case AlgSimilarity: // the least score
            roi.sensibility = 5;
            break;
        case AlgWhiteNumber: // bright parts from 200, closed by 3
            roi.minSize = 3;
            roi.sensibility = 200;
            roi.maxArea = 20;
            break;
        case AlgDirection: // parts of 50..1000 pixels facing left
            roi.minSize = 1;
            roi.sensibility = 50;
            roi.maxArea = 1000;
            break;
        case AlgDistance: // the pocket's walls: at most 80 pixels apart
            roi.minSize = 20;
            roi.sensibility = 40;
            roi.maxArea = 80;
            break;
        default:
            break;
        }
        s.rois.push_back(roi);
    }
    return s;
}

// The parameters the monitor runs with, beside the defaults.
void BenchParameters(WizardPara& para)
{
    para.enable_correct = 0; // motion correction on
    para.enable_prod_detect = 0;
    para.enable_defect_detect = 1;
    para.enable_spot_detect = 1;
    para.enable_black_area = 1;
    para.enable_white_area = 1;
    para.enable_white_number = 1;
    para.enable_similarity = 1;
    para.enable_direction = 1;
    para.enable_distance = 1;
    para.enable_ignore_area = 1;
    para.external_trigger = 0;
    para.trigInDelay[kMouldDetection] = kDelayMs / 100;
    para.max_mold_num = 2;
    para.input_timeout_len = 0;
    para.ok_record_max_num = kOkPictures;
    for (int c = 0; c < 8; ++c)
        para.exposeTime[c] = kExposureMs;
    para.auto_expose = 0;
}

void SetLimits(CammerSingleton& store, int d, int j, const Roi& roi)
{
    store.min_size[d][j] = roi.minSize;
    store.sensibility[d][j] = roi.sensibility;
    store.max_area[d][j] = roi.maxArea;
}

// The program directory of one run: a copy of the build's, with count
// cameras, their pictures, ROIs and templates and the parameters above.
bool Prepare(const QString& from, const QString& to, int count, const Setup& setup)
{
    std::error_code error;
    std::filesystem::copy(from.toStdString(), to.toStdString(), std::filesystem::copy_options::recursive, error);
    if (error)
        return false;
    QDir dir(to);
    for (const char* db : { "PARAM.db", "SN.db", "CavityDatabase.db" })
        QFile::copy(dir.filePath(QStringLiteral("paraGroup/default/") + db), dir.filePath(db));
    QFile::copy(dir.filePath(QStringLiteral("RECORDNULL.db")), dir.filePath(QStringLiteral("RECORD.db")));

    dir.mkpath(QStringLiteral("benchimages"));
    for (int f = 0; f < int(setup.frames.size()); ++f) {
        cv::Mat rgb;
        cv::cvtColor(setup.frames[size_t(f)], rgb, cv::COLOR_GRAY2BGR);
        if (!cv::imwrite(dir.filePath(QStringLiteral("benchimages/frame%1.png").arg(f)).toStdString(), rgb))
            return false;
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
            BenchParameters(para);
            ok = para.SaveDatatoFile();
            for (int c = 0; ok && c < count; ++c) {
                CammerSingleton store(c);
                RoiMaskTable masks;
                store.LoadDatafromFile(db, masks);
                const int d = kMouldDetection;
                store.count[d] = 0;
                for (const Roi& roi : setup.rois) {
                    const int j = store.count[d]++;
                    const cv::Rect& r = roi.rect;
                    store.rect[d][j] = ClustomRect(int(r.x * gShowAW), int(r.y * gShowAH),
                        int((r.x + r.width - 1) * gShowAW), int((r.y + r.height - 1) * gShowAH));
                    store.rect[d][j].setImageRect();
                    store.roi_type[d][j] = RoiRect;
                    store.algorithm[d][j] = roi.code;
                    SetLimits(store, d, j, roi);
                }
                ok = store.SaveDatatoFile(db);
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("dbIn"));
    for (int c = 0; ok && c < count; ++c) {
        const QString folder = QStringLiteral("cammer%1%2").arg(c + 1).arg(kMouldDetection + 1);
        dir.mkpath(folder);
        for (int k = 0; ok && k < int(setup.templates.size()); ++k)
            ok = cv::imwrite(dir.filePath(folder + QStringLiteral("/template%1.bmp").arg(k)).toStdString(),
                setup.templates[size_t(k)]);
    }
    return ok;
}

// The judgement's own time on one camera, as the cycle judges: motion
// correction, then every ROI, on one thread; milliseconds, median of 20 over
// the frames in turn. Every frame must be judged OK: the ROIs that are not
// are listed in ngRois.
double JudgementMs(const Setup& setup, std::vector<std::string>& ngRois)
{
    WizardPara para {};
    para.ApplyClamps();
    BenchParameters(para);
    gpWPara = &para;
    gImageW = kImageW;
    gImageH = kImageH;
    gImageLen = gColorLen = kImageW * kImageH;
    gShowW = kImageW;
    gShowH = kImageH;
    gShowAW = gShowAH = 1.0f;
    gTempNum = para.max_mold_num;
    const int d = kMouldDetection;
    auto cam = std::make_unique<EngineSlotCamera>(0, kImageW, kImageH, int(setup.templates.size()));
    for (size_t k = 0; k < setup.templates.size(); ++k)
        cam->record.templates[d].set(int(k), setup.templates[k].clone());
    for (const Roi& roi : setup.rois) {
        const int j = cam->addRect(d, roi.rect, roi.code);
        SetLimits(cam->work, d, j, roi);
    }
    std::vector<cv::Mat> live;
    for (const cv::Mat& f : setup.frames)
        live.push_back(f(WorkingArea()).clone());
    cam->build(live.front().clone());
    cam->recong->CreateShape(d);
    cam->recong->VarTrain(d);

    const int threads = cv::getNumThreads();
    cv::setNumThreads(1);
    std::vector<double> times;
    for (int i = 0; i < 20; ++i) {
        const size_t f = size_t(i) % live.size();
        live[f].copyTo(cam->record.frameWork);
        QElapsedTimer t;
        t.start();
        cam->Detect(d);
        times.push_back(double(t.nsecsElapsed()) / 1e6);
        if (i < int(live.size()) && !cam->record.result.detectOk) {
            for (int j = 0; j < cam->work.count[d]; ++j) {
                if (!cam->record.result.roiOk[d][j])
                    ngRois.push_back(QStringLiteral("frame %1: ROI %2 (code %3) value %4")
                                         .arg(f)
                                         .arg(j)
                                         .arg(cam->work.algorithm[d][j])
                                         .arg(cam->record.result.roiValue[d][j])
                                         .toStdString());
            }
        }
    }
    cv::setNumThreads(threads);
    cam.reset();
    gpWPara = nullptr;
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

// The monitor has recorded that it is ready (its record, in any of its
// languages): cameras open, templates trained, detection running.
bool RecordsReady(const QString& recordDb)
{
    bool ready = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("benchRecord"));
        db.setDatabaseName(recordDb);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=200"));
        if (db.open()) {
            QSqlQuery q(db);
            ready = q.exec(QStringLiteral("select count(*) from RECORD where remarks like 'The system is ready%' "
                                          "or remarks like '系统已就绪%' or remarks like '系統已就緒%'"))
                && q.next() && q.value(0).toInt() > 0;
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("benchRecord"));
    return ready;
}

// The production counters the monitor keeps (count.txt): results and NG
// results of each camera; zeros where the file is not (yet) there.
struct Counts {
    int all[8] = {};
    int ng[8] = {};
};

Counts ReadCounts(const QString& programDir)
{
    Counts counts;
    QFile file(programDir + QStringLiteral("/count.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return counts;
    const QList<QByteArray> words = file.readAll().simplified().split(' ');
    for (int c = 0; c < 8; ++c) {
        counts.all[c] = words.value(2 * c).toInt();
        counts.ng[c] = words.value(2 * c + 1).toInt();
    }
    return counts;
}

double Quantile(const std::vector<double>& sorted, double q)
{
    if (sorted.empty())
        return 0;
    return sorted[std::min(sorted.size() - 1, size_t(q * double(sorted.size() - 1) + 0.5))];
}

struct Figures {
    bool ran = false; // the cycles ran and were measured
    std::vector<std::string> failures;
    double readyS = 0;
    double idleCores = 0, cycleCores = 0;
    double p50 = 0, p90 = 0, max = 0; // an opening never freed counts as endless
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

std::string HowItEnded(const QProcess& monitor)
{
    if (monitor.exitStatus() == QProcess::CrashExit)
        return "crashed";
    return "ended with exit code " + std::to_string(monitor.exitCode());
}

Figures Run(const QString& programDir, int cameras, int rounds, const Setup& setup)
{
    Figures fig;
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("monitor"));
    if (!dir.isValid() || !Prepare(programDir, program, cameras, setup)) {
        fig.failures.push_back("cannot prepare a program directory from " + programDir.toStdString());
        return fig;
    }
    BoardSimulator sim;
    const QString serialDir = dir.filePath(QStringLiteral("serial"));
    QDir().mkpath(serialDir);
    if (!sim.isValid() || !sim.linkAs(serialDir, 0)) {
        fig.failures.push_back("no pseudo-terminal for the board simulator");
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
        fig.failures.push_back("the monitor does not start: " + monitor.errorString().toStdString());
        return fig;
    }
    const qint64 pid = monitor.processId();
    const auto stop = [&monitor] {
        if (monitor.state() == QProcess::NotRunning)
            return;
        monitor.terminate();
        if (!monitor.waitForFinished(10000)) {
            monitor.kill();
            monitor.waitForFinished(5000);
        }
    };

    // Start-up: cameras opened, templates trained, detection running.
    const QString recordDb = program + QStringLiteral("/RECORD.db");
    bool ready = false;
    while (!ready && clock.elapsed() < kReadyWaitMs && monitor.state() == QProcess::Running) {
        monitor.waitForFinished(100);
        ready = RecordsReady(recordDb);
    }
    if (!ready) {
        if (monitor.state() == QProcess::NotRunning)
            fig.failures.push_back("the monitor " + HowItEnded(monitor) + " while starting");
        else
            fig.failures.push_back("the monitor is not ready within " + std::to_string(kReadyWaitMs / 1000) + " s");
        sim.setOutputsListener(nullptr);
        stop();
        return fig;
    }
    fig.readyS = double(clock.elapsed()) / 1000.0;
    Settle(kSettleMs);

    double cpu = CpuSeconds(pid);
    qint64 at = clock.nsecsElapsed();
    Settle(kIdleMs);
    fig.idleCores = (CpuSeconds(pid) - cpu) / (double(clock.nsecsElapsed() - at) / 1e9);
    const Counts before = ReadCounts(program);

    std::vector<double> done;
    cpu = CpuSeconds(pid);
    at = clock.nsecsElapsed();
    int openings = 0;
    for (int r = 0; r < rounds + 2 && monitor.state() == QProcess::Running; ++r) {
        const qint64 due = at + OpeningOffsetNs(r);
        while (clock.nsecsElapsed() < due)
            QThread::usleep(200);
        held = false;
        freedNs = -1;
        const qint64 edge = clock.nsecsElapsed();
        sim.setInput(0, true);
        ++openings;
        QElapsedTimer wait;
        wait.start();
        while (freedNs < 0 && wait.elapsed() < kCycleMs - 300)
            QThread::msleep(1);
        if (r >= 2) { // the first cycles warm up
            if (freedNs < 0) {
                ++fig.neverFreed;
                done.push_back(std::numeric_limits<double>::infinity());
            } else {
                done.push_back(double(freedNs - edge) / 1e6 - kDelayMs);
            }
        } else if (freedNs < 0) {
            ++fig.neverFreed;
        }
        Settle(int(std::max<qint64>(0, kCycleMs / 2 - wait.elapsed())));
        sim.setInput(0, false);
    }
    Settle(int(std::max<qint64>(0, (at + OpeningOffsetNs(rounds + 2) - clock.nsecsElapsed()) / 1000000)));
    fig.cycleCores = (CpuSeconds(pid) - cpu) / (double(clock.nsecsElapsed() - at) / 1e9);
    sim.setOutputsListener(nullptr);
    const bool ranThrough = monitor.state() == QProcess::Running;
    if (!ranThrough)
        fig.failures.push_back("the monitor " + HowItEnded(monitor) + " after " + std::to_string(openings)
            + " of " + std::to_string(rounds + 2) + " openings");
    stop();
    if (ranThrough && (monitor.exitStatus() != QProcess::NormalExit || monitor.exitCode() != 0))
        fig.failures.push_back("the monitor " + HowItEnded(monitor) + " when stopped");
    if (fig.neverFreed)
        fig.failures.push_back(std::to_string(fig.neverFreed) + " of " + std::to_string(openings)
            + " openings left the clamp held for " + std::to_string(kCycleMs - 300) + " ms");

    // Every opening judged on every camera, OK, and counted: the recorder
    // counts each judgement it keeps a picture of, and has written every
    // one it was handed by the time the monitor has ended.
    const Counts after = ReadCounts(program);
    for (int c = 0; c < cameras; ++c) {
        const int judged = after.all[c] - before.all[c];
        const int ng = after.ng[c] - before.ng[c];
        if (judged != openings || ng != 0)
            fig.failures.push_back("camera " + std::to_string(c + 1) + " has " + std::to_string(judged)
                + " judgements counted (" + std::to_string(ng) + " NG) for " + std::to_string(openings)
                + " openings");
    }

    std::sort(done.begin(), done.end());
    fig.ran = !done.empty();
    fig.cycles = int(done.size());
    fig.p50 = Quantile(done, 0.5);
    fig.p90 = Quantile(done, 0.9);
    fig.max = done.empty() ? 0 : done.back();
    return fig;
}

void Print(int cameras, const Figures& f)
{
    std::printf("  %d camera%s  ready after %4.1f s  idle %.2f cores  cycles %.2f cores  mould open -> clamp "
                "freed - delay: %2d cycles  p50 %6.1f ms  p90 %6.1f ms  max %6.1f ms\n",
        cameras, cameras > 1 ? "s" : " ", f.readyS, f.idleCores, f.cycleCores, f.cycles, f.p50, f.p90, f.max);
    for (const std::string& failure : f.failures)
        std::printf("    FAILED: %s\n", failure.c_str());
}

const char* Verdict(bool met)
{
    return met ? "met" : "NOT met";
}

// Runs one set-up with 1 and 8 cameras; false when anything failed.
bool Measure(const Setup& setup, const QString& programDir, int rounds)
{
    std::vector<std::string> ngRois;
    const double judgeMs = JudgementMs(setup, ngRois);
    std::printf("set-up %s: %s; the judgement of one camera on one thread %.1f ms\n", setup.name, setup.what,
        judgeMs);
    if (!ngRois.empty()) {
        for (const std::string& roi : ngRois)
            std::printf("    FAILED: the set-up's own judgement is NG at %s\n", roi.c_str());
        return false;
    }
    const Figures one = Run(programDir, 1, rounds, setup);
    Print(1, one);
    const Figures eight = Run(programDir, 8, rounds, setup);
    Print(8, eight);
    const double limit = 1000.0 / kFps + kExposureMs + kReadoutMs + judgeMs;
    std::printf("  frame-time limit of one camera: one frame period + exposure and read-out + the judgement "
                "= %d + %d + %.1f = %.1f ms\n",
        1000 / kFps, kExposureMs + kReadoutMs, judgeMs, limit);
    const bool ok = one.failures.empty() && eight.failures.empty();
    if (one.ran && eight.ran && one.p50 > 0 && one.p90 > 0) {
        const double ratio = eight.p90 / one.p90;
        std::printf("  8 / 1 camera: p50 %.2f  p90 %.2f\n", eight.p50 / one.p50, ratio);
        std::printf("  conditions: 8 / 1 p90 %.2f <= 1.3 %s; 1 camera p90 %.1f <= %.1f ms %s; "
                    "8 cameras idle %.2f < 0.5 cores %s\n",
            ratio, Verdict(ratio <= 1.3), one.p90, limit, Verdict(one.p90 <= limit), eight.idleCores,
            Verdict(eight.idleCores < 0.5));
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QStringList args = app.arguments().mid(1);
    QStringList setups { QStringLiteral("light"), QStringLiteral("heavy") };
    const int named = int(args.indexOf(QStringLiteral("--setup")));
    if (named >= 0) {
        const QString which = args.value(named + 1);
        if (!setups.contains(which)) {
            std::printf("usage: bench_monitor [--setup light|heavy] [cycles [PROGRAM_DIR]]\n");
            return 2;
        }
        setups = QStringList { which };
        args.remove(named, 2);
    }
    const int rounds = args.size() > 0 ? std::max(30, args[0].toInt()) : 160;
    const QString programDir
        = QDir(args.size() > 1 ? args[1] : QStringLiteral(MONITOR_PROGRAM_DIR)).absolutePath();
    if (!QFile::exists(programDir + QStringLiteral("/mouldmonitor"))) {
        std::printf("no monitor in %s (build the target runnable)\n", qPrintable(programDir));
        return 1;
    }

    std::printf("the monitor of %s, offscreen: grey MindVision cameras %d x %d at %d frames a second, "
                "exposure %d ms, read-out %d ms; correction on, 2 templates, delay %d ms, OK pictures kept, "
                "the mould opening every %d ms, at every phase of the frames; %d cycles each; %d hardware "
                "threads\n",
        qPrintable(programDir), kSensorW, kSensorH, kFps, kExposureMs, kReadoutMs, kDelayMs, kCycleMs, rounds,
        QThread::idealThreadCount());
    bool ok = true;
    for (const QString& name : setups)
        ok = Measure(name == QLatin1String("light") ? Light() : Heavy(), programDir, rounds) && ok;
    if (!ok)
        std::printf("bench_monitor FAILED (see above)\n");
    return ok ? 0 : 1;
}
