#pragma once
// The operation-log entry of a confirmed settings change: the opening text
// "Modify the system parameters" followed by one clause per changed field,
// in a fixed order, in the current language. Fields outside the list (the
// delays of detections 3 to 8, the network page, the machine mode, ...) are
// saved without a clause.

#include <QString>

struct WizardPara;

// The entry for the change from the live block `old` to the edit block
// `now`. Without any listed change it is the opening text alone.
QString SettingsChangeRecord(const WizardPara& old, const WizardPara& now);
