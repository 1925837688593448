#include "platform/camsdk/simcamhub.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

constexpr size_t kLogKeep = 50000;
// Frames a device keeps for sessions that have not fetched them.
constexpr size_t kFramesKept = 1024;

double Feature(const SimDevice& d, const char* name, double fallback)
{
    auto it = d.features.find(name);
    return it == d.features.end() ? fallback : it->second.value;
}

double Configured(const SimDevice& d, const char* name, double fallback)
{
    auto it = d.configured.find(name);
    return it == d.configured.end() ? fallback : it->second.value;
}

// The frame rate the camera is set to (before its exposure and read-out
// limit it); 0: it makes no frames by itself.
double SetRate(const SimDevice& d)
{
    if (d.frameRate <= 0)
        return 0;
    switch (d.family) {
    case SimFamily::Mvs:
        if (Feature(d, "AcquisitionFrameRateEnable", 0) != 0)
            return std::max(0.0, Feature(d, "AcquisitionFrameRate", d.frameRate));
        return d.frameRate;
    case SimFamily::MindVision:
        return d.frameRate * std::pow(2.0, std::clamp(Feature(d, "FrameSpeed", 0), 0.0, 16.0));
    case SimFamily::UEye: {
        const double configured = Configured(d, "PixelClock", 0);
        return configured > 0 ? d.frameRate * Feature(d, "PixelClock", configured) / configured : d.frameRate;
    }
    case SimFamily::Galaxy:
    case SimFamily::V4l2:
        break;
    }
    return d.frameRate;
}

int64_t ExposureUs(const SimDevice& d)
{
    switch (d.family) {
    case SimFamily::Galaxy:
    case SimFamily::MindVision:
    case SimFamily::Mvs:
        return std::max<int64_t>(0, std::llround(Feature(d, "ExposureTime", 0)));
    case SimFamily::UEye:
        return std::max<int64_t>(0, std::llround(Feature(d, "Exposure", 0) * 1000.0));
    case SimFamily::V4l2:
        break;
    }
    return 0;
}

int64_t ReadoutUs(const SimDevice& d)
{
    double us = d.readoutMs * 1000.0;
    if (d.family == SimFamily::UEye) {
        // The sensor is read out on the pixel clock.
        const double configured = Configured(d, "PixelClock", 0);
        const double clock = Feature(d, "PixelClock", configured);
        if (configured > 0 && clock > 0)
            us = us * configured / clock;
    }
    return std::max<int64_t>(0, std::llround(us));
}

} // namespace

int64_t SimCameraHub::SteadyUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t SimCameraHub::PeriodUs(const SimDevice& d)
{
    const double rate = SetRate(d);
    if (!(rate > 0))
        return 0;
    const int64_t set = std::max<int64_t>(1, std::llround(1e6 / rate));
    return std::max({ set, ExposureUs(d), ReadoutUs(d) });
}

int64_t SimCameraHub::DelayUs(const SimDevice& d)
{
    return ExposureUs(d) + ReadoutUs(d);
}

void SimCameraHub::Advance(SimDevice& d, int64_t now)
{
    if (!d.streaming || Triggered(d))
        return;
    const int64_t period = PeriodUs(d);
    if (period <= 0 || d.nextFreeUs > now)
        return;
    int64_t count = (now - d.nextFreeUs) / period + 1;
    // A frame arrives at most two periods after it was taken (exposure and
    // read-out each fit in a period): of frames older than that only the
    // newest could ever be handed out, and a later one has arrived too.
    constexpr int64_t kOnTheirWay = 4;
    if (count > kOnTheirWay) {
        d.lastNumber += uint64_t(count - kOnTheirWay);
        d.nextFreeUs += (count - kOnTheirWay) * period;
        count = kOnTheirWay;
    }
    for (int64_t i = 0; i < count; ++i) {
        d.made.push_back(SimDevice::Frame { ++d.lastNumber, d.nextFreeUs, false, d.scene });
        d.nextFreeUs += period;
    }
    while (d.made.size() > kFramesKept)
        d.made.pop_front();
}

