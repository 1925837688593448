#pragma once
// The detection engine's calls into the main window, gathered in one place:
// the detection the cycle is running, the trigger of the pending cycle
// (DetectMethod, 0 when none is pending or it was reported) and the
// operation log. By default they reach gpWin's detection cycle (curDetect,
// detectMethod); without a main window there is no current detection (0)
// and no pending trigger (0). Tests put their own calls in their place.

#include <QString>

#include <functional>

struct DetectionCalls {
    std::function<int()> currentDetection;
    std::function<int()> detectMethod;
    std::function<void(const QString&)> insertRecord;
};

// The calls in force. Assign to replace them; ResetDetectionLink() returns to
// the defaults.
DetectionCalls& DetectionLink();
void ResetDetectionLink();
