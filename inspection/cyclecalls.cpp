#include "inspection/cyclecalls.h"

#include "inspection/mojuwizard.h"

namespace {

CycleCalls Defaults()
{
    CycleCalls calls;
    // Without the ROI panel the machine's reset re-runs the failed
    // detection itself.
    calls.roiRedetect = [] {
        if (gpWin)
            gpWin->RedetectLatched();
    };
    return calls;
}

} // namespace

CycleCalls& CycleLink()
{
    static CycleCalls calls = Defaults();
    return calls;
}

void ResetCycleLink()
{
    CycleLink() = Defaults();
}
