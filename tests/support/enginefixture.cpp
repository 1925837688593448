#include "support/enginefixture.h"

#include "app/processglobals.h"
#include "detection/detectioncalls.h"
#include "support/imagefixtures.h"

#include <opencv2/imgproc.hpp>

EngineFixture::EngineFixture(int width, int height, bool colour, int slot)
    : previous_(gpWPara)
{
    SetImageGeometry(width, height, width, height);
    gisColor = colour ? 1 : 0;
    gisGrayHue = 1;
    gTempNum = 10;
    view = std::make_unique<EngineView>();
    view->Allocate(slot, width, height, colour, gTempNum);
    work = std::make_unique<CammerSingleton>(slot);
    edit = std::make_unique<CammerSingleton>(slot);
    view->workStore = work.get();
    view->editStore = edit.get();
    view->repaint = [this] { ++repaints; };

    para.enable_correct = -1;
    para.location_adge = 8000;
    para.minimum_size = 3;
    para.minimum_area = 100;
    para.min_spot = 1;
    para.enable_display_detail = 1;
    gpWPara = &para;

    DetectionLink().insertRecord = [this](const QString& text) { records << text; };
    DetectionLink().detectMethod = [this] { return method; };
    g_listParamROI.clear();
}

EngineFixture::~EngineFixture()
{
    engine.reset();
    gpWPara = previous_;
    ResetDetectionLink();
    g_listParamROI.clear();
    gisColor = 0;
}

namespace {

int Append(CammerSingleton& store, int d, int code, int minSize, int sensibility, int maxArea)
{
    const int j = store.count[d]++;
    store.algorithm[d][j] = code;
    store.min_size[d][j] = minSize;
    store.sensibility[d][j] = sensibility;
    store.max_area[d][j] = maxArea;
    return j;
}

} // namespace

int EngineFixture::addRect(
    int d, const cv::Rect& r, int code, int minSize, int sensibility, int maxArea, bool editing)
{
    CammerSingleton& store = editing ? *edit : *work;
    const int j = Append(store, d, code, minSize, sensibility, maxArea);
    store.roi_type[d][j] = RoiRect;
    ClustomRect& shape = store.rect[d][j];
    shape = ClustomRect(r.x, r.y, r.x + r.width - 1, r.y + r.height - 1);
    shape.setImageRect();
    (editing ? view->editRoiMasks : view->roiMasks)[d][j] = shape.UpdateMask();
    return j;
}

int EngineFixture::addDisc(
    int d, cv::Point centre, int radius, int code, int minSize, int sensibility, int maxArea, bool editing)
{
    CammerSingleton& store = editing ? *edit : *work;
    const int j = Append(store, d, code, minSize, sensibility, maxArea);
    store.roi_type[d][j] = RoiCircle;
    Circle& shape = store.circle[d][j];
    shape = Circle(centre.x, centre.y, radius, 0);
    shape.setImageRect();
    (editing ? view->editRoiMasks : view->roiMasks)[d][j] = shape.UpdateMask();
    return j;
}

void EngineFixture::setTemplate(int d, int k, const cv::Mat& image)
{
    view->templates[d].set(k, image);
}

void EngineFixture::setLive(const cv::Mat& image)
{
    image.copyTo(view->frameWork);
    image.copyTo(view->corrected);
}

CammerRecong& EngineFixture::build()
{
    engine = std::make_unique<CammerRecong>(work.get(), view.get());
    return *engine;
}

CammerRecong& EngineFixture::train(int d)
{
    if (!engine)
        build();
    engine->CreateShape(d);
    engine->VarTrain(d);
    return *engine;
}

cv::Mat Flat(int width, int height, int level)
{
    return cv::Mat(height, width, CV_8UC1, cv::Scalar(level));
}

cv::Mat ToRgba(const cv::Mat& grey)
{
    cv::Mat rgba;
    cv::cvtColor(grey, rgba, cv::COLOR_GRAY2BGRA);
    return rgba;
}
