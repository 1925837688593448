// "Confirm" on the settings screen: the edit block is read back from the
// controls, checked, and then either thrown away or recorded, made live,
// saved and applied to the cameras, the detection and the network link.
// Settings the running system cannot take over are saved and announced as
// taking effect at the next start.

#include "settings/wizardparawidget.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cammerwidget.h"
#include "detection/cammerrecongnize.h"
#include "detection/cammersingleton.h"
#include "inspection/indexbutton.h"
#include "inspection/iostatus.h"
#include "inspection/mojuwizard.h"
#include "netlink/network.h"
#include "platform/commandrunner.h"
#include "roi/drawroiwidget.h"
#include "settings/registermac.h"
#include "settings/settingschangerecord.h"
#include "widgets/checkbox.h"
#include "widgets/choosebox.h"
#include "widgets/edit.h"
#include "widgets/warnbox.h"

#include <glog/logging.h>

#include <QDebug>
#include <QPointer>
#include <QThread>

namespace {

constexpr int kNoAlgorithm = 232;
constexpr int kSaveQuestion = 234;
constexpr int kTemplateOrRecordNote = 276;
constexpr int kRestartNote = 277;
constexpr int kPortOrColourNote = 309;
constexpr int kNetworkNote = 418;
constexpr int kSaveFailed = 1041;
constexpr int kRoiSaveFailed = 1011;

bool AnyAlgorithm(const WizardPara& p)
{
    return p.enable_defect_detect || p.enable_spot_detect || p.enable_white_area || p.enable_white_number
        || p.enable_black_area || p.enable_similarity || p.enable_direction || p.enable_distance;
}

// The camera slots that exist (each setter does nothing for a closed one).
QList<CammerWidget*> CameraSlots(ZuZeWizard* win)
{
    QList<CammerWidget*> cameras;
    if (win == nullptr)
        return cameras;
    for (CammerWidget* w : win->cammerWidget) {
        if (w != nullptr)
            cameras << w;
    }
    return cameras;
}

// The camera views whose detection engines run.
QList<CammerWidget*> OpenViews(ZuZeWizard* win)
{
    QList<CammerWidget*> views;
    if (win == nullptr)
        return views;
    for (int c = 0; c < 8; ++c) {
        if (CammerWidget* v = win->View(c))
            views << v;
    }
    return views;
}

// Puts on the cameras every camera setting in which the blocks differ, one
// setter call per setting. The setters read the block the settings screen
// shows (or the live one), which must hold the values wanted by then.
// Automatic exposure and shading travel with the exposure.
void ApplyCameraChanges(ZuZeWizard* win, const WizardPara& a, const WizardPara& b)
{
    const bool exposureMode = a.auto_expose != b.auto_expose || a.auto_shading != b.auto_shading;
    for (CammerWidget* w : CameraSlots(win)) {
        const int c = w->slot;
        if (c < 0 || c >= 8)
            continue;
        if (exposureMode || a.exposeTime[c] != b.exposeTime[c])
            w->SetExposeTime();
        if (a.adjustPlus[c] != b.adjustPlus[c])
            w->SetAdjustPlus();
        if (a.sharp[c] != b.sharp[c])
            w->SetSharp();
        if (a.contrast[c] != b.contrast[c])
            w->SetContrast();
        if (a.gamma[c] != b.gamma[c])
            w->SetGamma();
        if (a.hMirror[c] != b.hMirror[c])
            w->SetHMirror();
        if (a.vMirror[c] != b.vMirror[c])
            w->SetVMirror();
    }
}

} // namespace

