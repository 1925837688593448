#include "platform/camsdk/mvssdk.h"

#include "platform/camsdk/simcamhub.h"

#include <opencv2/imgproc.hpp>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Handle {
    int device = -1;
    int session = 0;
    MvsImageCallback image = nullptr;
    void* imageUser = nullptr;
    MvsExceptionCallback exception = nullptr;
    void* exceptionUser = nullptr;
    std::atomic<bool> grabbing { false };
    std::thread grabber;
    std::vector<unsigned char> frame;
    cv::Mat rendered; // the frame read out, kept from frame to frame
};

std::mutex mvsMutex;
bool mvsListening = false;
// Never destroyed: records handed out stay valid, and a grabbing thread may
// run while the process ends.
auto& mvsHandles = *new std::map<void*, Handle*>;
auto& mvsRecords = *new std::map<int, MV_CC_DEVICE_INFO_*>;

int FromSim(int status)
{
    switch (status) {
    case kSimOk:
        return kMvsOk;
    case kSimNotFound:
        return kMvsNotFound;
    case kSimDisconnected:
        return kMvsDisconnected;
    case kSimBusy:
        return kMvsAccessDenied;
    case kSimOutOfRange:
        return kMvsOutOfRange;
    case kSimUnreachable:
        return kMvsNotReachable;
    default:
        return kMvsError;
    }
}

Handle* Find(void* handle)
{
    std::lock_guard<std::mutex> lock(mvsMutex);
    auto it = mvsHandles.find(handle);
    return it == mvsHandles.end() ? nullptr : it->second;
}

std::string Serial(void* handle)
{
    Handle* h = Find(handle);
    return h ? SimCameraHub::instance().DeviceAt(h->device).serial : std::string("?");
}

// Logs the call; on success gives the handle, open when asked.
int Enter(const char* function, void* handle, const std::string& args, Handle** out, bool mustBeOpen = true)
{
    if (SimCameraHub::instance().Log(function, Serial(handle), args) != kSimOk)
        return kMvsError;
    *out = Find(handle);
    if (!*out)
        return kMvsHandle;
    if (!mustBeOpen)
        return kMvsOk;
    if ((*out)->session <= 0)
        return kMvsNotOpen;
    return FromSim(SimCameraHub::instance().Alive((*out)->session));
}

void Fill(MV_CC_DEVICE_INFO_* info, const SimDevice& d)
{
    std::memset(info, 0, sizeof *info);
    if (d.gige) {
        info->transportType = kMvsGigE;
        info->gige.currentIp = d.ip;
        info->gige.currentMask = d.mask;
        info->gige.gateway = d.gateway;
        info->gige.interfaceIp = d.interfaceIp;
        std::memcpy(info->gige.mac, d.mac, 6);
        std::strncpy(info->gige.modelName, d.model.c_str(), sizeof info->gige.modelName - 1);
        std::strncpy(info->gige.serialNumber, d.serial.c_str(), sizeof info->gige.serialNumber - 1);
    } else {
        info->transportType = kMvsUsb;
        std::strncpy(info->usb.modelName, d.model.c_str(), sizeof info->usb.modelName - 1);
        std::strncpy(info->usb.serialNumber, d.serial.c_str(), sizeof info->usb.serialNumber - 1);
    }
}

std::string InfoSerial(const MV_CC_DEVICE_INFO_* info)
{
    if (info->transportType == kMvsGigE)
        return std::string(
            info->gige.serialNumber, strnlen(info->gige.serialNumber, sizeof info->gige.serialNumber));
    return std::string(
        info->usb.serialNumber, strnlen(info->usb.serialNumber, sizeof info->usb.serialNumber));
}

// The hub device an information record describes, or -1.
int DeviceOf(const MV_CC_DEVICE_INFO_* info)
{
    if (!info)
        return -1;
    SimCameraHub& hub = SimCameraHub::instance();
    const std::string serial = InfoSerial(info);
    for (int device : hub.Plugged(SimFamily::Mvs))
        if (hub.DeviceAt(device).serial == serial)
            return device;
    return -1;
}

