#pragma once
// What the link's reports read from the main window and the camera views.
// The main window fills every entry at start-up (ZuZeWizard::linkNetwork);
// Unset() names any left empty, and until then the link answers with the
// values below. Calls made on the result-image thread (run state, camera
// count, cycle time) are safe there.

#include "app/linkcall.h"

class CammerSingleton;

struct CNT_LinkSources {
    // RunState of the detection cycle: 1 detecting, 2 training, 3 stopped.
    // Unset: 0.
    LinkCall<int()> runState { "runState" };
    // Cameras open (numCamera). Unset: all eight slots, whose counters stay
    // 0 where no camera is open.
    LinkCall<int()> numCamera { "numCamera" };
    // The last moulding-cycle time in tenths of a second. Unset: 0.
    LinkCall<int()> cycleTenths { "cycleTenths" };
    // ImageState[0][0] of the main window, how the last alarm was released.
    // Unset: 0.
    LinkCall<int()> releaseState { "releaseState" };
    // The working ROI store of a camera slot (the one detection uses), or
    // null. Unset or null: no ROI report.
    LinkCall<const CammerSingleton*(int camera)> workingStore { "workingStore" };

    QStringList Unset() const { return UnsetLinkCalls(runState, numCamera, cycleTenths, releaseState, workingStore); }
};
