#include "platform/kolv_match.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace {

bool IsGray(const cv::Mat& m)
{
    return !m.empty() && m.type() == CV_8UC1;
}

// A mask of width x height: 255 where `mask` is non-zero, everything when
// `mask` is empty; empty on a size mismatch.
cv::Mat BinaryMask(int width, int height, const cv::Mat& mask)
{
    if (mask.empty())
        return cv::Mat(height, width, CV_8UC1, cv::Scalar(255));
    if (mask.cols != width || mask.rows != height || mask.type() != CV_8UC1)
        return cv::Mat();
    cv::Mat out;
    cv::compare(mask, cv::Scalar(0), out, cv::CMP_NE);
    return out;
}

// The destination of an image move: reuse dst's buffer, allocate an empty
// dst, refuse any other size or type.
bool PrepareDestination(const cv::Mat& src, cv::Mat& dst)
{
    if (src.empty())
        return false;
    if (dst.empty()) {
        dst.create(src.size(), src.type());
        return true;
    }
    return dst.size() == src.size() && dst.type() == src.type();
}

}  // namespace

// --- GrayMatch --------------------------------------------------------------

bool GrayMatch::Create(int width, int height, const cv::Mat& mask, int)
{
    Clear();
    if (width < 1 || height < 1)
        return false;
    cv::Mat m = BinaryMask(width, height, mask);
    if (m.empty())
        return false;
    width_ = width;
    height_ = height;
    mask_ = m;
    low_ = cv::Mat(height, width, CV_8UC1, cv::Scalar(255));
    high_ = cv::Mat(height, width, CV_8UC1, cv::Scalar(0));
    return true;
}

