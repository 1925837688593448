#include "platform/kolv_shapes.h"

#include "platform/kolv.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace {

float Scale(float a)
{
    return a > 0.0f ? a : 1.0f;
}

int ToImageX(double x, float ax)
{
    return static_cast<int>(std::lround(x / Scale(ax)));
}

int ToImageY(double y, float ay)
{
    return static_cast<int>(std::lround(y / Scale(ay)));
}

// Inclusive image rectangle of display bounds, clipped to the image.
ImageRect ClipToImage(double x1, double y1, double x2, double y2, float ax, float ay)
{
    ImageRect r;
    r.left = std::max(0, ToImageX(std::min(x1, x2), ax));
    r.top = std::max(0, ToImageY(std::min(y1, y2), ay));
    r.right = std::min(gImageW - 1, ToImageX(std::max(x1, x2), ax));
    r.bottom = std::min(gImageH - 1, ToImageY(std::max(y1, y2), ay));
    if (r.isEmpty())
        r = ImageRect();
    return r;
}

bool NearPoint(const QPoint& p, int x, int y)
{
    return std::abs(p.x() - x) <= kHandleSize && std::abs(p.y() - y) <= kHandleSize;
}

// The eight handles of a rectangle: corners and edge middles.
void RectHandles(int x1, int y1, int x2, int y2, QPoint out[8])
{
    const int l = std::min(x1, x2), r = std::max(x1, x2);
    const int t = std::min(y1, y2), b = std::max(y1, y2);
    const int mx = (l + r) / 2, my = (t + b) / 2;
    out[0] = QPoint(l, t);
    out[1] = QPoint(mx, t);
    out[2] = QPoint(r, t);
    out[3] = QPoint(l, my);
    out[4] = QPoint(r, my);
    out[5] = QPoint(l, b);
    out[6] = QPoint(mx, b);
    out[7] = QPoint(r, b);
}

bool RectPtInCtrl(int x1, int y1, int x2, int y2, const QPoint& p, int* handle)
{
    QPoint h[8];
    RectHandles(x1, y1, x2, y2, h);
    for (int i = 0; i < 8; ++i) {
        if (NearPoint(p, h[i].x(), h[i].y())) {
            if (handle)
                *handle = i;
            return true;
        }
    }
    return false;
}

// Moves the edges that belong to a handle; any other handle moves the whole
// rectangle. The corners stay normalised (x1 <= x2, y1 <= y2).
void RectResize(int& x1, int& y1, int& x2, int& y2, int handle, const QPoint& d)
{
    int l = std::min(x1, x2), r = std::max(x1, x2);
    int t = std::min(y1, y2), b = std::max(y1, y2);
    const int dx = d.x(), dy = d.y();
    switch (handle) {
    case 0: l += dx; t += dy; break;
    case 1: t += dy; break;
    case 2: r += dx; t += dy; break;
    case 3: l += dx; break;
    case 4: r += dx; break;
    case 5: l += dx; b += dy; break;
    case 6: b += dy; break;
    case 7: r += dx; b += dy; break;
    default: l += dx; r += dx; t += dy; b += dy; break;
    }
    x1 = std::min(l, r);
    x2 = std::max(l, r);
    y1 = std::min(t, b);
    y2 = std::max(t, b);
}

void DrawHandles(QPainter& painter, const QPoint* points, int n)
{
    const QColor colour = painter.pen().color();
    for (int i = 0; i < n; ++i)
        painter.fillRect(QRect(points[i].x() - 3, points[i].y() - 3, 7, 7), colour);
}

}  // namespace

// ---------------------------------------------------------------------------

void CheckInRange(int* v, int horizontal)
{
    if (!v)
        return;
    const int size = horizontal ? gShowW : gShowH;
    if (size <= 0)
        return;
    *v = std::clamp(*v, 0, size - 1);
}

