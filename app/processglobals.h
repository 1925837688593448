#pragma once
// Process-wide state that main sets up before any window or thread exists.

// The program's version, written to the technical log at every start.
constexpr const char* kMonitorVersion = "2.5.0";

// Descriptor of the LED and backlight device, -1 when it did not open.
extern int gfLED;
