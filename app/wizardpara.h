#pragma once
// The system-parameter block: one flat record that every subsystem reads to
// know how the monitor is set up. The live block gpWPara drives the system;
// the settings screens change the edit block gpWParaBak until confirmed.

#include <cstdint>

struct WizardPara {
    int32_t use_log = 0; // the debug log file is written

    // Fields used by digital I/O; the full block comes with the parameter store.
    int32_t outputInitState[8] = {}; // level of output k while inactive: 0 open, 1 closed
    int32_t output8InitState = 0;    // the same for output 8
    int32_t input4_sync = 0;         // input 3 follows input 0, 1 or 2 (value 1..3); 0 none
    int32_t output4_sync = 0;        // output 3 follows output 0, 1 or 2 (value 1..3); 0 none
    int32_t sys_fun = 0;             // machine mode in force
};

extern WizardPara* gpWPara;
extern WizardPara* gpWParaBak;
