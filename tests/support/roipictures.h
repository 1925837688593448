#pragma once
// What the tests of the ROI panel's pictures share: the two small simulated
// cameras they run on, and pictures in a view's frame format.

#include <QByteArray>

#include <opencv2/core.hpp>

class CammerWidget;

// Two mono cameras of the Hikvision family, 64 x 48 pixels each, for
// ViewFixture::simulate().
QByteArray TwoSmallRoiCameras();

// A picture of the view's frame format filled with one grey value.
cv::Mat RoiViewPicture(const CammerWidget* v, int grey);