void SimCameraHub::ChangeTiming(SimDevice& d, const std::function<void()>& change)
{
    const int64_t now = SteadyUs();
    Advance(d, now);
    const bool wasTriggered = Triggered(d);
    const int64_t before = PeriodUs(d);
    change();
    if (!d.streaming || Triggered(d))
        return;
    const int64_t period = PeriodUs(d);
    if (wasTriggered)
        d.nextFreeUs = now + period;
    else if (period != before)
        d.nextFreeUs = std::max(d.nextFreeUs - before + period, now);
}

void SimCameraHub::Trim(int device, int64_t now)
{
    SimDevice& d = devices_[device];
    bool anySession = false;
    uint64_t fetched = UINT64_MAX;
    for (const auto& [id, s] : sessions_) {
        if (s.device == device && s.generation == d.generation) {
            anySession = true;
            fetched = std::min(fetched, s.lastFrame);
        }
    }
    if (!anySession) {
        d.made.clear();
        return;
    }
    while (!d.made.empty() && (d.made.front().number <= fetched || d.made.size() > kFramesKept))
        d.made.pop_front();
    // A free-run frame followed by a later one that has arrived is never
    // handed out: the later one is.
    const int64_t delay = DelayUs(d);
    for (size_t i = 0; i + 1 < d.made.size();) {
        const SimDevice::Frame& next = d.made[i + 1];
        if (!d.made[i].triggered && !next.triggered && next.shotUs + delay <= now)
            d.made.erase(d.made.begin() + ptrdiff_t(i));
        else
            ++i;
    }
}

SimCameraHub& SimCameraHub::instance()
{
    // Never destroyed: SDK threads may still use it while the process ends.
    static SimCameraHub* hub = new SimCameraHub;
    return *hub;
}

SimCameraHub::~SimCameraHub()
{
    {
        std::lock_guard<std::mutex> lock(eventMutex_);
        eventStop_ = true;
    }
    eventCv_.notify_all();
    if (eventThread_.joinable())
        eventThread_.join();
}

std::string SimCameraHub::FormatDouble(double v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string SimCameraHub::FormatFloat(float v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string SimCameraHub::DottedIp(uint32_t ip)
{
    char buf[20];
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", ip >> 24, (ip >> 16) & 255, (ip >> 8) & 255, ip & 255);
    return buf;
}

bool SimCameraHub::ParseIp(const std::string& text, uint32_t* ip)
{
    unsigned a, b, c, d;
    char tail;
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4 || a > 255 || b > 255
        || c > 255 || d > 255)
        return false;
    *ip = (a << 24) | (b << 16) | (c << 8) | d;
    return true;
}

void SimCameraHub::Reset()
{
    DrainEvents();
    std::lock_guard<std::mutex> lock(mutex_);
    loaded_ = true;
    v4l2Simulated_ = true;
    devices_.clear();
    sessions_.clear();
    log_.clear();
    failing_.clear();
    inputDevices_.clear();
}

bool SimCameraHub::V4l2Simulated()
{
    EnsureLoaded();
    std::lock_guard<std::mutex> lock(mutex_);
    return v4l2Simulated_;
}

int SimCameraHub::FindSerial(const std::string& serial) const
{
    for (size_t i = 0; i < devices_.size(); ++i)
        if (devices_[i].serial == serial)
            return int(i);
    return -1;
}

bool SimCameraHub::Unplug(const std::string& serial)
{
    int index;
    std::vector<std::function<void(int)>> listeners;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        index = FindSerial(serial);
        if (index < 0 || !devices_[index].plugged)
            return false;
        SimDevice& d = devices_[index];
        d.plugged = false;
        d.streaming = false;
        listeners = unplugListeners_;
    }
    frameCv_.notify_all();
    for (auto& fn : listeners)
        fn(index);
    return true;
}

