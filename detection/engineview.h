#pragma once
// What the detection engine sees of a camera view: the camera's image
// buffers, its templates and ignore points, its two ROI stores with their
// masks, and its detection results. A plain record, so that the engine can be
// built, tested and measured without a widget; the camera view holds one
// (or is one) and hands it to its engine.
//
// Images are cv::Mat headers. The view decides whether they own their pixels
// or sit over buffers it keeps elsewhere; the engine never reallocates a
// buffer it did not make (it writes frameWork's and corrected's pixels in
// place). Sizes are width x height; without colour processing every image is
// 8-bit grey (CV_8UC1), with it frames and templates are 32-bit RGBA
// (CV_8UC4, the byte order of the image library's conversions).

#include "detection/cammersingleton.h"
#include "detection/detectresult.h"

#include <functional>
#include <vector>

#include <opencv2/core.hpp>

// The template images of one detection.
struct TemplateSet {
    std::vector<cv::Mat> images; // gTempNum entries; empty while never loaded
    std::vector<uint8_t> present; // 1 where images[k] holds a template
    int count = 0; // templates present

    // The template k when it is present and holds pixels, else an empty matrix.
    cv::Mat at(int k) const;
    // Puts a copy of image into slot k and marks it present.
    void set(int k, const cv::Mat& image);
    // Marks slot k unused.
    void remove(int k);
};

struct EngineView {
    int slot = 0; // camera index 0..7
    int width = 0;
    int height = 0;
    bool colour = false; // colour processing (gisColor)

    cv::Mat frameWork; // working frame, taken over from the capture side
    cv::Mat corrected; // the working frame after motion correction
    cv::Mat grayBuffer; // 8-bit scratch: the grey (or hue) picture with colour processing

    TemplateSet templates[kDetections];
    cv::Mat ignorePoints[kDetections]; // 8-bit, 255 at ignored pixels

    CammerSingleton* workStore = nullptr; // used by detection
    CammerSingleton* editStore = nullptr; // changed by the ROI editor
    RoiMaskTable roiMasks; // masks of the working store's ROIs
    RoiMaskTable editRoiMasks; // masks of the editing store's ROIs

    int selectedRoi = -1; // the ROI selected in the editor, -1 none
    int templateIndex = 0; // the template the editor shows

    DetectResult result;

    // Repaints the camera view; empty without a widget.
    std::function<void()> repaint;

    // Makes the buffers of a camera of this size: frames, corrected image,
    // grey scratch (with colour), ignore points (all 0), the alarm image, and
    // `templateCount` empty template slots per detection.
    void Allocate(int cameraSlot, int imageWidth, int imageHeight, bool withColour, int templateCount);

    int frameType() const { return colour ? CV_8UC4 : CV_8UC1; }
};
