#include "platform/camsdk/galaxysdk.h"

#include "platform/camsdk/simcamhub.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

struct GxDevice {
    int session = 0;
    std::vector<uint8_t> image;
    // The frame read out, and in grey; kept from frame to frame.
    cv::Mat rendered;
    cv::Mat gray;
};

std::mutex gxMutex;
bool gxInit = false;
std::vector<int> gxList; // hub device indexes of the last update
std::map<GxHandle, GxDevice*> gxOpen; // open handles

std::string Hex(uint32_t id)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", id);
    return buf;
}

std::string FeatureName(uint32_t id)
{
    static const std::map<uint32_t, const char*> names = {
        { kGxWidth, "Width" },
        { kGxHeight, "Height" },
        { kGxOffsetX, "OffsetX" },
        { kGxOffsetY, "OffsetY" },
        { kGxBinningHorizontal, "BinningHorizontal" },
        { kGxBinningVertical, "BinningVertical" },
        { kGxDecimationHorizontal, "DecimationHorizontal" },
        { kGxDecimationVertical, "DecimationVertical" },
        { kGxAcquisitionMode, "AcquisitionMode" },
        { kGxTriggerMode, "TriggerMode" },
        { kGxExposureAuto, "ExposureAuto" },
        { kGxExposureTime, "ExposureTime" },
        { kGxGain, "Gain" },
        { kGxSharpness, "Sharpness" },
        { kGxGamma, "Gamma" },
    };
    auto it = names.find(id);
    return it != names.end() ? it->second : Hex(id);
}

GxStatus FromSim(int status)
{
    switch (status) {
    case kSimOk:
        return kGxOk;
    case kSimNotFound:
        return kGxNotFound;
    case kSimDisconnected:
        return kGxDisconnected;
    case kSimBusy:
        return kGxBusy;
    case kSimOutOfRange:
        return kGxOutOfRange;
    case kSimTimeout:
        return kGxTimeout;
    case kSimNotStreaming:
        return kGxNotStarted;
    default:
        return kGxError;
    }
}

// The device behind a handle, or null.
GxDevice* Find(GxHandle handle)
{
    std::lock_guard<std::mutex> lock(gxMutex);
    auto it = gxOpen.find(handle);
    return it == gxOpen.end() ? nullptr : it->second;
}

std::string Serial(GxHandle handle)
{
    GxDevice* d = Find(handle);
    return d ? SimCameraHub::instance().SessionSerial(d->session) : std::string("?");
}

GxStatus OpenSession(int device, GxHandle* handle)
{
    const int session = SimCameraHub::instance().Open(device, true);
    if (session <= 0)
        return FromSim(session);
    auto* d = new GxDevice;
    d->session = session;
    std::lock_guard<std::mutex> lock(gxMutex);
    gxOpen[d] = d;
    *handle = d;
    return kGxOk;
}

// Sets a feature of the given type (top four bits of the identifier).
GxStatus SetFeature(const char* function, GxHandle handle, uint32_t feature, unsigned type, double value,
    const std::string& shown)
{
    SimCameraHub& hub = SimCameraHub::instance();
    if (hub.Log(function, Serial(handle), Hex(feature) + ", " + shown) != kSimOk)
        return kGxError;
    GxDevice* d = Find(handle);
    if (!d)
        return kGxInvalidHandle;
    if ((feature >> 28) != type)
        return kGxInvalidType;
    return FromSim(hub.SetFeature(d->session, FeatureName(feature), value));
}

GxStatus GetFeature(const char* function, GxHandle handle, uint32_t feature, unsigned type, SimFeature* out)
{
    SimCameraHub& hub = SimCameraHub::instance();
    if (hub.Log(function, Serial(handle), Hex(feature)) != kSimOk)
        return kGxError;
    GxDevice* d = Find(handle);
    if (!d)
        return kGxInvalidHandle;
    if ((feature >> 28) != type)
        return kGxInvalidType;
    return FromSim(hub.GetFeature(d->session, FeatureName(feature), out));
}

double Value(int session, const char* name)
{
    SimFeature f;
    return SimCameraHub::instance().GetFeature(session, name, &f) == kSimOk ? f.value : 0;
}

} // namespace

