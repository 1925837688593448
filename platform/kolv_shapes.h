#pragma once
// ROI shapes of the image library: rectangle, ring and polygon, held in
// display coordinates (the camera view at zoom 1, gShowW x gShowH), each with
// its image rectangle in image pixels and a selected flag.
//
// Choices of this library:
// - Display to image: an image pixel (x, y) lies at display (x * gShowAW,
//   y * gShowAH); a display coordinate maps to the image pixel by dividing by
//   the same factor and rounding to the nearest pixel (factors of 0 count as 1).
// - The image rectangle (left, top, right, bottom) is inclusive and clipped to
//   the image (gImageW x gImageH). A shape wholly outside the image gets an
//   empty image rectangle (right < left or bottom < top), and UpdateMask()
//   then returns an empty matrix.
// - A rectangle covers its corner pixels: display (50, 50)-(100, 100) at scale
//   1 is the image rectangle 50..100 x 50..100, 51 x 51 pixels.
// - A ring covers the pixels whose display position p has
//   inner <= |p - centre| <= outer; an inner radius of 0 makes a disc.
// - A polygon covers its interior and its outline, with vertices rounded to
//   image pixels (cv::fillPoly with 8-connected edges).
// - Masks are 8-bit, the size of the image rectangle, 255 inside, 0 outside.
// - Handles: a square of kHandleSize display pixels each side of the handle
//   point. Rectangle and ring handles 0-7 are top-left, top, top-right, left,
//   right, bottom-left, bottom, bottom-right of the (bounding) rectangle; a
//   polygon's handles are its vertices.
// - CheckInRange keeps a coordinate in 0..gShowW-1 (x) or 0..gShowH-1 (y);
//   while the show size is still 0 (not yet known) coordinates pass unchanged.
// - Drawing uses the painter's pen; a selected shape also draws its handles as
//   small filled squares in the pen's colour.
// - The shapes are plain values with value comparison (operator==). A
//   polygon keeps its vertices in a growable array; there is no fixed limit
//   in the shape itself (the ROI store bounds what it loads).

#include <QPoint>
#include <QRect>
#include <vector>

#include <opencv2/core.hpp>

class QPainter;

// Display scale, set by the system at start-up: gShowW / gImageW and
// gShowH / gImageH.
extern float gShowAW;
extern float gShowAH;

// Size in display pixels of a handle's half side.
constexpr int kHandleSize = 8;

// The image rectangle of a shape: inclusive pixel bounds inside the image.
struct ImageRect {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    bool isEmpty() const { return right < left || bottom < top; }
    int width() const { return isEmpty() ? 0 : right - left + 1; }
    int height() const { return isEmpty() ? 0 : bottom - top + 1; }
    cv::Rect toCvRect() const { return cv::Rect(left, top, width(), height()); }
    bool operator==(const ImageRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// Keeps one display coordinate inside the view: horizontal non-zero for x.
void CheckInRange(int* v, int horizontal);
// Keeps a display rectangle inside the view. keepSize true (moving): the
// rectangle is shifted back inside with its size kept; false (resizing): its
// edges are clamped.
void CheckInRange(QRect* rect, bool keepSize);

class ClustomRect {
public:
    ClustomRect() = default;
    ClustomRect(int x1, int y1, int x2, int y2);

    // Corners in display coordinates.
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    ImageRect imageRect;

    QRect rect() const;  // normalised, corners included
    void setRect(const QRect& r);

    void setImageRect();
    cv::Mat UpdateMask() const;
    bool Contains(const QPoint& p) const;
    bool PtInCtrl(const QPoint& p, int* handle) const;
    // Moves handle (0-7) by to - from; another handle moves the whole rectangle.
    void Resize(int handle, const QPoint& from, const QPoint& to);
    void Draw(QPainter& painter) const;
    void SetSelected(bool selected) { selected_ = selected; }
    bool IsSelected() const { return selected_; }

    bool operator==(const ClustomRect& o) const;
    bool operator!=(const ClustomRect& o) const { return !(*this == o); }

private:
    bool selected_ = false;
};

class Circle {
public:
    Circle() = default;
    Circle(int cx, int cy, int outer, int inner);

    // Bounding rectangle of the outer circle, display coordinates.
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    // Centre and radii, display coordinates.
    int x = 0;
    int y = 0;
    int radius = 0;       // outer
    int inner_radius = 0; // inner, 0..radius
    ImageRect imageRect;

    // The bounding rectangle from centre and outer radius.
    void UpdateRect();
    // Centre and outer radius from the bounding rectangle (its centre and the
    // half of its smaller side); the inner radius is kept below the outer.
    void UpdateAll();

    void setImageRect();
    cv::Mat UpdateMask() const;
    bool Contains(const QPoint& p) const;
    bool PtInCtrl(const QPoint& p, int* handle) const;
    // Moves a handle of the bounding rectangle; call UpdateAll() after.
    void Resize(int handle, const QPoint& from, const QPoint& to);
    void Draw(QPainter& painter) const;
    void SetSelected(bool selected) { selected_ = selected; }
    bool IsSelected() const { return selected_; }

    bool operator==(const Circle& o) const;
    bool operator!=(const Circle& o) const { return !(*this == o); }

private:
    bool selected_ = false;
};

class RePolygon {
public:
    RePolygon() = default;
    RePolygon(int n, const QPoint* vertices);

    // Vertices in display coordinates.
    std::vector<QPoint> points;
    int count() const { return static_cast<int>(points.size()); }
    ImageRect imageRect;

    void setImageRect();
    cv::Mat UpdateMask() const;
    bool Contains(const QPoint& p) const;
    bool PtInCtrl(const QPoint& p, int* handle) const;
    // Moves vertex by to - from (clamped to the view) and recomputes the
    // image rectangle with the given display scale.
    void Resize(int vertex, const QPoint& from, const QPoint& to, float ax, float ay);
    void Draw(QPainter& painter) const;
    void SetSelected(bool selected) { selected_ = selected; }
    bool IsSelected() const { return selected_; }

    bool operator==(const RePolygon& o) const;
    bool operator!=(const RePolygon& o) const { return !(*this == o); }

private:
    bool selected_ = false;
};