void WizardParaWidget::accept()
{
    if (gpWPara == nullptr || gpWParaBak == nullptr)
        return;

    // A master login does not outlive the settings.
    if (win_ != nullptr && win_->accessLevel == AccessMaster)
        win_->accessLevel = gpWPara->isPswUsed ? AccessUser : AccessUnlogged;

    ReadBack();
    if (!AnyAlgorithm(*gpWParaBak)) {
        ShowNote(LanStr(kNoAlgorithm));
        return;
    }
    if (!CheckNetInput())
        return;

    if (gpNet != nullptr && gpNet->otherSettingsChanged) {
        gpNet->CNT_ReStart();
        gpNet->otherSettingsChanged = false;
    }

    const bool sameNetwork = gpNet == nullptr
        || (gpNet->editNetCard.hostName == gpNet->curNetCard.hostName
            && gpNet->editNetCard.cards == gpNet->curNetCard.cards);
    if (*gpWPara == *gpWParaBak && sameNetwork) {
        FinishConfirmation();
        return;
    }

    if (!AskYes(LanStr(kSaveQuestion))) {
        DeclineEdits();
        FinishConfirmation();
        return;
    }

    const QString record = SettingsChangeRecord(*gpWPara, *gpWParaBak);
    bool restartNote = false;
    SetUpChosenMode(&restartNote);

    const int networkChanges = SaveNetParam();
    if (networkChanges != 0) {
        ShowNote(LanStr(kNetworkNote));
        if (gpNet != nullptr)
            gpNet->otherSettingsChanged = false;
    }

    const WizardPara old = *gpWPara;
    *gpWPara = *gpWParaBak;
    if (gpNet != nullptr)
        gpNet->curNetCard = gpNet->editNetCard;
    if (gpWPara->SaveDatatoFile()) {
        // The log tells what PARAM.db holds: written only once the change is
        // stored, so a power cut in between cannot leave it claiming one.
        if (win_ != nullptr)
            win_->InsertRecord(record);
    } else {
        // In force until the next start, but not stored: the operator must
        // know before relying on it.
        LOG(ERROR) << "settings: saving the system parameters to PARAM.db failed";
        ShowNote(LanStr(kSaveFailed));
    }
    ApplyNetworkChange(networkChanges);

    const WizardPara& live = *gpWPara;
    ApplyCameraChanges(win_, old, live);
    ApplyToDetection(old);

    if (old.max_mold_num != live.max_mold_num || old.ng_max_num != live.ng_max_num
        || old.ok_record_max_num != live.ok_record_max_num)
        ShowNote(LanStr(kTemplateOrRecordNote));
    if (old.serial_port != live.serial_port || old.enable_color_camera != live.enable_color_camera
        || old.enable_gray_channel != live.enable_gray_channel
        || old.prohibit_optimize != live.prohibit_optimize)
        ShowNote(LanStr(kPortOrColourNote));
    if (old.use_statistics != live.use_statistics || restartNote)
        ShowNote(LanStr(kRestartNote));
    if ((old.snap_shot != live.snap_shot || old.enable_prod_detect != live.enable_prod_detect) && win_ != nullptr
        && win_->indexButton != nullptr)
        win_->indexButton->ShowHide(0);

    FinishConfirmation();
}

void WizardParaWidget::ReadBack()
{
    WizardPara& edit = *gpWParaBak;
    // A control still showing its field's value has not been edited: the
    // stored value stays, also one the control cannot hold.
    WizardPara shown = edit;
    ReadControls(edit);
    for (const ParamBinding& binding : bindings_) {
        if (binding.Shows(shown))
            *binding.field(edit) = *binding.field(shown);
    }
    // A function with parameters of its own shows all the parameters.
    if (edit.enable_spot_detect || edit.enable_black_area || edit.enable_white_area || edit.enable_white_number
        || edit.enable_direction || edit.enable_distance) {
        edit.enable_display_detail = 1;
        displayAllBox->setValue(1);
    }
    if (win_ != nullptr)
        win_->saveTestImages = testImagesBox->value() != 0;
    // Also with the data network off: the name typed goes into the host
    // files all the same (SaveNetParam).
    if (gpNet != nullptr)
        gpNet->editNetCard.hostName = hostNameEdit->text();
}

void WizardParaWidget::DeclineEdits()
{
    const WizardPara edited = *gpWParaBak;
    *gpWParaBak = *gpWPara;
    if (gpNet != nullptr)
        gpNet->editNetCard = gpNet->curNetCard;
    // The camera page shows its values on the cameras at once; they go back.
    ApplyCameraChanges(win_, edited, *gpWPara);
}

void WizardParaWidget::SetUpChosenMode(bool* restartNote)
{
    WizardPara& edit = *gpWParaBak;
    const int chosen = edit.sys_fun_pending;
    const int active = gpWPara->sys_fun;

    if (chosen == 4 && active == 4) {
        const int n = edit.multi_det_count;
        if (n != gDNum && win_ != nullptr) {
            if (win_->drawROIWidget != nullptr)
                win_->drawROIWidget->ChangeDetectNum(n);
            // The cycle starts over with the new detections.
            for (CammerWidget* v : OpenViews(win_)) {
                const int c = v->slot;
                for (int d = 0; d < n && d < 8; ++d) {
                    if (edit.detect_enable[d])
                        win_->pendingCams[d] &= ~(1 << c);
                    win_->imageState[c][d] = 0;
                    v->alarmHandled[d] = false;
                }
            }
            win_->curDetect = n - 1;
        }
        // Sets gDNum and the block's detection count to n as well.
        edit.DeriveDetections();
        for (CammerWidget* v : OpenViews(win_)) {
            if (v->recong == nullptr)
                continue;
            for (int d = 0; d < gDNum && d < 8; ++d) {
                if (!edit.detect_enable[d])
                    continue;
                v->recong->CreateShape(d);
                v->recong->VarTrain(d);
            }
        }
        edit.LoadTerminalLabels();
        // The ROI panel names each detection by its output's label.
        if (win_ != nullptr && win_->drawROIWidget != nullptr)
            win_->drawROIWidget->ChangeDetectNum(gDNum);
        return;
    }

    if (chosen >= 0 && chosen <= 3 && active >= 0 && active <= 3) {
        edit.sys_fun = chosen;
        // The detections in use stay as they are until the next start; a
        // mode that needs a different number of them says so.
        const int detections = gDNum;
        edit.DeriveDetections();
        if (gDNum != detections) {
            gDNum = detections;
            *restartNote = true;
        }
        edit.LoadTerminalLabels();
        return;
    }

    // Into or out of the multi-detection mode: saved, in force at the next
    // start.
    if (chosen != active)
        *restartNote = true;
}

