#include "platform/camsdk/v4l2device.h"

#include "platform/camsdk/simcamhub.h"

#include <QFile>

extern "C" {
#include <libavdevice/avdevice.h>
}

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace {

using SteadyTime = std::chrono::steady_clock::time_point;

struct Opened {
    int device;
    int generation;
    double frameRate;
    // When the camera takes its next frame.
    SteadyTime due;
    // Frames taken and not yet read, oldest first (the driver's buffers).
    std::deque<SteadyTime> queued;
    // When the frame read last was taken.
    SteadyTime lastShot;
};

std::mutex v4lMutex;
// Inputs opened on simulated cameras. An entry of a closed context stays
// until a new context at the same address is opened.
std::map<const AVFormatContext*, Opened> v4lOpened;

void RegisterDevices()
{
    static std::once_flag once;
    std::call_once(once, [] { avdevice_register_all(); });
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
    if (!input) {
        avformat_free_context(*context);
        *context = nullptr;
        return AVERROR_DEMUXER_NOT_FOUND;
    }
    const int status = avformat_open_input(context, url.c_str(), input, options);
    if (status < 0 || device < 0)
        return status;
    const SimDevice d = hub.DeviceAt(device);
    std::lock_guard<std::mutex> lock(v4lMutex);
    const SteadyTime now = std::chrono::steady_clock::now();
    v4lOpened[*context] = Opened { device, d.generation, d.frameRate, now, {}, now };
    return status;
}

int V4l2ReadFrame(AVFormatContext* context, AVPacket* packet)
{
    Opened opened;
    {
        std::lock_guard<std::mutex> lock(v4lMutex);
        auto it = v4lOpened.find(context);
        if (it == v4lOpened.end())
            return av_read_frame(context, packet);
        opened = it->second;
    }
    SimCameraHub& hub = SimCameraHub::instance();
    SimDevice d = hub.DeviceAt(opened.device);
    if (!d.plugged || d.generation != opened.generation)
        return AVERROR(EIO);
    // A camera delivers at its frame rate; the inputs of the simulation would
    // deliver as fast as they can decode.
    if (opened.frameRate > 0) {
        const auto period = std::chrono::microseconds(int64_t(1e6 / opened.frameRate));
        // The frames taken since the last read go into free buffers; those
        // taken while every buffer was full are lost.
        auto now = std::chrono::steady_clock::now();
        while (opened.due <= now) {
            if (opened.queued.size() < size_t(kV4l2Buffers))
                opened.queued.push_back(opened.due);
            opened.due += period;
        }
        if (opened.queued.empty()) {
            std::this_thread::sleep_until(opened.due);
            opened.queued.push_back(opened.due);
            opened.due += period;
        }
        opened.lastShot = opened.queued.front();
        opened.queued.pop_front();
        std::lock_guard<std::mutex> lock(v4lMutex);
        auto it = v4lOpened.find(context);
        if (it != v4lOpened.end()) {
            it->second.due = opened.due;
            it->second.queued = opened.queued;
            it->second.lastShot = opened.lastShot;
        }
    } else {
        const SteadyTime now = std::chrono::steady_clock::now();
        std::lock_guard<std::mutex> lock(v4lMutex);
        auto it = v4lOpened.find(context);
        if (it != v4lOpened.end())
            it->second.lastShot = now;
    }
    int status = av_read_frame(context, packet);
    if (status == AVERROR_EOF) {
        // Image files come round again, as a camera keeps delivering.
        av_seek_frame(context, -1, 0, AVSEEK_FLAG_BACKWARD);
        status = av_read_frame(context, packet);
    }
    return status;
}

int64_t V4l2ShotUs(const AVFormatContext* context, const AVPacket* packet)
{
    if (!context || !packet)
        return -1;
    {
        std::lock_guard<std::mutex> lock(v4lMutex);
        auto it = v4lOpened.find(context);
        if (it != v4lOpened.end())
            return std::chrono::duration_cast<std::chrono::microseconds>(it->second.lastShot.time_since_epoch())
                .count();
    }
    if (packet->pts == AV_NOPTS_VALUE || packet->stream_index < 0
        || unsigned(packet->stream_index) >= context->nb_streams)
        return -1;
    const AVRational base = context->streams[packet->stream_index]->time_base;
    if (base.num <= 0 || base.den <= 0)
        return -1;
    const int64_t shotUs = av_rescale_q(packet->pts, base, AVRational { 1, 1000000 });
    const int64_t nowUs
        = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
              .count();
    if (shotUs > nowUs + 1000000 || shotUs < nowUs - 10000000)
        return -1;
    return shotUs;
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
