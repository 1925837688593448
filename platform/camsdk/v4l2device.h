#pragma once
// Where the V4L2 cameras are found, how their frames are read and when each
// was taken.
//
// On a machine without a simulated-camera configuration these are the
// machine's own: "/dev/videoN" opened with FFmpeg's "video4linux2" input, and
// the kernel's input-device list "/proc/bus/input/devices". With a
// configuration (SimCameraHub) device N is the plugged V4L2 camera with that
// number, opened with its own FFmpeg input format and URL (for instance
// "lavfi" with "testsrc2=size=640x480:rate=25", or "image2" with a file
// pattern); the input-device list is made from the plugged V4L2 cameras.
// Everything after the open is plain FFmpeg.
//
// No call here waits without bound: every input gets an interrupt callback
// with a deadline, and a device of the machine is opened non-blocking and
// waited for with poll(). A camera that stops delivering while it stays
// plugged makes reads that end by their time-out, as a silent camera does.

#include <QByteArray>

#include <atomic>
#include <cstdint>

extern "C" {
#include <libavformat/avformat.h>
}

// Opens device N into *context like avformat_open_input (a null *context is
// allocated; on failure it is freed and set to null). options: as for
// avformat_open_input. Returns 0 or a negative FFmpeg error;
// AVERROR(ENOENT) when the device is not there. The open waits for no
// frame: what it reads of a byte-stream input (the simulated cameras') ends
// by kV4l2OpenTimeoutMs. What the caller does with the context until its
// first V4l2FindStreamInfo or V4l2ReadFrame (such as its own
// avformat_find_stream_info, which reads the first frames) ends by
// kV4l2AnalysisTimeoutMs after the open.
constexpr int kV4l2OpenTimeoutMs = 20;
constexpr int kV4l2AnalysisTimeoutMs = 2000;
int V4l2OpenInput(AVFormatContext** context, int number, AVDictionary** options);
// avformat_find_stream_info for a context opened by V4l2OpenInput, ending by
// timeoutMs and no later than *keepGoing (when given) turns false: the
// analysis reads the camera's first frames. Its result; one that was ended
// early may leave a stream's parameters unknown (a frame size of 0).
int V4l2FindStreamInfo(AVFormatContext* context, int timeoutMs, const std::atomic<bool>* keepGoing = nullptr);
// avformat_close_input for a context opened by V4l2OpenInput; forgets what
// was kept of it.
void V4l2CloseInput(AVFormatContext** context);

// av_read_frame for a device opened by V4l2OpenInput, waiting at most
// timeoutMs for the next frame, and no longer once *keepGoing (when given)
// turns false. Returns 0 with a frame, AVERROR(EAGAIN) when none came in
// time (or the wait was ended), another negative FFmpeg error when the read
// failed at once (AVERROR(EIO): a simulated camera unplugged). A simulated
// camera delivers at its frame rate; as the driver does, it keeps up to
// kV4l2Buffers frames that were taken while nobody read: a late reader gets
// the oldest of them first, and frames taken while all of them are full are
// lost.
constexpr int kV4l2Buffers = 4;
constexpr int kV4l2ReadTimeoutMs = 100;
int V4l2ReadFrame(AVFormatContext* context, AVPacket* packet, int timeoutMs = kV4l2ReadTimeoutMs,
    const std::atomic<bool>* keepGoing = nullptr);

// When the camera took a frame (its exposure began), from the driver's time
// stamp of its buffer: microseconds of the host's monotonic clock
// (CLOCK_MONOTONIC, std::chrono::steady_clock). flags: the buffer's flags
// (v4l2_buffer.flags), or kV4l2FlagsUnknown when they could not be read;
// stampUs: its time stamp (timeval) in microseconds; readUs: when the read
// returned it, on the monotonic clock; periodUs: the frame period.
// - A stamp on the monotonic clock (V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC) is
//   used: taken at the start of exposure (V4L2_BUF_FLAG_TSTAMP_SRC_SOE) as
//   it is, at the end of the frame (V4L2_BUF_FLAG_TSTAMP_SRC_EOF) less one
//   frame period; never later than readUs.
// - Any other clock (V4L2_BUF_FLAG_TIMESTAMP_UNKNOWN, _COPY) or unknown
//   flags: the stamp says nothing, and the frame counts as taken one frame
//   period before it was read (clockKnown false). The capture loop reads
//   each frame as it comes, so the driver holds no older one.
// Never later than the frame can have been taken.
constexpr uint32_t kV4l2FlagsUnknown = 0xFFFFFFFFu;
struct V4l2Shot {
    int64_t us;
    bool clockKnown;
};
V4l2Shot V4l2ShotOfBuffer(uint32_t flags, int64_t stampUs, int64_t readUs, int64_t periodUs);

// When the camera took the frame of the packet just read from context by
// V4l2ReadFrame, in microseconds of the host's monotonic clock, or -1 for a
// context not opened by V4l2OpenInput. A device of the machine: its
// buffers' flags are read once after the open (VIDIOC_QUERYBUF: the time
// stamp's clock and source are the same for every buffer of the stream) and
// FFmpeg's "video4linux2" input hands out the buffer's time stamp as it is
// (in the stream's time base) as the packet's pts; V4l2ShotOfBuffer turns
// the two into the time. Where the clock is not known one log line says so,
// once per device. A simulated camera gives the time its frame was taken.
// This is the V4L2 family's frame time; the program turns it into its own
// clock with ShotMsOfSteadyUs (camera/cameraframe.h), as for the others.
int64_t V4l2ShotUs(const AVFormatContext* context, const AVPacket* packet);

// The text of the kernel's input-device list.
QByteArray V4l2InputDeviceList();