bool SimCameraHub::Replug(const std::string& serial)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const int index = FindSerial(serial);
    if (index < 0 || devices_[index].plugged)
        return false;
    SimDevice& d = devices_[index];
    d.plugged = true;
    d.generation++;
    d.openSessions = 0;
    d.features = d.configured;
    d.triggers = 0;
    d.made.clear();
    d.lastNumber = 0;
    return true;
}

bool SimCameraHub::TriggerFrame(const std::string& serial)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const int index = FindSerial(serial);
        if (index < 0 || !devices_[index].plugged || !devices_[index].streaming)
            return false;
        // A free-running camera, or one triggered by software, does not
        // listen to its trigger line. A pulse makes a frame taken at once.
        SimDevice& d = devices_[index];
        const int64_t now = SteadyUs();
        Advance(d, now);
        if (ListensToLine(d)) {
            d.triggers++;
            d.made.push_back(SimDevice::Frame { ++d.lastNumber, now, true, d.scene });
            if (d.made.size() > kFramesKept)
                d.made.pop_front();
        }
    }
    frameCv_.notify_all();
    return true;
}

bool SimCameraHub::SetBusy(const std::string& serial, bool busy)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const int index = FindSerial(serial);
    if (index >= 0)
        devices_[index].busy = busy;
    return index >= 0;
}

bool SimCameraHub::SetIncomplete(const std::string& serial, bool incomplete)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const int index = FindSerial(serial);
    if (index >= 0)
        devices_[index].incomplete = incomplete;
    return index >= 0;
}

bool SimCameraHub::SetPictures(const std::string& serial, const std::vector<cv::Mat>& rgb)
{
    if (rgb.empty())
        return false;
    int width, height;
    bool color;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const int index = FindSerial(serial);
        if (index < 0)
            return false;
        width = devices_[index].width; // the sensor never changes
        height = devices_[index].height;
        color = devices_[index].color;
    }
    // Scaled before the change: the pictures are in front of the camera
    // from one moment on, not while they are prepared.
    std::vector<cv::Mat> pictures;
    for (const cv::Mat& picture : rgb) {
        if (picture.empty() || picture.type() != CV_8UC3)
            return false;
        cv::Mat scaled;
        if (picture.cols != width || picture.rows != height)
            cv::resize(picture, scaled, cv::Size(width, height), 0, 0, cv::INTER_AREA);
        else
            scaled = picture.clone();
        pictures.push_back(SeenBySensor(color, scaled));
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const int index = FindSerial(serial);
        if (index < 0)
            return false;
        SimDevice& d = devices_[index];
        // The frames taken up to now saw the old scene; every later one
        // sees the new.
        Advance(d, SteadyUs());
        auto scene = std::make_shared<SimScene>(*d.scene);
        scene->greys = Greys(pictures);
        scene->images = std::move(pictures);
        d.scene = std::move(scene);
    }
    // A frame being read out ahead of its exposure is read out again.
    frameCv_.notify_all();
    return true;
}

bool SimCameraHub::SetFrameRate(const std::string& serial, double fps)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const int index = FindSerial(serial);
        if (index < 0)
            return false;
        SimDevice& d = devices_[index];
        ChangeTiming(d, [&d, fps] { d.frameRate = std::max(0.0, fps); });
    }
    frameCv_.notify_all();
    return true;
}

void SimCameraHub::FailCall(const std::string& function)
{
    std::lock_guard<std::mutex> lock(mutex_);
    failing_.push_back(function);
}

void SimCameraHub::ClearFailures()
{
    std::lock_guard<std::mutex> lock(mutex_);
    failing_.clear();
}

void SimCameraHub::SetInputDeviceList(const QByteArray& text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    inputDevices_ = text;
}

