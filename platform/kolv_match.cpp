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

// --- SURF (similarity by normalised correlation) -----------------------------

namespace {

struct Correlation {
    double score = 0.0;
    double meanT = 0.0, meanI = 0.0, stdT = 0.0, stdI = 0.0;
};

// Correlation of template t with image i shifted by (dx, dy): template pixel
// (x, y) meets image pixel (x + dx, y + dy); only mask pixels count.
Correlation Correlate(const cv::Mat& t, const cv::Mat& i, const cv::Mat& mask, int dx, int dy, int level)
{
    const int x0 = std::max(0, -dx), x1 = std::min(t.cols, i.cols - dx);
    const int y0 = std::max(0, -dy), y1 = std::min(t.rows, i.rows - dy);
    double n = 0, st = 0, si = 0, stt = 0, sii = 0, sti = 0;
    for (int y = y0; y < y1; ++y) {
        const uchar* tr = t.ptr<uchar>(y);
        const uchar* ir = i.ptr<uchar>(y + dy);
        const uchar* mr = mask.ptr<uchar>(y);
        double rn = 0, rt = 0, ri = 0, rtt = 0, rii = 0, rti = 0;
        for (int x = x0; x < x1; ++x) {
            if (!mr[x])
                continue;
            const double a = tr[x], b = ir[x + dx];
            rn += 1;
            rt += a;
            ri += b;
            rtt += a * a;
            rii += b * b;
            rti += a * b;
        }
        n += rn;
        st += rt;
        si += ri;
        stt += rtt;
        sii += rii;
        sti += rti;
    }
    Correlation c;
    if (n < 1)
        return c;
    c.meanT = st / n;
    c.meanI = si / n;
    const double varT = std::max(0.0, stt / n - c.meanT * c.meanT);
    const double varI = std::max(0.0, sii / n - c.meanI * c.meanI);
    c.stdT = std::sqrt(varT);
    c.stdI = std::sqrt(varI);
    const bool flatT = c.stdT < 0.5, flatI = c.stdI < 0.5;
    if (flatT && flatI) {
        c.score = std::fabs(c.meanT - c.meanI) <= level ? 100.0 : 0.0;
    } else if (flatT || flatI) {
        c.score = 0.0;
    } else {
        const double cov = sti / n - c.meanT * c.meanI;
        c.score = std::max(0.0, 100.0 * cov / (c.stdT * c.stdI));
        c.score = std::min(c.score, 100.0);
    }
    return c;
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
    width_ = width;
    height_ = height;
    mask_ = m;
    return true;
}

bool SURF::AddTemp(const cv::Mat& image, int shift, int level, int minScore)
{
    if (mask_.empty() || !IsGray(image) || image.cols != width_ || image.rows != height_)
        return false;
    templates_.push_back(image.clone());
    shift_ = std::clamp(shift, 0, 8);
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
    Correlation best;
    best.score = -1.0;
    size_t bestTemplate = 0;
    int bestDx = 0, bestDy = 0;
    for (size_t k = 0; k < templates_.size(); ++k) {
        for (int dy = -shift_; dy <= shift_; ++dy) {
            for (int dx = -shift_; dx <= shift_; ++dx) {
                const Correlation c = Correlate(templates_[k], image, mask_, dx, dy, level_);
                if (c.score > best.score) {
                    best = c;
                    bestTemplate = k;
                    bestDx = dx;
                    bestDy = dy;
                }
            }
        }
    }
    const double score = std::max(0.0, best.score);
    if (score < minScore_) {
        if (result.empty())
            result = cv::Mat::zeros(image.size(), CV_8UC1);
        if (result.size() == image.size() && result.type() == CV_8UC1) {
            // Bring the image to the template's brightness and contrast.
            const double gain = (best.stdI >= 0.5 && best.stdT >= 0.5) ? best.stdT / best.stdI : 1.0;
            const cv::Mat& t = templates_[bestTemplate];
            for (int y = 0; y < t.rows; ++y) {
                const int iy = y + bestDy;
                if (iy < 0 || iy >= image.rows)
                    continue;
                const uchar* tr = t.ptr<uchar>(y);
                const uchar* mr = mask_.ptr<uchar>(y);
                const uchar* ir = image.ptr<uchar>(iy);
                uchar* rr = result.ptr<uchar>(iy);
                for (int x = 0; x < t.cols; ++x) {
                    const int ix = x + bestDx;
                    if (ix < 0 || ix >= image.cols || !mr[x])
                        continue;
                    const double v = (ir[ix] - best.meanI) * gain + best.meanT;
                    if (std::fabs(v - tr[x]) > level_)
                        rr[ix] = 255;
                }
            }
        }
    }
    return static_cast<float>(score);
}

void SURF::Clear()
{
    width_ = height_ = 0;
    valid_ = false;
    mask_.release();
    templates_.clear();
}

// --- FindShape ----------------------------------------------------------------

namespace {

constexpr int kMinPatternSide = 20;
constexpr int kMaxLevels = 6;
// Up to this many positions are scored by direct sums.
constexpr int kDirectPositions = 25;

void PatternSums(const cv::Mat& templ, double* sum, double* sumSquares)
{
    *sum = cv::sum(templ)[0];
    *sumSquares = templ.dot(templ);
}

cv::Mat Rotate(const cv::Mat& m, double angle, int interpolation)
{
    const cv::Point2f centre(float(m.cols / 2), float(m.rows / 2));
    const cv::Mat r = cv::getRotationMatrix2D(centre, angle, 1.0);
    cv::Mat out;
    cv::warpAffine(m, out, r, m.size(), interpolation, cv::BORDER_CONSTANT, cv::Scalar(0));
    return out;
}

double AngleStep(const cv::Mat& templ)
{
    const double radius = 0.5 * std::hypot(double(templ.cols), double(templ.rows));
    // Turning by this step moves the pattern's outermost pixel by two pixels.
    return std::atan2(2.0, std::max(radius, 1.0)) * 180.0 / CV_PI;
}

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
    if (cv::countNonZero(m) == 0)
        return false;