void CheckInRange(QRect* rect, bool keepSize)
{
    if (!rect || gShowW <= 0 || gShowH <= 0)
        return;
    QRect r = rect->normalized();
    if (keepSize) {
        const int w = std::min(r.width(), gShowW);
        const int h = std::min(r.height(), gShowH);
        const int left = std::clamp(r.left(), 0, gShowW - w);
        const int top = std::clamp(r.top(), 0, gShowH - h);
        *rect = QRect(left, top, w, h);
    } else {
        QPoint tl(r.left(), r.top()), br(r.right(), r.bottom());
        tl.setX(std::clamp(tl.x(), 0, gShowW - 1));
        br.setX(std::clamp(br.x(), 0, gShowW - 1));
        tl.setY(std::clamp(tl.y(), 0, gShowH - 1));
        br.setY(std::clamp(br.y(), 0, gShowH - 1));
        *rect = QRect(tl, br);
    }
}

// --- Rectangle --------------------------------------------------------------

ClustomRect::ClustomRect(int ax1, int ay1, int ax2, int ay2) : x1(ax1), y1(ay1), x2(ax2), y2(ay2) {}

QRect ClustomRect::rect() const
{
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
}

void ClustomRect::setRect(const QRect& r)
{
    x1 = r.left();
    y1 = r.top();
    x2 = r.right();
    y2 = r.bottom();
}

void ClustomRect::setImageRect()
{
    imageRect = ClipToImage(x1, y1, x2, y2, gShowAW, gShowAH);
}

cv::Mat ClustomRect::UpdateMask() const
{
    if (imageRect.isEmpty())
        return cv::Mat();
    return cv::Mat(imageRect.height(), imageRect.width(), CV_8UC1, cv::Scalar(255));
}

bool ClustomRect::Contains(const QPoint& p) const
{
    return rect().contains(p);
}

bool ClustomRect::PtInCtrl(const QPoint& p, int* handle) const
{
    return RectPtInCtrl(x1, y1, x2, y2, p, handle);
}

void ClustomRect::Resize(int handle, const QPoint& from, const QPoint& to)
{
    RectResize(x1, y1, x2, y2, handle, to - from);
}

void ClustomRect::Draw(QPainter& painter) const
{
    painter.drawRect(rect());
    if (selected_) {
        QPoint h[8];
        RectHandles(x1, y1, x2, y2, h);
        DrawHandles(painter, h, 8);
    }
}

bool ClustomRect::operator==(const ClustomRect& o) const
{
    return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2 && imageRect == o.imageRect &&
           selected_ == o.selected_;
}

// --- Ring -------------------------------------------------------------------

Circle::Circle(int cx, int cy, int outer, int inner) : x(cx), y(cy), radius(outer), inner_radius(inner)
{
    UpdateRect();
}

void Circle::UpdateRect()
{
    x1 = x - radius;
    y1 = y - radius;
    x2 = x + radius;
    y2 = y + radius;
}

void Circle::UpdateAll()
{
    const int l = std::min(x1, x2), r = std::max(x1, x2);
    const int t = std::min(y1, y2), b = std::max(y1, y2);
    x = (l + r) / 2;
    y = (t + b) / 2;
    radius = std::min(r - l, b - t) / 2;
    inner_radius = std::clamp(inner_radius, 0, radius);
    UpdateRect();
}

void Circle::setImageRect()
{
    imageRect = ClipToImage(x - radius, y - radius, x + radius, y + radius, gShowAW, gShowAH);
}

cv::Mat Circle::UpdateMask() const
{
    if (imageRect.isEmpty())
        return cv::Mat();
    cv::Mat mask(imageRect.height(), imageRect.width(), CV_8UC1, cv::Scalar(0));
    const double ax = Scale(gShowAW), ay = Scale(gShowAH);
    const double outer2 = double(radius) * radius;
    const double inner2 = double(inner_radius) * inner_radius;
    for (int r = 0; r < mask.rows; ++r) {
        uchar* row = mask.ptr<uchar>(r);
        const double dy = (imageRect.top + r) * ay - y;
        for (int c = 0; c < mask.cols; ++c) {
            const double dx = (imageRect.left + c) * ax - x;
            const double d2 = dx * dx + dy * dy;
            if (d2 <= outer2 && d2 >= inner2)
                row[c] = 255;
        }
    }
    return mask;
}

bool Circle::Contains(const QPoint& p) const
{
    const double dx = p.x() - x, dy = p.y() - y;
    const double d2 = dx * dx + dy * dy;
    return d2 <= double(radius) * radius && d2 >= double(inner_radius) * inner_radius;
}

