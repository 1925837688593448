#pragma once
// What the link's reports read from the main window and the camera views.
// Those parts set the calls at start-up; until then the link answers with
// the values below. Calls made on the result-image thread (run state, camera
// count, cycle time) must be safe there.

#include <functional>

class CammerSingleton;

struct CNT_LinkSources {
    // RunState of the detection cycle: 1 detecting, 2 training, 3 stopped.
    // Unset: 0.
    std::function<int()> runState;
    // Cameras open (numCamera). Unset: all eight slots, whose counters stay
    // 0 where no camera is open.
    std::function<int()> numCamera;
    // The last moulding-cycle time in tenths of a second. Unset: 0.
    std::function<int()> cycleTenths;
    // ImageState[0][0] of the main window, how the last alarm was released.
    // Unset: 0.
    std::function<int()> releaseState;
    // The working ROI store of a camera slot (the one detection uses), or
    // null. Unset or null: no ROI report.
    std::function<const CammerSingleton*(int camera)> workingStore;
};
