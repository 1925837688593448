#include "platform/camsdk/mindvisionsdk.h"

#include "platform/camsdk/simcamhub.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct Camera {
    int session = 0;
    bool colorSensor = false;
    MvConnectionCallback callback = nullptr;
    void* context = nullptr;
    std::vector<unsigned char> raw; // the frame handed out
    bool rawOut = false;
    cv::Mat rendered; // the frame read out, kept from frame to frame
};

std::mutex mvMutex;
// The automatic exposure's steps against the exposure settings.
std::mutex aeMutex;
bool mvInit = false;
// Never destroyed: callbacks may run while the process ends.
auto& mvOpen = *new std::map<MvHandle, std::shared_ptr<Camera>>;

int FromSim(int status)
{
    switch (status) {
    case kSimOk:
        return kMvOk;
    case kSimNotFound:
        return kMvNoDevice;
    case kSimDisconnected:
        return kMvDisconnected;
    case kSimBusy:
        return kMvBusy;
    case kSimOutOfRange:
        return kMvOutOfRange;
    case kSimTimeout:
        return kMvTimeout;
    default:
        return kMvError;
    }
}

std::shared_ptr<Camera> Find(MvHandle handle)
{
    std::lock_guard<std::mutex> lock(mvMutex);
    auto it = mvOpen.find(handle);
    return it == mvOpen.end() ? nullptr : it->second;
}

std::string Serial(MvHandle handle)
{
    auto c = Find(handle);
    return c ? SimCameraHub::instance().SessionSerial(c->session) : std::to_string(handle);
}

int Enter(const char* function, MvHandle handle, const std::string& args, std::shared_ptr<Camera>* camera)
{
    if (SimCameraHub::instance().Log(function, Serial(handle), args) != kSimOk)
        return kMvError;
    *camera = Find(handle);
    if (!*camera)
        return kMvParameter;
    return FromSim(SimCameraHub::instance().Alive((*camera)->session));
}

int Set(const char* function, MvHandle handle, const std::string& args, const char* feature, double value)
{
    std::shared_ptr<Camera> c;
    const int s = Enter(function, handle, args, &c);
    if (s != kMvOk)
        return s;
    return FromSim(SimCameraHub::instance().SetFeature(c->session, feature, value));
}

int Get(const char* function, MvHandle handle, const char* feature, SimFeature* out)
{
    std::shared_ptr<Camera> c;
    const int s = Enter(function, handle, "", &c);
    if (s != kMvOk)
        return s;
    return FromSim(SimCameraHub::instance().GetFeature(c->session, feature, out));
}

template <typename T> int GetValue(const char* function, MvHandle handle, const char* feature, T* value)
{
    SimFeature f;
    const int s = Get(function, handle, feature, &f);
    if (s == kMvOk) {
        if (!value)
            return kMvParameter;
        *value = T(f.value);
    }
    return s;
}

double Value(int session, const char* name)
{
    SimFeature f;
    return SimCameraHub::instance().GetFeature(session, name, &f) == kSimOk ? f.value : 0;
}

double Configured(const SimDevice& d, const char* name)
{
    const auto it = d.configured.find(name);
    return it == d.configured.end() ? 0 : it->second.value;
}

// The media type of the raw frames: a mono sensor delivers MONO8 only.
unsigned RawFormat(const Camera& c)
{
    return c.colorSensor && Value(c.session, "MediaType") == 0 ? kMvMediaRgb8 : kMvMediaMono8;
}

