#pragma once
// The IDS uEye camera interface the monitor uses, on the simulated cameras of
// SimCameraHub.
//
// 0 is success. Cameras are addressed by device ID: is_InitCamera with a
// handle value of ID | kUeyeUseDeviceId opens the camera with that ID (the
// uEye cameras of the configuration count from 1, in order), ID 0 the first
// free one; the handle it writes back is the device ID.
// After is_CaptureVideo the driver overwrites the active image memory with
// every new frame (8-bit grey, the area-of-interest size, row after row),
// from a thread of its own and without further calls, until
// is_StopLiveVideo, is_FreeImageMem of that memory or is_ExitCamera. After
// each frame it writes the memory's image information (is_GetImageInfo), so
// that a reader who takes the information before reading the memory reads
// that frame or a later one there.
// As with the real driver, a reader of the memory takes no lock the driver
// knows of and may see a frame half written; ThreadSanitizer reports these
// reads (tests/support/tsan.supp names the driver's writes).

#include <cstdint>

using UeyeHandle = uint32_t;

enum : int {
    kUeyeOk = 0,
    kUeyeError = -1,
    kUeyeInvalidHandle = 1,
    kUeyeNoCamera = 3,
    kUeyeBusy = 4,
    kUeyeTimedOut = 122,
    kUeyeInvalidParameter = 125,
    kUeyeOutOfRange = 126,
    kUeyeDisconnected = 127,
};

constexpr UeyeHandle kUeyeUseDeviceId = 0x8000;
constexpr int kUeyeMono8 = 6; // colour mode: 8-bit grey
constexpr int kUeyeForceVideoStop = 0x4000;
constexpr int kUeyeDontWait = 0;
constexpr int kUeyeEventFrame = 2; // is_WaitEvent: a frame was written

// Commands of the multi-purpose calls.
constexpr unsigned kUeyeGammaSet = 1; // is_Gamma: int, 1.00 = 100
constexpr unsigned kUeyeAoiSetSize = 5; // is_AOI: UeyeSize
constexpr unsigned kUeyePixelClockSet = 6; // is_PixelClock: unsigned, MHz
constexpr unsigned kUeyeExposureSet = 12; // is_Exposure: double, ms
constexpr int kUeyeSetAutoGain = 0x8800; // is_SetAutoParameter
constexpr int kUeyeSetAutoShutter = 0x8802;

struct UeyeSize {
    int32_t width;
    int32_t height;
};

struct UeyeSensorInfo {
    char sensorName[32];
    int32_t colorMode; // kUeyeMono8 for a grey sensor, else 1
    uint32_t maxWidth;
    uint32_t maxHeight;
};

// The frame last written into an image memory: its number (0: none yet,
// counting up with every frame the camera takes) and when the camera took it
// (its exposure began).
// Frame time: microseconds of the host's monotonic clock (CLOCK_MONOTONIC,
// std::chrono::steady_clock), as the driver stamps it; the capture pass
// turns it into the program's clock with ShotMsOfSteadyUs
// (camera/cameraframe.h) and nothing else.
struct UeyeImageInfo {
    uint64_t frameNumber;
    uint64_t timestamp;
};

struct UeyeCameraInfo {
    char serialNumber[32]; // the serial number text, first in the record
    char model[32];
    uint32_t deviceId;
};

int is_GetNumberOfCameras(int* count);
int is_InitCamera(UeyeHandle* handle, void* window);
int is_ExitCamera(UeyeHandle handle);
int is_GetSensorInfo(UeyeHandle handle, UeyeSensorInfo* info);
int is_GetCameraInfo(UeyeHandle handle, UeyeCameraInfo* info);

int is_GetColorDepth(UeyeHandle handle, int* bitsPerPixel, int* colorMode);
int is_SetColorMode(UeyeHandle handle, int mode);
int is_AllocImageMem(UeyeHandle handle, int width, int height, int bitsPerPixel, char** memory, int* id);
int is_SetImageMem(UeyeHandle handle, char* memory, int id);
int is_FreeImageMem(UeyeHandle handle, char* memory, int id);
int is_AOI(UeyeHandle handle, unsigned command, void* parameter, unsigned size);
// size: sizeof(UeyeImageInfo).
int is_GetImageInfo(UeyeHandle handle, int id, UeyeImageInfo* info, unsigned size);

int is_SetAutoParameter(UeyeHandle handle, int parameter, double* value, double* value2);
int is_SetHardwareGamma(UeyeHandle handle, int mode);
int is_PixelClock(UeyeHandle handle, unsigned command, void* parameter, unsigned size);
int is_Exposure(UeyeHandle handle, unsigned command, void* parameter, unsigned size);
int is_SetHardwareGain(UeyeHandle handle, int master, int red, int green, int blue);
int is_Gamma(UeyeHandle handle, unsigned command, void* parameter, unsigned size);

int is_CaptureVideo(UeyeHandle handle, int wait);
// Waits up to timeoutMs for the frame event (kUeyeEventFrame): set each time
// the driver has written a frame into the active image memory and its
// information, reset when a wait returns it. kUeyeOk when it was set (at
// once when a frame was written since the last wait that returned it),
// kUeyeTimedOut when no frame came, kUeyeError at once while live capture is
// stopped.
int is_WaitEvent(UeyeHandle handle, int event, int timeoutMs);
int is_StopLiveVideo(UeyeHandle handle, int wait);
