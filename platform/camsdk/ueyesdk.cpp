#include "platform/camsdk/ueyesdk.h"

#include "platform/camsdk/simcamhub.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#if defined(__SANITIZE_THREAD__)
// The real driver fills the image memory by DMA, which no sanitizer sees; the
// simulated one hides its writes from ThreadSanitizer in the same way, since
// the capture side reads the memory without a lock by design.
extern "C" void AnnotateIgnoreWritesBegin(const char* file, int line);
extern "C" void AnnotateIgnoreWritesEnd(const char* file, int line);
#define DRIVER_WRITES_BEGIN() AnnotateIgnoreWritesBegin(__FILE__, __LINE__)
#define DRIVER_WRITES_END() AnnotateIgnoreWritesEnd(__FILE__, __LINE__)
#else
#define DRIVER_WRITES_BEGIN()
#define DRIVER_WRITES_END()
#endif

namespace {

struct Memory {
    std::unique_ptr<char[]> data;
    int width = 0;
    int height = 0;
    int bits = 8;
    UeyeImageInfo info {}; // of the frame last written
};

struct Camera {
    int session = 0;
    std::mutex mutex; // memories and the active one
    std::map<int, Memory> memories;
    int nextId = 1;
    int active = 0;
    std::atomic<bool> live { false };
    std::thread driver;
    // The frame event: frames the driver has written into the active memory,
    // and of them the last one a wait returned for (under mutex).
    std::condition_variable frameWritten;
    uint64_t framesWritten = 0;
    uint64_t framesWaitedFor = 0;
    // The driver's frame read out, and in grey; kept from frame to frame.
    cv::Mat rendered;
    cv::Mat gray;
};

std::mutex ueMutex;
// Never destroyed: a driver thread may run while the process ends.
auto& ueOpen = *new std::map<UeyeHandle, std::shared_ptr<Camera>>;

int FromSim(int status)
{
    switch (status) {
    case kSimOk:
        return kUeyeOk;
    case kSimNotFound:
        return kUeyeNoCamera;
    case kSimDisconnected:
        return kUeyeDisconnected;
    case kSimBusy:
        return kUeyeBusy;
    case kSimOutOfRange:
        return kUeyeOutOfRange;
    default:
        return kUeyeError;
    }
}

std::shared_ptr<Camera> Find(UeyeHandle handle)
{
    std::lock_guard<std::mutex> lock(ueMutex);
    auto it = ueOpen.find(handle);
    return it == ueOpen.end() ? nullptr : it->second;
}

std::string Serial(UeyeHandle handle)
{
    auto c = Find(handle);
    return c ? SimCameraHub::instance().SessionSerial(c->session) : std::to_string(handle);
}

// Logs the call; on success gives the open camera of the handle.
int Enter(const char* function, UeyeHandle handle, const std::string& args, std::shared_ptr<Camera>* camera)
{
    if (SimCameraHub::instance().Log(function, Serial(handle), args) != kSimOk)
        return kUeyeError;
    *camera = Find(handle);
    if (!*camera)
        return kUeyeInvalidHandle;
    return FromSim(SimCameraHub::instance().Alive((*camera)->session));
}

int Set(const char* function, UeyeHandle handle, const std::string& args, const char* feature, double value)
{
    std::shared_ptr<Camera> c;
    const int s = Enter(function, handle, args, &c);
    if (s != kUeyeOk)
        return s;
    return FromSim(SimCameraHub::instance().SetFeature(c->session, feature, value));
}

double Value(int session, const char* name)
{
    SimFeature f;
    return SimCameraHub::instance().GetFeature(session, name, &f) == kSimOk ? f.value : 0;
}

// The driver: copies every new frame into the active image memory.
void UeyeDriverFillsMemory(Camera* c)
{
    SimCameraHub& hub = SimCameraHub::instance();
    while (c->live) {
        uint64_t number = 0;
        int64_t shotUs = 0;
        const int session = c->session;
        const auto readout = [session] {
            SimReadout r;
            r.width = int(Value(session, "AoiWidth"));
            r.height = int(Value(session, "AoiHeight"));
            return r;
        };
        // Read out while the frame is on its way: there at its arrival.
        const int s = hub.WaitReadout(session, 50, readout, c->rendered, &number, &shotUs);
        if (s == kSimTimeout)
            continue;
        if (s != kSimOk) {
            // Unplugged or stopped: nothing comes any more.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        cv::Mat& gray = c->gray;
        SimCameraHub::RgbToGray(c->rendered, gray);
        std::lock_guard<std::mutex> lock(c->mutex);
        auto it = c->memories.find(c->active);
        if (it == c->memories.end())
            continue;
        Memory& m = it->second;
        const int lineBytes = m.width * m.bits / 8;
        const int rows = std::min(m.height, gray.rows);
        const int bytes = std::min(lineBytes, gray.cols);
        DRIVER_WRITES_BEGIN();
        for (int y = 0; y < rows; ++y)
            std::memcpy(m.data.get() + size_t(y) * size_t(lineBytes), gray.ptr(y), size_t(bytes));
        DRIVER_WRITES_END();
        m.info = UeyeImageInfo { number, uint64_t(shotUs) };
        ++c->framesWritten;
        c->frameWritten.notify_all();
    }
}

void StopDriver(Camera* c)
{
    {
        std::lock_guard<std::mutex> lock(c->mutex);
        c->live = false;
        c->frameWritten.notify_all(); // a wait for the frame event ends
    }
    if (c->driver.joinable())
        c->driver.join();
}

} // namespace

int is_GetNumberOfCameras(int* count)
{
    SimCameraHub& hub = SimCameraHub::instance();
    hub.EnsureLoaded();
    if (hub.Log("is_GetNumberOfCameras", "", "") != kSimOk || !count)
        return kUeyeError;
    *count = int(hub.Plugged(SimFamily::UEye).size());
    return kUeyeOk;
}

int is_InitCamera(UeyeHandle* handle, void*)
{
    SimCameraHub& hub = SimCameraHub::instance();
    hub.EnsureLoaded();
    if (hub.Log("is_InitCamera", "", handle ? std::to_string(*handle) : "null") != kSimOk || !handle)
        return kUeyeError;
    // Device IDs count the uEye cameras of the configuration from 1.
    std::vector<int> all;
    for (int i = 0; i < hub.DeviceCount(); ++i)
        if (hub.DeviceAt(i).family == SimFamily::UEye)
            all.push_back(i);
    const unsigned wanted = (*handle & kUeyeUseDeviceId) ? (*handle & 0x7FFF) : *handle;
    int lastError = kUeyeNoCamera;
    for (size_t k = 0; k < all.size(); ++k) {
        const UeyeHandle id = UeyeHandle(k + 1);
        if (wanted != 0 && wanted != id)
            continue;
        const int session = hub.Open(all[k], true);
        if (session <= 0) {
            lastError = FromSim(session);
            continue;
        }
        auto c = std::make_shared<Camera>();
        c->session = session;
        std::shared_ptr<Camera> stale;
        {
            std::lock_guard<std::mutex> lock(ueMutex);
            stale = ueOpen[id];
            ueOpen[id] = c;
        }
        if (stale) {
            // A handle left open across an unplug: its camera is gone.
            StopDriver(stale.get());
            hub.Close(stale->session);
        }
        *handle = id;
        return kUeyeOk;
    }
    return lastError;
}

int is_ExitCamera(UeyeHandle handle)
{
    SimCameraHub& hub = SimCameraHub::instance();
    const int logged = hub.Log("is_ExitCamera", Serial(handle), "");
    std::shared_ptr<Camera> c;
    {
        std::lock_guard<std::mutex> lock(ueMutex);
        auto it = ueOpen.find(handle);
        if (it == ueOpen.end())
            return kUeyeInvalidHandle;
        c = it->second;
        ueOpen.erase(it);
    }
    StopDriver(c.get());
    hub.StopStream(c->session);
    hub.Close(c->session);
    return logged == kSimOk ? kUeyeOk : kUeyeError;
}

int is_GetSensorInfo(UeyeHandle handle, UeyeSensorInfo* info)
{
    std::shared_ptr<Camera> c;
    const int s = Enter("is_GetSensorInfo", handle, "", &c);
    if (s != kUeyeOk || !info)
        return s != kUeyeOk ? s : kUeyeInvalidParameter;
    const SimDevice d = SimCameraHub::instance().DeviceAt(SimCameraHub::instance().SessionDevice(c->session));
    std::memset(info, 0, sizeof *info);
    std::strncpy(info->sensorName, d.model.c_str(), sizeof info->sensorName - 1);
    info->colorMode = d.color ? 1 : kUeyeMono8;
    info->maxWidth = uint32_t(d.width);
    info->maxHeight = uint32_t(d.height);
    return kUeyeOk;
}

int is_GetCameraInfo(UeyeHandle handle, UeyeCameraInfo* info)
{
    std::shared_ptr<Camera> c;
    const int s = Enter("is_GetCameraInfo", handle, "", &c);
    if (s != kUeyeOk || !info)
        return s != kUeyeOk ? s : kUeyeInvalidParameter;
    const SimDevice d = SimCameraHub::instance().DeviceAt(SimCameraHub::instance().SessionDevice(c->session));
    std::memset(info, 0, sizeof *info);
    std::strncpy(info->serialNumber, d.serial.c_str(), sizeof info->serialNumber - 1);
    std::strncpy(info->model, d.model.c_str(), sizeof info->model - 1);
    info->deviceId = handle;
    return kUeyeOk;
}

int is_GetColorDepth(UeyeHandle handle, int* bitsPerPixel, int* colorMode)
{
    std::shared_ptr<Camera> c;
    const int s = Enter("is_GetColorDepth", handle, "", &c);
    if (s != kUeyeOk)
        return s;
    if (bitsPerPixel)
        *bitsPerPixel = int(Value(c->session, "BitsPerPixel"));
    if (colorMode)
        *colorMode = int(Value(c->session, "ColorMode"));
    return kUeyeOk;
}

int is_SetColorMode(UeyeHandle handle, int mode)
{
    // The simulated driver delivers 8-bit grey only.
    if (mode != kUeyeMono8) {
        SimCameraHub::instance().Log("is_SetColorMode", Serial(handle), std::to_string(mode));
        return kUeyeInvalidParameter;
    }
    return Set("is_SetColorMode", handle, std::to_string(mode), "ColorMode", mode);
}

int is_AllocImageMem(UeyeHandle handle, int width, int height, int bitsPerPixel, char** memory, int* id)
{
    std::shared_ptr<Camera> c;
    const int s = Enter("is_AllocImageMem", handle,
        std::to_string(width) + ", " + std::to_string(height) + ", " + std::to_string(bitsPerPixel), &c);
    if (s != kUeyeOk)
        return s;
    if (!memory || !id || width <= 0 || height <= 0 || bitsPerPixel != 8 || width > 16384 || height > 16384)
        return kUeyeInvalidParameter;
    std::lock_guard<std::mutex> lock(c->mutex);
    Memory m;
    m.width = width;
    m.height = height;
    m.bits = bitsPerPixel;
    m.data.reset(new char[size_t(width) * size_t(height)]());
    *memory = m.data.get();
    *id = c->nextId++;
    c->memories[*id] = std::move(m);
    return kUeyeOk;
}

int is_SetImageMem(UeyeHandle handle, char* memory, int id)
{
    std::shared_ptr<Camera> c;
    const int s = Enter("is_SetImageMem", handle, std::to_string(id), &c);
    if (s != kUeyeOk)
        return s;
    std::lock_guard<std::mutex> lock(c->mutex);
    auto it = c->memories.find(id);
    if (it == c->memories.end() || it->second.data.get() != memory)
        return kUeyeInvalidParameter;
    c->active = id;
    return kUeyeOk;
}

int is_FreeImageMem(UeyeHandle handle, char* memory, int id)
{
    // Freeing works on a camera that was unplugged, too.
    SimCameraHub::instance().Log("is_FreeImageMem", Serial(handle), std::to_string(id));
    auto c = Find(handle);
    if (!c)
        return kUeyeInvalidHandle;
    std::lock_guard<std::mutex> lock(c->mutex);
    auto it = c->memories.find(id);
    if (it == c->memories.end() || it->second.data.get() != memory)
        return kUeyeInvalidParameter;
    if (c->active == id)
        c->active = 0;
    c->memories.erase(it);
    return kUeyeOk;
}

int is_AOI(UeyeHandle handle, unsigned command, void* parameter, unsigned size)
{
    std::shared_ptr<Camera> c;
    const auto* aoi = static_cast<const UeyeSize*>(parameter);
    std::string args = std::to_string(command);
    if (command == kUeyeAoiSetSize && aoi && size == sizeof(UeyeSize))
        args += ", " + std::to_string(aoi->width) + ", " + std::to_string(aoi->height);
    const int s = Enter("is_AOI", handle, args, &c);
    if (s != kUeyeOk)
        return s;
    if (command != kUeyeAoiSetSize || !aoi || size != sizeof(UeyeSize))
        return kUeyeInvalidParameter;
    SimCameraHub& hub = SimCameraHub::instance();
    SimFeature w, h;
    if (hub.GetFeature(c->session, "AoiWidth", &w) != kSimOk
        || hub.GetFeature(c->session, "AoiHeight", &h) != kSimOk)
        return kUeyeError;
    if (aoi->width < w.min || aoi->width > w.max || aoi->height < h.min || aoi->height > h.max)
        return kUeyeOutOfRange;
    hub.SetFeature(c->session, "AoiWidth", aoi->width);
    hub.SetFeature(c->session, "AoiHeight", aoi->height);
    return kUeyeOk;
}

int is_GetImageInfo(UeyeHandle handle, int id, UeyeImageInfo* info, unsigned size)
{
    std::shared_ptr<Camera> c;
    const int s = Enter("is_GetImageInfo", handle, std::to_string(id), &c);
    if (s != kUeyeOk)
        return s;
    if (!info || size != sizeof(UeyeImageInfo))
        return kUeyeInvalidParameter;
    std::lock_guard<std::mutex> lock(c->mutex);
    auto it = c->memories.find(id);
    if (it == c->memories.end())
        return kUeyeInvalidParameter;
    *info = it->second.info;
    return kUeyeOk;
}

int is_SetAutoParameter(UeyeHandle handle, int parameter, double* value, double*)
{
    const std::string args
        = std::to_string(parameter) + ", " + (value ? SimCameraHub::FormatDouble(*value) : "null");
    const char* feature = parameter == kUeyeSetAutoGain ? "AutoGain"
        : parameter == kUeyeSetAutoShutter              ? "AutoShutter"
                                                        : nullptr;
    if (!feature || !value) {
        SimCameraHub::instance().Log("is_SetAutoParameter", Serial(handle), args);
        return kUeyeInvalidParameter;
    }
    return Set("is_SetAutoParameter", handle, args, feature, *value != 0 ? 1 : 0);
}

int is_SetHardwareGamma(UeyeHandle handle, int mode)
{
    return Set("is_SetHardwareGamma", handle, std::to_string(mode), "HardwareGamma", mode);
}

int is_PixelClock(UeyeHandle handle, unsigned command, void* parameter, unsigned size)
{
    const auto* mhz = static_cast<const unsigned*>(parameter);
    const bool ok = command == kUeyePixelClockSet && mhz && size == sizeof(unsigned);
    const std::string args = std::to_string(command) + (ok ? ", " + std::to_string(*mhz) : "");
    if (!ok) {
        SimCameraHub::instance().Log("is_PixelClock", Serial(handle), args);
        return kUeyeInvalidParameter;
    }
    return Set("is_PixelClock", handle, args, "PixelClock", *mhz);
}

int is_Exposure(UeyeHandle handle, unsigned command, void* parameter, unsigned size)
{
    const auto* ms = static_cast<const double*>(parameter);
    const bool ok = command == kUeyeExposureSet && ms && size == sizeof(double);
    const std::string args = std::to_string(command) + (ok ? ", " + SimCameraHub::FormatDouble(*ms) : "");
    if (!ok) {
        SimCameraHub::instance().Log("is_Exposure", Serial(handle), args);
        return kUeyeInvalidParameter;
    }
    return Set("is_Exposure", handle, args, "Exposure", *ms);
}

int is_SetHardwareGain(UeyeHandle handle, int master, int red, int green, int blue)
{
    std::shared_ptr<Camera> c;
    const int s = Enter("is_SetHardwareGain", handle,
        std::to_string(master) + ", " + std::to_string(red) + ", " + std::to_string(green) + ", "
            + std::to_string(blue),
        &c);
    if (s != kUeyeOk)
        return s;
    SimCameraHub& hub = SimCameraHub::instance();
    const int values[4] = { master, red, green, blue };
    const char* names[4] = { "GainMaster", "GainRed", "GainGreen", "GainBlue" };
    int result = kUeyeOk;
    for (int i = 0; i < 4; ++i) {
        const int r = FromSim(hub.SetFeature(c->session, names[i], values[i]));
        if (r != kUeyeOk)
            result = r;
    }
    return result;
}

int is_Gamma(UeyeHandle handle, unsigned command, void* parameter, unsigned size)
{
    const auto* gamma = static_cast<const int*>(parameter);
    const bool ok = command == kUeyeGammaSet && gamma && size == sizeof(int);
    const std::string args = std::to_string(command) + (ok ? ", " + std::to_string(*gamma) : "");
    if (!ok) {
        SimCameraHub::instance().Log("is_Gamma", Serial(handle), args);
        return kUeyeInvalidParameter;
    }
    return Set("is_Gamma", handle, args, "Gamma", *gamma);
}

int is_CaptureVideo(UeyeHandle handle, int wait)
{
    std::shared_ptr<Camera> c;
    const int s = Enter("is_CaptureVideo", handle, std::to_string(wait), &c);
    if (s != kUeyeOk)
        return s;
    const int started = FromSim(SimCameraHub::instance().StartStream(c->session));
    if (started != kUeyeOk)
        return started;
    if (!c->live.exchange(true)) {
        if (c->driver.joinable())
            c->driver.join();
        c->driver = std::thread(UeyeDriverFillsMemory, c.get());
    }
    return kUeyeOk;
}

int is_StopLiveVideo(UeyeHandle handle, int wait)
{
    SimCameraHub::instance().Log("is_StopLiveVideo", Serial(handle), std::to_string(wait));
    auto c = Find(handle);
    if (!c)
        return kUeyeInvalidHandle;
    StopDriver(c.get());
    return FromSim(SimCameraHub::instance().StopStream(c->session));
}

int is_WaitEvent(UeyeHandle handle, int event, int timeoutMs)
{
    std::shared_ptr<Camera> c;
    const int s = Enter("is_WaitEvent", handle, std::to_string(event) + ", " + std::to_string(timeoutMs), &c);
    if (s != kUeyeOk)
        return s;
    if (event != kUeyeEventFrame || timeoutMs < 0)
        return kUeyeInvalidParameter;
    std::unique_lock<std::mutex> lock(c->mutex);
    const bool set = c->frameWritten.wait_for(lock, std::chrono::milliseconds(timeoutMs),
        [&c] { return c->framesWritten != c->framesWaitedFor || !c->live; });
    if (!set || c->framesWritten == c->framesWaitedFor)
        return c->live ? kUeyeTimedOut : kUeyeError;
    c->framesWaitedFor = c->framesWritten;
    return kUeyeOk;
}
