#pragma once
// The Daheng Galaxy camera interface the monitor uses, on the simulated
// cameras of SimCameraHub.
//
// Status 0 is success everywhere. Features are addressed by 32-bit
// identifiers whose top four bits give the type: 1 integer, 2 floating
// point, 3 enumeration, 4 boolean, 7 command; a call of the wrong type fails.
// Frames are 8-bit grey, Width x Height of the read-out region (offset,
// 2 x 2 reduction when the reduction controls are 2).

#include <cstdint>

using GxStatus = int32_t;
using GxHandle = void*;

enum : GxStatus {
    kGxOk = 0,
    kGxError = -1,
    kGxNotFound = -2,
    kGxTimeout = -3,
    kGxInvalidHandle = -4,
    kGxInvalidType = -5,
    kGxOutOfRange = -6,
    kGxBusy = -7,
    kGxNotInitialised = -8,
    kGxDisconnected = -9,
    kGxNotStarted = -10,
};

// How GXOpenDevice finds the device.
enum : int32_t { kGxOpenBySerial = 0, kGxOpenByIndex = 3 };
enum : int32_t { kGxAccessReadOnly = 2, kGxAccessControl = 3, kGxAccessExclusive = 4 };

struct GxOpenParam {
    const char* content; // the serial number text, or the index as text
    int32_t openMode;
    int32_t accessMode;
};

struct GxFloatRange {
    double min;
    double max;
    double inc;
};

enum : int32_t { kGxFrameComplete = 0, kGxFrameIncomplete = -1 };

struct GxFrameData {
    int32_t status; // kGxFrameComplete for a whole frame
    void* imageBuffer; // valid until the next GXGetImage or the close
    int32_t width;
    int32_t height;
    int32_t imageSize; // bytes
    uint64_t frameId;
    // When the camera took the frame (its exposure began). Frame time:
    // microseconds of the host's monotonic clock (CLOCK_MONOTONIC,
    // std::chrono::steady_clock), as the SDK stamps it; the capture pass
    // turns it into the program's clock with ShotMsOfSteadyUs
    // (camera/cameraframe.h) and nothing else.
    uint64_t timestamp;
};

// Feature identifiers the simulated cameras carry.
enum : uint32_t {
    kGxWidth = 0x100003EE,
    kGxHeight = 0x100003EF,
    kGxOffsetX = 0x100003EC,
    kGxOffsetY = 0x100003ED,
    kGxBinningHorizontal = 0x100003F0,
    kGxBinningVertical = 0x100003F1,
    kGxDecimationHorizontal = 0x100003F2,
    kGxDecimationVertical = 0x100003F3,
    kGxAcquisitionMode = 0x30000BB8,
    kGxTriggerMode = 0x30000BBD,
    kGxAcquisitionStart = 0x70000BB9,
    kGxAcquisitionStop = 0x70000BBA,
    kGxExposureAuto = 0x30000BC2,
    kGxExposureTime = 0x20000BC1,
    kGxGain = 0x20001393,
    kGxSharpness = 0x2000178B,
    kGxGamma = 0x20001397,
};

GxStatus GXInitLib();
// Counts the plugged cameras; the indexes of GXOpenDeviceByIndex (from 1)
// refer to this list.
GxStatus GXUpdateDeviceList(uint32_t* count, uint32_t timeoutMs);
GxStatus GXOpenDeviceByIndex(uint32_t index, GxHandle* handle);
GxStatus GXOpenDevice(const GxOpenParam* param, GxHandle* handle);
GxStatus GXCloseDevice(GxHandle handle);

GxStatus GXGetInt(GxHandle handle, uint32_t feature, int64_t* value);
GxStatus GXSetInt(GxHandle handle, uint32_t feature, int64_t value);
GxStatus GXGetFloat(GxHandle handle, uint32_t feature, double* value);
GxStatus GXSetFloat(GxHandle handle, uint32_t feature, double value);
GxStatus GXGetFloatRange(GxHandle handle, uint32_t feature, GxFloatRange* range);
GxStatus GXSetEnum(GxHandle handle, uint32_t feature, int64_t value);
GxStatus GXSetBool(GxHandle handle, uint32_t feature, bool value);
GxStatus GXSendCommand(GxHandle handle, uint32_t feature);

// Waits up to timeoutMs for the next frame after acquisition start.
GxStatus GXGetImage(GxHandle handle, GxFrameData* frame, uint32_t timeoutMs);

// Writes length bytes of source with the contrast (-50..100) applied into
// destination: v' = clamp((v - 128) x (100 + contrast) / 100 + 128, 0, 255).
// A contrast outside -50..100 fails and writes nothing.
GxStatus DxContrast(const void* source, void* destination, int length, int contrast);
