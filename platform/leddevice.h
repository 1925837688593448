#pragma once
// The panel's LED lamps and LCD backlight device ("/dev/led").
//
// On a machine without the device the open fails and every request is only
// recorded, so the lamp and backlight logic runs and can be tested anywhere.

#include <QList>

constexpr const char* kLedDevicePath = "/dev/led";

// Opens the device read-write; returns the descriptor or -1.
int LedDeviceOpen(const char* path = kLedDevicePath);

// Issues an ioctl request without a third argument on fd when fd is greater
// than 0. Every request is recorded, issued or not. Returns the ioctl result,
// or -1 when nothing was issued.
int LedDeviceRequest(int fd, unsigned long request);

// The requests made so far, oldest first (for tests and the simulator).
QList<unsigned long> LedDeviceRequests();
void LedDeviceClearRequests();
