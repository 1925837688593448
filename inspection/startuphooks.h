#pragma once
// The start-up step of the main window that tests may replace: an unset
// hook runs the monitor's own camera slots; a test that sets it stands in
// for the cameras.

#include <functional>

class ZuZeWizard;

struct StartupHooks {
    // Creates the camera views of the eight slots (each counts its camera in
    // numCamera). Unset: the camera views of the camera component.
    std::function<void(ZuZeWizard* win)> createCameraSlots;
};

extern StartupHooks gStartupHooks;
