// Speed of the similarity score and of the motion correction on a camera of
// 1280 x 1024, each beside a plain OpenCV pass over the same pixels measured
// in the same run:
// - 50 similarity ROIs (a 10 x 5 grid, each 80 % of its cell) with three
//   templates: SURF::Match alone, and the engine's detection with the same
//   ROIs (score, result image and blob stage); the plain pass is absdiff,
//   threshold and count of every ROI against each of the three templates;
// - the correction of a moved frame with a 200 x 150 Position box at the
//   default margin (the whole frame is searched), translation only and
//   +-10 degrees, and without a Position box; the plain pass is absdiff,
//   threshold and count over the search window and a copy of the frame;
//   each also with FindShape::Find alone, without moving the frame.
// Every figure is p50, p90 and max over many runs, with the ratio of the p50
// to the plain pass's p50.
//
// Run a build without sanitizers: bench_matching [runs]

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

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

cv::Mat Noisy(const cv::Mat& image, double sigma, unsigned seed)
{
    cv::Mat f, noise(image.size(), CV_32F);
    image.convertTo(f, CV_32F);
    cv::RNG rng(seed);
    rng.fill(noise, cv::RNG::NORMAL, 0.0, sigma);
    f += noise;
    cv::Mat out;
    f.convertTo(out, CV_8UC1);
    return out;
}

struct Figures {
    double p50, p90, max;
};

Figures Measure(int runs, const std::function<void()>& fn)
{
    fn(); // warm the caches and the allocations
    const std::vector<double> ms = SortedTimes(runs, fn);
    return { ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 9 / 10)], ms.back() };
}

void Report(const char* what, Figures f, Figures plain, int per = 1)
{
    std::printf("  %-50s p50 %8.3f  p90 %8.3f  max %8.3f ms", what, f.p50 / per, f.p90 / per, f.max / per);
    std::printf("   plain p50 %7.3f ms  ratio %6.1f\n", plain.p50 / per, f.p50 / plain.p50);
}

struct Camera : BenchCamera {
    Camera() : BenchCamera(kWidth, kHeight) { }
};

void Similarity(int runs)
{
    std::printf("similarity: 50 ROIs, three templates, %d runs\n", runs);
    // Three templates of the same textured part with their own noise; the
    // live picture is the part with noise and a lighting drift, one ROI's
    // surface replaced by a flat one.
    const cv::Mat part = Texture(kWidth, kHeight, 1, 4.0, 0.6, 50);
    const std::vector<cv::Mat> templates { Noisy(part, 1.5, 2), Noisy(part, 1.5, 3), Noisy(part, 1.5, 4) };
    cv::Mat live = Noisy(part, 3.0, 5) + cv::Scalar(10);
    const std::vector<cv::Rect> rects = GridOf50(kWidth, kHeight);
    live(rects[17]).setTo(90);

    int sink = 0;
    cv::Mat diff, bin;
    const Figures plain = Measure(runs, [&] {
        for (const cv::Rect& r : rects)
            for (const cv::Mat& t : templates) {
                cv::absdiff(live(r), t(r), diff);
                cv::threshold(diff, bin, 25, 255, cv::THRESH_BINARY);
                sink += cv::countNonZero(bin);
            }
    });

    std::vector<SURF> models(rects.size());
    for (size_t i = 0; i < rects.size(); ++i) {
        models[i].Create(rects[i].width, rects[i].height, cv::Mat());
        for (const cv::Mat& t : templates)
            models[i].AddTemp(t(rects[i]).clone(), 1, 50, 80);
        models[i].Train(0, 0, 0, 0);
    }
    std::vector<cv::Mat> results;
    for (const cv::Rect& r : rects)
        results.push_back(cv::Mat::zeros(r.size(), CV_8UC1));
    int low = 0;
    const Figures match = Measure(runs, [&] {
        low = 0;
        for (size_t i = 0; i < rects.size(); ++i)
            low += models[i].Match(live(rects[i]), results[i]) < 80.0f;
    });
    Report("SURF::Match, 50 ROIs", match, plain);
    Report("SURF::Match, per ROI", match, plain, 50);
    std::printf("    %d of 50 ROIs below 80\n", low);

    Camera cam;
    for (size_t k = 0; k < templates.size(); ++k)
        cam.view.templates[0].set(int(k), templates[k]);
    for (const cv::Rect& r : rects)
        cam.add(0, r, 6, 0, 80, 0);
    cam.engine = std::make_unique<CammerRecong>(&cam.work, &cam.view);
    cam.engine->VarTrain(0);
    live.copyTo(cam.view.corrected);
    const Figures run = Measure(runs, [&] { cam.engine->Run(0); });
    Report("detection of the 50 similarity ROIs", run, plain);
    Report("detection, per similarity ROI", run, plain, 50);
    int failed = 0;
    for (int i = 0; i < 50; ++i)
        failed += cam.view.result.roiOk[0][i] == 0;
    std::printf("    %d of 50 ROIs failed%s\n", failed, sink == -1 ? " " : "");
}