QByteArray SimCameraHub::InputDeviceList()
{
    EnsureLoaded();
    std::lock_guard<std::mutex> lock(mutex_);
    if (!inputDevices_.isEmpty())
        return inputDevices_;
    // As the kernel lists a USB video camera with a snapshot button: one
    // block per device, whose name line names the camera.
    QByteArray list;
    int n = 0;
    for (const SimDevice& d : devices_) {
        if (d.family != SimFamily::V4l2 || !d.plugged)
            continue;
        list += "I: Bus=0003 Vendor=0c45 Product=636" + QByteArray::number(n++) + " Version=0100\n";
        list += "N: Name=\"" + QByteArray::fromStdString(d.model) + ": USB Camera\"\n";
        list += "P: Phys=usb-0000:00:14.0-" + QByteArray::number(n) + "/button\n";
        list += "H: Handlers=kbd event" + QByteArray::number(10 + n) + "\n\n";
    }
    return list;
}

bool SimCameraHub::Feature(const std::string& serial, const std::string& name, SimFeature* out)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const int index = FindSerial(serial);
    if (index < 0)
        return false;
    auto it = devices_[index].features.find(name);
    if (it == devices_[index].features.end())
        return false;
    *out = it->second;
    return true;
}

bool SimCameraHub::Device(const std::string& serial, SimDevice* out)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const int index = FindSerial(serial);
    if (index < 0)
        return false;
    *out = devices_[index];
    return true;
}

int SimCameraHub::DeviceCount()
{
    EnsureLoaded();
    std::lock_guard<std::mutex> lock(mutex_);
    return int(devices_.size());
}

std::vector<std::string> SimCameraHub::CallLog()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
}

void SimCameraHub::ClearCallLog()
{
    std::lock_guard<std::mutex> lock(mutex_);
    log_.clear();
}

std::vector<int> SimCameraHub::Plugged(SimFamily family)
{
    EnsureLoaded();
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<int> out;
    for (size_t i = 0; i < devices_.size(); ++i)
        if (devices_[i].family == family && devices_[i].plugged)
            out.push_back(int(i));
    return out;
}

SimDevice SimCameraHub::DeviceAt(int index)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (index < 0 || index >= int(devices_.size()))
        return SimDevice();
    return devices_[index];
}

int SimCameraHub::Log(const std::string& function, const std::string& serial, const std::string& args)
{
    std::string line = function + "(" + (serial.empty() ? std::string("-") : serial);
    if (!args.empty())
        line += ", " + args;
    line += ")";
    std::lock_guard<std::mutex> lock(mutex_);
    // The program logs calls as long as it runs: keep the newest ones.
    if (log_.size() >= 2 * kLogKeep)
        log_.erase(log_.begin(), log_.begin() + ptrdiff_t(log_.size() - kLogKeep));
    log_.push_back(std::move(line));
    for (const std::string& f : failing_)
        if (f == function)
            return kSimFailed;
    return kSimOk;
}

bool SimCameraHub::Reachable(const SimDevice& d) const
{
    if (!d.gige)
        return true;
    return (d.ip & d.mask) == (d.interfaceIp & d.mask) && d.ip != d.interfaceIp;
}

int SimCameraHub::Open(int device, bool exclusive)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (device < 0 || device >= int(devices_.size()))
        return kSimNotFound;
    SimDevice& d = devices_[device];
    if (!d.plugged)
        return kSimDisconnected;
    if (!Reachable(d))
        return kSimUnreachable;
    if (d.busy || (exclusive && d.openSessions > 0))
        return kSimBusy;
    d.openSessions++;
    const int id = nextSession_++;
    // A new session sees only the frames made from now on.
    Advance(d, SteadyUs());
    sessions_[id] = Session { device, d.generation, d.lastNumber };
    return id;
}

void SimCameraHub::Close(int session)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = sessions_.find(session);
        if (it == sessions_.end())
            return;
        SimDevice& d = devices_[it->second.device];
        if (d.generation == it->second.generation) {
            d.openSessions = std::max(0, d.openSessions - 1);
            if (d.openSessions == 0)
                d.streaming = false;
        }
        sessions_.erase(it);
    }
    frameCv_.notify_all();
}

