#pragma once
// The detection engine's calls into the main window, gathered in one place:
// the detection the cycle is running, the trigger of the pending cycle
// (DetectMethod, 0 when none is pending or it was reported) and the
// operation log. By default they reach gpWin's detection cycle (curDetect,
// detectMethod); without a main window there is no current detection (0)
// and no pending trigger (0). Tests put their own calls in their place.

#include <QString>

#include "app/linkcall.h"

struct DetectionCalls {
    LinkCall<int()> currentDetection { "currentDetection" };
    LinkCall<int()> detectMethod { "detectMethod" };
    LinkCall<void(const QString&)> insertRecord { "insertRecord" };

    QStringList Unset() const { return UnsetLinkCalls(currentDetection, detectMethod, insertRecord); }
};

// The calls in force. Assign to replace them; ResetDetectionLink() returns to
// the defaults.
DetectionCalls& DetectionLink();
void ResetDetectionLink();
