// The ROI panel's answers to a latched alarm: re-detecting, leaving the
// mould undetected for one camera or for all, and the ignore points of the
// alarm camera.

#include "roi/drawroiwidget.h"

#include "app/lanstr.h"
#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "camera/cameraframe.h"
#include "camera/cammerwidget.h"
#include "detection/cammerrecongnize.h"
#include "inspection/mojuwizard.h"
#include "roi/editorstate.h"
#include "widgets/choosebox.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/warnbox.h"

#include <QSignalBlocker>

#include <algorithm>

namespace {

// A failing ROI whose alarm area is larger than this cannot be ignored.
constexpr int kMaxIgnoredArea = 2000;

} // namespace

CammerWidget* DrawROIWidget::AlarmCamera()
{
    CammerWidget* v = CurrentView();
    if (v == nullptr || v->engine.result.detectOk) {
        ShowWarning(LanStr(107));
        return nullptr;
    }
    return v;
}

void DrawROIWidget::SlotReCheck()
{
    // The re-detection judges pictures taken after it was asked for; until
    // they are in, the cycle waits and presses this command again.
    if (!win->LatchedPicturesReady())
        return;
    const int noted = win->curCamera;
    SlotSaveData();
    // The cycle re-runs the latched detection on every camera whose alarm is
    // not handled and judges it; the safety door's re-detection comes here
    // as well.
    win->RedetectLatched();

    if (noted >= 0 && noted < numCamera) {
        if (win->viewState != 2) {
            gSource = SourceMonitoring;
            return;
        }
        if (gSource != SourceLive)
            return;
        CammerWidget* v = win->View(noted);
        if (v != nullptr && v->engine.result.detectOk) {
            // On to the next camera that still fails, in index order.
            int next = noted;
            for (int step = 1; step < numCamera; ++step) {
                const int c = (noted + step) % numCamera;
                const CammerWidget* w = win->View(c);
                if (w != nullptr && !w->engine.result.detectOk) {
                    next = c;
                    break;
                }
            }
            win->curCamera = next;
            win->ChangeCammer();
            const QSignalBlocker block(comboCamera);
            comboCamera->setCurrentIndex(std::min(next, comboCamera->count() - 1));
        }
    }
    if (win->viewState != 2)
        gSource = SourceMonitoring;
}

void DrawROIWidget::SlotNoCheckCur()
{
    const WizardPara& p = *gpWPara;
    if (!ActionPassword(p.enable_pass_protect && !p.isPswUsed, noCheckPassword))
        return;
    if (!DoorOpenedWhenNeeded())
        return;
    const int d = win->curDetect;
    if (d < 0 || d >= kDetections)
        return;

    if (win->curCamera == numCamera) {
        // The safety door may have released the alarm while the question
        // was open.
        if (!AskYes(LanStr(102)) || win->viewState != 2)
            return;
        SlotSaveData();
        gSource = SourceMonitoring;
        win->ResetRun();
        for (CammerWidget* v : OpenViews()) {
            if (win->imageState[v->slot][d] == 3)
                win->imageState[v->slot][d] = 4;
        }
        win->CheckNG();
        win->InsertRecord(LanStr(103));
        return;
    }

    CammerWidget* v = CurrentView();
    if (v == nullptr)
        return;
    if (v->engine.result.detectOk && win->lastResultNG) {
        ShowWarning(LanStr(107));
        return;
    }
    const int c = v->slot;
    if (!AskYes(LanStr(105).arg(c + 1)) || win->viewState != 2)
        return;
    v->alarmHandled[d] = true;
    if (win->imageState[c][d] == 3)
        win->imageState[c][d] = 4;
    win->InsertRecord(LanStr(106).arg(c + 1));
    SlotReCheck();
}

void DrawROIWidget::SlotShowHideAlarmPoint()
{
    CammerWidget* v = AlarmCamera();
    if (v == nullptr)
        return;
    v->blinkState = v->blinkState == 2 ? 0 : 2;
    buttonShowIgnore->setText(LanStr(v->blinkState == 2 ? 112 : 64));
    v->update();
}

void DrawROIWidget::SlotIgnoreAlarmPoint()
{
    CammerWidget* v = AlarmCamera();
    if (v == nullptr)
        return;
    if (gpWPara->ignore_pass_protect && win->CheckPassword() == 0)
        return;
    if (!AskYes(LanStr(113)))
        return;
    const int d = win->curDetect;
    if (d < 0 || d >= kDetections)
        return;
    const DetectResult& r = v->engine.result;
    cv::Mat& mask = v->engine.ignorePoints[d];
    const cv::Mat& alarm = r.alarmImage;
    if (mask.empty() || mask.type() != CV_8UC1 || alarm.size() != mask.size() || alarm.type() != CV_8UC1)
        return;

    // Which ROIs may be ignored is settled before the mask changes.
    QList<int> rois;
    const int n = v->engine.workStore != nullptr ? std::clamp(v->engine.workStore->count[d], 0, kMaxRois) : 0;
    for (int i = 0; i < n; ++i) {
        if (r.roiOk[d][i])
            continue;
        if (r.roiValue[d][i] > kMaxIgnoredArea)
            ShowWarning(LanStr(115).arg(kMaxIgnoredArea));
        else
            rois << i;
    }
    win->InsertRecord(LanStr(114).arg(v->slot + 1));

    // The editor's copy of the mask takes the same points, so that saving
    // the ROI edits later does not bring the old mask back.
    cv::Mat& copy = v->editIgnorePoints[d];
    const bool withCopy = !copy.empty() && copy.size() == mask.size() && copy.type() == mask.type();
    const cv::Rect image(0, 0, mask.cols, mask.rows);
    for (int i : rois) {
        const RoiMark& marks = r.roiMarks[d][i];
        const int boxes = std::clamp(marks.boxCount(), 0, RoiMark::kMaxBoxes);
        for (int b = 1; b <= boxes; ++b) {
            const int x1 = std::max(marks.v[b][0], 0);
            const int y1 = std::max(marks.v[b][1], 0);
            const int x2 = std::min(marks.v[b][2], mask.cols - 1);
            const int y2 = std::min(marks.v[b][3], mask.rows - 1);
            if (x1 > x2 || y1 > y2)
                continue;
            const cv::Rect box = cv::Rect(x1, y1, x2 - x1 + 1, y2 - y1 + 1) & image;
            mask(box).setTo(255, alarm(box));
            if (withCopy)
                copy(box).setTo(255, alarm(box));
        }
    }
    v->update();
    if (!v->SaveIgnorePoint(d))
        ShowWarning(LanStr(1130).arg(CammerWidget::IgnorePointPath(v->slot, d)));
    if (v->recong != nullptr)
        v->recong->VarTrain(d);
}

void DrawROIWidget::SlotDeleteIgnorePoint()
{
    CammerWidget* v = AlarmCamera();
    if (v == nullptr)
        return;
    if (!AskYes(LanStr(116)))
        return;
    win->InsertRecord(LanStr(117).arg(v->slot + 1));
    const int d = win->curDetect;
    if (d < 0 || d >= kDetections)
        return;
    // In place: the engine's headers over the mask stay valid.
    v->engine.ignorePoints[d].setTo(0);
    if (!v->editIgnorePoints[d].empty())
        v->editIgnorePoints[d].setTo(0);
    v->update();
    if (!v->SaveIgnorePoint(d))
        ShowWarning(LanStr(1130).arg(CammerWidget::IgnorePointPath(v->slot, d)));
    if (v->recong != nullptr)
        v->recong->VarTrain(d);
}