int SimCameraHub::SessionState(int session, Session** out)
{
    auto it = sessions_.find(session);
    if (it == sessions_.end())
        return kSimNotFound;
    const SimDevice& d = devices_[it->second.device];
    if (!d.plugged || d.generation != it->second.generation)
        return kSimDisconnected;
    if (out != nullptr)
        *out = &it->second;
    return kSimOk;
}

int SimCameraHub::WithSession(int session, const std::function<int(Session&, SimDevice&)>& change)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Session* s = nullptr;
    const int state = SessionState(session, &s);
    return state == kSimOk ? change(*s, devices_[s->device]) : state;
}

int SimCameraHub::Alive(int session)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return SessionState(session, nullptr);
}

int SimCameraHub::SessionDevice(int session)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = sessions_.find(session);
    return it == sessions_.end() ? -1 : it->second.device;
}

std::string SimCameraHub::SessionSerial(int session)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = sessions_.find(session);
    return it == sessions_.end() ? std::string("?") : devices_[it->second.device].serial;
}

int SimCameraHub::GetFeature(int session, const std::string& name, SimFeature* out)
{
    return WithSession(session, [&](Session&, SimDevice& d) -> int {
        auto it = d.features.find(name);
        if (it == d.features.end())
            return kSimNotFound;
        *out = it->second;
        return kSimOk;
    });
}

int SimCameraHub::SetFeature(int session, const std::string& name, double value)
{
    const int result = WithSession(session, [&](Session&, SimDevice& d) -> int {
        auto it = d.features.find(name);
        if (it == d.features.end())
            return kSimNotFound;
        if (value < it->second.min || value > it->second.max)
            return kSimOutOfRange;
        SimFeature& feature = it->second;
        ChangeTiming(d, [&feature, value] { feature.value = value; });
        return kSimOk;
    });
    if (result == kSimOk)
        frameCv_.notify_all();
    return result;
}

int SimCameraHub::RestoreDefaults(int session)
{
    const int result = WithSession(session, [](Session&, SimDevice& d) -> int {
        ChangeTiming(d, [&d] { d.features = d.configured; });
        return kSimOk;
    });
    if (result == kSimOk)
        frameCv_.notify_all();
    return result;
}

int SimCameraHub::SetAddress(int device, uint32_t ip, uint32_t mask, uint32_t gateway)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (device < 0 || device >= int(devices_.size()))
        return kSimNotFound;
    SimDevice& d = devices_[device];
    if (!d.plugged)
        return kSimDisconnected;
    if (!d.gige || d.openSessions > 0)
        return kSimBusy;
    d.ip = ip;
    d.mask = mask;
    d.gateway = gateway;
    return kSimOk;
}

bool SimCameraHub::Triggered(const SimDevice& d)
{
    auto trig = d.features.find("TriggerMode");
    return (trig != d.features.end() && trig->second.value != 0) || d.frameRate <= 0;
}

bool SimCameraHub::ListensToLine(const SimDevice& d)
{
    if (!Triggered(d))
        return false;
    auto mode = d.features.find("TriggerMode");
    if (mode == d.features.end() || mode->second.value == 0)
        return true; // a frame rate of 0: only its line makes frames
    if (d.family == SimFamily::MindVision)
        return mode->second.value == 2; // 1: software trigger
    if (d.family == SimFamily::Mvs) {
        auto source = d.features.find("TriggerSource");
        return source == d.features.end() || source->second.value == 0; // line 0
    }
    return true;
}

int SimCameraHub::StartStream(int session)
{
    const int result = WithSession(session, [](Session&, SimDevice& d) -> int {
        if (!d.streaming) {
            d.streaming = true;
            // A free-running camera takes its first frame at once; a
            // triggered one waits for its trigger. Frames of an earlier
            // stream are gone.
            d.made.clear();
            d.nextFreeUs = SteadyUs();
        }
        return kSimOk;
    });
    if (result == kSimOk)
        frameCv_.notify_all();
    return result;
}

int SimCameraHub::StopStream(int session)
{
    const int result = WithSession(session, [](Session&, SimDevice& d) -> int {
        Advance(d, SteadyUs());
        d.streaming = false;
        return kSimOk;
    });
    if (result == kSimOk)
        frameCv_.notify_all();
    return result;
}