bool Circle::PtInCtrl(const QPoint& p, int* handle) const
{
    return RectPtInCtrl(x1, y1, x2, y2, p, handle);
}

void Circle::Resize(int handle, const QPoint& from, const QPoint& to)
{
    RectResize(x1, y1, x2, y2, handle, to - from);
}

void Circle::Draw(QPainter& painter) const
{
    painter.drawEllipse(QPoint(x, y), radius, radius);
    if (inner_radius > 0)
        painter.drawEllipse(QPoint(x, y), inner_radius, inner_radius);
    if (selected_) {
        QPoint h[8];
        RectHandles(x1, y1, x2, y2, h);
        DrawHandles(painter, h, 8);
    }
}

bool Circle::operator==(const Circle& o) const
{
    return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2 && x == o.x && y == o.y &&
           radius == o.radius && inner_radius == o.inner_radius && imageRect == o.imageRect &&
           selected_ == o.selected_;
}

// --- Polygon ----------------------------------------------------------------

RePolygon::RePolygon(int n, const QPoint* vertices)
{
    if (n > 0 && vertices)
        points.assign(vertices, vertices + n);
}

namespace {

ImageRect PolygonImageRect(const std::vector<QPoint>& points, float ax, float ay)
{
    if (points.empty())
        return ImageRect();
    int l = points[0].x(), r = l, t = points[0].y(), b = t;
    for (const QPoint& p : points) {
        l = std::min(l, p.x());
        r = std::max(r, p.x());
        t = std::min(t, p.y());
        b = std::max(b, p.y());
    }
    return ClipToImage(l, t, r, b, ax, ay);
}

}  // namespace

void RePolygon::setImageRect()
{
    imageRect = PolygonImageRect(points, gShowAW, gShowAH);
}

cv::Mat RePolygon::UpdateMask() const
{
    if (imageRect.isEmpty() || points.empty())
        return cv::Mat();
    cv::Mat mask(imageRect.height(), imageRect.width(), CV_8UC1, cv::Scalar(0));
    std::vector<cv::Point> poly;
    poly.reserve(points.size());
    for (const QPoint& p : points)
        poly.emplace_back(ToImageX(p.x(), gShowAW) - imageRect.left, ToImageY(p.y(), gShowAH) - imageRect.top);
    const cv::Point* pts = poly.data();
    const int n = static_cast<int>(poly.size());
    cv::fillPoly(mask, &pts, &n, 1, cv::Scalar(255), cv::LINE_8);
    cv::polylines(mask, &pts, &n, 1, true, cv::Scalar(255), 1, cv::LINE_8);
    return mask;
}

bool RePolygon::Contains(const QPoint& p) const
{
    if (points.size() < 3)
        return false;
    QPolygon poly(static_cast<int>(points.size()));
    for (int i = 0; i < poly.size(); ++i)
        poly[i] = points[size_t(i)];
    return poly.containsPoint(p, Qt::OddEvenFill);
}

bool RePolygon::PtInCtrl(const QPoint& p, int* handle) const
{
    for (size_t i = 0; i < points.size(); ++i) {
        if (NearPoint(p, points[i].x(), points[i].y())) {
            if (handle)
                *handle = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

void RePolygon::Resize(int vertex, const QPoint& from, const QPoint& to, float ax, float ay)
{
    if (vertex < 0 || vertex >= count())
        return;
    QPoint& p = points[size_t(vertex)];
    int nx = p.x() + (to.x() - from.x());
    int ny = p.y() + (to.y() - from.y());
    CheckInRange(&nx, 1);
    CheckInRange(&ny, 0);
    p = QPoint(nx, ny);
    imageRect = PolygonImageRect(points, ax, ay);
}

void RePolygon::Draw(QPainter& painter) const
{
    if (points.empty())
        return;
    painter.drawPolygon(points.data(), count());
    if (selected_)
        DrawHandles(painter, points.data(), count());
}

bool RePolygon::operator==(const RePolygon& o) const
{
    return points == o.points && imageRect == o.imageRect && selected_ == o.selected_;
}
