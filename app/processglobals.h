#pragma once
// Process-wide state that main sets up before any window or thread exists,
// and the settings the main window takes from the parameters at start-up.

// The program's version, written to the technical log at every start.
constexpr const char* kMonitorVersion = "2.5.0";

// Descriptor of the LED and backlight device, -1 when it did not open.
extern int gfLED;

// Taken from the live parameter block right after it is loaded; they keep
// their values until the next start even when the settings change.
extern int gisUseStatistics; // result statistics on
extern int gTempNum;         // templates per detection
extern int gPicNumNG;        // NG images kept per folder
extern int gPicNumOK;        // OK images kept per folder
extern int gisCOM;           // serial port number of the I/O board
extern int gisGrayHue;       // non-zero: colour templates reduced to grey, zero: to hue
extern int gisCut;           // crop the sensor image
extern int gisColor;         // colour frames
