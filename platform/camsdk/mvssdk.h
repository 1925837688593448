#pragma once
// The Hikvision MVS camera interface the monitor uses, on the simulated
// cameras of SimCameraHub.
//
// 0 is success. Device-information records are owned by the SDK and stay
// valid, at a fixed address per device, for the life of the process; an
// enumeration refreshes them. A GigE device whose address lies outside the
// subnet of the interface it is seen on can be listed and given a new
// address (MV_GIGE_ForceIpEx) but not opened. Between start and stop
// grabbing, frames go to the image callback on a thread of the handle's own,
// in the set pixel format (Mono8 or Bayer RG8, Width x Height); the exception
// callback gets kMvsExceptionDisconnect on the SDK's event thread when the
// device is unplugged.

#include <cstdint>

enum : int {
    kMvsOk = 0,
    kMvsError = -1,
    kMvsHandle = -2,
    kMvsParameter = -3,
    kMvsNotFound = -4,
    kMvsAccessDenied = -5,
    kMvsOutOfRange = -6,
    kMvsDisconnected = -7,
    kMvsNotReachable = -8,
    kMvsNotOpen = -9,
};

constexpr unsigned kMvsGigE = 1;
constexpr unsigned kMvsUsb = 4;
constexpr unsigned kMvsAccessExclusive = 1;
constexpr unsigned kMvsExceptionDisconnect = 0x8001;
constexpr unsigned kMvsMono8 = 0x01080001;
constexpr unsigned kMvsBayerRG8 = 0x01080009;
constexpr unsigned kMvsRgb8Packed = 0x02180014;
constexpr unsigned kMvsBalanceWhiteOnce = 2;

struct MvsGigEInfo {
    uint32_t currentIp; // host order
    uint32_t currentMask;
    uint32_t gateway;
    uint32_t interfaceIp; // the local interface the device was seen on
    uint8_t mac[6];
    char modelName[32];
    char serialNumber[32];
};

struct MvsUsbInfo {
    char modelName[64];
    char serialNumber[64];
};

struct MV_CC_DEVICE_INFO_ {
    unsigned transportType; // kMvsGigE or kMvsUsb
    MvsGigEInfo gige;
    MvsUsbInfo usb;
};

struct MvsDeviceList {
    unsigned count;
    MV_CC_DEVICE_INFO_* devices[256];
};

struct MV_FRAME_OUT_INFO_ {
    unsigned short width;
    unsigned short height;
    unsigned pixelType;
    unsigned frameNumber;
    unsigned frameLength; // bytes
    // When the camera took the frame (its exposure began). Frame time:
    // microseconds of the host's monotonic clock (CLOCK_MONOTONIC,
    // std::chrono::steady_clock), as the SDK stamps it; the image callback
    // turns it into the program's clock with ShotMsOfSteadyUs
    // (camera/cameraframe.h) and nothing else.
    uint64_t timestamp;
};

struct MvsIntValue {
    int64_t current;
    int64_t max;
    int64_t min;
    int64_t increment;
};

struct MvsFloatValue {
    float current;
    float max;
    float min;
};

struct MvsStringValue {
    char value[256];
    int64_t maxLength;
};

// Pixel conversion: the source fields and the destination buffer are filled
// by the caller; destinationLength is set by the conversion.
struct MvsConvertParam {
    unsigned short width;
    unsigned short height;
    unsigned sourcePixelType;
    const unsigned char* sourceData;
    unsigned sourceLength;
    unsigned destinationPixelType;
    unsigned char* destination;
    unsigned destinationLength;
    unsigned destinationBufferSize;
};

using MvsImageCallback = void (*)(unsigned char* data, MV_FRAME_OUT_INFO_* info, void* user);
using MvsExceptionCallback = void (*)(unsigned message, void* user);

int MV_CC_EnumDevices(unsigned transportMask, MvsDeviceList* list);
int MV_CC_CreateHandle(void** handle, const MV_CC_DEVICE_INFO_* info);
int MV_CC_DestroyHandle(void* handle);
int MV_CC_OpenDevice(void* handle, unsigned access = kMvsAccessExclusive, unsigned short switchoverKey = 0);
int MV_CC_CloseDevice(void* handle);
bool MV_CC_IsDeviceAccessible(const MV_CC_DEVICE_INFO_* info, unsigned access);

// Features by name: "DeviceModelName", "DeviceSerialNumber" (text),
// "Width", "Height", "WidthMax", "HeightMax", "OffsetX", "OffsetY",
// "Sharpness", "GevHeartbeatTimeout" (integer), "ExposureTime", "Gain",
// "Gamma", "AcquisitionFrameRate" (float), "PixelFormat", "ExposureMode",
// "ExposureAuto", "GainAuto", "TriggerMode", "TriggerSource",
// "UserSetSelector", "BalanceWhiteAuto" (enumeration), "SharpnessEnable",
// "GammaEnable", "AcquisitionFrameRateEnable" (boolean), "UserSetLoad"
// (command: back to the default set).
int MV_CC_GetStringValue(void* handle, const char* key, MvsStringValue* value);
int MV_CC_GetIntValue(void* handle, const char* key, MvsIntValue* value);
int MV_CC_SetIntValue(void* handle, const char* key, int64_t value);
int MV_CC_SetEnumValue(void* handle, const char* key, unsigned value);
int MV_CC_SetBoolValue(void* handle, const char* key, bool value);
int MV_CC_SetFloatValue(void* handle, const char* key, float value);
int MV_CC_SetCommandValue(void* handle, const char* key);

int MV_CC_GetExposureTime(void* handle, MvsFloatValue* value);
int MV_CC_GetGain(void* handle, MvsFloatValue* value);
int MV_CC_GetGamma(void* handle, MvsFloatValue* value);
int MV_CC_GetSharpness(void* handle, MvsIntValue* value);
int MV_CC_SetBalanceWhiteAuto(void* handle, unsigned mode);

int MV_CC_RegisterImageCallBack(void* handle, MvsImageCallback callback, void* user);
int MV_CC_RegisterExceptionCallBack(void* handle, MvsExceptionCallback callback, void* user);
int MV_CC_StartGrabbing(void* handle);
int MV_CC_StopGrabbing(void* handle);
// Converts Mono8 or Bayer RG8 to RGB8 packed.
int MV_CC_ConvertPixelType(void* handle, MvsConvertParam* param);

// Gives the device a new address (host order); the device need not be open
// or reachable.
int MV_GIGE_ForceIpEx(void* handle, uint32_t ip, uint32_t mask, uint32_t gateway);