double Value(int session, const char* name)
{
    SimFeature f;
    return SimCameraHub::instance().GetFeature(session, name, &f) == kSimOk ? f.value : 0;
}

SimReadout Readout(int session)
{
    SimReadout r;
    r.offsetX = int(Value(session, "OffsetX"));
    r.offsetY = int(Value(session, "OffsetY"));
    r.width = int(Value(session, "Width"));
    r.height = int(Value(session, "Height"));
    return r;
}

// The frame read out into h->rendered, in the set pixel format: Mono8, or
// Bayer RG8 (R G / G B).
void MakeFrame(Handle* h, uint64_t number, int64_t shotUs, MV_FRAME_OUT_INFO_* info)
{
    const unsigned format = unsigned(Value(h->session, "PixelFormat"));
    const cv::Mat& rgb = h->rendered;
    h->frame.resize(size_t(rgb.cols) * size_t(rgb.rows));
    cv::Mat out(rgb.rows, rgb.cols, CV_8UC1, h->frame.data());
    if (format == kMvsBayerRG8) {
        for (int y = 0; y < rgb.rows; ++y) {
            const cv::Vec3b* in = rgb.ptr<cv::Vec3b>(y);
            uchar* o = out.ptr(y);
            for (int x = 0; x < rgb.cols; ++x)
                o[x] = (y & 1) == 0 ? ((x & 1) == 0 ? in[x][0] : in[x][1])
                                    : ((x & 1) == 0 ? in[x][1] : in[x][2]);
        }
    } else {
        SimCameraHub::RgbToGray(rgb, out);
    }
    info->width = (unsigned short)rgb.cols;
    info->height = (unsigned short)rgb.rows;
    info->pixelType = format == kMvsBayerRG8 ? kMvsBayerRG8 : kMvsMono8;
    info->frameNumber = unsigned(number);
    info->frameLength = unsigned(h->frame.size());
    info->timestamp = uint64_t(shotUs);
}

void Grab(Handle* h)
{
    SimCameraHub& hub = SimCameraHub::instance();
    while (h->grabbing) {
        uint64_t number = 0;
        int64_t shotUs = 0;
        // Read out while the frame is on its way: there at its arrival.
        const int session = h->session;
        const int s = hub.WaitReadout(
            session, 50, [session] { return Readout(session); }, h->rendered, &number, &shotUs);
        if (s == kSimTimeout)
            continue;
        if (s != kSimOk) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        MV_FRAME_OUT_INFO_ info {};
        MakeFrame(h, number, shotUs, &info);
        if (h->image && h->grabbing)
            h->image(h->frame.data(), &info, h->imageUser);
    }
}

void StopGrabber(Handle* h)
{
    h->grabbing = false;
    if (h->grabber.joinable() && h->grabber.get_id() != std::this_thread::get_id())
        h->grabber.join();
}

void NotifyUnplug(int device)
{
    SimCameraHub& hub = SimCameraHub::instance();
    std::lock_guard<std::mutex> lock(mvsMutex);
    for (auto& [key, h] : mvsHandles) {
        if (h->device != device || h->session <= 0 || !h->exception)
            continue;
        MvsExceptionCallback callback = h->exception;
        void* user = h->exceptionUser;
        hub.Post([callback, user] { callback(kMvsExceptionDisconnect, user); });
    }
}

int SetValue(const char* function, void* handle, const char* key, double value, const std::string& shown)
{
    Handle* h;
    const int s = Enter(function, handle, std::string(key ? key : "null") + ", " + shown, &h);
    if (s != kMvsOk)
        return s;
    if (!key)
        return kMvsParameter;
    return FromSim(SimCameraHub::instance().SetFeature(h->session, key, value));
}

int GetFloat(const char* function, void* handle, const char* key, MvsFloatValue* value)
{
    Handle* h;
    const int s = Enter(function, handle, "", &h);
    if (s != kMvsOk)
        return s;
    SimFeature f;
    const int got = FromSim(SimCameraHub::instance().GetFeature(h->session, key, &f));
    if (got == kMvsOk && !value)
        return kMvsParameter;
    if (got == kMvsOk)
        *value = MvsFloatValue { float(f.value), float(f.max), float(f.min) };
    return got;
}

} // namespace

