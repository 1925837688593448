#pragma once
// The image library of the monitor: ROI shapes, matching models, blob
// analysis and pixel conversions, written on OpenCV.
//
// This header holds the variables the library shares with the system and the
// pixel conversions. The rest of the library, written on OpenCV, has headers
// of its own, which a file includes where it uses them:
//   kolv_shapes.h  ROI shapes (ClustomRect, Circle, RePolygon), CheckInRange
//   kolv_match.h   GrayMatch, SURF, FindShape, MoveImage, TransformImage
//   kolv_blob.h    CBlobResult, CBlob
//
// 32-bit pixels ("RGBA") are laid out as QImage's 32-bit formats hold them:
// one 32-bit word per pixel, 0xAARRGGBB in the machine's byte order (blue in
// the lowest byte). The conversions write alpha 255.

#include <cstdint>

// Size of a camera image in pixels, set by the camera probe.
extern int gImageW;
extern int gImageH;
// Size of the camera view at zoom 1, set from the screen at start-up.
extern int gShowW;
extern int gShowH;
// Display scale gShowW / gImageW and gShowH / gImageH, set by the system at
// start-up together with the sizes above.
extern float gShowAW;
extern float gShowAH;
// Bus address of the F75111 GPIO chip; main sets it to 0x9C.
extern uint8_t m_F75111;

// Pixel conversions over w x h pixels, destination first except Gray2RGBA.
// RGB source: three bytes per pixel in the order red, green, blue.
void RGB2RGBA(int* dst, const unsigned char* src, int w, int h);
// Grey level: (299 R + 587 G + 114 B) / 1000, rounded.
void RGBA2Gray(unsigned char* gray, const int* rgba, int w, int h);
// Hue: the colour angle 0..360 degrees scaled to 0..255, rounded (0 = red,
// 85 = green, 171 = blue; 360 wraps to 0); pixels without colour (R = G = B)
// give 0.
void RGBA2Hue(unsigned char* hue, const int* rgba, int w, int h);
// Grey to 32-bit: the grey level in red, green and blue, alpha 255.
void Gray2RGBA(const unsigned char* gray, int* rgba, int w, int h);

// The F75111 GPIO chip: the I/O board of this system is the serial one, so
// these do nothing (input reads 0).
unsigned char F75111_GetDigitalInput();
void F75111_SetDigitalOutput(unsigned char value);
