#pragma once
// Pictures for the position search and the similarity score: a Position
// patch (an emblem with edges in many directions) on the backgrounds a mould
// shows, the patch moved, turned, covered by a part left in the mould, or
// gone, under other lighting and sensor noise.

#include <opencv2/core.hpp>

enum class Background {
    Flat, // one grey level
    Noisy, // one grey level with strong noise
    MouldTexture, // a smooth texture of machined steel with fine grain
    DemoMould, // the demonstration's drawn mould, 1280 x 1024
};

// The background without the patch, and the box where the patch lies on it.
cv::Mat SceneBackground(Background b);
cv::Rect PatchBox(Background b);

// Draws the patch into its box.
void DrawPatch(cv::Mat& image, const cv::Rect& box);
// A moulded part left over the box: a light cup with its rim, larger than
// the box.
void CoverWithPart(cv::Mat& image, const cv::Rect& box);
// A dark lump (a part of black plastic) over the box.
void CoverWithLump(cv::Mat& image, const cv::Rect& box);

// The picture turned by angle degrees about centre (as cv::getRotationMatrix2D)
// and then moved by shift; borders repeated.
cv::Mat Moved(const cv::Mat& image, cv::Point2f centre, double angle, cv::Point shift);
// lighting added to every level (saturating) and Gaussian noise of sigma.
cv::Mat Lit(const cv::Mat& image, int lighting, double sigma, unsigned seed);
