#pragma once
// What the tests of the detection cycle and the benchmarks share (they
// include this header alone, so they need none of the test library): camera
// slots whose capture side is the caller, a grey frame handed over as the
// capture thread hands it over, rectangle ROIs added straight into a store,
// and the pictures the cameras are shown.

#include "detection/cammerrecongnize.h"
#include "detection/cammersingleton.h"
#include "detection/engineview.h"
#include "inspection/cyclecamera.h"
#include "platform/clock.h"

#include <QMutex>
#include <QMutexLocker>

#include <memory>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

// Adds a rectangle ROI (corners included) of function code `code` to
// detection d of store, its mask to view; returns its index. Its limits are
// the caller's.
inline int AddRectRoi(CammerSingleton& store, EngineView& view, int d, const cv::Rect& r, int code)
{
    const int j = store.count[d]++;
    store.algorithm[d][j] = code;
    store.roi_type[d][j] = RoiRect;
    store.rect[d][j] = ClustomRect(r.x, r.y, r.x + r.width - 1, r.y + r.height - 1);
    store.rect[d][j].setImageRect();
    view.roiMasks[d][j] = store.rect[d][j].UpdateMask();
    return j;
}

class CaptureCamera : public CycleCamera {
public:
    // Makes `first` (grey, the frames' size) the hand-over buffer.
    void AttachFrame(const cv::Mat& first)
    {
        frameMutex = &mutex;
        in = first;
        frameIn = in.data;
        frameBytes = int(in.total());
    }

    // A finished frame, as the capture thread delivers it.
    void Deliver(const cv::Mat& frame)
    {
        QMutexLocker lock(&mutex);
        frame.copyTo(in);
        Stamp();
    }
    // The frame in the buffer counts as delivered now.
    void Deliver()
    {
        QMutexLocker lock(&mutex);
        Stamp();
    }

    QMutex mutex;
    cv::Mat in;

private:
    void Stamp()
    {
        frameReady = true;
        frameInAtMs = Clock::monotonicMs();
        frameInShotMs = frameInAtMs;
    }
};

// A capture camera with an engine of its own: its record (buffers), the
// working and the editing ROI store. The caller adds the ROIs and their
// limits, then builds the engine.
class EngineSlotCamera : public CaptureCamera {
public:
    EngineSlotCamera(int cameraSlot, int width, int height, int templates)
        : work(cameraSlot)
        , edit(cameraSlot)
    {
        slot = cameraSlot;
        record.Allocate(cameraSlot, width, height, false, templates);
        record.workStore = &work;
        record.editStore = &edit;
    }

    // Adds a rectangle ROI to detection d of the working store.
    int addRect(int d, const cv::Rect& r, int code) { return AddRectRoi(work, record, d, r, code); }

    // Builds the engine over the stores and gives it to the cycle; `first`
    // is the hand-over buffer.
    void build(const cv::Mat& first)
    {
        engine = std::make_unique<CammerRecong>(&work, &record);
        view = &record;
        recong = engine.get();
        AttachFrame(first);
    }

    EngineView record;
    CammerSingleton work;
    CammerSingleton edit;
    std::unique_ptr<CammerRecong> engine;
};

// A smooth grey picture of width x height: uniform noise blurred by sigma,
// stretched to lo..hi.
inline cv::Mat SmoothNoise(int width, int height, unsigned seed, double sigma, double lo, double hi)
{
    cv::RNG rng(seed);
    cv::Mat noise(height, width, CV_32FC1);
    rng.fill(noise, cv::RNG::UNIFORM, 0.0, 1.0);
    cv::GaussianBlur(noise, noise, cv::Size(0, 0), sigma);
    cv::normalize(noise, noise, lo, hi, cv::NORM_MINMAX);
    cv::Mat out;
    noise.convertTo(out, CV_8UC1);
    return out;
}

// src moved by (dx, dy), the edges repeated, with Gaussian noise of sigma.
inline cv::Mat Shifted(const cv::Mat& src, double dx, double dy, unsigned seed, double sigma)
{
    cv::Mat moved;
    const cv::Mat shift = (cv::Mat_<double>(2, 3) << 1, 0, dx, 0, 1, dy);
    cv::warpAffine(src, moved, shift, src.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    cv::Mat noise(src.size(), CV_16SC1);
    cv::RNG(seed).fill(noise, cv::RNG::NORMAL, 0, sigma);
    cv::Mat out;
    moved.convertTo(out, CV_16SC1);
    out += noise;
    out.convertTo(out, CV_8UC1);
    return out;
}
