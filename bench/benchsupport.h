#pragma once
// What the engine and image-library benchmarks share: their test pictures,
// their parameters and the timing of a call.

#include <functional>
#include <vector>

#include <opencv2/core.hpp>

struct WizardPara;

// Installs para as the live block (gpWPara) with what the engine benchmarks
// run with: correction off, details kept, the small-defect limits; ten
// template places.
void InstallEngineParameters(WizardPara& para);
// Image and view of width x height, display scale 1.
void SetGeometry(int width, int height);

// A smooth grey texture: uniform noise blurred by sigma, stretched to 0..255,
// then scaled and offset into 8 bits.
cv::Mat Texture(int width, int height, unsigned seed, double sigma = 4.0, double scale = 1.0, double offset = 0.0);

// Milliseconds per call: the best and the median of `reps` calls.
struct Timing {
    double best = 0.0;
    double median = 0.0;
};

Timing Time(int reps, const std::function<void()>& fn);

// 50 ROIs on a 10 x 5 grid over width x height, each 80 % of its cell, row
// by row.
std::vector<cv::Rect> GridOf50(int width, int height);

// The plain pass a motion correction is set beside: absdiff, threshold and
// count over the search window, and a copy of the whole frame.
class CorrectionFloor {
public:
    CorrectionFloor(const cv::Mat& moved, const cv::Mat& templ, const cv::Rect& window);
    void run();

    int sink = 0; // the counts, so that the pass is not optimised away

private:
    cv::Mat moved_, templ_, diff_, bin_, copy_;
    cv::Rect window_;
};

// The milliseconds of each of `reps` calls, shortest first.
std::vector<double> SortedTimes(int reps, const std::function<void()>& fn);

// p50, p90 and max of the milliseconds of `reps` calls of fn, for the
// benchmarks of work the event loop does: it runs between two calls, and
// `before` (if set) runs untimed ahead of each call.
struct Figures {
    double p50 = 0.0;
    double p90 = 0.0;
    double max = 0.0;
};

Figures Measure(int reps, const std::function<void()>& fn, const std::function<void()>& before = {});
