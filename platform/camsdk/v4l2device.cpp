#include "platform/camsdk/v4l2device.h"

#include "platform/camsdk/simcamhub.h"

#include <QFile>

extern "C" {
#include <libavdevice/avdevice.h>
}

#include <glog/logging.h>

#include <dirent.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

using SteadyTime = std::chrono::steady_clock::time_point;

int64_t SteadyUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t UsOf(SteadyTime t)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

// What the interrupt callback of an input looks at: the deadline of the
// call under way (0: none) and the flag that ends a read early.
struct Watch {
    std::atomic<int64_t> deadlineUs { 0 };
    std::atomic<const std::atomic<bool>*> keepGoing { nullptr };
};

int Interrupted(void* opaque)
{
    const auto* watch = static_cast<const Watch*>(opaque);
    const std::atomic<bool>* keepGoing = watch->keepGoing.load();
    if (keepGoing && !keepGoing->load())
        return 1;
    const int64_t deadline = watch->deadlineUs.load();
    return deadline > 0 && SteadyUs() >= deadline;
}

struct Opened {
    std::shared_ptr<Watch> watch;
    // A simulated camera: its device, and the frames its driver would keep.
    bool simulated = false;
    int device = -1;
    int generation = 0;
    double frameRate = 0;
    // When the camera takes its next frame.
    SteadyTime due;
    // Frames taken and not yet read, oldest first (the driver's buffers).
    std::deque<SteadyTime> queued;
    // When the frame read last was taken.
    SteadyTime lastShot;
    // A device of the machine: FFmpeg's descriptor of it (-1: not found),
    // its buffers' flags, the frame period and when the last frame was read.
    int fd = -1;
    uint32_t flags = kV4l2FlagsUnknown;
    int64_t periodUs = 100000;
    int64_t readUs = 0;
};

std::mutex v4lMutex;
// Inputs opened by V4l2OpenInput. An entry of a context closed without
// V4l2CloseInput stays until a new context at the same address is opened.
std::map<const AVFormatContext*, Opened> v4lOpened;
// Devices whose clock was found unknown and said so.
std::set<std::string> v4lUnknownClockSaid;

void RegisterDevices()
{
    static std::once_flag once;
    std::call_once(once, [] { avdevice_register_all(); });
}

// The process's descriptors open on the file at path.
std::set<int> DescriptorsOn(const std::string& path)
{
    std::set<int> found;
    char* real = realpath(path.c_str(), nullptr);
    const std::string target = real ? real : path;
    std::free(real);
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return found;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0')
            continue;
        char link[PATH_MAX];
        const std::string name = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t n = readlink(name.c_str(), link, sizeof link - 1);
        if (n <= 0)
            continue;
        link[n] = '\0';
        if (target == link)
            found.insert(int(fd));
    }
    closedir(dir);
    return found;
}

// The flags of the stream's buffers (the clock and source of their time
// stamps are the same for all), or kV4l2FlagsUnknown.
uint32_t BufferFlags(int fd)
{
    v4l2_buffer buffer {};
    buffer.index = 0;
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    if (ioctl(fd, VIDIOC_QUERYBUF, &buffer) != 0)
        return kV4l2FlagsUnknown;
    return buffer.flags;
}

bool MonotonicClock(uint32_t flags)
{
    return flags != kV4l2FlagsUnknown
        && (flags & V4L2_BUF_FLAG_TIMESTAMP_MASK) == V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC;
}

// The frames of a simulated camera: those taken since the last read go into
// free buffers (those taken while every buffer was full are lost); the read
// takes the oldest, or waits for the next one to be taken. False when that
// one is not taken before the deadline or the stop.
bool SimulatedFrame(Opened& o, int64_t deadlineUs, const std::atomic<bool>* keepGoing)
{
    if (o.frameRate <= 0) {
        o.lastShot = std::chrono::steady_clock::now();
        return true;
    }
    const auto period = std::chrono::microseconds(int64_t(1e6 / o.frameRate));
    auto now = std::chrono::steady_clock::now();
    while (o.due <= now) {
        if (o.queued.size() < size_t(kV4l2Buffers))
            o.queued.push_back(o.due);
        o.due += period;
    }
    if (o.queued.empty()) {
        const SteadyTime deadline { std::chrono::microseconds(deadlineUs) };
        while ((now = std::chrono::steady_clock::now()) < o.due) {
            if (now >= deadline || (keepGoing && !*keepGoing))
                return false;
            std::this_thread::sleep_until(std::min({ o.due, deadline, now + std::chrono::milliseconds(10) }));
        }
        o.queued.push_back(o.due);
        o.due += period;
    }
    o.lastShot = o.queued.front();
    o.queued.pop_front();
    return true;
}

// A read that its deadline or a stop ended leaves the input's byte stream
// marked as ended; the stream goes on.
void ResumeAfterInterrupt(AVFormatContext* context)
{
    if (context->pb && context->pb->error == AVERROR_EXIT) {
        context->pb->error = 0;
        context->pb->eof_reached = 0;
    }
}

