// Speed of the detection engine on one camera: a detection with 50 ROIs of
// mixed function codes, a detection with one full-frame defect ROI, and the
// motion correction with small and large search margins. Each time is set
// beside a plain OpenCV pass over the same pixels (absdiff, threshold, count
// per ROI; for the correction the same over the search window plus a copy of
// the frame), so the ratio shows how far the engine is from that floor.
//
// Run a build without sanitizers: bench_detection [repetitions]

#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "bench/benchcamera.h"
#include "bench/benchsupport.h"
#include "detection/cammerrecongnize.h"
#include "detection/engineview.h"
#include "platform/kolv.h"
#include "platform/kolv_match.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace {

void Report(const char* what, Timing t, double baseline)
{
    std::printf("  %-52s %8.2f ms (median %8.2f)  %6.1f x plain pass (%.2f ms)\n", what, t.best, t.median,
        t.best / baseline, baseline);
}

using Camera = BenchCamera;

// Absdiff, threshold and count over the rectangles.
double PlainPass(const cv::Mat& live, const cv::Mat& templ, const std::vector<cv::Rect>& rects, int reps)
{
    int sink = 0;
    cv::Mat diff, bin;
    const Timing t = Time(reps, [&] {
        for (const cv::Rect& r : rects) {
            cv::absdiff(live(r), templ(r), diff);
            cv::threshold(diff, bin, 25, 255, cv::THRESH_BINARY);
            sink += cv::countNonZero(bin);
        }
    });
    if (sink == -1)
        std::printf(" ");
    return t.best;
}

void Bench(int width, int height, int reps, WizardPara& para)
{
    SetGeometry(width, height);
    std::printf("%d x %d\n", width, height);

    const cv::Mat templ = Texture(width, height, 1);
    std::vector<cv::Mat> templates { templ, Texture(width, height, 2), Texture(width, height, 3) };
    // The live picture: the first template with a few defects, dark and
    // bright spots and dots.
    cv::Mat live = templ.clone();
    cv::RNG rng(7);
    for (int i = 0; i < 200; ++i) {
        const cv::Point p(rng.uniform(0, width), rng.uniform(0, height));
        cv::circle(live, p, rng.uniform(2, 8), cv::Scalar(rng.uniform(0, 2) * 255), cv::FILLED);
    }

    // 50 ROIs on a 10 x 5 grid, each 80 % of its cell, mixed codes: half of
    // them defect, then spot, black and white area, similarity, white count,
    // direction, distance.
    {
        Camera cam(width, height);
        for (size_t k = 0; k < templates.size(); ++k)
            cam.view.templates[0].set(int(k), templates[k]);
        const int codes[10] = { 0, 1, 0, 4, 0, 5, 0, 6, 7, 0 };
        // Minimum size, sensibility and maximum area of each code's ROIs
        // (codes 2 and 3 are not used here).
        const int limits[10][3] = {
            { 3, 25, 100 }, // defect
            { 40 | 90 << 8, 10, 5000 }, // spot
            {},
            {},
            { 0, 30, 5000 }, // black area
            { 0, 220, 5000 }, // white area
            { 0, 80, 0 }, // similarity
            { 3, 200, 20 }, // white count
            { 0, 100, 20000 }, // direction
            { 0, 20, 100 }, // distance
        };
        const std::vector<cv::Rect> rects = GridOf50(width, height);
        for (int i = 0; i < 50; ++i) {
            int code = codes[i % 10];
            if (i == 12 || i == 33)
                code = 8; // direction
            if (i == 25 || i == 46)
                code = 9; // distance
            cam.add(0, rects[size_t(i)], code, limits[code][0], limits[code][1], limits[code][2]);
        }
        cam.engine = std::make_unique<CammerRecong>(&cam.work, &cam.view);
        cam.engine->VarTrain(0);
        live.copyTo(cam.view.corrected);
        const double base = PlainPass(live, templ, rects, reps);
        Report("detection, 50 ROIs of mixed codes", Time(reps, [&] { cam.engine->Run(0); }), base);
        int failed = 0;
        for (int i = 0; i < 50; ++i)
            failed += cam.view.result.roiOk[0][i] == 0;
        std::printf("    %d of 50 ROIs failed\n", failed);
    }

    // One defect ROI over the whole frame.
    {
        Camera cam(width, height);
        for (size_t k = 0; k < templates.size(); ++k)
            cam.view.templates[0].set(int(k), templates[k]);
        cam.add(0, cv::Rect(0, 0, width, height), 0, 3, 25, 100);
        cam.engine = std::make_unique<CammerRecong>(&cam.work, &cam.view);
        cam.engine->VarTrain(0);
        live.copyTo(cam.view.corrected);
        const double base = PlainPass(live, templ, { cv::Rect(0, 0, width, height) }, reps);
        Report("detection, one full-frame defect ROI", Time(reps, [&] { cam.engine->Run(0); }), base);
        std::printf("    value %d\n", cam.view.result.roiValue[0][0]);
    }

    // Motion correction: the frame moved by (9, -6); a Position box of
    // 200 x 150 with margins 20, 100 and the default 8000, and no Position
    // box (the lower-right three quarters) with the default margin.
    cv::Mat moved;
    MoveImage(templ, moved, -9, 6);
    struct Case {
        const char* name;
        bool positionBox;
        int margin;
        int rotate;
    };
    const Case cases[] = {
        { "correction, 200 x 150 box, margin 20", true, 20, 0 },
        { "correction, 200 x 150 box, margin 100", true, 100, 0 },
        { "correction, 200 x 150 box, default margin 8000", true, 8000, 0 },
        { "correction, 200 x 150 box, margin 100, +-10 degrees", true, 100, 10 },
        { "correction, 200 x 150 box, margin 8000, +-10 degrees", true, 8000, 10 },
        { "correction, no Position box, default margin 8000", false, 8000, 0 },
    };
    for (const Case& c : cases) {
        Camera cam(width, height);
        para.enable_correct = 0;
        para.location_adge = c.margin;
        para.rotate_angle = c.rotate;
        const cv::Rect box(width / 3, height / 3, 200, 150);
        if (c.positionBox)
            cam.add(0, box, 3, 50, 0, 0);
        const cv::Rect window = cam.ReadyCorrection(templ, moved);
        CorrectionFloor floor(moved, templ, window);
        const double base = Time(reps, [&] { floor.run(); }).best;
        Report(c.name, Time(reps, [&] { cam.engine->ShapeMatch(0); }), base);
        // The corrected frame should match the template again.
        const cv::Rect inner(20, 20, width - 40, height - 40);
        std::printf("    window %d x %d, largest difference after correction %.0f%s\n", window.width,
            window.height, cv::norm(cam.view.corrected(inner), templ(inner), cv::NORM_INF),
            floor.sink == -1 ? " " : "");
    }
    para.enable_correct = -1;
}

} // namespace

int main(int argc, char** argv)
{
    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    cv::setNumThreads(1);
    WizardPara para;
    InstallEngineParameters(para);
    para.location_adge = 8000;
    std::printf("detection engine, %d repetitions, one thread, 3 templates\n", reps);
    Bench(1280, 1024, reps, para);
    Bench(2592, 1944, reps, para);
    return 0;
}
