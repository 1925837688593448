#pragma once
// The panel's lamps and backlight on "/dev/led".
//
// The lamp mask holds one bit per lamp; a lamp whose bit is 0 is lit. It
// starts at 0xFF (every lamp dark). Bit 4: detection stopped, 5: heartbeat,
// 6: NG, 7: OK; bits 0 to 3 stay 1.

enum LedLamp {
    kLampStopped = 4,
    kLampHeartbeat = 5,
    kLampNG = 6,
    kLampOK = 7,
};

constexpr unsigned long kLedRequestLamps = 0x5A018000; // OR the lamp mask
constexpr unsigned long kLedRequestLcdOn = 0x5A018B00;
constexpr unsigned long kLedRequestLcdOff = 0x5A018A00;

// Sets bit (0-7) of the lamp mask to on & 1 and sends the mask to the device.
void LEDOnOff(int bit, int on);
// Switches the backlight on (on nonzero) or off and sets the main window's
// screen-off flag to match.
void LCDOnOff(int on);
