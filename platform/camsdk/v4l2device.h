#pragma once
// Where the V4L2 cameras are found.
//
// On a machine without a simulated-camera configuration these are the
// machine's own: "/dev/videoN" opened with FFmpeg's "video4linux2" input, and
// the kernel's input-device list "/proc/bus/input/devices". With a
// configuration (SimCameraHub) device N is the plugged V4L2 camera with that
// number, opened with its own FFmpeg input format and URL (for instance
// "lavfi" with "testsrc2=size=640x480:rate=25", or "image2" with a file
// pattern); the input-device list is made from the plugged V4L2 cameras.
// Everything after the open is plain FFmpeg.

#include <QByteArray>

extern "C" {
#include <libavformat/avformat.h>
}

// Opens device N into *context like avformat_open_input (a null *context is
// allocated; on failure it is freed and set to null). options: as for
// avformat_open_input. Returns 0 or a negative FFmpeg error;
// AVERROR(ENOENT) when the device is not there.
int V4l2OpenInput(AVFormatContext** context, int number, AVDictionary** options);

// av_read_frame for a device opened by V4l2OpenInput. A simulated camera
// delivers at its frame rate and fails with AVERROR(EIO) once unplugged. As
// the driver does, it keeps up to kV4l2Buffers frames that were taken while
// nobody read: a late reader gets the oldest of them first, and frames taken
// while all of them are full are lost.
constexpr int kV4l2Buffers = 4;
int V4l2ReadFrame(AVFormatContext* context, AVPacket* packet);

// When the camera took the frame of the packet just read from context by
// V4l2ReadFrame: microseconds of the host's monotonic clock (CLOCK_MONOTONIC,
// std::chrono::steady_clock), or -1 when the packet carries no such time.
// A device of the machine hands out the driver's time stamp of the buffer,
// which FFmpeg's "video4linux2" input puts as it is (in the stream's time
// base) into the packet's pts; a stamp further than 10 s from now is taken
// as one of another clock and not used. A simulated camera gives the time
// its frame was taken. The program turns it into its own clock with
// ShotMsOfSteadyUs (camera/cameraframe.h), as for every other family.
int64_t V4l2ShotUs(const AVFormatContext* context, const AVPacket* packet);

// The text of the kernel's input-device list.
QByteArray V4l2InputDeviceList();