// A device that responds to light: the picture (RGB or grey) scaled by the
// exposure and gain against the configured ones; then, with automatic
// exposure on, the exposure time the next frame gets.
void ExposeToLight(int session, cv::Mat& picture)
{
    SimCameraHub& hub = SimCameraHub::instance();
    const SimDevice d = hub.DeviceAt(hub.SessionDevice(session));
    if (!d.exposureResponse || picture.empty())
        return;
    const double reference = Configured(d, "ExposureTime") * Configured(d, "AnalogGain");
    const double exposure = Value(session, "ExposureTime");
    const double now = exposure * Value(session, "AnalogGain");
    if (reference > 0)
        picture.convertTo(picture, -1, now / reference);
    // Switching the automatic exposure off, or setting the exposure, waits
    // for a step under way: the step never overwrites them.
    std::lock_guard<std::mutex> lock(aeMutex);
    if (Value(session, "AeState") == 0)
        return;
    cv::Mat gray = picture;
    if (picture.channels() == 3)
        cv::cvtColor(picture, gray, cv::COLOR_RGB2GRAY);
    const double mean = std::max(1.0, cv::mean(gray)[0]);
    SimFeature range;
    hub.GetFeature(session, "ExposureTime", &range);
    const double low = std::max(range.min, Value(session, "AeExposureMin"));
    const double high = std::min(range.max, Value(session, "AeExposureMax"));
    if (low > high)
        return;
    const double wanted = exposure * Value(session, "AeTarget") / mean;
    hub.SetFeature(session, "ExposureTime", std::clamp(wanted, low, high));
}

// The preset resolutions of a sensor: as configured, else the whole sensor,
// the centred half and the sensor read out at half size.
int Presets(const SimDevice& d, MvImageResolution* out)
{
    if (!d.presets.empty()) {
        int n = 0;
        for (const cv::Size& s : d.presets) {
            MvImageResolution r { n, "", (d.width - s.width) / 2, (d.height - s.height) / 2, s.width,
                s.height, s.width, s.height };
            std::snprintf(r.description, sizeof r.description, "%dX%d", s.width, s.height);
            out[n++] = r;
        }
        return n;
    }
    MvImageResolution full { 0, "", 0, 0, d.width, d.height, d.width, d.height };
    std::snprintf(full.description, sizeof full.description, "%dX%d", d.width, d.height);
    MvImageResolution centre { 1, "", d.width / 4, d.height / 4, d.width / 2, d.height / 2, d.width / 2,
        d.height / 2 };
    std::snprintf(centre.description, sizeof centre.description, "%dX%d ROI", d.width / 2, d.height / 2);
    MvImageResolution half { 2, "", 0, 0, d.width / 2 * 2, d.height / 2 * 2, d.width / 2, d.height / 2 };
    std::snprintf(half.description, sizeof half.description, "%dX%d BIN2", d.width / 2, d.height / 2);
    out[0] = full;
    out[1] = centre;
    out[2] = half;
    return 3;
}

void NotifyUnplug(int device)
{
    SimCameraHub& hub = SimCameraHub::instance();
    std::lock_guard<std::mutex> lock(mvMutex);
    for (auto& [handle, camera] : mvOpen) {
        if (!camera->callback || hub.SessionDevice(camera->session) != device)
            continue;
        MvConnectionCallback callback = camera->callback;
        void* context = camera->context;
        const MvHandle h = handle;
        hub.Post([callback, context, h] { callback(h, 0, 0, context); });
    }
}

} // namespace

int CameraSdkInit(int language)
{
    SimCameraHub& hub = SimCameraHub::instance();
    hub.EnsureLoaded();
    if (hub.Log("CameraSdkInit", "", std::to_string(language)) != kSimOk)
        return kMvError;
    std::lock_guard<std::mutex> lock(mvMutex);
    if (!mvInit)
        hub.OnUnplug(NotifyUnplug);
    mvInit = true;
    return kMvOk;
}

int CameraUSBDeviceInit()
{
    return SimCameraHub::instance().Log("CameraUSBDeviceInit", "", "") == kSimOk ? kMvOk : kMvError;
}

