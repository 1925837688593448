#pragma once
// Start-up steps of the main window that reach parts of the monitor built
// elsewhere. An unset hook does the monitor's own work where that part
// exists; tests set hooks to stand in for a part.

#include <functional>

class ZuZeWizard;

struct StartupHooks {
    // Creates the camera views of the eight slots (each counts its camera in
    // numCamera). Unset: the camera views of the camera component.
    std::function<void(ZuZeWizard* win)> createCameraSlots;
    // SaveSN(arg) of the camera binding: 1 clears every stored serial
    // number. Unset: the camera component's SaveSN.
    std::function<void(int arg)> saveSN;
};

extern StartupHooks gStartupHooks;