bool GrayMatch::AddTemp(const cv::Mat& image)
{
    if (mask_.empty() || !IsGray(image) || image.cols != width_ || image.rows != height_)
        return false;
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
    cv::Mat lo, hi;
    cv::erode(image, lo, kernel, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
    cv::dilate(image, hi, kernel, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
    cv::min(low_, lo, low_);
    cv::max(high_, hi, high_);
    ++templates_;
    valid_ = false;
    return true;
}

bool GrayMatch::Train(int sensibility, int multiplier, int scale, int cap)
{
    valid_ = false;
    if (templates_ < 1)
        return false;
    if (scale <= 0)
        scale = 100;
    if (cap <= 0)
        cap = 255;
    const double tolerance = std::min(std::max(0.0, double(sensibility) * scale / 100.0), double(cap));
    const double gain = 1.0 + std::clamp(multiplier, 0, 4);
    // A pixel d levels outside the band is flagged when d * gain > tolerance,
    // that is when d exceeds floor(tolerance / gain).
    const int allowed = static_cast<int>(std::floor(tolerance / gain));
    cv::subtract(low_, cv::Scalar(allowed), allowLow_);   // saturates at 0
    cv::add(high_, cv::Scalar(allowed), allowHigh_);      // saturates at 255
    valid_ = true;
    return true;
}

int GrayMatch::Match(const cv::Mat& image, cv::Mat& result) const
{
    if (!valid_ || !IsGray(image) || image.cols != width_ || image.rows != height_)
        return -1;
    if (result.empty())
        result = cv::Mat::zeros(image.size(), CV_8UC1);
    if (result.size() != image.size() || result.type() != CV_8UC1)
        return -1;
    cv::Mat inside;
    cv::inRange(image, allowLow_, allowHigh_, inside);
    cv::Mat flagged;
    cv::bitwise_not(inside, flagged);
    cv::bitwise_and(flagged, mask_, flagged);
    flagged.copyTo(result, flagged);
    return cv::countNonZero(flagged);
}

void GrayMatch::Clear()
{
    width_ = height_ = templates_ = 0;
    valid_ = false;
    mask_.release();
    low_.release();
    high_.release();
    allowLow_.release();
    allowHigh_.release();
}

// --- SURF (structural similarity) ---------------------------------------------

namespace {

constexpr double kStructureC = (0.04 * 255.0) * (0.04 * 255.0);
constexpr double kBrightnessScale = 30.0;

double Brightness(double meanA, double meanB)
{
    const double r = (meanA - meanB) / kBrightnessScale;
    const double r2 = r * r;
    return std::exp(-r2 * r2 * r2);
}

}  // namespace

bool SURF::Create(int width, int height, const cv::Mat& mask)
{
    Clear();
    if (width < 1 || height < 1)
        return false;
    cv::Mat m = BinaryMask(width, height, mask);
    if (m.empty())
        return false;
    count_ = cv::countNonZero(m);
    if (count_ == 0)
        return false;
    width_ = width;
    height_ = height;
    mask_ = m;
    fullMask_ = count_ == width * height;
    return true;
}

bool SURF::AddTemp(const cv::Mat& image, int, int level, int minScore)
{
    if (mask_.empty() || !IsGray(image) || image.cols != width_ || image.rows != height_)
        return false;
    Template t;
    if (fullMask_)
        t.image = image.clone();
    else
        cv::bitwise_and(image, mask_, t.image);
    t.sum = cv::sum(t.image)[0];
    t.sumSq = t.image.dot(t.image);
    templates_.push_back(std::move(t));
    level_ = std::clamp(level, 0, 255);
    minScore_ = minScore;
    valid_ = false;
    return true;
}

bool SURF::Train(int, int, int, int)
{
    valid_ = !templates_.empty();
    return valid_;
}

float SURF::Match(const cv::Mat& image, cv::Mat& result) const
{
    if (!valid_ || !IsGray(image) || image.cols != width_ || image.rows != height_)
        return 0.0f;
    cv::Mat masked;
    if (fullMask_)
        masked = image;
    else
        cv::bitwise_and(image, mask_, masked);
    const double n = count_;
    const double sum = cv::sum(masked)[0];
    const double sumSq = masked.dot(masked);
    const double mean = sum / n;
    const double var = std::max(0.0, sumSq / n - mean * mean);
    double best = -1.0;
    size_t bestTemplate = 0;
    for (size_t k = 0; k < templates_.size(); ++k) {
        const Template& t = templates_[k];
        const double meanT = t.sum / n;
        const double varT = std::max(0.0, t.sumSq / n - meanT * meanT);
        const double cov = masked.dot(t.image) / n - mean * meanT;
        const double structure = (2.0 * cov + kStructureC) / (var + varT + kStructureC);
        const double s = 100.0 * Brightness(mean, meanT) * std::max(0.0, structure);
        if (s > best) {
            best = s;
            bestTemplate = k;
        }
    }
    const double score = std::clamp(best, 0.0, 100.0);
    if (score < minScore_) {
        if (result.empty())
            result = cv::Mat::zeros(image.size(), CV_8UC1);
        if (result.size() == image.size() && result.type() == CV_8UC1) {
            cv::Mat diff, marked;
            cv::absdiff(masked, templates_[bestTemplate].image, diff);
            cv::threshold(diff, marked, level_ / 2, 255, cv::THRESH_BINARY);
            if (!fullMask_)
                cv::bitwise_and(marked, mask_, marked);
            marked.copyTo(result, marked);
        }
    }
    return static_cast<float>(score);
}

void SURF::Clear()
{
    width_ = height_ = count_ = 0;
    fullMask_ = true;
    valid_ = false;
    mask_.release();
    templates_.clear();
}

// --- FindShape ----------------------------------------------------------------

namespace {

constexpr int kMinPatternSide = 16;
constexpr int kMaxLevels = 6;
constexpr int kMinEdgePoints = 12;
constexpr int kSamplePoints = 400;
constexpr int kCandidates = 3;
constexpr int kSeeds = 8;
constexpr int kFullAngleEvery = 4;
// The widest band by which a found pattern may stand out of the search image.
constexpr int kMaxOverhang = 64;
constexpr float kEdgeStrength = 24.0f;

using EdgePoint = FindShape::EdgePoint;

// Unit gradient directions (CV_32FC2, zero where there is no edge) of a grey
// image, and optionally the edge pixels (255). smooth: a 3 x 3 Gaussian first.
void DirectionField(const cv::Mat& grey, bool smooth, cv::Mat& field, cv::Mat* edges = nullptr)
{
    cv::Mat src;
    if (smooth)
        cv::GaussianBlur(grey, src, cv::Size(3, 3), 0, 0, cv::BORDER_REPLICATE);
    else
        src = grey;
    cv::Mat gx, gy, mag;
    cv::Sobel(src, gx, CV_32F, 1, 0, 3, 1.0, 0.0, cv::BORDER_REPLICATE);
    cv::Sobel(src, gy, CV_32F, 0, 1, 3, 1.0, 0.0, cv::BORDER_REPLICATE);
    cv::magnitude(gx, gy, mag);
    cv::Mat weak;
    cv::compare(mag, kEdgeStrength, weak, cv::CMP_LT);
    cv::max(mag, kEdgeStrength, mag);
    cv::divide(gx, mag, gx);
    cv::divide(gy, mag, gy);
    gx.setTo(0.0f, weak);
    gy.setTo(0.0f, weak);
    cv::merge(std::vector<cv::Mat>{gx, gy}, field);
    if (edges)
        cv::bitwise_not(weak, *edges);
}

// The direction field of the part r of a level image, computed with a margin
// around r so that r's border pixels see their real neighbours.
cv::Mat FieldOf(const cv::Mat& image, const cv::Rect& r, bool smooth, cv::Mat* edges = nullptr)
{
    const cv::Rect wide = cv::Rect(r.x - 2, r.y - 2, r.width + 4, r.height + 4) & cv::Rect(0, 0, image.cols, image.rows);
    cv::Mat field, e;
    DirectionField(image(wide), smooth, field, edges ? &e : nullptr);
    const cv::Rect inner = r - wide.tl();
    if (edges)
        *edges = e(inner);
    return field(inner);
}

// The pixels of a mask that take part in comparisons: the mask without its
// outer two pixel rings, box border included. The smoothing and the Sobel
// filter reach two pixels; nearer the border the pattern's directions would
// depend on what lies outside it.
cv::Mat InnerMask(const cv::Mat& mask)
{
    cv::Mat inner;
    cv::erode(mask, inner, cv::Mat(), cv::Point(-1, -1), 2, cv::BORDER_CONSTANT, cv::Scalar(0));
    return inner;
}

std::vector<EdgePoint> EdgePoints(const cv::Mat& field, const cv::Mat& valid, const cv::Point2f& centre)
{
    std::vector<EdgePoint> points;
    for (int y = 0; y < field.rows; ++y) {
        const cv::Vec2f* f = field.ptr<cv::Vec2f>(y);
        const uchar* v = valid.ptr<uchar>(y);
        for (int x = 0; x < field.cols; ++x) {
            if (v[x] && (f[x][0] != 0.0f || f[x][1] != 0.0f))
                points.push_back({float(x) - centre.x, float(y) - centre.y, f[x][0], f[x][1]});
        }
    }
    return points;
}

std::vector<EdgePoint> Spread(const std::vector<EdgePoint>& points, size_t most)
{
    if (points.size() <= most)
        return points;
    std::vector<EdgePoint> out;
    out.reserve(most);
    const double stride = double(points.size()) / double(most);
    for (size_t i = 0; i < most; ++i)
        out.push_back(points[size_t(double(i) * stride)]);
    return out;
}

// A model turned by `angle` degrees, as offsets from the box's top-left
// corner; points turned out of the box are left out.
struct Placed {
    std::vector<cv::Point> at;
    std::vector<cv::Vec2f> dir;
};

Placed Turn(const std::vector<EdgePoint>& points, const cv::Point2f& centre, const cv::Size& box, double angle)
{
    const double a = angle * CV_PI / 180.0;
    const float c = float(std::cos(a)), s = float(std::sin(a));
    Placed out;
    out.at.reserve(points.size());
    out.dir.reserve(points.size());
    for (const EdgePoint& p : points) {
        const int x = cvRound(centre.x + c * p.x + s * p.y);
        const int y = cvRound(centre.y - s * p.x + c * p.y);
        if (x < 0 || y < 0 || x >= box.width || y >= box.height)
            continue;
        out.at.emplace_back(x, y);
        out.dir.emplace_back(c * p.ux + s * p.uy, -s * p.ux + c * p.uy);
    }
    return out;
}

// Mean agreement of a placed model with a direction field at top-left p.
double Agreement(const Placed& m, const cv::Mat& field, const cv::Point& p)
{
    if (m.at.empty())
        return -1.0;
    double sum = 0.0;
    for (size_t k = 0; k < m.at.size(); ++k) {
        const cv::Vec2f& f = field.at<cv::Vec2f>(p.y + m.at[k].y, p.x + m.at[k].x);
        sum += double(m.dir[k][0]) * f[0] + double(m.dir[k][1]) * f[1];
    }
    return sum / double(m.at.size());
}

// The direction at one pixel of a level image that is already smoothed where
// its level smooths: the same Sobel gradients as DirectionField, border
// repeated, in integers. False where there is no edge.
inline bool Gradient(const cv::Mat& img, int x, int y, int& gx, int& gy)
{
    const int xm = std::max(x - 1, 0), xp = std::min(x + 1, img.cols - 1);
    const uchar* r0 = img.ptr<uchar>(std::max(y - 1, 0));
    const uchar* r1 = img.ptr<uchar>(y);
    const uchar* r2 = img.ptr<uchar>(std::min(y + 1, img.rows - 1));
    gx = (r0[xp] + 2 * r1[xp] + r2[xp]) - (r0[xm] + 2 * r1[xm] + r2[xm]);
    gy = (r2[xm] + 2 * r2[x] + r2[xp]) - (r0[xm] + 2 * r0[x] + r0[xp]);
    constexpr int kStrengthSq = int(kEdgeStrength * kEdgeStrength);
    return gx * gx + gy * gy >= kStrengthSq;
}

// Mean agreement of a placed model with the directions of a smoothed level
// image, taken only at the model's points, at top-left p.
double AgreementAt(const Placed& m, const cv::Mat& img, const cv::Point& p)
{
    if (m.at.empty())
        return -1.0;
    double sum = 0.0;
    for (size_t k = 0; k < m.at.size(); ++k) {
        int gx, gy;
        if (!Gradient(img, p.x + m.at[k].x, p.y + m.at[k].y, gx, gy))
            continue;
        const float mag = std::sqrt(float(gx * gx + gy * gy));
        sum += double(m.dir[k][0]) * (float(gx) / mag) + double(m.dir[k][1]) * (float(gy) / mag);
    }
    return sum / double(m.at.size());
}

double StepFor(const cv::Mat& templ)
{
    const double radius = 0.5 * std::hypot(double(templ.cols), double(templ.rows));
    // Turning by this step moves the pattern's outermost pixel by two pixels.
    return std::atan2(2.0, std::max(radius, 1.0)) * 180.0 / CV_PI;
}

struct Candidate {
    double score;
    double angle;
    cv::Point loc;
};

}  // namespace

bool FindShape::CreateShape(const cv::Mat& templ, double angleStart, int, int angleRange, int centreX,
                            int centreY, bool, int maskValue, const cv::Mat& mask, int leastMatch, int levels)
{
    Clear();
    if (!IsGray(templ))
        return false;
    cv::Mat m;
    if (mask.empty()) {
        m = cv::Mat(templ.size(), CV_8UC1, cv::Scalar(255));
    } else {
        if (mask.size() != templ.size() || mask.type() != CV_8UC1)
            return false;
        cv::compare(mask, cv::Scalar(maskValue), m, cv::CMP_EQ);
    }
    const int most = levels > 0 ? std::min(levels, kMaxLevels) : kMaxLevels;
    Level base;
    base.templ = templ.clone();
    base.mask = m;
    base.centre = cv::Point2f(float(templ.cols / 2), float(templ.rows / 2));
    valid0_ = InnerMask(m);
    DirectionField(base.templ, true, field0_);
    field0_.setTo(cv::Scalar::all(0), valid0_ == 0);
    base.points = EdgePoints(field0_, valid0_, base.centre);
    if (int(base.points.size()) < kMinEdgePoints) {
        Clear();
        return false;
    }
    base.sample = Spread(base.points, kSamplePoints);
    base.step = StepFor(base.templ);
    levels_.push_back(std::move(base));
    while (int(levels_.size()) < most) {
        const Level& prev = levels_.back();
        if (std::min(prev.templ.cols, prev.templ.rows) / 2 < kMinPatternSide && levels <= 0)
            break;
        if (std::min(prev.templ.cols, prev.templ.rows) < 8)
            break;
        Level next;
        cv::pyrDown(prev.templ, next.templ);
        cv::resize(prev.mask, next.mask, next.templ.size(), 0, 0, cv::INTER_NEAREST);
        next.centre = cv::Point2f(float(next.templ.cols / 2), float(next.templ.rows / 2));
        cv::Mat field;
        DirectionField(next.templ, false, field);
        next.points = EdgePoints(field, InnerMask(next.mask), next.centre);
        if (int(next.points.size()) < kMinEdgePoints)
            break;
        next.sample = Spread(next.points, kSamplePoints);
        next.step = StepFor(next.templ);
        levels_.push_back(std::move(next));
    }
    angleStart_ = angleStart;
    angleRange_ = std::clamp(angleRange, 0, 180);
    centreX_ = centreX;
    centreY_ = centreY;
    leastMatch_ = leastMatch;
    valid_ = true;
    return true;
}

void FindShape::Clear()
{
    valid_ = false;
    levels_.clear();
    field0_.release();
    valid0_.release();
}

bool FindShape::Find(const cv::Mat& search, int, int* x, int* y, double* score, double* angle) const
{
    if (score)
        *score = 0.0;
    if (!valid_ || !IsGray(search))
        return false;
    const cv::Size box0 = levels_[0].templ.size();
    if (search.cols < box0.width || search.rows < box0.height)
        return false;
    // The search image widened by the band the pattern may stand out of it;
    // the band repeats the border and is never scored.
    const int band = std::min(kMaxOverhang, std::min(box0.width, box0.height) / 4);
    cv::Mat widened;
    cv::copyMakeBorder(search, widened, band, band, band, band, cv::BORDER_REPLICATE);
    const cv::Rect inside(band, band, search.cols, search.rows);

    std::vector<cv::Mat> pyramid{widened};
    for (size_t l = 1; l < levels_.size(); ++l) {
        const cv::Mat& below = pyramid.back();
        if (below.cols / 2 < levels_[l].templ.cols || below.rows / 2 < levels_[l].templ.rows)
            break;
        cv::Mat next;
        cv::pyrDown(below, next);
        if (next.cols < levels_[l].templ.cols || next.rows < levels_[l].templ.rows)
            break;
        pyramid.push_back(next);
    }
    // The full-size level smoothed once; the directions are then taken from
    // it only where they are compared.
    cv::Mat smooth0;
    cv::GaussianBlur(widened, smooth0, cv::Size(3, 3), 0, 0, cv::BORDER_REPLICATE);
    auto smoothed = [&](int level) -> const cv::Mat& { return level == 0 ? smooth0 : pyramid[size_t(level)]; };
    const int top = int(pyramid.size()) - 1;
    const Level& topLevel = levels_[size_t(top)];

    // Every place and angle on the top level.
    std::vector<double> angles{0.0};
    double step = angleRange_ > 0 ? topLevel.step : 0.0;
    if (angleRange_ > 0) {
        for (double a = step; a < angleRange_; a += step) {
            angles.push_back(a);
            angles.push_back(-a);
        }
        angles.push_back(angleRange_);
        angles.push_back(-angleRange_);
    }
    const cv::Mat topField = FieldOf(smoothed(top), cv::Rect(0, 0, smoothed(top).cols, smoothed(top).rows), false);
    const cv::Size topBox = topLevel.templ.size();
    const int apart = std::max(2, std::min(topBox.width, topBox.height) / 2);
    std::vector<Candidate> found;
    std::vector<cv::Point> seeds;
    const cv::Size topPlaces(topField.cols - topBox.width + 1, topField.rows - topBox.height + 1);
    // Every place at angle 0 and at every fourth angle step; the best places
    // found there are the seeds the other angles are tried around.
    auto fullAngle = [&](double a) {
        const double k = step > 0.0 ? std::fabs(a) / step : 0.0;
        return std::fabs(k - std::round(k)) < 1e-6 && (long(std::round(k)) % kFullAngleEvery) == 0;
    };
    for (double a : angles) {
        if (!fullAngle(a))
            continue;
        const Placed m = Turn(topLevel.points, topLevel.centre, topBox, angleStart_ + a);
        if (m.at.empty())
            continue;
        cv::Mat model = cv::Mat::zeros(topBox, CV_32FC2);
        for (size_t k = 0; k < m.at.size(); ++k)
            model.at<cv::Vec2f>(m.at[k]) = m.dir[k];
        cv::Mat map;
        cv::matchTemplate(topField, model, map, cv::TM_CCORR);
        map /= double(m.at.size());
        for (int c = 0; c < kSeeds; ++c) {
            double best = 0.0;
            cv::Point loc;
            cv::minMaxLoc(map, nullptr, &best, nullptr, &loc);
            if (best <= 0.0)
                break;
            if (c < kCandidates)
                found.push_back({best, a, loc});
            seeds.push_back(loc);
            cv::rectangle(map, cv::Rect(loc.x - apart, loc.y - apart, 2 * apart + 1, 2 * apart + 1),
                          cv::Scalar(-1.0), cv::FILLED);
        }
    }
    for (double a : angles) {
        if (fullAngle(a))
            continue;
        const Placed m = Turn(topLevel.points, topLevel.centre, topBox, angleStart_ + a);
        if (m.at.empty())
            continue;
        for (const cv::Point& seed : seeds) {
            const cv::Rect near = cv::Rect(seed.x - 2, seed.y - 2, 5, 5) & cv::Rect(cv::Point(), topPlaces);
            Candidate c{0.0, a, seed};
            for (int py = near.y; py < near.y + near.height; ++py) {
                for (int px = near.x; px < near.x + near.width; ++px) {
                    const double s = Agreement(m, topField, cv::Point(px, py));
                    if (s > c.score)
                        c = {s, a, cv::Point(px, py)};
                }
            }
            if (c.score > 0.0)
                found.push_back(c);
        }
    }
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    std::vector<Candidate> kept;
    for (const Candidate& c : found) {
        bool near = false;
        for (const Candidate& k : kept)
            near = near || (std::abs(k.loc.x - c.loc.x) < apart && std::abs(k.loc.y - c.loc.y) < apart);
        if (!near)
            kept.push_back(c);
        if (int(kept.size()) == kCandidates)
            break;
    }
    if (kept.empty())
        return false;

    // Each candidate down to the full size.
    auto refine = [&](Candidate& c, int level, double angleStep) {
        const Level& lv = levels_[size_t(level)];
        const cv::Mat& image = smoothed(level);
        const cv::Size b = lv.templ.size();
        const cv::Rect places = cv::Rect(c.loc.x - 2, c.loc.y - 2, 5, 5) &
                                cv::Rect(0, 0, image.cols - b.width + 1, image.rows - b.height + 1);
        if (places.empty())
            return;
        const cv::Rect area(places.x, places.y, places.width + b.width - 1, places.height + b.height - 1);
        // A small box: its directions in one pass; a large one: only at the
        // sampled points of the places and angles tried.
        const double tries = double(lv.sample.size()) * (places.area() + (angleStep == 0.0 ? 0 : 18));
        const bool dense = double(area.area()) <= 3.0 * tries;
        const cv::Mat field = dense ? FieldOf(image, area, false) : cv::Mat();
        double bestScore = -2.0, bestAngle = c.angle;
        cv::Point bestLoc = c.loc;
        for (double a : {c.angle, c.angle - angleStep, c.angle + angleStep}) {
            if (std::fabs(a) > angleRange_ + 1e-9)
                continue;
            const Placed m = Turn(lv.sample, lv.centre, b, angleStart_ + a);
            // The neighbouring angles only next to the best place so far.
            const cv::Rect tried = a == c.angle ? cv::Rect(cv::Point(), places.size())
                                                : cv::Rect(bestLoc - places.tl() - cv::Point(1, 1), cv::Size(3, 3)) &
                                                      cv::Rect(cv::Point(), places.size());
            for (int py = tried.y; py < tried.y + tried.height; ++py) {
                for (int px = tried.x; px < tried.x + tried.width; ++px) {
                    const double s = dense ? Agreement(m, field, cv::Point(px, py))
                                           : AgreementAt(m, image, places.tl() + cv::Point(px, py));
                    if (s > bestScore) {
                        bestScore = s;
                        bestAngle = a;
                        bestLoc = places.tl() + cv::Point(px, py);
                    }
                }
            }
            if (angleStep == 0.0)
                break;
        }
        c.score = bestScore;
        c.angle = bestAngle;
        c.loc = bestLoc;
    };
    // All candidates down to the level above the full size; the best of
    // them alone on the full size.
    auto better = [](const Candidate& a, const Candidate& b) { return a.score < b.score; };
    double s = step;
    for (int level = top - 1; level >= 1; --level) {
        s /= 2.0;
        for (Candidate& c : kept) {
            c.loc *= 2;
            refine(c, level, s);
        }
    }
    Candidate best = *std::max_element(kept.begin(), kept.end(), better);
    if (top >= 1) {
        s /= 2.0;
        best.loc *= 2;
        refine(best, 0, s);
    }
    refine(best, 0, s / 2.0);

    // The score on the full size: the model's directions against the image's
    // under the mask.
    const Level& base = levels_[0];
    const double total = angleStart_ + best.angle;
    cv::Mat model = field0_, valid = valid0_;
    if (total != 0.0) {
        const cv::Mat r = cv::getRotationMatrix2D(base.centre, total, 1.0);
        cv::Mat turned, turnedMask;
        cv::warpAffine(base.templ, turned, r, box0, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        cv::warpAffine(base.mask, turnedMask, r, box0, cv::INTER_NEAREST, cv::BORDER_CONSTANT, cv::Scalar(0));
        valid = InnerMask(turnedMask);
        DirectionField(turned, true, model);
        model.setTo(cv::Scalar::all(0), valid == 0);
    }
    // One pass over the box: the image's edge points under the mask, and
    // their agreement where the model has a point.
    double agreement = 0.0, modelCount = 0.0, imageCount = 0.0;
    for (int yy = 0; yy < box0.height; ++yy) {
        const cv::Vec2f* mrow = model.ptr<cv::Vec2f>(yy);
        const uchar* vrow = valid.ptr<uchar>(yy);
        for (int xx = 0; xx < box0.width; ++xx) {
            const cv::Vec2f& mv = mrow[xx];
            const bool modelEdge = mv[0] != 0.0f || mv[1] != 0.0f;
            modelCount += modelEdge;
            // A model point in the band counts as not found.
            const cv::Point at(best.loc.x + xx, best.loc.y + yy);
            int gx, gy;
            if (!vrow[xx] || !inside.contains(at) || !Gradient(smooth0, at.x, at.y, gx, gy))
                continue;
            imageCount += 1.0;
            if (modelEdge) {
                const float mag = std::sqrt(float(gx * gx + gy * gy));
                agreement += double(mv[0] * (float(gx) / mag)) + double(mv[1] * (float(gy) / mag));
            }
        }
    }
    double result = 0.0;
    if (modelCount > 0 && imageCount > 0) {
        const double found = std::clamp(agreement / modelCount, 0.0, 1.0);
        const double explained = std::clamp(agreement / imageCount, 0.0, 1.0);
        result = 100.0 * found * found * explained;
    }
    if (score)
        *score = result;
    if (result < leastMatch_ || result <= 0.0)
        return false;
    if (x)
        *x = best.loc.x - band;
    if (y)
        *y = best.loc.y - band;
    if (angle)
        *angle = total;
    return true;
}

// --- Image moves ----------------------------------------------------------------

bool MoveImage(const cv::Mat& src, cv::Mat& dst, int dx, int dy)
{
    if (!PrepareDestination(src, dst))
        return false;
    cv::Mat source = src.data == dst.data ? src.clone() : src;
    // The part of src that stays in view, with the uncovered bands repeating
    // its border.
    dx = std::clamp(dx, 1 - src.cols, src.cols - 1);
    dy = std::clamp(dy, 1 - src.rows, src.rows - 1);
    const cv::Rect kept(std::max(dx, 0), std::max(dy, 0), src.cols - std::abs(dx), src.rows - std::abs(dy));
    cv::copyMakeBorder(source(kept), dst, std::max(-dy, 0), std::max(dy, 0), std::max(-dx, 0), std::max(dx, 0),
                       cv::BORDER_REPLICATE);
    return true;
}

bool TransformImage(const cv::Mat& src, cv::Mat& dst, const cv::Point2d& shift, const cv::Point2d& centre,
                    double angle)
{
    if (!PrepareDestination(src, dst))
        return false;
    cv::Mat source = src.data == dst.data ? src.clone() : src;
    cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(float(centre.x), float(centre.y)), angle, 1.0);
    m.at<double>(0, 2) += shift.x;
    m.at<double>(1, 2) += shift.y;
    cv::warpAffine(source, dst, m, src.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
    return true;
}