GxStatus GXInitLib()
{
    SimCameraHub& hub = SimCameraHub::instance();
    hub.EnsureLoaded();
    if (hub.Log("GXInitLib", "", "") != kSimOk)
        return kGxError;
    std::lock_guard<std::mutex> lock(gxMutex);
    gxInit = true;
    return kGxOk;
}

GxStatus GXUpdateDeviceList(uint32_t* count, uint32_t timeoutMs)
{
    SimCameraHub& hub = SimCameraHub::instance();
    if (hub.Log("GXUpdateDeviceList", "", std::to_string(timeoutMs)) != kSimOk)
        return kGxError;
    if (!count)
        return kGxError;
    std::vector<int> list = hub.Plugged(SimFamily::Galaxy);
    std::lock_guard<std::mutex> lock(gxMutex);
    if (!gxInit)
        return kGxNotInitialised;
    gxList = list;
    *count = uint32_t(list.size());
    return kGxOk;
}

GxStatus GXOpenDeviceByIndex(uint32_t index, GxHandle* handle)
{
    if (SimCameraHub::instance().Log("GXOpenDeviceByIndex", "", std::to_string(index)) != kSimOk)
        return kGxError;
    int device;
    {
        std::lock_guard<std::mutex> lock(gxMutex);
        if (!gxInit)
            return kGxNotInitialised;
        if (!handle || index < 1 || index > gxList.size())
            return kGxNotFound;
        device = gxList[index - 1];
    }
    return OpenSession(device, handle);
}

GxStatus GXOpenDevice(const GxOpenParam* param, GxHandle* handle)
{
    SimCameraHub& hub = SimCameraHub::instance();
    const std::string content = param && param->content ? param->content : "";
    if (hub.Log("GXOpenDevice", "",
            content + ", " + std::to_string(param ? param->openMode : -1) + ", "
                + std::to_string(param ? param->accessMode : -1))
        != kSimOk)
        return kGxError;
    {
        std::lock_guard<std::mutex> lock(gxMutex);
        if (!gxInit)
            return kGxNotInitialised;
    }
    if (!param || !handle)
        return kGxError;
    if (param->openMode == kGxOpenByIndex) {
        const int index = std::atoi(content.c_str());
        std::lock_guard<std::mutex> lock(gxMutex);
        if (index < 1 || index > int(gxList.size()))
            return kGxNotFound;
    }
    for (int device : hub.Plugged(SimFamily::Galaxy)) {
        if (param->openMode == kGxOpenBySerial && hub.DeviceAt(device).serial != content)
            continue;
        if (param->openMode == kGxOpenByIndex) {
            std::lock_guard<std::mutex> lock(gxMutex);
            if (gxList[std::atoi(content.c_str()) - 1] != device)
                continue;
        }
        return OpenSession(device, handle);
    }
    return kGxNotFound;
}

GxStatus GXCloseDevice(GxHandle handle)
{
    SimCameraHub& hub = SimCameraHub::instance();
    const int logged = hub.Log("GXCloseDevice", Serial(handle), "");
    GxDevice* d;
    {
        std::lock_guard<std::mutex> lock(gxMutex);
        auto it = gxOpen.find(handle);
        if (it == gxOpen.end())
            return kGxInvalidHandle;
        d = it->second;
        gxOpen.erase(it);
    }
    hub.Close(d->session);
    delete d;
    return logged == kSimOk ? kGxOk : kGxError;
}

GxStatus GXGetInt(GxHandle handle, uint32_t feature, int64_t* value)
{
    SimFeature f;
    const GxStatus s = GetFeature("GXGetInt", handle, feature, 1, &f);
    if (s == kGxOk && value)
        *value = int64_t(f.value);
    return value ? s : kGxError;
}

GxStatus GXSetInt(GxHandle handle, uint32_t feature, int64_t value)
{
    return SetFeature("GXSetInt", handle, feature, 1, double(value), std::to_string(value));
}

GxStatus GXGetFloat(GxHandle handle, uint32_t feature, double* value)
{
    SimFeature f;
    const GxStatus s = GetFeature("GXGetFloat", handle, feature, 2, &f);
    if (s == kGxOk && value)
        *value = f.value;
    return value ? s : kGxError;
}

