#pragma once
// The image library of the monitor: ROI shapes, matching models, blob
// analysis and pixel conversions, written on OpenCV.
//
// This header holds the variables the library shares with the system.

#include <cstdint>

// Size of a camera image in pixels, set by the camera probe.
extern int gImageW;
extern int gImageH;
// Size of the camera view at zoom 1, set from the screen at start-up.
extern int gShowW;
extern int gShowH;
// Bus address of the F75111 GPIO chip; main sets it to 0x9C.
extern uint8_t m_F75111;
