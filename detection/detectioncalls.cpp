#include "detection/detectioncalls.h"

#include "inspection/mojuwizard.h"

#include <QDebug>

namespace {

DetectionCalls Defaults()
{
    DetectionCalls calls;
    calls.currentDetection = [] { return gpWin ? gpWin->curDetect : 0; };
    calls.detectMethod = [] { return gpWin ? gpWin->detectMethod : 0; };
    calls.insertRecord = [](const QString& text) {
        if (gpWin)
            gpWin->InsertRecord(text);
        else
            qWarning().noquote() << text;
    };
    return calls;
}

} // namespace

DetectionCalls& DetectionLink()
{
    static DetectionCalls calls = Defaults();
    return calls;
}

void ResetDetectionLink()
{
    DetectionLink() = Defaults();
}
