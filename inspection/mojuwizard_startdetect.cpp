// Starting detection, as start-up needs it.

#include "inspection/mojuwizard.h"

#include "inspection/controlport.h"

void ZuZeWizard::StartDetect()
{
    if (gpControlIO != nullptr) {
        gpControlIO->IOResetAllOut();
        gpControlIO->IOFlashOut();
    }
    runState = 1;
}
