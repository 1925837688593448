#pragma once
// Shorthands of the detection cycle's sources: the live system parameters
// (the defaults while none are loaded) and the I/O board's outputs (no effect
// without a board).

#include "app/wizardpara.h"
#include "inspection/controlport.h"

namespace cycleio {

inline const WizardPara& P()
{
    static const WizardPara none {};
    return gpWPara ? *gpWPara : none;
}

inline void SetOut(int index, int value)
{
    if (gpControlIO)
        gpControlIO->IOSetOut(index, value);
}

inline void Flash()
{
    if (gpControlIO)
        gpControlIO->IOFlashOut();
}

// Runs work after the pass's outputs have gone to the board (at once
// outside a pass, or without a board).
inline void AfterOutputs(std::function<void()> work)
{
    if (gpControlIO)
        gpControlIO->AfterOutputs(std::move(work));
    else if (work)
        work();
}

} // namespace cycleio