int MV_CC_EnumDevices(unsigned transportMask, MvsDeviceList* list)
{
    SimCameraHub& hub = SimCameraHub::instance();
    hub.EnsureLoaded();
    if (hub.Log("MV_CC_EnumDevices", "", std::to_string(transportMask)) != kSimOk)
        return kMvsError;
    if (!list)
        return kMvsParameter;
    {
        std::lock_guard<std::mutex> lock(mvsMutex);
        if (!mvsListening)
            hub.OnUnplug(NotifyUnplug);
        mvsListening = true;
    }
    std::memset(list, 0, sizeof *list);
    for (int device : hub.Plugged(SimFamily::Mvs)) {
        const SimDevice d = hub.DeviceAt(device);
        if (!(transportMask & (d.gige ? kMvsGigE : kMvsUsb)) || list->count >= 256)
            continue;
        std::lock_guard<std::mutex> lock(mvsMutex);
        MV_CC_DEVICE_INFO_*& record = mvsRecords[device];
        if (!record)
            record = new MV_CC_DEVICE_INFO_;
        Fill(record, d);
        list->devices[list->count++] = record;
    }
    return kMvsOk;
}

int MV_CC_CreateHandle(void** handle, const MV_CC_DEVICE_INFO_* info)
{
    SimCameraHub& hub = SimCameraHub::instance();
    if (hub.Log("MV_CC_CreateHandle", info ? InfoSerial(info) : "", "") != kSimOk)
        return kMvsError;
    if (!handle || !info)
        return kMvsParameter;
    const int device = DeviceOf(info);
    if (device < 0)
        return kMvsNotFound;
    auto* h = new Handle;
    h->device = device;
    std::lock_guard<std::mutex> lock(mvsMutex);
    mvsHandles[h] = h;
    *handle = h;
    return kMvsOk;
}

int MV_CC_DestroyHandle(void* handle)
{
    SimCameraHub& hub = SimCameraHub::instance();
    const int logged = hub.Log("MV_CC_DestroyHandle", Serial(handle), "");
    Handle* h;
    {
        std::lock_guard<std::mutex> lock(mvsMutex);
        auto it = mvsHandles.find(handle);
        if (it == mvsHandles.end())
            return kMvsHandle;
        h = it->second;
        mvsHandles.erase(it);
    }
    StopGrabber(h);
    if (h->session > 0)
        hub.Close(h->session);
    if (h->grabber.joinable())
        h->grabber.detach(); // destroyed from its own callback
    delete h;
    return logged == kSimOk ? kMvsOk : kMvsError;
}

int MV_CC_OpenDevice(void* handle, unsigned access, unsigned short switchoverKey)
{
    Handle* h;
    const int s = Enter(
        "MV_CC_OpenDevice", handle, std::to_string(access) + ", " + std::to_string(switchoverKey), &h, false);
    if (s != kMvsOk)
        return s;
    if (h->session > 0)
        return kMvsAccessDenied;
    const int session = SimCameraHub::instance().Open(h->device, access == kMvsAccessExclusive);
    if (session <= 0)
        return FromSim(session);
    h->session = session;
    return kMvsOk;
}

int MV_CC_CloseDevice(void* handle)
{
    Handle* h;
    const int s = Enter("MV_CC_CloseDevice", handle, "", &h, false);
    if (s != kMvsOk)
        return s;
    if (h->session <= 0)
        return kMvsNotOpen;
    StopGrabber(h);
    SimCameraHub::instance().Close(h->session);
    h->session = 0;
    return kMvsOk;
}

