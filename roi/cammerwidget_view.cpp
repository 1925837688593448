// The camera view's construction and its part in the detection cycle.

#include "camera/cammerwidget.h"
#include "camera/zeroedframe.h"

#include "app/lanstr.h"
#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "camera/cameraprobe.h"
#include "detection/cammerrecongnize.h"
#include "inspection/mojuwizard.h"
#include "netlink/network.h"
#include "roi/editorstate.h"
#include "widgets/warnbox.h"

#include <QTimer>

#include <opencv2/core.hpp>

#include <cstdlib>

void CammerWidget::BuildView()
{
    if (viewBuilt)
        return;
    const int w = gImageW;
    const int h = gImageH;
    const bool colour = gisColor != 0;
    const int type = colour ? CV_8UC4 : CV_8UC1;

    // The display buffer and the display image it is converted into.
    frameBytes = gColorLen;
    frameShow = ZeroedFrame(size_t(gColorLen));
    displayPixels.assign(size_t(gImageLen), 0xff000000u);
    displayImage = QImage(reinterpret_cast<uchar*>(displayPixels.data()), w, h, w * 4, QImage::Format_RGB32);
    engine.selectedRoi = -1;
    previousRoi = -1;
    meanGray = 0;

    // The working frame (the capture side's buffer) and the detection image.
    if (!frameWork)
        frameWork = ZeroedFrame(size_t(gColorLen));
    engine.slot = slot;
    engine.width = w;
    engine.height = h;
    engine.colour = colour;
    engine.frameWork = cv::Mat(h, w, type, frameWork);
    engine.corrected = ZeroedMat(h, w, type);
    engine.grayBuffer = colour ? ZeroedMat(h, w, CV_8UC1) : cv::Mat();
    drawState = 0;
    points.assign(size_t(kMaxPolygonPoints), QPoint());
    pointCount = 0;
    pressed = false;

    BuildEditingControls();

    engine.result.alarmImage = ZeroedMat(h, w, CV_8UC1);
    engine.result.detectOk = 1;
    blinkState = 0;

    // Templates, the recent-NG store and the ignore masks of the detections
    // in use.
    const int detections = qBound(0, gDNum, int(kDetections));
    for (int d = 0; d < detections; ++d)
        LoadTemplates(d);
    for (int d = 0; d < detections; ++d) {
        ngRingCount[d] = 0;
        for (cv::Mat& ng : ngRing[d])
            ng = ZeroedMat(h, w, type);
    }
    ngShown = 0;
    LoadIgnorePoint();

    // The ROI stores and the engine, which trains the enabled detections.
    engine.workStore = new CammerSingleton(slot);
    engine.workStore->LoadDatafromFile(engine.roiMasks, [](int row) { ShowWarning(LanStr(row)); });
    engine.editStore = new CammerSingleton(slot);
    recong = new CammerRecong(engine.workStore, &engine);
    view = &engine;
    engine.repaint = [this] { update(); };
    viewBuilt = true;
}

bool CammerWidget::SharesVideo(const WizardPara& p, bool opened, const CNT_Net* net)
{
    return p.video_share_mode == 2 && opened && p.cnt_net_enable != 0 && net != nullptr && net->isReady();
}

void CammerWidget::FinishView()
{
    if (gpWPara && SharesVideo(*gpWPara, IsOpen(), gpNet))
        gpNet->CNT_AddUseMemory(slot, gImageW, gImageH, displayPixels.data());
    if (!timerAlarm) {
        timerAlarm = new QTimer(this);
        connect(timerAlarm, &QTimer::timeout, this, &CammerWidget::TimerShowAlarm);
    }
    moveMode = 0;
    graySwitch = false;
}

void CammerWidget::CompleteView()
{
    if (viewBuilt)
        return;
    BuildView();
    FinishView();
}

void CammerWidget::FreeView()
{
    if (timerAlarm)
        timerAlarm->stop();
    engine.repaint = nullptr;
    view = nullptr;
    delete recong;
    recong = nullptr;
    delete engine.workStore;
    engine.workStore = nullptr;
    delete engine.editStore;
    engine.editStore = nullptr;
    // The engine's frame header lies over frameWork, which the device side
    // frees.
    engine.frameWork = cv::Mat();
    displayImage = QImage();
    displayPixels.clear();
    std::free(frameShow);
    frameShow = nullptr;
    viewBuilt = false;
}

bool CammerWidget::ShowsLive() const
{
    return viewBuilt && (gSource == SourceMonitoring || gSource == SourceLive);
}

void CammerWidget::RepaintView()
{
    if (!viewBuilt)
        return;
    // The mean grey of the frame just copied for display ("Aver %1").
    if (frameShow && gImageLen > 0) {
        if (engine.colour) {
            const cv::Mat frame(engine.height, engine.width, CV_8UC4, frameShow);
            const cv::Scalar m = cv::mean(frame);
            // Blue, green, red in the low three bytes of each pixel word.
            meanGray = int((299 * m[2] + 587 * m[1] + 114 * m[0]) / 1000 + 0.5);
        } else {
            const cv::Mat frame(engine.height, engine.width, CV_8UC1, frameShow);
            meanGray = int(cv::mean(frame)[0] + 0.5);
        }
    }
    update();
}

void CammerWidget::RepaintCountdown()
{
    if (!viewBuilt)
        return;
    // The delay stands in the title line.
    const int large = gShowW > 1024;
    update(QRect(0, 0, width(), large ? 50 : 26));
}

void CammerWidget::StartAlarmBlink(int ms)
{
    if (timerAlarm)
        timerAlarm->start(ms);
}
