#pragma once
// The detection cycle's calls into screens built elsewhere (the ROI panel,
// the main screen's layout, the side menu, the settings screen, the camera
// loss handling, the shared boxes). The main window fills every entry at
// start-up (ZuZeWizard::linkCycle); an entry left empty is logged by name
// when called and listed by Unset(). Tests put their own calls in.

#include "app/linkcall.h"

struct CycleCalls {
    // ROI panel.
    LinkCall<void(bool)> roiReset { "roiReset" }; // DrawROIWidget::Reset(editing)
    LinkCall<void()> roiRestart { "roiRestart" }; // DrawROIWidget::Restart()
    LinkCall<void()> roiRedetect { "roiRedetect" }; // press the panel's re-detect command
    LinkCall<bool()> fromTrain { "fromTrain" }; // gFromTrain
    LinkCall<void(bool)> setFromTrain { "setFromTrain" };
    // Main screen, side menu, settings and help.
    LinkCall<void()> showAllCameras { "showAllCameras" }; // curCamera = numCamera; ChangeCammer()
    LinkCall<void()> hideScreens { "hideScreens" }; // help, settings and side menu
    LinkCall<bool()> settingsVisible { "settingsVisible" };
    LinkCall<void()> hideSettings { "hideSettings" };
    LinkCall<void()> hideSideMenu { "hideSideMenu" };
    LinkCall<int()> checkPassword { "checkPassword" }; // CheckPassword: 0 refused
    LinkCall<void(int)> setStartStopText { "setStartStopText" }; // text row of the start/stop button
    LinkCall<void(int)> setSkipText { "setSkipText" }; // text row of the skip button
    LinkCall<void()> repaintIoPanel { "repaintIoPanel" };
    LinkCall<void()> repaintMain { "repaintMain" };
    // Shared boxes shown without waiting.
    LinkCall<bool()> lostLinkVisible { "lostLinkVisible" };
    LinkCall<void(int)> showLostLink { "showLostLink" }; // text row
    LinkCall<void(int)> showWarning { "showWarning" }; // text row
    LinkCall<void()> hideWarning { "hideWarning" };
    // Camera loss handling.
    LinkCall<bool()> cameraGone { "cameraGone" }; // gisLost
    LinkCall<bool()> lossReported { "lossReported" }; // an SDK reported a lost connection
    LinkCall<void(int)> cameraCheck { "cameraCheck" };
    LinkCall<void()> cameraRestart { "cameraRestart" };

    // The names of the entries left empty.
    QStringList Unset() const
    {
        return UnsetLinkCalls(roiReset, roiRestart, roiRedetect, fromTrain, setFromTrain, showAllCameras,
            hideScreens, settingsVisible, hideSettings, hideSideMenu, checkPassword, setStartStopText, setSkipText,
            repaintIoPanel, repaintMain, lostLinkVisible, showLostLink, showWarning, hideWarning, cameraGone,
            lossReported, cameraCheck, cameraRestart);
    }
};

// The calls in force; ResetCycleLink() empties them but for the re-detection
// of a latched alarm, which reaches the main window (gpWin) itself.
CycleCalls& CycleLink();
void ResetCycleLink();
