#pragma once
// The detection cycle's calls into screens built elsewhere (the ROI panel,
// the main screen's layout, the side menu, the settings screen, the camera
// loss handling, the shared boxes). Each call defaults to doing nothing (or
// answering "no"); the parts that own them put their calls in at start-up,
// and tests watch or script them.

#include <functional>

struct CycleCalls {
    // ROI panel.
    std::function<void(bool)> roiReset; // DrawROIWidget::Reset(editing)
    std::function<void()> roiRestart; // DrawROIWidget::Restart()
    std::function<void()> roiRedetect; // press the panel's re-detect command
    std::function<bool()> fromTrain; // gFromTrain
    std::function<void(bool)> setFromTrain;
    // Main screen, side menu, settings and help.
    std::function<void()> showAllCameras; // curCamera = numCamera; ChangeCammer()
    std::function<void()> hideScreens; // help, settings and side menu
    std::function<bool()> settingsVisible;
    std::function<void()> hideSettings;
    std::function<void()> hideSideMenu;
    std::function<int()> checkPassword; // CheckPassword: 0 refused
    std::function<void(int)> setStartStopText; // text row of the start/stop button
    std::function<void(int)> setSkipText; // text row of the skip button
    std::function<void()> repaintIoPanel;
    std::function<void()> repaintMain;
    // Shared boxes shown without waiting.
    std::function<bool()> lostLinkVisible;
    std::function<void(int)> showLostLink; // text row
    std::function<void(int)> showWarning; // text row
    std::function<void()> hideWarning;
    // Camera loss handling.
    std::function<bool()> cameraGone; // gisLost
    std::function<bool()> lossReported; // an SDK reported a lost connection
    std::function<void(int)> cameraCheck;
    std::function<void()> cameraRestart;
};

// The calls in force; ResetCycleLink() returns to the defaults.
CycleCalls& CycleLink();
void ResetCycleLink();
