#pragma once
// One camera for the engine benchmarks: its buffers and ROI stores, and the
// engine over them, with rectangle ROIs added straight into the work store.

#include "detection/cammerrecongnize.h"
#include "detection/cammersingleton.h"
#include "detection/engineview.h"
#include "tests/support/cyclescene.h"

#include <memory>

#include <opencv2/core.hpp>

struct BenchCamera {
    EngineView view;
    CammerSingleton work { 0 };
    CammerSingleton edit { 0 };
    std::unique_ptr<CammerRecong> engine;

    BenchCamera(int width, int height)
    {
        view.Allocate(0, width, height, false, gTempNum);
        view.workStore = &work;
        view.editStore = &edit;
    }

    // Adds a rectangle ROI of function code `code` to detection d; returns
    // its index.
    int add(int d, const cv::Rect& r, int code, int minSize, int sensibility, int maxArea)
    {
        const int j = AddRectRoi(work, view, d, r, code);
        work.min_size[d][j] = minSize;
        work.sensibility[d][j] = sensibility;
        work.max_area[d][j] = maxArea;
        return j;
    }

    // Readies the motion correction of detection 0 (its Position box, if
    // any, added before): templ its template, the engine with the shape
    // model built, moved the working frame. Returns the search window.
    cv::Rect ReadyCorrection(const cv::Mat& templ, const cv::Mat& moved)
    {
        view.templates[0].set(0, templ);
        engine = std::make_unique<CammerRecong>(&work, &view);
        engine->CreateShape(0);
        moved.copyTo(view.frameWork);
        return engine->searchRect[0];
    }
};
