#pragma once
// The MindVision camera interface the monitor uses, on the simulated cameras
// of SimCameraHub.
//
// 0 is success. A handle is greater than 0. Frames: CameraGetImageBuffer
// hands out the raw frame of the set resolution (the field of view of the
// sensor at its offset) in the camera's media type, which the frame head
// names; CameraImageProcess turns it into the ISP output format (RGB8: 3
// bytes per pixel R, G, B; MONO8: 1 byte), mirrored as set. The media types
// (CameraSetMediaType): a mono sensor has one, 0: MONO8, its 8-bit raw,
// which the ISP only copies into MONO8 output; a colour sensor has 0: RGB8
// (the simulation's colour raw) and 1: MONO8 (the sensor's grey). Both start
// at 0.
// As on the real cameras, the sensor is read out bottom row first, so a
// frame shows the picture upright only while the vertical mirror is on.
// With monochrome on, or from a MONO8 raw frame, RGB8 output carries grey in
// all three bytes.
// The connection-status callback runs on the SDK's event thread with state 0
// when the camera is unplugged.

#include <cstdint>

using MvHandle = int;

enum : int {
    kMvOk = 0,
    kMvError = -1,
    kMvTimeout = -12,
    kMvNoDevice = -13,
    kMvBusy = -18,
    kMvParameter = -6,
    kMvNotInitialised = -5,
    kMvDisconnected = -37,
    kMvOutOfRange = -4,
};

constexpr unsigned kMvMediaRgb8 = 0x02180014;
constexpr unsigned kMvMediaMono8 = 0x01080001;
constexpr int kMvCustomResolution = 255;
constexpr int kMvDefaultParameterSet = 255;
constexpr int kMvMirrorHorizontal = 0;
constexpr int kMvMirrorVertical = 1;
constexpr int kMvTriggerContinuous = 0;
constexpr int kMvTriggerHardware = 2;
constexpr int kMvMaxDevices = 12;

struct MvDeviceInfo {
    char productName[32];
    char friendlyName[32];
    char portType[32];
    char serialNumber[32];
    int instance;
};

struct MvImageResolution {
    int index; // 0.. a preset, kMvCustomResolution the fields below
    char description[32];
    int offsetX; // field of view on the sensor
    int offsetY;
    int fovWidth;
    int fovHeight;
    int width; // output size
    int height;
};

struct MvRange {
    int min;
    int max;
};

struct MvCapability {
    int maxWidth;
    int maxHeight;
    int isMono; // 1 for a grey sensor
    int presetCount;
    MvImageResolution presets[8];
    MvRange gamma;
    MvRange contrast;
    MvRange sharpness;
    MvRange analogGain;
    double exposureMin; // microseconds
    double exposureMax;
};

struct MvFrameHead {
    unsigned mediaType; // of the raw buffer: kMvMediaRgb8 or kMvMediaMono8
    unsigned bytes;
    int width;
    int height;
    unsigned frameNumber;
    // When the camera took the frame (its exposure began). Frame time:
    // microseconds of the host's monotonic clock (CLOCK_MONOTONIC,
    // std::chrono::steady_clock), as the SDK stamps it; the capture pass
    // turns it into the program's clock with ShotMsOfSteadyUs
    // (camera/cameraframe.h) and nothing else.
    uint64_t timestamp;
};

using MvConnectionCallback = void (*)(MvHandle handle, unsigned state, unsigned parameter, void* context);

int CameraSdkInit(int language);
int CameraUSBDeviceInit();
// count: the capacity of list on entry, the number of cameras on return.
int CameraEnumerateDevice(MvDeviceInfo* list, int* count);
int CameraInit(MvDeviceInfo* device, int parameterLoad, int parameterTeam, MvHandle* handle);
int CameraUnInit(MvHandle handle);
int CameraGetCapability(MvHandle handle, MvCapability* capability);

int CameraSetImageResolution(MvHandle handle, const MvImageResolution* resolution);
int CameraSetWbMode(MvHandle handle, int automatic);
int CameraSetMediaType(MvHandle handle, int index);
int CameraSetIspOutFormat(MvHandle handle, unsigned format);
int CameraSetMonochrome(MvHandle handle, int enable);
int CameraSetFrameSpeed(MvHandle handle, int speed);
int CameraLoadParameter(MvHandle handle, int set);

int CameraSetConnectionStatusCallback(MvHandle handle, MvConnectionCallback callback, void* context);
// Vendor command texts; the simulation knows "set_online_detect_interval(N)"
// and "set_awdr_enable(true|false)".
int CameraCommonCall(MvHandle handle, const char* command, char* result, unsigned resultSize);

int CameraSetAeState(MvHandle handle, int automatic);
int CameraSetExposureTime(MvHandle handle, double microseconds);
int CameraGetExposureTime(MvHandle handle, double* microseconds);
int CameraGetAeAnalogGainRange(MvHandle handle, int* min, int* max);
int CameraSetAnalogGain(MvHandle handle, int gain);
int CameraGetAnalogGain(MvHandle handle, int* gain);
int CameraSetSharpness(MvHandle handle, int value);
int CameraGetSharpness(MvHandle handle, int* value);
int CameraSetContrast(MvHandle handle, int value);
int CameraGetContrast(MvHandle handle, int* value);
int CameraSetGamma(MvHandle handle, int value);
int CameraGetGamma(MvHandle handle, int* value);
int CameraSetMirror(MvHandle handle, int direction, int enable);
int CameraSetOnceWB(MvHandle handle);
int CameraSetTriggerMode(MvHandle handle, int mode);
int CameraSetAeTarget(MvHandle handle, int target);
int CameraSetAeExposureRange(MvHandle handle, double minMicroseconds, double maxMicroseconds);
int CameraSetAntiFlick(MvHandle handle, int enable);

int CameraPlay(MvHandle handle);
int CameraStop(MvHandle handle);
// Waits up to timeoutMs; the buffer stays valid until released.
int CameraGetImageBuffer(MvHandle handle, MvFrameHead* head, unsigned char** buffer, unsigned timeoutMs);
int CameraImageProcess(MvHandle handle, const unsigned char* raw, unsigned char* output, MvFrameHead* head);
int CameraReleaseImageBuffer(MvHandle handle, unsigned char* buffer);

// Writes the serial number text (at most size bytes with its end mark).
int CameraReadSN(MvHandle handle, unsigned char* buffer, int level, int size = 32);
const char* CameraSdkGetVersionString();
