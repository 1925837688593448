#pragma once
// Edge-point measurement for the distance function code: a rotated rectangle
// is straightened, its columns are averaged into a brightness profile along
// the rectangle's long axis, and the peaks of the profile's gradient are the
// edges, returned as image points on the rectangle's centre line.

#include <cstdint>
#include <memory>
#include <vector>

#include <opencv2/core.hpp>

// A rotated rectangle in image pixels.
struct RotateRectROI {
    double cx = 0.0;      // centre x
    double cy = 0.0;      // centre y
    float angle = 0.0f;   // degrees; 0 = the width runs along +x
    float width = 0.0f;   // extent along the measuring axis
    float height = 0.0f;  // extent across it
};

// Parameters and results of one measurement; a fresh record per measurement.
struct _EdgePointDetParam {
    int32_t direction = 0;  // in: 0 first to last sample, else last to first
    int32_t polarity = 0;   // in: 0 both, 1 bright-to-dark, other dark-to-bright
    int32_t percent = 1;    // in: threshold as a share of the gradient maximum
    int32_t smooth = 5;     // in: moving-average window, <= 1 off
    int32_t minGrad = 0;    // in: gradient values below it become 0
    double maxGrad = 0.0;   // out: maximum of the final gradient profile
    std::vector<cv::Point2d> points;  // out: edge points, in search order
    cv::Mat straight;                 // out: the straightened rectangle, gray
    std::vector<double> profile;      // out: the final gradient profile
    RotateRectROI* roi = nullptr;     // in: the rectangle (not owned)
    bool found = false;               // out: at least one edge
};

// The rotated rectangle of an axis-parallel one: flag 0 measures along x,
// any other flag along y (angle 90, from the top of r to its bottom).
std::unique_ptr<RotateRectROI> Rect2RotateRect(cv::Rect r, int flag);

// The four corners P0..P3 (top-left, top-right, bottom-right, bottom-left at
// angle 0); the vector is resized to four points.
void getCornerPoints(const RotateRectROI* roi, std::vector<cv::Point2f>& corners);

// Distance between two points.
float DistP2P(cv::Point2d a, cv::Point2d b);

// Measures the edges inside p.roi on an 8-bit image (several channels are
// converted to gray). Returns true when at least one edge was found.
bool clcEdgePoint(cv::Mat& image, _EdgePointDetParam& p);