int CameraEnumerateDevice(MvDeviceInfo* list, int* count)
{
    SimCameraHub& hub = SimCameraHub::instance();
    if (hub.Log("CameraEnumerateDevice", "", count ? std::to_string(*count) : "null") != kSimOk)
        return kMvError;
    if (!list || !count || *count < 0)
        return kMvParameter;
    {
        std::lock_guard<std::mutex> lock(mvMutex);
        if (!mvInit)
            return kMvNotInitialised;
    }
    const std::vector<int> devices = hub.Plugged(SimFamily::MindVision);
    int n = 0;
    for (int device : devices) {
        if (n >= *count)
            break;
        const SimDevice d = hub.DeviceAt(device);
        MvDeviceInfo& info = list[n];
        std::memset(&info, 0, sizeof info);
        std::strncpy(info.productName, d.model.c_str(), sizeof info.productName - 1);
        std::snprintf(info.friendlyName, sizeof info.friendlyName, "%s#%d", d.model.c_str(), n);
        std::strncpy(info.portType, d.gige ? "NET" : "USB2.0", sizeof info.portType - 1);
        std::strncpy(info.serialNumber, d.serial.c_str(), sizeof info.serialNumber - 1);
        info.instance = n;
        ++n;
    }
    *count = n;
    return devices.empty() ? kMvNoDevice : kMvOk;
}

int CameraInit(MvDeviceInfo* device, int parameterLoad, int parameterTeam, MvHandle* handle)
{
    SimCameraHub& hub = SimCameraHub::instance();
    const std::string serial
        = device ? std::string(device->serialNumber, strnlen(device->serialNumber, 32)) : "";
    if (hub.Log("CameraInit", serial, std::to_string(parameterLoad) + ", " + std::to_string(parameterTeam))
        != kSimOk)
        return kMvError;
    if (!device || !handle)
        return kMvParameter;
    {
        std::lock_guard<std::mutex> lock(mvMutex);
        if (!mvInit)
            return kMvNotInitialised;
    }
    for (int index : hub.Plugged(SimFamily::MindVision)) {
        if (hub.DeviceAt(index).serial != serial)
            continue;
        const int session = hub.Open(index, true);
        if (session <= 0)
            return FromSim(session);
        auto c = std::make_shared<Camera>();
        c->session = session;
        c->colorSensor = hub.DeviceAt(index).color;
        std::lock_guard<std::mutex> lock(mvMutex);
        mvOpen[session] = c;
        *handle = session;
        return kMvOk;
    }
    return kMvNoDevice;
}

int CameraUnInit(MvHandle handle)
{
    SimCameraHub& hub = SimCameraHub::instance();
    const int logged = hub.Log("CameraUnInit", Serial(handle), "");
    std::shared_ptr<Camera> c;
    {
        std::lock_guard<std::mutex> lock(mvMutex);
        auto it = mvOpen.find(handle);
        if (it == mvOpen.end())
            return kMvParameter;
        c = it->second;
        mvOpen.erase(it);
    }
    hub.StopStream(c->session);
    hub.Close(c->session);
    return logged == kSimOk ? kMvOk : kMvError;
}

int CameraGetCapability(MvHandle handle, MvCapability* capability)
{
    std::shared_ptr<Camera> c;
    const int s = Enter("CameraGetCapability", handle, "", &c);
    if (s != kMvOk)
        return s;
    if (!capability)
        return kMvParameter;
    SimCameraHub& hub = SimCameraHub::instance();
    const SimDevice d = hub.DeviceAt(hub.SessionDevice(c->session));
    std::memset(capability, 0, sizeof *capability);
    capability->maxWidth = d.width;
    capability->maxHeight = d.height;
    capability->isMono = d.color ? 0 : 1;
    capability->presetCount = Presets(d, capability->presets);
    auto range = [&d](const char* name) {
        auto it = d.configured.find(name);
        return it == d.configured.end() ? MvRange { 0, 0 }
                                        : MvRange { int(it->second.min), int(it->second.max) };
    };
    capability->gamma = range("Gamma");
    capability->contrast = range("Contrast");
    capability->sharpness = range("Sharpness");
    capability->analogGain = range("AnalogGain");
    capability->exposureMin = d.configured.at("ExposureTime").min;
    capability->exposureMax = d.configured.at("ExposureTime").max;
    return kMvOk;
}

