#pragma once
// What the operator commands, the side menu, the I/O status panel and the
// layout of the main screen reach of parts of the monitor built elsewhere:
// the detection cycle's state and its stop, the camera views and the screens
// opened from the side menu. Those parts set their entries at start-up. An
// unset call does nothing and an unset reading gives the value named with
// it; an unset screen counts as hidden.

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

struct EngineView;

struct MainScreenLinks {
    // --- The detection cycle (members of the main window) ---
    // StopDetect(): outputs inactive (clamp held with enable_stop_mold),
    // pending cameras cleared, runState 3, caption "Start Detection".
    std::function<void()> stopDetect;
    // viewState: 0 detecting, 1 showing a result, 2 alarm latched, 3 editing.
    // Unset: 0.
    std::function<int()> viewState;
    std::function<void(int)> setViewState;
    // skipActive and skipCount of the skip command. Unset: not skipping.
    std::function<bool()> skipActive;
    std::function<void(bool)> setSkipActive;
    std::function<void(int)> setSkipCount;
    // manualReq: the detection a manual snapshot runs in the next pass.
    std::function<void(int)> setManualReq;
    // cycleInterval: the last moulding-cycle time, tenths of a second.
    // Unset: 0.
    std::function<int()> cycleInterval;

    // --- The camera views (CammerWidget of slots 0 to 7) ---
    // The view widget of a slot, laid out by ChangeCammer. Unset or null:
    // the slot has no view.
    std::function<QWidget*(int slot)> cameraView;
    // The view's buffers and results (frameWork, ignorePoints, editStore,
    // result.detectOk and roiOk). Unset or null: none.
    std::function<EngineView*(int slot)> engineView;
    // Sets the view's resample mark of detection d.
    std::function<void(int slot, int d)> setResampleMark;
    // Clears the view's alarm-handled mark of detection d.
    std::function<void(int slot, int d)> clearAlarmHandled;
    // CammerWidget::SaveIgnorePoint(d).
    std::function<void(int slot, int d)> saveIgnorePoint;
    // SetCheckBoxState(1) and ShowHideCheckBox(true) of the view.
    std::function<void(int slot)> showCavityBoxes;

    // --- ROI editor, automatic ROIs, accounts, settings ---
    // DrawROIWidget::Reset(false): opens the editor; returns the detection
    // it chose to edit. Unset: opens nothing, detection 0.
    std::function<int()> resetRoiEditor;
    // DrawROIWidget::SlotTempDeleteAll().
    std::function<void()> deleteAllTemplates;
    // ZuZeWizard::AutogenerationRegion(d).
    std::function<void(int d)> autogenerationRegion;
    // Creates UserManager::instance when missing and calls LogOut().
    std::function<void()> logOutUser;
    // DrawUserWidget::Reset(onlyIfOpen).
    std::function<void(bool onlyIfOpen)> resetAccountPanel;
    // The entries of the settings screen's parameter-group list, indexed
    // like para_group_index. Unset: none.
    std::function<QStringList()> parameterGroups;

    // The screens the commands test and open; each is set when created.
    QPointer<QWidget> settingsScreen; // WizardParaWidget
    QPointer<QWidget> roiEditor; // DrawROIWidget
    QPointer<QWidget> cameraRenumbering; // WidgetChangeCamera
    QPointer<QWidget> customIONames; // CustomIONameWidget
    QPointer<QWidget> cavityNames; // EditCavitywidget
    QPointer<QWidget> helpScreen; // HelpWidget
    QPointer<QWidget> statisticsScreen; // StatisticsWidget

    // Readings with their defaults.
    int ViewState() const { return viewState ? viewState() : 0; }
    bool SkipActive() const { return skipActive ? skipActive() : false; }
    int CycleInterval() const { return cycleInterval ? cycleInterval() : 0; }
    QWidget* CameraView(int slot) const { return cameraView ? cameraView(slot) : nullptr; }
    EngineView* Engine(int slot) const { return engineView ? engineView(slot) : nullptr; }
    static bool Shown(const QPointer<QWidget>& screen) { return screen && screen->isVisible(); }
};

extern MainScreenLinks gMainScreenLinks;