int SimCameraHub::WaitFrame(int session, int timeoutMs, uint64_t* frameNumber, int64_t* shotUs,
    const std::function<void(uint64_t)>& prepare)
{
    uint64_t prepared = 0;
    Prepare once;
    if (prepare) {
        once = [&prepared, &prepare](uint64_t number, const std::shared_ptr<const SimScene>&) {
            if (number != prepared)
                prepare(number);
            prepared = number;
        };
    }
    SimDevice::Frame got;
    const int s = NextFrame(session, timeoutMs, &got, once);
    if (s != kSimOk)
        return s;
    *frameNumber = got.number;
    if (shotUs)
        *shotUs = got.shotUs;
    return kSimOk;
}

int SimCameraHub::NextFrame(int session, int timeoutMs, SimDevice::Frame* got, const Prepare& prepare)
{
    uint64_t prepared = 0;
    std::shared_ptr<const SimScene> preparedScene;
    const int64_t deadline = SteadyUs() + int64_t(std::max(0, timeoutMs)) * 1000;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        Session* live = nullptr;
        const int state = SessionState(session, &live);
        if (state != kSimOk)
            return state;
        Session& s = *live;
        SimDevice& d = devices_[s.device];
        if (!d.streaming)
            return kSimNotStreaming;
        const int64_t now = SteadyUs();
        Advance(d, now);
        // Frames arrive in the order they were taken: triggered ones each in
        // turn, of the free-run ones the newest that has arrived.
        const int64_t delay = DelayUs(d);
        const SimDevice::Frame* pick = nullptr;
        int64_t nextArrival = deadline;
        uint64_t onItsWay = 0; // the frame that arrives next
        std::shared_ptr<const SimScene> onItsWayScene; // and what it shows
        for (const SimDevice::Frame& f : d.made) {
            if (f.number <= s.lastFrame)
                continue;
            if (f.shotUs + delay > now) {
                if (!pick) {
                    nextArrival = std::min(nextArrival, f.shotUs + delay);
                    onItsWay = f.number;
                    onItsWayScene = f.scene;
                }
                break;
            }
            if (f.triggered) {
                if (!pick)
                    pick = &f;
                break;
            }
            pick = &f;
        }
        if (pick) {
            s.lastFrame = pick->number;
            *got = *pick;
            Trim(s.device, now);
            return kSimOk;
        }
        if (now >= deadline)
            return kSimTimeout;
        if (!Triggered(d) && PeriodUs(d) > 0) {
            nextArrival = std::min(nextArrival, d.nextFreeUs + delay);
            if (!onItsWay) {
                // The next one the camera takes: it will see the scene of
                // now unless the scene changes before.
                onItsWay = d.lastNumber + 1;
                onItsWayScene = d.scene;
            }
        }
        if (prepare && onItsWay && (onItsWay != prepared || onItsWayScene != preparedScene)
            && nextArrival < deadline) {
            prepared = onItsWay;
            preparedScene = onItsWayScene;
            lock.unlock();
            prepare(prepared, preparedScene);
            lock.lock();
            continue;
        }
        const int64_t wait = std::min(std::max<int64_t>(nextArrival - now, 100), deadline - now);
        frameCv_.wait_for(lock, std::chrono::microseconds(std::max<int64_t>(1, wait)));
    }
}

int SimCameraHub::WaitReadout(int session, int timeoutMs, const std::function<SimReadout()>& readout,
    cv::Mat& out, uint64_t* frameNumber, int64_t* shotUs)
{
    const int device = SessionDevice(session);
    uint64_t ready = 0;
    std::shared_ptr<const SimScene> readyScene;
    SimReadout readyAs;
    SimDevice::Frame got;
    const int s = NextFrame(
        session, timeoutMs, &got, [&](uint64_t number, const std::shared_ptr<const SimScene>& scene) {
            readyAs = readout();
            RenderScene(device, *scene, number, readyAs, out);
            ready = number;
            readyScene = scene;
        });
    if (s != kSimOk)
        return s;
    *frameNumber = got.number;
    if (shotUs)
        *shotUs = got.shotUs;
    const SimReadout now = readout();
    if (ready != got.number || readyScene != got.scene || now != readyAs)
        RenderScene(device, *got.scene, got.number, now, out);
    return kSimOk;
}