bool MV_CC_IsDeviceAccessible(const MV_CC_DEVICE_INFO_* info, unsigned access)
{
    SimCameraHub& hub = SimCameraHub::instance();
    if (hub.Log("MV_CC_IsDeviceAccessible", info ? InfoSerial(info) : "", std::to_string(access)) != kSimOk)
        return false;
    const int device = DeviceOf(info);
    if (device < 0)
        return false;
    const SimDevice d = hub.DeviceAt(device);
    return hub.Reachable(d) && !d.busy && (access != kMvsAccessExclusive || d.openSessions == 0);
}

int MV_CC_GetStringValue(void* handle, const char* key, MvsStringValue* value)
{
    Handle* h;
    const int s = Enter("MV_CC_GetStringValue", handle, key ? key : "null", &h);
    if (s != kMvsOk)
        return s;
    if (!key || !value)
        return kMvsParameter;
    const SimDevice d = SimCameraHub::instance().DeviceAt(h->device);
    std::string text;
    if (std::strcmp(key, "DeviceModelName") == 0)
        text = d.model;
    else if (std::strcmp(key, "DeviceSerialNumber") == 0)
        text = d.serial;
    else
        return kMvsNotFound;
    std::memset(value, 0, sizeof *value);
    std::strncpy(value->value, text.c_str(), sizeof value->value - 1);
    value->maxLength = sizeof value->value;
    return kMvsOk;
}

int MV_CC_GetIntValue(void* handle, const char* key, MvsIntValue* value)
{
    Handle* h;
    const int s = Enter("MV_CC_GetIntValue", handle, key ? key : "null", &h);
    if (s != kMvsOk)
        return s;
    if (!key || !value)
        return kMvsParameter;
    SimFeature f;
    const int got = FromSim(SimCameraHub::instance().GetFeature(h->session, key, &f));
    if (got == kMvsOk)
        *value = MvsIntValue { int64_t(f.value), int64_t(f.max), int64_t(f.min), 1 };
    return got;
}

int MV_CC_SetIntValue(void* handle, const char* key, int64_t value)
{
    return SetValue("MV_CC_SetIntValue", handle, key, double(value), std::to_string(value));
}

int MV_CC_SetEnumValue(void* handle, const char* key, unsigned value)
{
    return SetValue("MV_CC_SetEnumValue", handle, key, value, std::to_string(value));
}

int MV_CC_SetBoolValue(void* handle, const char* key, bool value)
{
    return SetValue("MV_CC_SetBoolValue", handle, key, value ? 1 : 0, value ? "true" : "false");
}

int MV_CC_SetFloatValue(void* handle, const char* key, float value)
{
    return SetValue("MV_CC_SetFloatValue", handle, key, double(value), SimCameraHub::FormatFloat(value));
}

int MV_CC_SetCommandValue(void* handle, const char* key)
{
    Handle* h;
    const int s = Enter("MV_CC_SetCommandValue", handle, key ? key : "null", &h);
    if (s != kMvsOk)
        return s;
    if (!key)
        return kMvsParameter;
    if (std::strcmp(key, "UserSetLoad") == 0)
        return FromSim(SimCameraHub::instance().RestoreDefaults(h->session));
    return kMvsNotFound;
}

int MV_CC_GetExposureTime(void* handle, MvsFloatValue* value)
{
    return GetFloat("MV_CC_GetExposureTime", handle, "ExposureTime", value);
}

int MV_CC_GetGain(void* handle, MvsFloatValue* value)
{
    return GetFloat("MV_CC_GetGain", handle, "Gain", value);
}

int MV_CC_GetGamma(void* handle, MvsFloatValue* value)
{
    return GetFloat("MV_CC_GetGamma", handle, "Gamma", value);
}

int MV_CC_GetSharpness(void* handle, MvsIntValue* value)
{
    Handle* h;
    const int s = Enter("MV_CC_GetSharpness", handle, "", &h);
    if (s != kMvsOk)
        return s;
    SimFeature f;
    const int got = FromSim(SimCameraHub::instance().GetFeature(h->session, "Sharpness", &f));
    if (got == kMvsOk && !value)
        return kMvsParameter;
    if (got == kMvsOk)
        *value = MvsIntValue { int64_t(f.value), int64_t(f.max), int64_t(f.min), 1 };
    return got;
}

