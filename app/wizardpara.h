#pragma once
// The system-parameter block: one flat record that every subsystem reads to
// know how the monitor is set up. The live block gpWPara drives the system;
// the settings screens change the edit block gpWParaBak until confirmed.

#include <cstdint>

struct WizardPara {
    int32_t use_log = 0; // the debug log file is written

    // Fields used by the touch toolkit; the full block comes with the parameter store.
    int32_t isPswUsed = 0;       // password protection on (1) or off (0)
    int32_t screen_off_time = 0; // seconds without a touch before the backlight goes off; 0 never
    char password[100] = {};     // operator password, up to its first zero byte
};

extern WizardPara* gpWPara;
extern WizardPara* gpWParaBak;