int CameraSetImageResolution(MvHandle handle, const MvImageResolution* resolution)
{
    std::string args = "null";
    if (resolution) {
        args = std::to_string(resolution->index) + ", " + std::to_string(resolution->offsetX) + ", "
            + std::to_string(resolution->offsetY) + ", " + std::to_string(resolution->fovWidth) + ", "
            + std::to_string(resolution->fovHeight) + ", " + std::to_string(resolution->width) + ", "
            + std::to_string(resolution->height);
    }
    std::shared_ptr<Camera> c;
    const int s = Enter("CameraSetImageResolution", handle, args, &c);
    if (s != kMvOk)
        return s;
    if (!resolution)
        return kMvParameter;
    SimCameraHub& hub = SimCameraHub::instance();
    const SimDevice d = hub.DeviceAt(hub.SessionDevice(c->session));
    MvImageResolution r = *resolution;
    if (r.index != kMvCustomResolution) {
        MvImageResolution presets[8];
        const int n = Presets(d, presets);
        if (r.index < 0 || r.index >= n)
            return kMvParameter;
        r = presets[r.index];
    }
    // The field of view is read out whole or 2 x 2 reduced.
    const int binning = r.width > 0 && r.fovWidth == 2 * r.width ? 2 : 1;
    if (r.width <= 0 || r.height <= 0 || r.fovWidth != binning * r.width || r.fovHeight != binning * r.height
        || r.offsetX < 0 || r.offsetY < 0 || r.offsetX + r.fovWidth > d.width
        || r.offsetY + r.fovHeight > d.height)
        return kMvOutOfRange;
    hub.SetFeature(c->session, "ResolutionBinning", binning);
    hub.SetFeature(c->session, "ResolutionIndex", r.index);
    hub.SetFeature(c->session, "ResolutionOffsetX", r.offsetX);
    hub.SetFeature(c->session, "ResolutionOffsetY", r.offsetY);
    hub.SetFeature(c->session, "ResolutionWidth", r.width);
    hub.SetFeature(c->session, "ResolutionHeight", r.height);
    return kMvOk;
}

int CameraSetWbMode(MvHandle handle, int automatic)
{
    return Set("CameraSetWbMode", handle, std::to_string(automatic), "WbMode", automatic);
}

int CameraSetMediaType(MvHandle handle, int index)
{
    return Set("CameraSetMediaType", handle, std::to_string(index), "MediaType", index);
}

int CameraSetIspOutFormat(MvHandle handle, unsigned format)
{
    if (format != kMvMediaRgb8 && format != kMvMediaMono8) {
        SimCameraHub::instance().Log("CameraSetIspOutFormat", Serial(handle), std::to_string(format));
        return kMvParameter;
    }
    return Set("CameraSetIspOutFormat", handle, std::to_string(format), "IspOutFormat", format);
}

int CameraSetMonochrome(MvHandle handle, int enable)
{
    return Set("CameraSetMonochrome", handle, std::to_string(enable), "Monochrome", enable ? 1 : 0);
}

int CameraSetFrameSpeed(MvHandle handle, int speed)
{
    return Set("CameraSetFrameSpeed", handle, std::to_string(speed), "FrameSpeed", speed);
}

int CameraLoadParameter(MvHandle handle, int set)
{
    std::shared_ptr<Camera> c;
    const int s = Enter("CameraLoadParameter", handle, std::to_string(set), &c);
    if (s != kMvOk)
        return s;
    if (set != kMvDefaultParameterSet && (set < 0 || set > 3))
        return kMvParameter;
    return FromSim(SimCameraHub::instance().RestoreDefaults(c->session));
}