cv::Mat SimCameraHub::SeenBySensor(bool color, const cv::Mat& rgb)
{
    if (color || rgb.empty())
        return rgb;
    cv::Mat gray, seen;
    RgbToGray(rgb, gray);
    GrayToRgb(gray, seen);
    return seen;
}

std::vector<cv::Mat> SimCameraHub::Greys(const std::vector<cv::Mat>& rgb)
{
    std::vector<cv::Mat> greys(rgb.size());
    for (size_t i = 0; i < rgb.size(); ++i)
        RgbToGray(rgb[i], greys[i]);
    return greys;
}

void SimCameraHub::RgbToGray(const cv::Mat& rgb, cv::Mat& gray)
{
    CV_Assert(rgb.type() == CV_8UC3);
    gray.create(rgb.rows, rgb.cols, CV_8UC1);
    // OpenCV's fixed-point weights (14 bits) and rounding: the same grey.
    for (int y = 0; y < rgb.rows; ++y) {
        const uchar* in = rgb.ptr(y);
        uchar* out = gray.ptr(y);
        for (int x = 0; x < rgb.cols; ++x, in += 3)
            out[x] = uchar((in[0] * 4899u + in[1] * 9617u + in[2] * 1868u + 8192u) >> 14);
    }
}

void SimCameraHub::GrayToRgb(const cv::Mat& gray, cv::Mat& rgb)
{
    CV_Assert(gray.type() == CV_8UC1);
    rgb.create(gray.rows, gray.cols, CV_8UC3);
    for (int y = 0; y < gray.rows; ++y) {
        const uchar* in = gray.ptr(y);
        uchar* out = rgb.ptr(y);
        for (int x = 0; x < gray.cols; ++x, out += 3)
            out[0] = out[1] = out[2] = in[x];
    }
}

const cv::Mat& SimCameraHub::SensorPicture(const SimScene& scene, int width, int height, bool color,
    bool grey, uint64_t frameNumber, cv::Mat& drawn, cv::Mat& drawnGrey)
{
    if (!scene.images.empty()) { // shared, read only; a mono sensor's are grey already
        const size_t i = size_t((frameNumber ? frameNumber - 1 : 0) % scene.images.size());
        return grey ? scene.greys.at(i) : scene.images[i];
    }
    drawn.create(height, width, CV_8UC3);
    if (scene.solid) {
        drawn = cv::Scalar(scene.drawColor[0], scene.drawColor[1], scene.drawColor[2]);
    } else {
        // Eight colour bars and a white square that moves with every frame.
        static const cv::Scalar bars[8] = { { 235, 235, 235 }, { 235, 235, 16 }, { 16, 235, 235 },
            { 16, 235, 16 }, { 235, 16, 235 }, { 235, 16, 16 }, { 16, 16, 235 }, { 16, 16, 16 } };
        for (int i = 0; i < 8; ++i)
            drawn(cv::Rect(i * width / 8, 0, (i + 1) * width / 8 - i * width / 8, height)) = bars[i];
        const int side = std::max(4, height / 8);
        const int x = int((frameNumber * 16) % uint64_t(std::max(1, width - side)));
        drawn(cv::Rect(x, (height - side) / 2, side, side)) = cv::Scalar(255, 255, 255);
    }
    if (grey) {
        RgbToGray(drawn, drawnGrey);
        return drawnGrey;
    }
    if (!color) {
        thread_local cv::Mat gray;
        RgbToGray(drawn, gray);
        GrayToRgb(gray, drawn);
    }
    return drawn;
}

