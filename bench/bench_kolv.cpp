// Speed of the image library on camera-sized images: the grey-level model,
// the shape search and the blob analysis, beside a plain OpenCV pass over the
// same pixels (absdiff, threshold, count). The ratio to that pass shows how
// far each is from the memory-bound limit.
//
// Run a build without sanitizers: bench_kolv [repetitions]

#include "bench/benchsupport.h"
#include "platform/kolv.h"
#include "platform/kolv_blob.h"
#include "platform/kolv_match.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <opencv2/imgproc.hpp>

namespace {

// Milliseconds per call, the best of `reps` calls.
double Best(int reps, const std::function<void()>& fn)
{
    return Time(reps, fn).best;
}

void Report(const char* what, double ms, double baseline)
{
    std::printf("  %-44s %9.3f ms  %7.1f x baseline\n", what, ms, ms / baseline);
}

void Bench(int width, int height, int reps)
{
    std::printf("%d x %d\n", width, height);
    const cv::Mat templ = Texture(width, height, 1);
    cv::Mat live = templ.clone();
    cv::circle(live, cv::Point(width / 2, height / 2), height / 10, cv::Scalar(0), cv::FILLED);

    // Baseline: absdiff, threshold, count over the whole image.
    cv::Mat diff, bin;
    int sink = 0;
    const double baseline = Best(reps, [&] {
        cv::absdiff(live, templ, diff);
        cv::threshold(diff, bin, 25, 255, cv::THRESH_BINARY);
        sink += cv::countNonZero(bin);
    });
    Report("baseline absdiff + threshold + count", baseline, baseline);

    // Grey-level model over the whole image.
    GrayMatch gray;
    gray.Create(width, height, cv::Mat(), 0);
    gray.AddTemp(templ);
    gray.AddTemp(Texture(width, height, 2));
    const double train = Best(reps, [&] { gray.Train(25, 0, 100, 150); });
    Report("GrayMatch Train (2 templates added)", train, baseline);
    cv::Mat result = cv::Mat::zeros(height, width, CV_8UC1);
    const double match = Best(reps, [&] {
        result.setTo(0);
        sink += gray.Match(live, result);
    });
    Report("GrayMatch Match", match, baseline);

    // Blob analysis of the flagged pixels and of a busy binary picture.
    const double blobs = Best(reps, [&] {
        CBlobResult found(result, cv::Mat(), 0);
        sink += found.GetNumBlobs();
    });
    Report("CBlobResult on the GrayMatch result", blobs, baseline);
    cv::Mat busy;
    cv::threshold(templ, busy, 160, 255, cv::THRESH_BINARY);
    const double busyBlobs = Best(reps, [&] {
        CBlobResult found(busy, cv::Mat(), 0);
        sink += found.GetNumBlobs();
    });
    Report("CBlobResult on a busy picture", busyBlobs, baseline);

    // Shape search: the default box (lower-right three quarters) with a
    // margin of 50, and a Position box of 200 x 150, moved by (9, -6).
    cv::Mat moved;
    MoveImage(templ, moved, -9, 6);
    struct Case {
        const char* name;
        cv::Rect box;
        int range;
    };
    const Case cases[] = {
        {"FindShape default box, position only", cv::Rect(width / 4, height / 4, 3 * width / 4, 3 * height / 4), 0},
        {"FindShape 200 x 150 box, position only", cv::Rect(width / 3, height / 3, 200, 150), 0},
        {"FindShape 200 x 150 box, +-10 degrees", cv::Rect(width / 3, height / 3, 200, 150), 10},
    };
    for (const Case& c : cases) {
        FindShape shape;
        shape.CreateShape(templ(c.box), 0.0, 0, c.range, c.box.x + c.box.width / 2, c.box.y + c.box.height / 2,
                          false, 255, cv::Mat(), 10, 0);
        const int m = 50;
        const cv::Rect window =
            cv::Rect(c.box.x - m, c.box.y - m, c.box.width + 2 * m, c.box.height + 2 * m) & cv::Rect(0, 0, width, height);
        int x = 0, y = 0;
        double s = 0, a = 0;
        bool found = false;
        const double ms = Best(reps, [&] {
            const cv::Mat search = moved(window).clone();
            found = shape.Find(search, 0, &x, &y, &s, &a);
        });
        Report(c.name, ms, baseline);
        std::printf("    found %d, shift (%d, %d), score %.1f, angle %.2f\n", int(found), window.x + x - c.box.x,
                    window.y + y - c.box.y, s, a);
    }

    // Moving the image back.
    cv::Mat corrected(height, width, CV_8UC1);
    Report("MoveImage", Best(reps, [&] { MoveImage(moved, corrected, 9, -6); }), baseline);
    Report("TransformImage", Best(reps, [&] {
               TransformImage(moved, corrected, cv::Point2d(9, -6), cv::Point2d(width / 2, height / 2), 2.0);
           }),
           baseline);
    if (sink == 42)
        std::printf(" \n");
}

}  // namespace

int main(int argc, char** argv)
{
    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    cv::setNumThreads(1);
    std::printf("image library, best of %d, one thread\n", reps);
    Bench(1280, 1024, reps);
    Bench(2592, 1944, reps);
    return 0;
}