int CameraSetConnectionStatusCallback(MvHandle handle, MvConnectionCallback callback, void* context)
{
    std::shared_ptr<Camera> c;
    const int s = Enter("CameraSetConnectionStatusCallback", handle, callback ? "callback" : "null", &c);
    if (s != kMvOk)
        return s;
    std::lock_guard<std::mutex> lock(mvMutex);
    c->callback = callback;
    c->context = context;
    return kMvOk;
}

int CameraCommonCall(MvHandle handle, const char* command, char* result, unsigned resultSize)
{
    const std::string text = command ? command : "";
    std::shared_ptr<Camera> c;
    const int s = Enter("CameraCommonCall", handle, text, &c);
    if (s != kMvOk)
        return s;
    if (result && resultSize > 0)
        result[0] = '\0';
    SimCameraHub& hub = SimCameraHub::instance();
    int interval = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "set_online_detect_interval(%d%c", &interval, &tail) == 2 && tail == ')')
        return FromSim(hub.SetFeature(c->session, "OnlineDetectInterval", interval));
    if (text == "set_awdr_enable(true)" || text == "set_awdr_enable(false)")
        return FromSim(hub.SetFeature(c->session, "AwdrEnable", text == "set_awdr_enable(true)" ? 1 : 0));
    return kMvParameter;
}

int CameraSetAeState(MvHandle handle, int automatic)
{
    std::lock_guard<std::mutex> lock(aeMutex);
    return Set("CameraSetAeState", handle, std::to_string(automatic), "AeState", automatic ? 1 : 0);
}

int CameraSetExposureTime(MvHandle handle, double microseconds)
{
    std::lock_guard<std::mutex> lock(aeMutex);
    return Set("CameraSetExposureTime", handle, SimCameraHub::FormatDouble(microseconds), "ExposureTime",
        microseconds);
}

int CameraGetExposureTime(MvHandle handle, double* microseconds)
{
    return GetValue("CameraGetExposureTime", handle, "ExposureTime", microseconds);
}

int CameraGetAeAnalogGainRange(MvHandle handle, int* min, int* max)
{
    SimFeature f;
    const int s = Get("CameraGetAeAnalogGainRange", handle, "AnalogGain", &f);
    if (s != kMvOk)
        return s;
    if (!min || !max)
        return kMvParameter;
    *min = int(f.min);
    *max = int(f.max);
    return kMvOk;
}

int CameraSetAnalogGain(MvHandle handle, int gain)
{
    return Set("CameraSetAnalogGain", handle, std::to_string(gain), "AnalogGain", gain);
}

int CameraGetAnalogGain(MvHandle handle, int* gain)
{
    return GetValue("CameraGetAnalogGain", handle, "AnalogGain", gain);
}

int CameraSetSharpness(MvHandle handle, int value)
{
    return Set("CameraSetSharpness", handle, std::to_string(value), "Sharpness", value);
}

int CameraGetSharpness(MvHandle handle, int* value)
{
    return GetValue("CameraGetSharpness", handle, "Sharpness", value);
}

int CameraSetContrast(MvHandle handle, int value)
{
    return Set("CameraSetContrast", handle, std::to_string(value), "Contrast", value);
}

int CameraGetContrast(MvHandle handle, int* value)
{
    return GetValue("CameraGetContrast", handle, "Contrast", value);
}

int CameraSetGamma(MvHandle handle, int value)
{
    return Set("CameraSetGamma", handle, std::to_string(value), "Gamma", value);
}

int CameraGetGamma(MvHandle handle, int* value)
{
    return GetValue("CameraGetGamma", handle, "Gamma", value);
}

