#pragma once
// What the operator commands, the side menu, the I/O status panel and the
// layout of the main screen reach of parts of the monitor built elsewhere:
// the detection cycle's state and its stop, the camera views and the screens
// opened from the side menu. The main window fills every entry at start-up
// (ZuZeWizard::linkMainScreen); an entry left empty is logged by name when
// called, answers the value named with it and is listed by Unset(). A
// screen not created counts as hidden.

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "app/linkcall.h"

struct EngineView;

struct MainScreenLinks {
    // --- The detection cycle (members of the main window) ---
    // StopDetect(): outputs inactive (clamp held with enable_stop_mold),
    // pending cameras cleared, runState 3, caption "Start Detection".
    LinkCall<void()> stopDetect { "stopDetect" };
    // viewState: 0 detecting, 1 showing a result, 2 alarm latched, 3 editing.
    // Unset: 0.
    LinkCall<int()> viewState { "viewState" };
    LinkCall<void(int)> setViewState { "setViewState" };
    // skipActive and skipCount of the skip command. Unset: not skipping.
    LinkCall<bool()> skipActive { "skipActive" };
    LinkCall<void(bool)> setSkipActive { "setSkipActive" };
    LinkCall<void(int)> setSkipCount { "setSkipCount" };
    // manualReq: the detection a manual snapshot runs in the next pass.
    LinkCall<void(int)> setManualReq { "setManualReq" };
    // cycleInterval: the last moulding-cycle time, tenths of a second.
    // Unset: 0.
    LinkCall<int()> cycleInterval { "cycleInterval" };

    // --- The camera views (CammerWidget of slots 0 to 7) ---
    // The view widget of a slot, laid out by ChangeCammer. Unset or null:
    // the slot has no view.
    LinkCall<QWidget*(int slot)> cameraView { "cameraView" };
    // The view's buffers and results (frameWork, ignorePoints, editStore,
    // result.detectOk and roiOk). Unset or null: none.
    LinkCall<EngineView*(int slot)> engineView { "engineView" };
    // Sets the view's resample mark of detection d.
    LinkCall<void(int slot, int d)> setResampleMark { "setResampleMark" };
    // Clears the view's alarm-handled mark of detection d.
    LinkCall<void(int slot, int d)> clearAlarmHandled { "clearAlarmHandled" };
    // CammerWidget::SaveIgnorePoint(d); false when the mask was not written
    // (true for a slot without a view: there is nothing to write).
    LinkCall<bool(int slot, int d)> saveIgnorePoint { "saveIgnorePoint" };
    // SetCheckBoxState(1) and ShowHideCheckBox(true) of the view.
    LinkCall<void(int slot)> showCavityBoxes { "showCavityBoxes" };

    // --- ROI editor, automatic ROIs, accounts, settings ---
    // DrawROIWidget::Reset(false): opens the editor; returns the detection
    // it chose to edit. Unset: opens nothing, detection 0.
    LinkCall<int()> resetRoiEditor { "resetRoiEditor" };
    // DrawROIWidget::SlotTempDeleteAll().
    LinkCall<void()> deleteAllTemplates { "deleteAllTemplates" };
    // ZuZeWizard::AutogenerationRegion(d).
    LinkCall<void(int d)> autogenerationRegion { "autogenerationRegion" };
    // Creates UserManager::instance when missing and calls LogOut().
    LinkCall<void()> logOutUser { "logOutUser" };
    // DrawUserWidget::Reset(onlyIfOpen).
    LinkCall<void(bool onlyIfOpen)> resetAccountPanel { "resetAccountPanel" };
    // The entries of the settings screen's parameter-group list, indexed
    // like para_group_index. Unset: none.
    LinkCall<QStringList()> parameterGroups { "parameterGroups" };

    // The screens the commands test and open; each is set when created.
    QPointer<QWidget> settingsScreen; // WizardParaWidget
    QPointer<QWidget> roiEditor; // DrawROIWidget
    QPointer<QWidget> cameraRenumbering; // WidgetChangeCamera
    QPointer<QWidget> customIONames; // CustomIONameWidget
    QPointer<QWidget> cavityNames; // EditCavitywidget
    QPointer<QWidget> helpScreen; // HelpWidget
    QPointer<QWidget> statisticsScreen; // StatisticsWidget

    // The names of the calls left empty.
    QStringList Unset() const
    {
        return UnsetLinkCalls(stopDetect, viewState, setViewState, skipActive, setSkipActive, setSkipCount,
            setManualReq, cycleInterval, cameraView, engineView, setResampleMark, clearAlarmHandled, saveIgnorePoint,
            showCavityBoxes, resetRoiEditor, deleteAllTemplates, autogenerationRegion, logOutUser, resetAccountPanel,
            parameterGroups);
    }

    // Readings with their defaults.
    int ViewState() const { return viewState(); }
    bool SkipActive() const { return skipActive(); }
    int CycleInterval() const { return cycleInterval(); }
    QWidget* CameraView(int slot) const { return cameraView(slot); }
    EngineView* Engine(int slot) const { return engineView(slot); }
    static bool Shown(const QPointer<QWidget>& screen) { return screen && screen->isVisible(); }
};

extern MainScreenLinks gMainScreenLinks;
