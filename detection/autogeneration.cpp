#include "detection/autogeneration.h"

#include "app/wizardpara.h"
#include "detection/roimeasure.h"
#include "platform/kolv.h"
#include "platform/kolv_shapes.h"

#include <QDebug>
#include <QPoint>
#include <algorithm>

#include <opencv2/imgproc.hpp>

namespace {

// Template 0 of detection d as an 8-bit grey image, empty when missing.
cv::Mat GreyTemplate(const EngineView& view, int d)
{
    const cv::Mat t = view.templates[d].at(0);
    if (t.empty() || t.cols != view.width || t.rows != view.height)
        return cv::Mat();
    if (t.type() == CV_8UC1)
        return t;
    cv::Mat grey;
    if (t.type() == CV_8UC4)
        ConvertRgba(t, grey, true);
    return grey;
}

} // namespace

bool GenerateAutoRoi(EngineView& view, int d)
{
    if (d < 0 || d >= kDetections || !view.editStore)
        return false;
    CammerSingleton& store = *view.editStore;
    const int j = std::clamp(store.count[d], 0, kMaxRois);
    if (j >= kMaxRois)
        return false;
    const cv::Mat a = GreyTemplate(view, 0);
    const cv::Mat b = GreyTemplate(view, 1);
    if (a.empty() || b.empty())
        return false;

    std::vector<cv::Point> polygon;
    cv::Mat diff;
    try {
        cv::absdiff(a, b, diff);
        cv::Mat t;
        cv::threshold(diff, t, 50, 255, cv::THRESH_BINARY);
        cv::morphologyEx(t, t, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));
        const cv::Mat ellipse30 = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(30, 30));
        cv::morphologyEx(t, t, cv::MORPH_CLOSE, ellipse30);
        cv::morphologyEx(t, t, cv::MORPH_OPEN, ellipse30);
        cv::morphologyEx(
            t, t, cv::MORPH_DILATE, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(50, 50)));
        std::vector<std::vector<cv::Point>> contours;
        std::vector<cv::Vec4i> hierarchy;
        cv::findContours(t, contours, hierarchy, cv::RETR_TREE, cv::CHAIN_APPROX_SIMPLE, cv::Point(0, 0));
        if (contours.empty())
            return false;
        std::vector<cv::Point> all;
        for (const auto& c : contours)
            all.insert(all.end(), c.begin(), c.end());
        std::vector<cv::Point> hull;
        cv::convexHull(all, hull, false, true);
        cv::approxPolyDP(hull, polygon, 10, true);
    } catch (const cv::Exception& e) {
        qWarning().noquote() << "Automatic ROI of camera" << view.slot << d << e.what();
        return false;
    }
    if (polygon.empty())
        return false;
    if (int(polygon.size()) > kMaxPolygonPoints)
        polygon.resize(size_t(kMaxPolygonPoints));

    // Sensibility from the difference inside the polygon's box.
    const cv::Rect box = cv::boundingRect(polygon) & cv::Rect(0, 0, diff.cols, diff.rows);
    int sensibility = 0;
    if (box.area() > 0) {
        const cv::Mat s = diff(box);
        const long long n = cv::countNonZero(s);
        const int mean = int(cv::mean(s)[0]);
        if (n > 0)
            sensibility = int(0.2 * double(static_cast<long long>(mean) * box.width * box.height / n));
    }

    const WizardPara defaults;
    const WizardPara& para = gpWPara ? *gpWPara : defaults;
    std::vector<QPoint> vertices;
    vertices.reserve(polygon.size());
    for (const cv::Point& p : polygon)
        vertices.emplace_back(int(float(p.x) * gShowAW), int(float(p.y) * gShowAH));
    RePolygon shape(int(vertices.size()), vertices.data());
    shape.setImageRect();
    shape.SetSelected(true);
    view.editRoiMasks[d][j] = shape.UpdateMask();
    store.polygon[d][j] = shape;
    store.roi_type[d][j] = RoiPolygon;
    store.algorithm[d][j] = AlgDefect;
    store.min_size[d][j] = para.minimum_size;
    store.sensibility[d][j] = sensibility;
    store.max_area[d][j] = para.minimum_area;
    store.count[d] = j + 1;

    view.selectedRoi = -1;
    if (view.repaint)
        view.repaint();
    return true;
}
