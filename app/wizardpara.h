#pragma once
// The system-parameter block: one flat record that every subsystem reads to
// know how the monitor is set up. The live block gpWPara drives the system;
// the settings screens change the edit block gpWParaBak until confirmed.

#include <cstdint>

struct WizardPara {
    int32_t use_log = 0; // the debug log file is written

    // Fields used by the data-network link; the full block comes with the parameter store.
    int32_t cnt_net_enable = 0;   // "CntNet" 1: the data-network link is on
    int32_t video_share_mode = 1; // "CntNet" 2: 0 no video, 1 screen image, 2 camera images
};

extern WizardPara* gpWPara;
extern WizardPara* gpWParaBak;
