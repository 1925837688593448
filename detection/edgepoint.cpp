#include "detection/edgepoint.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

std::unique_ptr<RotateRectROI> Rect2RotateRect(cv::Rect r, int flag)
{
    auto roi = std::make_unique<RotateRectROI>();
    roi->cx = double(r.x + r.width / 2);
    roi->cy = double(r.y + r.height / 2);
    if (flag == 0) {
        roi->angle = 0.0f;
        roi->width = float(r.width);
        roi->height = float(r.height);
    } else {
        roi->angle = 90.0f;
        roi->width = float(r.height);
        roi->height = float(r.width);
    }
    return roi;
}

void getCornerPoints(const RotateRectROI* roi, std::vector<cv::Point2f>& corners)
{
    corners.resize(4);
    if (!roi)
        return;
    const double rad = double(roi->angle) * CV_PI / 180.0;
    const float c = float(std::cos(rad));
    const float s = float(std::sin(rad));
    const float hw = roi->width / 2.0f;
    const float hh = roi->height / 2.0f;
    auto at = [&](float ox, float oy) {
        return cv::Point2f(float(roi->cx + ox), float(roi->cy + oy));
    };
    corners[0] = at(-hw * c + hh * s, -hw * s - hh * c);
    corners[1] = at(hw * c + hh * s, hw * s - hh * c);
    corners[2] = at(hw * c - hh * s, hw * s + hh * c);
    corners[3] = at(-hw * c - hh * s, -hw * s + hh * c);
}

float DistP2P(cv::Point2d a, cv::Point2d b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    return float(std::sqrt(dx * dx + dy * dy));
}

namespace {

float Centre(const std::vector<float>& plateau)
{
    return (plateau.front() + plateau.back()) / 2.0f;
}

// Peaks of g above thr in search order: at most the first edge and the most
// recent one, plus the end of the profile when it ends above the threshold.
std::vector<float> FindPeaks(const std::vector<double>& g, double thr, bool backwards)
{
    const int n = int(g.size());
    std::vector<float> plateau, edges;
    int state = -1;
    const int first = backwards ? n - 1 : 0;
    const int last = backwards ? 0 : n - 1;
    const int step = backwards ? -1 : 1;
    for (int i = first; backwards ? i >= last : i <= last; i += step) {
        const double x = g[size_t(i)];
        if (!(x > thr)) {
            state = -2;
            continue;
        }
        if (i == last) {
            plateau.push_back(float(i));
            edges.push_back(Centre(plateau));
            break;
        }
        const double y = g[size_t(i + step)];
        if (y > x) {
            plateau.clear();
            state = 1;
        } else if (y == x) {
            if (state == -2 || state == 1) {
                plateau.push_back(float(i));
                state = 1;
            }
        } else if (state == 1) {
            plateau.push_back(float(i));
            if (edges.size() >= 2)
                edges.pop_back();
            edges.push_back(Centre(plateau));
            plateau.clear();
            state = -1;
        }
    }
    return edges;
}

}  // namespace

bool clcEdgePoint(cv::Mat& image, _EdgePointDetParam& p)
{
    p.found = false;
    RotateRectROI* roi = p.roi;
    if (!roi || !(roi->width >= 1.0f) || !(roi->height >= 1.0f) || image.empty())
        return false;

    // Straighten the rectangle.
    std::vector<cv::Point2f> corners;
    getCornerPoints(roi, corners);
    const std::vector<cv::Point2f> targets{
        {0.0f, 0.0f}, {roi->width, 0.0f}, {roi->width, roi->height}, {0.0f, roi->height}};
    const cv::Mat m = cv::getPerspectiveTransform(corners, targets);
    cv::warpPerspective(image, p.straight, m, cv::Size(int(roi->width), int(roi->height)), cv::INTER_LINEAR,
                        cv::BORDER_CONSTANT, cv::Scalar(0));
    if (p.straight.channels() > 1)
        cv::cvtColor(p.straight, p.straight, cv::COLOR_RGB2GRAY);
    const int n = p.straight.cols;
    const int rows = p.straight.rows;

    // Column profile.
    std::vector<float> q(size_t(n), 0.0f);
    std::vector<long long> sums(size_t(n), 0);
    for (int r = 0; r < rows; ++r) {
        const uchar* row = p.straight.ptr<uchar>(r);
        for (int c = 0; c < n; ++c)
            sums[size_t(c)] += row[c];
    }
    for (int c = 0; c < n; ++c)
        q[size_t(c)] = float(sums[size_t(c)]) / float(rows);

    // Gradient along the search direction, by polarity.
    std::vector<double>& g = p.profile;
    g.assign(size_t(n), 0.0);
    auto edge = [&](float delta) -> double {
        if (p.polarity == 0)
            return std::fabs(double(delta));
        if (p.polarity == 1)
            return delta < 0 ? std::fabs(double(delta)) : 0.0;
        return delta > 0 ? double(delta) : 0.0;
    };
    if (p.direction == 0) {
        for (int i = 1; i < n; ++i)
            g[size_t(i)] = edge(q[size_t(i)] - q[size_t(i - 1)]);
    } else {
        for (int i = n - 2; i >= 0; --i)
            g[size_t(i)] = edge(q[size_t(i)] - q[size_t(i + 1)]);
    }
    for (double& v : g) {
        if (v < double(p.minGrad))
            v = 0.0;
    }

    // Moving average over a window clipped at both ends.
    const int len = p.smooth;
    if (len > 1 && n > 0) {
        std::vector<float> prefix(size_t(n) + 1, 0.0f);
        for (int j = 0; j < n; ++j)
            prefix[size_t(j) + 1] = prefix[size_t(j)] + float(g[size_t(j)]);
        const int o = len - len / 2 - 1;
        for (int j = 0; j < n; ++j) {
            const int k = j + o;
            const int hi = std::min(k, n - 1);
            const int lo = std::max(k - len + 1, 0);
            g[size_t(j)] = double((prefix[size_t(hi) + 1] - prefix[size_t(lo)]) / float(hi - lo + 1));
        }
    }

    p.maxGrad = 0.0;
    for (double v : g)
        p.maxGrad = std::max(p.maxGrad, v);
    const double thr = double(float(double(p.percent) * p.maxGrad / 100.5));

    const std::vector<float> edges = FindPeaks(g, thr, p.direction != 0);
    if (edges.empty())
        return false;

    p.points.clear();
    const double rad = double(roi->angle) * CV_PI / 180.0;
    const float c = float(std::cos(rad));
    const float s = float(std::sin(rad));
    for (float e : edges) {
        const float t = e - float(n) * 0.5f;
        p.points.emplace_back(roi->cx + double(t * c), roi->cy + double(t * s));
    }
    p.found = true;
    return true;
}
