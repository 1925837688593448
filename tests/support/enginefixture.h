#pragma once
// A camera without a widget for tests of the detection engine: the engine's
// view with its buffers, the working and the editing ROI store, the live
// parameter block, and the operation-log lines the engine writes. The image
// and the view have the same size (display scale 1), so ROI coordinates are
// image pixels.

#include "app/wizardpara.h"
#include "detection/cammerrecongnize.h"
#include "detection/cammersingleton.h"
#include "detection/engineview.h"

#include <QStringList>
#include <memory>

#include <opencv2/core.hpp>

class EngineFixture {
public:
    EngineFixture(int width, int height, bool colour = false, int slot = 0);
    ~EngineFixture();
    EngineFixture(const EngineFixture&) = delete;
    EngineFixture& operator=(const EngineFixture&) = delete;

    std::unique_ptr<EngineView> view;
    std::unique_ptr<CammerSingleton> work;
    std::unique_ptr<CammerSingleton> edit;
    WizardPara para; // installed as gpWPara
    std::unique_ptr<CammerRecong> engine;
    QStringList records; // operation-log lines
    int repaints = 0;
    int method = 0; // the pending trigger the engine sees

    // Adds a rectangle ROI (image pixels, corners included) to detection d of
    // the working store (or the editing store) and returns its index.
    int addRect(
        int d, const cv::Rect& r, int code, int minSize, int sensibility, int maxArea, bool editing = false);
    // Adds a disc ROI.
    int addDisc(int d, cv::Point centre, int radius, int code, int minSize, int sensibility, int maxArea,
        bool editing = false);

    // Template k of detection d (also the live frame's type).
    void setTemplate(int d, int k, const cv::Mat& image);
    // Copies image into the working frame and the corrected image.
    void setLive(const cv::Mat& image);
    // Builds the engine (training every enabled detection); then VarTrain of d.
    CammerRecong& build();
    CammerRecong& train(int d);

    const DetectResult& result() const { return view->result; }

private:
    WizardPara* previous_;
};

// Grey image of one level.
cv::Mat Flat(int width, int height, int level);
// An 8-bit grey image as 32-bit RGBA (the byte order of the image library).
cv::Mat ToRgba(const cv::Mat& grey);