int CameraSetMirror(MvHandle handle, int direction, int enable)
{
    const std::string args = std::to_string(direction) + ", " + std::to_string(enable);
    if (direction != kMvMirrorHorizontal && direction != kMvMirrorVertical) {
        SimCameraHub::instance().Log("CameraSetMirror", Serial(handle), args);
        return kMvParameter;
    }
    return Set("CameraSetMirror", handle, args, direction == kMvMirrorHorizontal ? "MirrorH" : "MirrorV",
        enable ? 1 : 0);
}

int CameraSetOnceWB(MvHandle handle)
{
    std::shared_ptr<Camera> c;
    return Enter("CameraSetOnceWB", handle, "", &c);
}

int CameraSetTriggerMode(MvHandle handle, int mode)
{
    return Set("CameraSetTriggerMode", handle, std::to_string(mode), "TriggerMode", mode);
}

int CameraSetAeTarget(MvHandle handle, int target)
{
    return Set("CameraSetAeTarget", handle, std::to_string(target), "AeTarget", target);
}

int CameraSetAeExposureRange(MvHandle handle, double minMicroseconds, double maxMicroseconds)
{
    std::shared_ptr<Camera> c;
    const int s = Enter("CameraSetAeExposureRange", handle,
        SimCameraHub::FormatDouble(minMicroseconds) + ", " + SimCameraHub::FormatDouble(maxMicroseconds), &c);
    if (s != kMvOk)
        return s;
    if (minMicroseconds > maxMicroseconds)
        return kMvParameter;
    SimCameraHub& hub = SimCameraHub::instance();
    const int a = FromSim(hub.SetFeature(c->session, "AeExposureMin", minMicroseconds));
    if (a != kMvOk)
        return a;
    return FromSim(hub.SetFeature(c->session, "AeExposureMax", maxMicroseconds));
}

int CameraSetAntiFlick(MvHandle handle, int enable)
{
    return Set("CameraSetAntiFlick", handle, std::to_string(enable), "AntiFlick", enable ? 1 : 0);
}

int CameraPlay(MvHandle handle)
{
    std::shared_ptr<Camera> c;
    const int s = Enter("CameraPlay", handle, "", &c);
    return s != kMvOk ? s : FromSim(SimCameraHub::instance().StartStream(c->session));
}

int CameraStop(MvHandle handle)
{
    std::shared_ptr<Camera> c;
    const int s = Enter("CameraStop", handle, "", &c);
    return s != kMvOk ? s : FromSim(SimCameraHub::instance().StopStream(c->session));
}

int CameraGetImageBuffer(MvHandle handle, MvFrameHead* head, unsigned char** buffer, unsigned timeoutMs)
{
    std::shared_ptr<Camera> c;
    const int s = Enter("CameraGetImageBuffer", handle, std::to_string(timeoutMs), &c);
    if (s != kMvOk)
        return s;
    if (!head || !buffer)
        return kMvParameter;
    SimCameraHub& hub = SimCameraHub::instance();
    uint64_t number = 0;
    int64_t shotUs = 0;
    const int session = c->session;
    const auto readout = [session, camera = c.get()] {
        SimReadout r;
        r.offsetX = int(Value(session, "ResolutionOffsetX"));
        r.offsetY = int(Value(session, "ResolutionOffsetY"));
        r.width = int(Value(session, "ResolutionWidth"));
        r.height = int(Value(session, "ResolutionHeight"));
        r.binning = int(Value(session, "ResolutionBinning"));
        r.mirrorH = Value(session, "MirrorH") != 0;
        // The sensor is read out bottom row first: upright with the vertical
        // mirror on.
        r.mirrorV = Value(session, "MirrorV") == 0;
        r.grey = RawFormat(*camera) == kMvMediaMono8;
        return r;
    };
    // The frame is read out while it is on its way: it is there at its
    // arrival, as the camera's transfer has filled the buffer by then.
    const int waited = hub.WaitReadout(session, int(timeoutMs), readout, c->rendered, &number, &shotUs);
    if (waited != kSimOk)
        return waited == kSimNotStreaming ? kMvTimeout : FromSim(waited);
    const cv::Mat& frame = c->rendered;
    ExposeToLight(c->session, c->rendered);
    std::lock_guard<std::mutex> lock(mvMutex);
    c->raw.assign(frame.data, frame.data + frame.total() * frame.elemSize());
    c->rawOut = true;
    head->mediaType = frame.channels() == 1 ? kMvMediaMono8 : kMvMediaRgb8;
    head->bytes = unsigned(c->raw.size());
    head->width = frame.cols;
    head->height = frame.rows;
    head->frameNumber = unsigned(number);
    head->timestamp = uint64_t(shotUs);
    *buffer = c->raw.data();
    return kMvOk;
}

