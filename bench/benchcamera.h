#pragma once
// One camera for the engine benchmarks: its buffers and ROI stores, and the
// engine over them, with rectangle ROIs added straight into the work store.

#include "detection/cammerrecongnize.h"
#include "detection/cammersingleton.h"
#include "detection/engineview.h"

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
        const int j = work.count[d]++;
        work.algorithm[d][j] = code;
        work.min_size[d][j] = minSize;
        work.sensibility[d][j] = sensibility;
        work.max_area[d][j] = maxArea;
        work.roi_type[d][j] = RoiRect;
        work.rect[d][j] = ClustomRect(r.x, r.y, r.x + r.width - 1, r.y + r.height - 1);
        work.rect[d][j].setImageRect();
        view.roiMasks[d][j] = work.rect[d][j].UpdateMask();
        return j;
    }
};
