#include "inspection/ledlamps.h"

#include "app/processglobals.h"
#include "inspection/ioevents.h"
#include "platform/leddevice.h"

namespace {
unsigned int gLampMask = 0xFF;
}

void LEDOnOff(int bit, int on)
{
    if (bit < 0 || bit > 7)
        return;
    if (on & 1)
        gLampMask |= 1u << bit;
    else
        gLampMask &= ~(1u << bit);
    LedDeviceRequest(gfLED, kLedRequestLamps | gLampMask);
}

void LCDOnOff(int on)
{
    LedDeviceRequest(gfLED, on ? kLedRequestLcdOn : kLedRequestLcdOff);
    IOSetScreenOff(on ? 0 : 1);
}
