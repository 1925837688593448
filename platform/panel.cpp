#include "platform/panel.h"

#include <atomic>
#include <unistd.h>

namespace {
std::atomic<int> gPanelOverride{-1};
}

bool IsPanel()
{
    int forced = gPanelOverride.load();
    if (forced >= 0)
        return forced != 0;
    return ::access(kPanelMarker, F_OK) == 0;
}

void SetPanelOverride(int isPanel)
{
    gPanelOverride.store(isPanel < 0 ? -1 : (isPanel ? 1 : 0));
}