GxStatus GXSetFloat(GxHandle handle, uint32_t feature, double value)
{
    return SetFeature("GXSetFloat", handle, feature, 2, value, SimCameraHub::FormatDouble(value));
}

GxStatus GXGetFloatRange(GxHandle handle, uint32_t feature, GxFloatRange* range)
{
    SimFeature f;
    const GxStatus s = GetFeature("GXGetFloatRange", handle, feature, 2, &f);
    if (s == kGxOk && range)
        *range = GxFloatRange { f.min, f.max, 0 };
    return range ? s : kGxError;
}

GxStatus GXSetEnum(GxHandle handle, uint32_t feature, int64_t value)
{
    return SetFeature("GXSetEnum", handle, feature, 3, double(value), std::to_string(value));
}

GxStatus GXSetBool(GxHandle handle, uint32_t feature, bool value)
{
    return SetFeature("GXSetBool", handle, feature, 4, value ? 1 : 0, value ? "true" : "false");
}

GxStatus GXSendCommand(GxHandle handle, uint32_t feature)
{
    SimCameraHub& hub = SimCameraHub::instance();
    if (hub.Log("GXSendCommand", Serial(handle), Hex(feature)) != kSimOk)
        return kGxError;
    GxDevice* d = Find(handle);
    if (!d)
        return kGxInvalidHandle;
    if ((feature >> 28) != 7)
        return kGxInvalidType;
    if (feature == kGxAcquisitionStart)
        return FromSim(hub.StartStream(d->session));
    if (feature == kGxAcquisitionStop)
        return FromSim(hub.StopStream(d->session));
    return kGxNotFound;
}

GxStatus GXGetImage(GxHandle handle, GxFrameData* frame, uint32_t timeoutMs)
{
    SimCameraHub& hub = SimCameraHub::instance();
    if (hub.Log("GXGetImage", Serial(handle), std::to_string(timeoutMs)) != kSimOk)
        return kGxError;
    GxDevice* d = Find(handle);
    if (!d)
        return kGxInvalidHandle;
    if (!frame)
        return kGxError;
    uint64_t number = 0;
    int64_t shotUs = 0;
    const int session = d->session;
    const auto readout = [session] {
        SimReadout r;
        r.offsetX = int(Value(session, "OffsetX"));
        r.offsetY = int(Value(session, "OffsetY"));
        r.width = int(Value(session, "Width"));
        r.height = int(Value(session, "Height"));
        const bool reduced
            = Value(session, "BinningHorizontal") >= 2 || Value(session, "DecimationHorizontal") >= 2;
        r.binning = reduced ? 2 : 1;
        return r;
    };
    // Read out while the frame is on its way: there at its arrival.
    const int waited = hub.WaitReadout(session, int(timeoutMs), readout, d->rendered, &number, &shotUs);
    if (waited != kSimOk)
        return FromSim(waited);
    const int device = hub.SessionDevice(session);
    cv::Mat& gray = d->gray;
    SimCameraHub::RgbToGray(d->rendered, gray);
    d->image.assign(gray.data, gray.data + gray.total());
    frame->status = hub.DeviceAt(device).incomplete ? kGxFrameIncomplete : kGxFrameComplete;
    frame->imageBuffer = d->image.data();
    frame->width = gray.cols;
    frame->height = gray.rows;
    frame->imageSize = int32_t(d->image.size());
    frame->frameId = number;
    frame->timestamp = uint64_t(shotUs);
    return kGxOk;
}

GxStatus DxContrast(const void* source, void* destination, int length, int contrast)
{
    if (SimCameraHub::instance().Log(
            "DxContrast", "", std::to_string(length) + ", " + std::to_string(contrast))
        != kSimOk)
        return kGxError;
    if (!source || !destination || length < 0 || contrast < -50 || contrast > 100)
        return kGxError;
    uint8_t table[256];
    for (int v = 0; v < 256; ++v)
        table[v] = uint8_t(std::clamp((v - 128) * (100 + contrast) / 100 + 128, 0, 255));
    const auto* in = static_cast<const uint8_t*>(source);
    auto* out = static_cast<uint8_t*>(destination);
    for (int i = 0; i < length; ++i)
        out[i] = table[in[i]];
    return kGxOk;
}
