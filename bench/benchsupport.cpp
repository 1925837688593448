#include "bench/benchsupport.h"

#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "platform/kolv.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <vector>

#include <opencv2/imgproc.hpp>

void InstallEngineParameters(WizardPara& para)
{
    para.enable_correct = -1;
    para.enable_display_detail = 1;
    para.minimum_size = 3;
    para.minimum_area = 100;
    para.min_spot = 3;
    gpWPara = &para;
    gTempNum = 10;
}

void SetGeometry(int width, int height)
{
    gImageW = width;
    gImageH = height;
    gShowW = width;
    gShowH = height;
    gShowAW = gShowAH = 1.0f;
}

cv::Mat Texture(int width, int height, unsigned seed, double sigma, double scale, double offset)
{
    cv::RNG rng(seed);
    cv::Mat noise(height, width, CV_32FC1);
    rng.fill(noise, cv::RNG::UNIFORM, 0.0, 1.0);
    cv::GaussianBlur(noise, noise, cv::Size(0, 0), sigma);
    cv::normalize(noise, noise, 0.0, 255.0, cv::NORM_MINMAX);
    cv::Mat out;
    noise.convertTo(out, CV_8UC1, scale, offset);
    return out;
}

Timing Time(int reps, const std::function<void()>& fn)
{
    const std::vector<double> ms = SortedTimes(reps, fn);
    return { ms.front(), ms[ms.size() / 2] };
}

std::vector<double> SortedTimes(int reps, const std::function<void()>& fn)
{
    std::vector<double> ms;
    ms.reserve(size_t(std::max(reps, 0)));
    for (int i = 0; i < reps; ++i) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        const auto end = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms;
}

std::vector<cv::Rect> GridOf50(int width, int height)
{
    const int cw = width / 10, ch = height / 5;
    std::vector<cv::Rect> rects;
    for (int i = 0; i < 50; ++i)
        rects.emplace_back((i % 10) * cw + cw / 10, (i / 10) * ch + ch / 10, cw * 8 / 10, ch * 8 / 10);
    return rects;
}

CorrectionFloor::CorrectionFloor(const cv::Mat& moved, const cv::Mat& templ, const cv::Rect& window)
    : moved_(moved)
    , templ_(templ)
    , window_(window)
{
}

void CorrectionFloor::run()
{
    cv::absdiff(moved_(window_), templ_(window_), diff_);
    cv::threshold(diff_, bin_, 25, 255, cv::THRESH_BINARY);
    sink += cv::countNonZero(bin_);
    moved_.copyTo(copy_);
}

Figures Measure(int reps, const std::function<void()>& fn, const std::function<void()>& before)
{
    std::vector<double> ms;
    ms.reserve(size_t(std::max(reps, 1)));
    for (int i = 0; i < std::max(reps, 1); ++i) {
        if (before)
            before();
        QElapsedTimer timer;
        timer.start();
        fn();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        QCoreApplication::processEvents();
    }
    std::sort(ms.begin(), ms.end());
    return { ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back() };
}