    int count = 1;
    if (levels > 0) {
        count = std::min(levels, kMaxLevels);
    } else {
        int side = std::min(templ.cols, templ.rows);
        while (count < kMaxLevels && side / 2 >= kMinPatternSide) {
            side /= 2;
            ++count;
        }
    }
    Level base;
    base.templ = templ.clone();
    base.mask = m;
    base.fullMask = cv::countNonZero(m) == int(m.total());
    PatternSums(base.templ, &base.sumT, &base.sumTT);
    levels_.push_back(base);
    for (int l = 1; l < count; ++l) {
        const Level& prev = levels_.back();
        if (std::min(prev.templ.cols, prev.templ.rows) < 4)
            break;
        Level next;
        cv::pyrDown(prev.templ, next.templ);
        cv::resize(prev.mask, next.mask, next.templ.size(), 0, 0, cv::INTER_NEAREST);
        next.fullMask = prev.fullMask;
        PatternSums(next.templ, &next.sumT, &next.sumTT);
        if (cv::countNonZero(next.mask) == 0)
            break;
        levels_.push_back(next);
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
}

double FindShape::bestAt(const cv::Mat& search, int level, double angle, cv::Rect window, cv::Point* loc) const
{
    const Level& lv = levels_[size_t(level)];
    window &= cv::Rect(0, 0, search.cols, search.rows);
    if (window.width < lv.templ.cols || window.height < lv.templ.rows)
        return -1.0;
    const double total = angleStart_ + angle;
    cv::Mat templ = lv.templ, mask;
    if (total != 0.0) {
        templ = Rotate(lv.templ, total, cv::INTER_LINEAR);
        mask = Rotate(lv.mask, total, cv::INTER_NEAREST);
    } else if (!lv.fullMask) {
        mask = lv.mask;
    }
    const int positions = (window.width - templ.cols + 1) * (window.height - templ.rows + 1);
    if (mask.empty() && positions <= kDirectPositions) {
        // A few positions of a large pattern: direct sums are much cheaper
        // than the transform-based correlation.
        double best = -1.0;
        const double n = double(templ.total());
        const double varT = lv.sumTT - lv.sumT * lv.sumT / n;
        for (int y = window.y; y + templ.rows <= window.y + window.height; ++y) {
            for (int x = window.x; x + templ.cols <= window.x + window.width; ++x) {
                const cv::Mat sub = search(cv::Rect(x, y, templ.cols, templ.rows));
                const double si = cv::sum(sub)[0];
                const double sii = sub.dot(sub);
                const double sti = templ.dot(sub);
                const double varI = sii - si * si / n;
                double ncc = 0.0;
                if (varT > n * 0.25 && varI > n * 0.25)
                    ncc = (sti - lv.sumT * si / n) / std::sqrt(varT * varI);
                if (ncc > best) {
                    best = ncc;
                    *loc = cv::Point(x, y);
                }
            }
        }
        return std::min(best, 1.0);
    }
    cv::Mat result;
    cv::matchTemplate(search(window), templ, result, cv::TM_CCOEFF_NORMED, mask);
    cv::patchNaNs(result, -1.0);
    // Flat stretches of the search image have no correlation.
    cv::threshold(result, result, 1.0, 1.0, cv::THRESH_TRUNC);
    double maxVal = -1.0;
    cv::Point maxLoc;
    cv::minMaxLoc(result, nullptr, &maxVal, nullptr, &maxLoc);
    *loc = maxLoc + window.tl();
    return maxVal;
}

bool FindShape::Find(const cv::Mat& search, int, int* x, int* y, double* score, double* angle) const
{
    if (!valid_ || !IsGray(search))
        return false;
    // A pattern that moved partly out of the search image is still found
    // by its visible part: the image is extended by an eighth of the
    // pattern's smaller side, repeating its border.
    const int pad = std::min(levels_[0].templ.cols, levels_[0].templ.rows) / 8;
    cv::Mat padded;
    cv::copyMakeBorder(search, padded, pad, pad, pad, pad, cv::BORDER_REPLICATE);
    if (padded.cols < levels_[0].templ.cols || padded.rows < levels_[0].templ.rows)
        return false;

    std::vector<cv::Mat> pyramid{padded};
    for (size_t l = 1; l < levels_.size(); ++l) {
        cv::Mat next;
        cv::pyrDown(pyramid.back(), next);
        pyramid.push_back(next);
    }
    int top = int(levels_.size()) - 1;
    while (top > 0 && (pyramid[size_t(top)].cols < levels_[size_t(top)].templ.cols ||
                       pyramid[size_t(top)].rows < levels_[size_t(top)].templ.rows))
        --top;

    // Full search on the top level.
    double step = angleRange_ > 0 ? AngleStep(levels_[size_t(top)].templ) : 0.0;
    double bestScore = -2.0, bestAngle = 0.0;
    cv::Point bestLoc;
    const cv::Rect whole(0, 0, pyramid[size_t(top)].cols, pyramid[size_t(top)].rows);
    std::vector<double> angles{0.0};
    if (angleRange_ > 0) {
        for (double a = step; a < angleRange_; a += step) {
            angles.push_back(a);
            angles.push_back(-a);
        }
        angles.push_back(angleRange_);
        angles.push_back(-angleRange_);
    }
    for (double a : angles) {
        cv::Point loc;
        const double s = bestAt(pyramid[size_t(top)], top, a, whole, &loc);
        if (s > bestScore) {
            bestScore = s;
            bestAngle = a;
            bestLoc = loc;
        }
    }

    // Refinement down to the full size, and finer angles on the full size.
    auto refine = [&](int level, const cv::Point& centre) {
        const Level& lv = levels_[size_t(level)];
        const cv::Rect window(centre.x - 2, centre.y - 2, lv.templ.cols + 4, lv.templ.rows + 4);
        double s0 = -2.0, a0 = bestAngle;
        cv::Point l0 = centre;
        for (double a : {bestAngle, bestAngle - step, bestAngle + step}) {
            if (std::fabs(a) > angleRange_ + 1e-9)
                continue;
            cv::Point loc;
            const double s = bestAt(pyramid[size_t(level)], level, a, window, &loc);
            if (s > s0) {
                s0 = s;
                a0 = a;
                l0 = loc;
            }
            if (angleRange_ == 0)
                break;
        }
        bestScore = s0;
        bestAngle = a0;
        bestLoc = l0;
    };
    for (int level = top - 1; level >= 0; --level) {
        step /= 2.0;
        refine(level, bestLoc * 2);
    }
    if (angleRange_ > 0) {
        for (int i = 0; i < 2; ++i) {
            step /= 2.0;
            refine(0, bestLoc);
        }
    }

    const double result = std::max(0.0, bestScore * 100.0);
    if (score)
        *score = result;
    if (result < leastMatch_ || bestScore <= 0.0)
        return false;
    if (x)
        *x = bestLoc.x - pad;
    if (y)
        *y = bestLoc.y - pad;
    if (angle)
        *angle = angleStart_ + bestAngle;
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