cv::Mat SimCameraHub::Render(int device, uint64_t frameNumber, const SimReadout& r)
{
    cv::Mat out;
    Render(device, frameNumber, r, out);
    return out;
}

void SimCameraHub::Render(int device, uint64_t frameNumber, const SimReadout& r, cv::Mat& out)
{
    std::shared_ptr<const SimScene> scene;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (device >= 0 && device < int(devices_.size()))
            scene = devices_[device].scene;
    }
    RenderScene(device, scene ? *scene : SimScene(), frameNumber, r, out);
}

void SimCameraHub::RenderScene(
    int device, const SimScene& scene, uint64_t frameNumber, const SimReadout& r, cv::Mat& out)
{
    int width, height;
    bool color;
    const int type = r.grey ? CV_8UC1 : CV_8UC3;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        out.create(std::max(1, r.height), std::max(1, r.width), type);
        // A device removed by Reset() meanwhile shows black.
        if (device < 0 || device >= int(devices_.size())) {
            out = cv::Scalar(0, 0, 0);
            return;
        }
        width = devices_[device].width;
        height = devices_[device].height;
        color = devices_[device].color;
    }
    // Every buffer lives as long as the thread that renders (the capture
    // thread of the camera): a frame costs its copies, never new memory.
    thread_local cv::Mat drawn, drawnGrey, region, sized;
    const cv::Mat& pic = SensorPicture(scene, width, height, color, r.grey, frameNumber, drawn, drawnGrey);
    const int bin = std::max(1, r.binning);
    const bool mirror = r.mirrorH || r.mirrorV;
    // The part of the sensor that is read out; outside the sensor is black.
    const cv::Rect want(r.offsetX, r.offsetY, out.cols * bin, out.rows * bin);
    const cv::Rect have = want & cv::Rect(0, 0, pic.cols, pic.rows);
    cv::Mat& cut = bin == 1 && !mirror ? out : region;
    cut.create(want.height, want.width, type);
    if (have != want)
        cut = cv::Scalar(0, 0, 0);
    if (have.area() > 0)
        pic(have).copyTo(cut(cv::Rect(have.x - want.x, have.y - want.y, have.width, have.height)));
    cv::Mat* last = &cut;
    if (bin > 1) {
        cv::Mat& to = mirror ? sized : out;
        cv::resize(cut, to, out.size(), 0, 0, cv::INTER_AREA);
        last = &to;
    }
    if (mirror)
        cv::flip(*last, out, r.mirrorH && r.mirrorV ? -1 : r.mirrorH ? 1 : 0);
}

void SimCameraHub::Post(std::function<void()> fn)
{
    {
        std::lock_guard<std::mutex> lock(eventMutex_);
        if (!eventThread_.joinable())
            eventThread_ = std::thread([this] { EventLoop(); });
        events_.push_back(std::move(fn));
    }
    eventCv_.notify_all();
}

void SimCameraHub::DrainEvents()
{
    std::unique_lock<std::mutex> lock(eventMutex_);
    if (eventThread_.joinable() && std::this_thread::get_id() == eventThread_.get_id())
        return;
    eventCv_.wait(lock, [this] { return events_.empty() && !eventBusy_; });
}

void SimCameraHub::EventLoop()
{
    std::unique_lock<std::mutex> lock(eventMutex_);
    for (;;) {
        eventCv_.wait(lock, [this] { return eventStop_ || !events_.empty(); });
        if (eventStop_)
            return;
        std::function<void()> fn = std::move(events_.front());
        events_.pop_front();
        eventBusy_ = true;
        lock.unlock();
        fn();
        lock.lock();
        eventBusy_ = false;
        eventCv_.notify_all();
    }
}

void SimCameraHub::OnUnplug(std::function<void(int)> fn)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        unplugListeners_.push_back(std::move(fn));
    }
    // An SDK that reports connection events runs its event thread from its
    // initialisation on, not from the first event.
    std::lock_guard<std::mutex> lock(eventMutex_);
    if (!eventThread_.joinable())
        eventThread_ = std::thread([this] { EventLoop(); });
}
