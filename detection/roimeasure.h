#pragma once
// Measuring steps shared by the detection run and the live ROI test: the
// grey-level band of the area codes, the morphology, the direction contours
// and the edge points of the distance code.

#include "detection/cammersingleton.h"

#include <vector>

#include <opencv2/core.hpp>

struct WizardPara;

// The system parameters the engine works with: the loaded ones, the defaults
// while none are loaded.
const WizardPara& EnginePara();

// True when r is not empty and lies wholly inside the image.
bool InsideImage(const cv::Rect& r, const cv::Mat& image);

// The image rectangle of ROI j of detection d, from the shape its kind
// selects (rectangle, ring, any other kind the polygon), as a cv::Rect
// (right - left + 1 wide; width or height 0 or less when empty).
cv::Rect RoiBox(const CammerSingleton& store, int d, int j);

// The grey band of the area codes, both ends included: spot (code 1) the two
// levels packed into min_size, black area (4) 0..sensibility, white area (5)
// and white count (7) sensibility..255 (levels from bits 0-7).
struct GrayBand {
    int lower = 0;
    int upper = 255;
};
GrayBand BandOf(int code, int minSize, int sensibility);

// Opening and closing with a k x k ellipse (k below 1 counts as 1), the
// image's edge taken as a constant border even where it is a view.
void OpenEllipse(const cv::Mat& src, cv::Mat& dst, int k);
void CloseEllipse(cv::Mat& image, int k);

// The contours of the direction code: the Otsu binarisation's external
// contours whose area lies strictly between sensibility and max_area (in
// either order). `counts` tells whether the contour points the way min_size
// chooses (0: the part of its box outside it leans right, 1: left).
struct DirectionContour {
    std::vector<cv::Point> contour; // in ROI coordinates
    cv::Rect box; // its bounding box, ROI coordinates
    bool counts = false;
};
std::vector<DirectionContour> DirectionContours(
    const cv::Mat& roiImage, int minSize, int sensibility, int maxArea);

// The edge points of the distance code inside r (image pixels) on the whole
// image: measured along x (minSize 0) or y, with minimum gradient minGrad.
std::vector<cv::Point2d> DistanceEdges(cv::Mat& image, const cv::Rect& r, int minSize, int minGrad);

// The mark of a distance measurement from its edge points: returns how many
// ends it shows (0, 1 or 2) with the first in *a and the last in *b, and sets
// *value to the x of a single point or the distance of two (left alone
// without points).
int DistanceMark(const std::vector<cv::Point2d>& points, cv::Point* a, cv::Point* b, int* value);

// Converts a 32-bit RGBA image into 8-bit grey (grey true) or hue, into dst
// (allocated when it is not the right size).
void ConvertRgba(const cv::Mat& rgba, cv::Mat& dst, bool grey);