// Waits until a frame can be read from the device (or something else
// happened on it), the watch's deadline has passed or its stop has come; the
// stop is looked at every 10 ms.
void WaitReadable(int fd, Watch& watch)
{
    while (!Interrupted(&watch)) {
        const int64_t deadline = watch.deadlineUs.load();
        const int64_t leftUs = std::min<int64_t>(deadline > 0 ? deadline - SteadyUs() : 10000, 10000);
        pollfd ready { fd, POLLIN, 0 };
        if (poll(&ready, 1, int(std::max<int64_t>(1, (leftUs + 999) / 1000))) != 0)
            return;
    }
}

} // namespace

int V4l2OpenInput(AVFormatContext** context, int number, AVDictionary** options)
{
    RegisterDevices();
    SimCameraHub& hub = SimCameraHub::instance();
    std::string format = "video4linux2";
    std::string url = "/dev/video" + std::to_string(number);
    int device = -1;
    if (hub.V4l2Simulated()) {
        for (int index : hub.Plugged(SimFamily::V4l2)) {
            const SimDevice d = hub.DeviceAt(index);
            if (d.videoNumber != number)
                continue;
            device = index;
            if (!d.format.empty())
                format = d.format;
            if (!d.url.empty())
                url = d.url;
            break;
        }
        hub.Log("avformat_open_input", device >= 0 ? hub.DeviceAt(device).serial : "", format + ", " + url);
        if (device < 0) {
            avformat_free_context(*context);
            *context = nullptr;
            return AVERROR(ENOENT);
        }
    }
    const AVInputFormat* input = av_find_input_format(format.c_str());
    if (!*context)
        *context = avformat_alloc_context();
    if (!input || !*context) {
        avformat_free_context(*context);
        *context = nullptr;
        return input ? AVERROR(ENOMEM) : AVERROR_DEMUXER_NOT_FOUND;
    }
    Opened opened;
    opened.watch = std::make_shared<Watch>();
    opened.watch->deadlineUs = SteadyUs() + int64_t(kV4l2OpenTimeoutMs) * 1000;
    (*context)->interrupt_callback = AVIOInterruptCB { Interrupted, opened.watch.get() };
    // A device of the machine is read without blocking: a read ends at once
    // when no frame is there, and V4l2ReadFrame waits for one with poll().
    const bool machineDevice = device < 0 && format == "video4linux2";
    std::set<int> before;
    if (machineDevice) {
        (*context)->flags |= AVFMT_FLAG_NONBLOCK;
        before = DescriptorsOn(url);
    }
    const int status = avformat_open_input(context, url.c_str(), input, options);
    if (status < 0)
        return status;
    // What the caller does next (its own analysis of the stream) reads the
    // camera's first frames.
    opened.watch->deadlineUs = SteadyUs() + int64_t(kV4l2AnalysisTimeoutMs) * 1000;
    if (device >= 0) {
        const SimDevice d = hub.DeviceAt(device);
        const SteadyTime now = std::chrono::steady_clock::now();
        opened.simulated = true;
        opened.device = device;
        opened.generation = d.generation;
        opened.frameRate = d.frameRate;
        opened.due = now;
        opened.lastShot = now;
    } else if (machineDevice) {
        for (int fd : DescriptorsOn(url))
            if (!before.count(fd))
                opened.fd = fd;
        if (opened.fd >= 0)
            opened.flags = BufferFlags(opened.fd);
        for (unsigned i = 0; i < (*context)->nb_streams; ++i) {
            const AVRational rate = (*context)->streams[i]->avg_frame_rate;
            if (rate.num > 0 && rate.den > 0)
                opened.periodUs = av_rescale(1000000, rate.den, rate.num);
        }
    }
    std::lock_guard<std::mutex> lock(v4lMutex);
    if (machineDevice && !MonotonicClock(opened.flags) && v4lUnknownClockSaid.insert(url).second) {
        char flags[16];
        std::snprintf(flags, sizeof flags, "0x%08X", opened.flags);
        LOG(WARNING) << "V4L2 camera " << url << ": its frame times are on no known clock (buffer flags "
                     << (opened.flags == kV4l2FlagsUnknown ? "unreadable" : flags)
                     << "); each frame counts as "
                     << "taken one frame period (" << opened.periodUs << " us) before it was read";
    }
    v4lOpened[*context] = std::move(opened);
    return status;
}

void V4l2CloseInput(AVFormatContext** context)
{
    const AVFormatContext* closed = *context;
    avformat_close_input(context);
    std::lock_guard<std::mutex> lock(v4lMutex);
    v4lOpened.erase(closed);
}