void Correction(int runs, WizardPara& para)
{
    std::printf("motion correction, default margin 8000, %d runs\n", runs);
    // A mould-like textured frame with a characteristic patch in the
    // Position box; the live frame moved by (23, -17) and turned by 6 degrees
    // about the box centre, with noise.
    cv::Mat templ = Texture(kWidth, kHeight, 7, 4.0, 0.4, 60);
    const cv::Rect box(540, 420, 200, 150);
    cv::Mat patch = templ(box);
    patch.setTo(150);
    cv::circle(patch, { 50, 75 }, 35, cv::Scalar(70), 8);
    cv::fillConvexPoly(patch, std::vector<cv::Point> { { 100, 30 }, { 180, 30 }, { 130, 120 } }, cv::Scalar(80));
    cv::rectangle(patch, cv::Rect(15, 10, 20, 25), cv::Scalar(190), cv::FILLED);
    const cv::Point2f centre(float(box.x + box.width / 2), float(box.y + box.height / 2));

    struct Case {
        const char* name;
        bool positionBox;
        int rotate;
        double angle;
    };
    const Case cases[] = {
        { "200 x 150 Position box, translation only", true, 0, 0.0 },
        { "200 x 150 Position box, +-10 degrees", true, 10, 6.0 },
        { "no Position box (default box), translation only", false, 0, 0.0 },
    };
    for (const Case& c : cases) {
        cv::Mat m = cv::getRotationMatrix2D(centre, c.angle, 1.0);
        m.at<double>(0, 2) += 23;
        m.at<double>(1, 2) -= 17;
        cv::Mat moved;
        cv::warpAffine(templ, moved, m, templ.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        moved = Noisy(moved, 3.0, 9);

        Camera cam;
        para.enable_correct = 0;
        para.location_adge = 8000;
        para.rotate_angle = c.rotate;
        if (c.positionBox)
            cam.add(0, box, 3, 10, 10, 10);
        const cv::Rect window = cam.ReadyCorrection(templ, moved);
        CorrectionFloor floor(moved, templ, window);
        const Figures plain = Measure(runs, [&] { floor.run(); });
        const Figures corr = Measure(runs, [&] { cam.engine->ShapeMatch(0); });
        Report(c.name, corr, plain);
        // The search alone, without moving or turning the frame.
        const cv::Mat search = moved(window).clone();
        double found = 0.0;
        const Figures find = Measure(runs, [&] {
            double s = 0.0;
            cam.engine->shapeModels[0].Find(search, 0, nullptr, nullptr, &s, nullptr);
            found += s;
        });
        Report("    of it FindShape::Find", find, plain);
        const cv::Rect inner = cv::Rect(box.x + 20, box.y + 20, box.width - 40, box.height - 40);
        cv::Mat d;
        cv::absdiff(cam.view.corrected(inner), templ(inner), d);
        std::printf("    window %d x %d, mean difference in the box after correction %.1f%s\n", window.width,
            window.height, cv::mean(d)[0], floor.sink == -1 ? " " : "");
    }
    para.enable_correct = -1;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 200;
    cv::setNumThreads(1);
    WizardPara para;
    InstallEngineParameters(para);
    SetGeometry(kWidth, kHeight);
    std::printf("matching on %d x %d, one thread\n", kWidth, kHeight);
    Similarity(runs);
    Correction(std::max(5, runs / 4), para);
    return 0;
}