int MV_CC_SetBalanceWhiteAuto(void* handle, unsigned mode)
{
    return SetValue("MV_CC_SetBalanceWhiteAuto", handle, "BalanceWhiteAuto", mode, std::to_string(mode));
}

int MV_CC_RegisterImageCallBack(void* handle, MvsImageCallback callback, void* user)
{
    Handle* h;
    const int s = Enter("MV_CC_RegisterImageCallBack", handle, callback ? "callback" : "null", &h);
    if (s != kMvsOk)
        return s;
    if (h->grabbing)
        return kMvsError; // only while not grabbing
    h->image = callback;
    h->imageUser = user;
    return kMvsOk;
}

int MV_CC_RegisterExceptionCallBack(void* handle, MvsExceptionCallback callback, void* user)
{
    Handle* h;
    const int s = Enter("MV_CC_RegisterExceptionCallBack", handle, callback ? "callback" : "null", &h);
    if (s != kMvsOk)
        return s;
    std::lock_guard<std::mutex> lock(mvsMutex);
    h->exception = callback;
    h->exceptionUser = user;
    return kMvsOk;
}

int MV_CC_StartGrabbing(void* handle)
{
    Handle* h;
    const int s = Enter("MV_CC_StartGrabbing", handle, "", &h);
    if (s != kMvsOk)
        return s;
    if (h->grabbing)
        return kMvsError;
    const int started = FromSim(SimCameraHub::instance().StartStream(h->session));
    if (started != kMvsOk)
        return started;
    if (h->grabber.joinable())
        h->grabber.join();
    h->grabbing = true;
    h->grabber = std::thread(Grab, h);
    return kMvsOk;
}

int MV_CC_StopGrabbing(void* handle)
{
    Handle* h;
    const int s = Enter("MV_CC_StopGrabbing", handle, "", &h, false);
    if (s != kMvsOk)
        return s;
    if (!h->grabbing)
        return kMvsError;
    StopGrabber(h);
    if (h->session > 0)
        SimCameraHub::instance().StopStream(h->session);
    return kMvsOk;
}

int MV_CC_ConvertPixelType(void* handle, MvsConvertParam* p)
{
    Handle* h;
    const int s = Enter("MV_CC_ConvertPixelType", handle,
        p ? std::to_string(p->sourcePixelType) + ", " + std::to_string(p->destinationPixelType) : "null", &h,
        false);
    if (s != kMvsOk)
        return s;
    if (!p || !p->sourceData || !p->destination || p->width == 0 || p->height == 0
        || p->destinationPixelType != kMvsRgb8Packed
        || (p->sourcePixelType != kMvsMono8 && p->sourcePixelType != kMvsBayerRG8))
        return kMvsParameter;
    const size_t pixels = size_t(p->width) * size_t(p->height);
    if (p->sourceLength < pixels || p->destinationBufferSize < 3 * pixels)
        return kMvsParameter;
    const cv::Mat in(p->height, p->width, CV_8UC1, const_cast<unsigned char*>(p->sourceData));
    cv::Mat out(p->height, p->width, CV_8UC3, p->destination);
    // OpenCV names a Bayer pattern by its second row: R G / G B is "BG".
    cv::cvtColor(in, out, p->sourcePixelType == kMvsBayerRG8 ? cv::COLOR_BayerBG2RGB : cv::COLOR_GRAY2RGB);
    p->destinationLength = unsigned(3 * pixels);
    return kMvsOk;
}

int MV_GIGE_ForceIpEx(void* handle, uint32_t ip, uint32_t mask, uint32_t gateway)
{
    Handle* h;
    const int s = Enter("MV_GIGE_ForceIpEx", handle,
        SimCameraHub::DottedIp(ip) + ", " + SimCameraHub::DottedIp(mask) + ", "
            + SimCameraHub::DottedIp(gateway),
        &h, false);
    if (s != kMvsOk)
        return s;
    return FromSim(SimCameraHub::instance().SetAddress(h->device, ip, mask, gateway));
}