int V4l2FindStreamInfo(AVFormatContext* context, int timeoutMs, const std::atomic<bool>* keepGoing)
{
    std::shared_ptr<Watch> watch;
    int fd = -1;
    {
        std::lock_guard<std::mutex> lock(v4lMutex);
        auto it = v4lOpened.find(context);
        if (it != v4lOpened.end()) {
            watch = it->second.watch;
            fd = it->second.fd;
        }
    }
    if (!watch)
        return avformat_find_stream_info(context, nullptr);
    watch->keepGoing = keepGoing;
    watch->deadlineUs = SteadyUs() + int64_t(std::max(0, timeoutMs)) * 1000;
    // A device of the machine, read without blocking, would have the
    // analysis try again and again until its first frame: it is waited for.
    if (fd >= 0)
        WaitReadable(fd, *watch);
    ResumeAfterInterrupt(context);
    const int status = avformat_find_stream_info(context, nullptr);
    watch->deadlineUs = 0;
    watch->keepGoing = nullptr;
    return status == AVERROR_EXIT ? AVERROR(EAGAIN) : status;
}

int V4l2ReadFrame(
    AVFormatContext* context, AVPacket* packet, int timeoutMs, const std::atomic<bool>* keepGoing)
{
    const int64_t deadlineUs = SteadyUs() + int64_t(std::max(0, timeoutMs)) * 1000;
    Opened opened;
    {
        std::lock_guard<std::mutex> lock(v4lMutex);
        auto it = v4lOpened.find(context);
        if (it == v4lOpened.end())
            return av_read_frame(context, packet);
        opened = it->second;
    }
    Watch& watch = *opened.watch;
    watch.keepGoing = keepGoing;
    watch.deadlineUs = deadlineUs;
    int status;
    if (opened.simulated) {
        const SimDevice d = SimCameraHub::instance().DeviceAt(opened.device);
        if (!d.plugged || d.generation != opened.generation) {
            status = AVERROR(EIO);
        } else if (!SimulatedFrame(opened, deadlineUs, keepGoing)) {
            status = AVERROR(EAGAIN);
        } else {
            {
                std::lock_guard<std::mutex> lock(v4lMutex);
                auto it = v4lOpened.find(context);
                if (it != v4lOpened.end()) {
                    it->second.due = opened.due;
                    it->second.queued = opened.queued;
                    it->second.lastShot = opened.lastShot;
                }
            }
            ResumeAfterInterrupt(context);
            status = av_read_frame(context, packet);
            if (status == AVERROR_EOF) {
                // Image files come round again, as a camera keeps delivering.
                av_seek_frame(context, -1, 0, AVSEEK_FLAG_BACKWARD);
                status = av_read_frame(context, packet);
            }
        }
    } else {
        for (;;) {
            status = av_read_frame(context, packet);
            if (status != AVERROR(EAGAIN) || Interrupted(&watch))
                break;
            if (opened.fd >= 0)
                WaitReadable(opened.fd, watch);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (status >= 0) {
            std::lock_guard<std::mutex> lock(v4lMutex);
            auto it = v4lOpened.find(context);
            if (it != v4lOpened.end())
                it->second.readUs = SteadyUs();
        }
    }
    // Between reads nothing waits on the input.
    watch.deadlineUs = 0;
    watch.keepGoing = nullptr;
    return status == AVERROR_EXIT ? AVERROR(EAGAIN) : status;
}

V4l2Shot V4l2ShotOfBuffer(uint32_t flags, int64_t stampUs, int64_t readUs, int64_t periodUs)
{
    periodUs = std::max<int64_t>(0, periodUs);
    if (!MonotonicClock(flags) || stampUs <= 0)
        return V4l2Shot { readUs - periodUs, false };
    const bool endOfFrame = (flags & V4L2_BUF_FLAG_TSTAMP_SRC_MASK) == V4L2_BUF_FLAG_TSTAMP_SRC_EOF;
    const int64_t shotUs = endOfFrame ? stampUs - periodUs : stampUs;
    return V4l2Shot { std::min(shotUs, readUs), true };
}

int64_t V4l2ShotUs(const AVFormatContext* context, const AVPacket* packet)
{
    if (!context || !packet)
        return -1;
    Opened opened;
    {
        std::lock_guard<std::mutex> lock(v4lMutex);
        auto it = v4lOpened.find(context);
        if (it == v4lOpened.end())
            return -1;
        if (it->second.simulated)
            return UsOf(it->second.lastShot);
        opened = it->second;
    }
    int64_t stampUs = 0;
    if (packet->pts != AV_NOPTS_VALUE && packet->stream_index >= 0
        && unsigned(packet->stream_index) < context->nb_streams) {
        const AVRational base = context->streams[packet->stream_index]->time_base;
        if (base.num > 0 && base.den > 0)
            stampUs = av_rescale_q(packet->pts, base, AVRational { 1, 1000000 });
    }
    return V4l2ShotOfBuffer(opened.flags, stampUs, opened.readUs, opened.periodUs).us;
}

QByteArray V4l2InputDeviceList()
{
    SimCameraHub& hub = SimCameraHub::instance();
    if (hub.V4l2Simulated())
        return hub.InputDeviceList();
    QFile file(QStringLiteral("/proc/bus/input/devices"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}