void WizardParaWidget::ApplyNetworkChange(int changes)
{
    if (changes == 0 || gpNet == nullptr)
        return;
    if (!UpdateRegisterMac(QStringLiteral("./cnt_net/registermac.txt"), gpNet->curNetCard))
        LOG(ERROR) << "settings: ./cnt_net/registermac.txt could not be written";
    qInfo() << "(change serverinfo) 'NetClinet' will restart...";

    QPointer<CNT_Net> net = gpNet;
    // Only host files written by this confirmation go into the system.
    if ((changes & 4) == 0 || !hostFilesWritten_) {
        net->CNT_ReStart();
        return;
    }
    // The host files go into the system off the GUI thread; the client
    // starts again once they are there.
    QThread* copier = QThread::create([] {
        CommandRunner& runner = CommandRunner::instance();
        runner.run(QStringLiteral("cp"), { QStringLiteral("./cnt_net/ls_hostname"), QStringLiteral("/etc/hostname") });
        runner.run(QStringLiteral("cp"), { QStringLiteral("./cnt_net/ls_hosts"), QStringLiteral("/etc/hosts") });
    });
    connect(copier, &QThread::finished, this, [net] {
        if (net)
            net->CNT_ReStart();
    });
    connect(copier, &QThread::finished, copier, &QObject::deleteLater);
    copier->start();
}

void WizardParaWidget::ApplyToDetection(const WizardPara& old)
{
    const WizardPara& live = *gpWPara;
    if (old.external_trigger != live.external_trigger) {
        for (CammerWidget* w : CameraSlots(win_))
            w->CameraChangeTrig(false);
    }
    if (old.capture_speed != live.capture_speed)
        CameraSetSpeed();

    const QList<CammerWidget*> views = OpenViews(win_);
    auto enabled = [&live](int d) { return d < 8 && live.detect_enable[d] != 0; };
    const bool motion = old.enable_correct != live.enable_correct || old.rotate_angle != live.rotate_angle;
    const bool reshape
        = motion || old.station_option != live.station_option || old.location_adge != live.location_adge;
    if (reshape) {
        for (CammerWidget* v : views) {
            for (int d = 0; v->recong != nullptr && d < gDNum; ++d) {
                if (enabled(d))
                    v->recong->CreateShape(d);
            }
        }
    }

    const bool detectionsChanged = old.enable_prod_detect != live.enable_prod_detect
        || old.mold_param_sync != live.mold_param_sync || old.station_option != live.station_option;
    if (detectionsChanged) {
        const int mode = live.sys_fun;
        const bool sameParameters = live.mold_param_sync
            && ((live.enable_prod_detect && (mode == 0 || mode == 3)) || mode == 1 || mode == 2);
        for (CammerWidget* v : views) {
            if (sameParameters && v->engine.workStore != nullptr) {
                v->CopyPara();
                if (!v->engine.workStore->SaveDatatoFile()) {
                    const QString text = LanStr(kRoiSaveFailed).arg(v->slot + 1);
                    LOG(ERROR) << "settings: writing the areas of camera " << v->slot + 1 << " failed";
                    if (win_ != nullptr)
                        win_->InsertRecord(text);
                    ShowNote(text);
                }
            }
            for (int d = 0; v->recong != nullptr && d < gDNum; ++d) {
                if (!enabled(d))
                    continue;
                if (!reshape)
                    v->recong->CreateShape(d);
                v->recong->VarTrain(d);
            }
        }
    } else if (old.difference_multiplier != live.difference_multiplier) {
        for (CammerWidget* v : views) {
            for (int d = 0; v->recong != nullptr && d < gDNum; ++d) {
                if (enabled(d))
                    v->recong->VarTrain(d);
            }
        }
    }
}

void WizardParaWidget::FinishConfirmation()
{
    hide();
    if (win_ != nullptr && win_->indexButton != nullptr)
        win_->indexButton->ResetComboChooseManualTrig();
    for (CammerWidget* v : OpenViews(win_))
        v->update();
    // The panel's terminal labels may have changed with the machine mode or
    // the custom names.
    if (win_ != nullptr && win_->ioStatusWidget != nullptr)
        win_->ioStatusWidget->update();
}