int CameraImageProcess(MvHandle handle, const unsigned char* raw, unsigned char* output, MvFrameHead* head)
{
    std::shared_ptr<Camera> c;
    const int s = Enter("CameraImageProcess", handle, "", &c);
    if (s != kMvOk)
        return s;
    if (!raw || !output || !head || head->width <= 0 || head->height <= 0
        || (head->mediaType != kMvMediaRgb8 && head->mediaType != kMvMediaMono8))
        return kMvParameter;
    const unsigned pixelBytes = head->mediaType == kMvMediaRgb8 ? 3u : 1u;
    if (head->bytes != unsigned(head->width) * unsigned(head->height) * pixelBytes)
        return kMvParameter;
    const unsigned format = unsigned(Value(c->session, "IspOutFormat"));
    if (head->mediaType == kMvMediaMono8) {
        if (format == kMvMediaMono8) {
            std::memcpy(output, raw, head->bytes);
        } else {
            const cv::Mat in(head->height, head->width, CV_8UC1, const_cast<unsigned char*>(raw));
            cv::Mat out(head->height, head->width, CV_8UC3, output);
            SimCameraHub::GrayToRgb(in, out);
        }
        return kMvOk;
    }
    const bool mono = Value(c->session, "Monochrome") != 0;
    const cv::Mat in(head->height, head->width, CV_8UC3, const_cast<unsigned char*>(raw));
    if (format == kMvMediaMono8) {
        cv::Mat out(head->height, head->width, CV_8UC1, output);
        SimCameraHub::RgbToGray(in, out);
    } else if (mono) {
        thread_local cv::Mat gray;
        SimCameraHub::RgbToGray(in, gray);
        cv::Mat out(head->height, head->width, CV_8UC3, output);
        SimCameraHub::GrayToRgb(gray, out);
    } else {
        std::memcpy(output, raw, head->bytes);
    }
    return kMvOk;
}

int CameraReleaseImageBuffer(MvHandle handle, unsigned char* buffer)
{
    SimCameraHub::instance().Log("CameraReleaseImageBuffer", Serial(handle), "");
    auto c = Find(handle);
    if (!c)
        return kMvParameter;
    std::lock_guard<std::mutex> lock(mvMutex);
    if (!c->rawOut || buffer != c->raw.data())
        return kMvParameter;
    c->rawOut = false;
    return kMvOk;
}

int CameraReadSN(MvHandle handle, unsigned char* buffer, int level, int size)
{
    std::shared_ptr<Camera> c;
    const int s = Enter("CameraReadSN", handle, std::to_string(level), &c);
    if (s != kMvOk)
        return s;
    if (!buffer || size <= 0)
        return kMvParameter;
    const std::string serial = SimCameraHub::instance().SessionSerial(c->session);
    const size_t n = std::min(serial.size(), size_t(size - 1));
    std::memcpy(buffer, serial.data(), n);
    buffer[n] = 0;
    return kMvOk;
}

const char* CameraSdkGetVersionString()
{
    SimCameraHub::instance().Log("CameraSdkGetVersionString", "", "");
    return "MindVision SDK stand-in 1.0 (simulated cameras)";
}
