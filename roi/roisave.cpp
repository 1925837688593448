// Saving ROI edits with the change record, and the end button.

#include "roi/drawroiwidget.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cameraframe.h"
#include "camera/cammerwidget.h"
#include "detection/cammerrecongnize.h"
#include "inspection/iostatus.h"
#include "inspection/mojuwizard.h"
#include "roi/editorstate.h"
#include "roi/roichangerecords.h"
#include "widgets/choosebox.h"
#include "widgets/numberinput.h"
#include "widgets/numcharinput.h"
#include "widgets/warnbox.h"

#include <glog/logging.h>

#include <algorithm>

namespace {

// The editor's copies of the ignore masks differ from the working masks.
bool IgnoreEditsPending(const CammerWidget* v)
{
    for (int d = 0; d < gDNum && d < kDetections; ++d) {
        const cv::Mat& copy = v->editIgnorePoints[d];
        const cv::Mat& work = v->engine.ignorePoints[d];
        if (copy.empty())
            continue;
        if (work.empty() || copy.size() != work.size() || copy.type() != work.type()
            || cv::norm(copy, work, cv::NORM_INF) != 0)
            return true;
    }
    return false;
}

// Any ROI of detection d up to the larger count is a position ROI in the old
// or the new store.
bool TouchesPosition(const CammerSingleton& old, const CammerSingleton& now)
{
    for (int d = 0; d < gDNum && d < kDetections; ++d) {
        const int nOld = std::clamp(old.count[d], 0, kMaxRois);
        const int nNew = std::clamp(now.count[d], 0, kMaxRois);
        for (int i = 0; i < std::max(nOld, nNew); ++i) {
            if ((i < nOld && old.algorithm[d][i] == AlgPosition)
                || (i < nNew && now.algorithm[d][i] == AlgPosition))
                return true;
        }
    }
    return false;
}

// The ROI sets of the detections that share the product detection's
// parameters are copied when the store is saved.
bool SameParametersApply()
{
    const WizardPara& p = *gpWPara;
    if (!p.mold_param_sync)
        return false;
    const int mode = p.sys_fun;
    if (p.detect_enable[0])
        return mode >= 0 && mode <= 3;
    return mode == 1 || mode == 2;
}

} // namespace

void DrawROIWidget::SlotSaveData()
{
    if (numCamera == 0)
        return;

    bool changed[8] = {};
    bool anyChanged = false;
    for (CammerWidget* v : OpenViews()) {
        const int c = v->slot;
        const CammerSingleton* work = v->engine.workStore;
        const CammerSingleton* edit = v->engine.editStore;
        if (work == nullptr || edit == nullptr)
            continue;
        changed[c] = unsaved[c] || !edit->SameRois(*work) || IgnoreEditsPending(v);
        anyChanged = anyChanged || changed[c];
    }

    if (anyChanged) {
        if (AskYes(LanStr(72))) {
            for (CammerWidget* v : OpenViews()) {
                const int c = v->slot;
                if (changed[c])
                    SaveCamera(v);
            }
        }
    }

    for (CammerWidget* v : OpenViews()) {
        const int c = v->slot;
        if (!retrain[c] || v->recong == nullptr)
            continue;
        retrain[c] = false;
        for (int d = 0; d < gDNum && d < kDetections; ++d) {
            if (gpWPara->detect_enable[d])
                v->recong->VarTrain(d);
        }
    }
}

void DrawROIWidget::SaveCamera(CammerWidget* v)
{
    const int c = v->slot;
    CammerSingleton& work = *v->engine.workStore;
    CammerSingleton& edit = *v->engine.editStore;

    for (const QString& remark : RoiChangeRecords(work, edit, c))
        win->InsertRecord(remark);
    const bool position = TouchesPosition(work, edit);

    work = edit;
    for (int d = 0; d < kDetections; ++d) {
        for (int i = 0; i < kMaxRois; ++i) {
            work.rect[d][i].SetSelected(false);
            work.circle[d][i].SetSelected(false);
            work.polygon[d][i].SetSelected(false);
        }
    }
    v->RestorMask();
    if (SameParametersApply()) {
        v->CopyPara();
        edit = work;
        v->BackMask();
    }
    v->CommitIgnoreEdits();

    unsaved[c] = !work.SaveDatatoFile();
    if (unsaved[c]) {
        // The edit is in force but not stored: the operator hears of it, and
        // the next save writes the store again.
        const QString text = LanStr(1011).arg(c + 1);
        LOG(ERROR) << "ROI save: writing table " << work.tableName().toStdString() << " of PARAM.db failed";
        win->InsertRecord(text);
        ShowWarning(text);
    }
    retrain[c] = true;

    if (position && v->recong != nullptr) {
        for (int d = 0; d < gDNum && d < kDetections; ++d) {
            if (gpWPara->detect_enable[d])
                v->recong->CreateShape(d);
        }
    }
}

void DrawROIWidget::SlotReturn()
{
    if (gpNumPad != nullptr)
        gpNumPad->hide();
    if (gpNumCharPad != nullptr)
        gpNumCharPad->hide();
    for (CammerWidget* v : OpenViews()) {
        v->engine.templateIndex = 0;
        v->DeselectROI();
        v->ShowHideROIPara();
        if (gpWPara->show_mold_no)
            v->ShowHideCheckBox(false);
    }
    if (win->ioStatusWidget != nullptr)
        win->ioStatusWidget->show();

    if (win->viewState == 2) {
        SlotSaveData();
        setSource(SourceLive);
        return;
    }
    panelAtLeft = false;
    win->copyAreaMode = false;
    gSource = SourceMonitoring;
    SlotSaveData();
    Restart();
    if (gFromTrain) {
        gFromTrain = false;
        win->BackTrain();
    }
}
