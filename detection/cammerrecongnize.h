#pragma once
// The detection engine of one camera: trains a model for every defect and
// similarity ROI from the template images, corrects the position of the live
// image against a Position ROI, and measures every ROI of a detection by its
// function code into the camera's DetectResult.
//
// The engine works on an EngineView (the camera view's buffers, templates,
// ROI stores and results); the camera view is one and hands itself over.
// Everything runs on the GUI thread.
//
// Behaviour beyond the plain measurement rules:
// - Black area, white area, white count and spot select the pixels whose grey
//   level lies inside their band (both ends included).
// - A ROI that cannot be measured (no mask, no detection mask, an empty
//   rectangle, a rectangle that does not lie inside the image or a mask of
//   another size, or any failure of the image code) fails: the camera's OK
//   flag and the ROI's flag become 0, the ROI's rectangle is stored as its
//   only box (a distance ROI's current point count becomes 0 instead) and one
//   line "REG RUN ERROR = camera, detection, code" goes to the operation log.
//   Its value is kept. No exception leaves the engine.
// - A missing template 0 gives a distance ROI no reference (count 0, so it
//   fails), leaves the motion correction of the detection without a model
//   (the frame passes uncorrected) and makes the live test of a grey camera
//   measure nothing.
// - Colour templates are converted to grey (or hue) once per training, not
//   once per ROI; the camera view's grey scratch buffer is left to the editor.

#include "detection/cammersingleton.h"
#include "detection/engineview.h"
#include "platform/kolv_match.h"

#include <opencv2/core.hpp>

class CammerRecong {
public:
    // Keeps both pointers (not owned), builds the image headers and trains
    // every enabled detection.
    CammerRecong(CammerSingleton* store, EngineView* view);
    CammerRecong(const CammerRecong&) = delete;
    CammerRecong& operator=(const CammerRecong&) = delete;

    // Rebuilds the detection mask, the models and the distance references of
    // detection d from the templates, ignore points and ROIs.
    void VarTrain(int d);
    // Rebuilds the motion-correction model of detection d.
    void CreateShape(int d);
    // Corrects the working frame for the detection the cycle is running (or
    // for d) into the corrected image.
    void ShapeMatch();
    void ShapeMatch(int d);
    // Measures every ROI of detection d on the corrected image.
    void Run(int d);
    // Measures ROI roi of detection d of the editing store on the picture the
    // editor shows.
    void RunTest(int d, int roi);

    CammerSingleton* store;
    EngineView* view;
    cv::Mat liveImage; // over the working frame, grey
    cv::Mat correctedImage; // over the corrected image, grey
    cv::Mat detectMask[kDetections];
    GrayMatch grayModels[kDetections][kMaxRois];
    SURF surfModels[kDetections][kMaxRois];
    FindShape shapeModels[kDetections];
    cv::Point shapeCentre[kDetections];
    cv::Rect searchRect[kDetections];

private:
    // Top-left corner of the box each shape model was cut from.
    cv::Point shapeOrigin_[kDetections];
    // Buffer of the image's size for the per-ROI candidate images.
    cv::Mat scratch_;
    // Error of the first ROI the current run could not measure, 0 when none.
    int runError_ = 0;
    // The picture of the detection; with colour processing converted into
    // the grey scratch buffer.
    cv::Mat workingGray();
    cv::Mat templateGray(int d, int k) const;
    void trainRoi(int d, int j, const std::vector<cv::Mat>& greys, const cv::Mat& reference);
    void unusableRoi(int d, int i, int error, const cv::Rect& r);
    void measureRoi(int d, int i, const cv::Mat& image, bool report);
};
