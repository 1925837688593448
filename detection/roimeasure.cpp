#include "detection/roimeasure.h"

#include "app/wizardpara.h"
#include "detection/edgepoint.h"
#include "platform/kolv.h"
#include "platform/kolv_shapes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include <opencv2/imgproc.hpp>

const WizardPara& EnginePara()
{
    static const WizardPara defaults;
    return gpWPara ? *gpWPara : defaults;
}

bool InsideImage(const cv::Rect& r, const cv::Mat& image)
{
    return r.width > 0 && r.height > 0 && (r & cv::Rect(0, 0, image.cols, image.rows)) == r;
}

cv::Rect RoiBox(const CammerSingleton& store, int d, int j)
{
    const ImageRect* r = nullptr;
    switch (store.roi_type[d][j]) {
    case RoiRect:
        r = &store.rect[d][j].imageRect;
        break;
    case RoiCircle:
        r = &store.circle[d][j].imageRect;
        break;
    default:
        r = &store.polygon[d][j].imageRect;
        break;
    }
    return cv::Rect(r->left, r->top, r->right - r->left + 1, r->bottom - r->top + 1);
}

GrayBand BandOf(int code, int minSize, int sensibility)
{
    GrayBand band;
    switch (code) {
    case AlgSpot: {
        const int a = minSize & 0xFF, b = (minSize >> 8) & 0xFF;
        band.lower = std::min(a, b);
        band.upper = std::max(a, b);
        break;
    }
    case AlgBlackArea:
        band.lower = 0;
        band.upper = sensibility & 0xFF;
        break;
    default: // white area, white count
        band.lower = sensibility & 0xFF;
        band.upper = 255;
        break;
    }
    return band;
}

namespace {

// Constant border with the morphology's default value; the pixels around a
// view in its parent image are not looked at.
constexpr int kBorder = cv::BORDER_CONSTANT | cv::BORDER_ISOLATED;

cv::Mat Ellipse(int k)
{
    k = std::max(k, 1);
    return cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(k, k));
}

} // namespace

void OpenEllipse(const cv::Mat& src, cv::Mat& dst, int k)
{
    if (std::max(k, 1) == 1) {
        src.copyTo(dst); // a one-pixel element changes nothing
        return;
    }
    cv::morphologyEx(src, dst, cv::MORPH_OPEN, Ellipse(k), cv::Point(-1, -1), 1, kBorder);
}

void CloseEllipse(cv::Mat& image, int k)
{
    if (std::max(k, 1) == 1)
        return;
    cv::morphologyEx(image, image, cv::MORPH_CLOSE, Ellipse(k), cv::Point(-1, -1), 1, kBorder);
}

std::vector<DirectionContour> DirectionContours(
    const cv::Mat& roiImage, int minSize, int sensibility, int maxArea)
{
    std::vector<DirectionContour> out;
    const double a = std::min(sensibility, maxArea), b = std::max(sensibility, maxArea);
    if (a == b)
        return out;
    cv::Mat binary;
    cv::threshold(roiImage, binary, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(binary, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    for (size_t c = 0; c < contours.size(); ++c) {
        const double area = cv::contourArea(contours[c]);
        if (!(a < area && area < b))
            continue;
        DirectionContour dc;
        dc.box = cv::boundingRect(contours[c]);
        // The pixels of the box outside the contour.
        cv::Mat outside = cv::Mat::zeros(dc.box.size(), CV_8UC1);
        cv::drawContours(outside, contours, int(c), cv::Scalar(255), cv::FILLED, cv::LINE_8, cv::noArray(),
            INT_MAX, -dc.box.tl());
        cv::bitwise_not(outside, outside);
        const cv::Moments m = cv::moments(outside, false);
        if (m.m00 != 0.0) {
            // Halves go to the even neighbour (the default rounding mode).
            const double cx = std::nearbyint(m.m10 / m.m00);
            const double half = double(dc.box.width / 2);
            dc.counts = (minSize == 0 && cx > half) || (minSize == 1 && cx < half);
        }
        dc.contour = std::move(contours[c]);
        out.push_back(std::move(dc));
    }
    return out;
}

std::vector<cv::Point2d> DistanceEdges(cv::Mat& image, const cv::Rect& r, int minSize, int minGrad)
{
    std::unique_ptr<RotateRectROI> rect = Rect2RotateRect(r, minSize);
    _EdgePointDetParam p;
    p.direction = 0;
    p.polarity = 0;
    p.percent = 1;
    p.smooth = 5;
    p.minGrad = minGrad;
    p.roi = rect.get();
    clcEdgePoint(image, p);
    return p.points;
}

void ConvertRgba(const cv::Mat& rgba, cv::Mat& dst, bool grey)
{
    if (rgba.empty() || rgba.type() != CV_8UC4)
        return;
    cv::Mat src = rgba.isContinuous() ? rgba : rgba.clone();
    if (dst.size() != src.size() || dst.type() != CV_8UC1 || !dst.isContinuous())
        dst.create(src.size(), CV_8UC1);
    if (grey)
        RGBA2Gray(dst.data, reinterpret_cast<const int*>(src.data), src.cols, src.rows);
    else
        RGBA2Hue(dst.data, reinterpret_cast<const int*>(src.data), src.cols, src.rows);
}

int DistanceMark(const std::vector<cv::Point2d>& points, cv::Point* a, cv::Point* b, int* value)
{
    *a = cv::Point();
    *b = cv::Point();
    if (points.empty())
        return 0;
    if (points.size() == 1) {
        *a = cv::Point(int(points[0].x), int(points[0].y));
        *value = a->x;
        return 1;
    }
    const cv::Point2d& first = points.front();
    const cv::Point2d& last = points.back();
    *value = int(DistP2P(first, last));
    *a = cv::Point(int(first.x), int(first.y));
    *b = cv::Point(int(last.x), int(last.y));
    return 2;
}
