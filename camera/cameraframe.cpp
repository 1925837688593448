#include "camera/cameraframe.h"

#include "camera/cameraprobe.h"
#include "platform/clock.h"
#include "platform/kolv.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

QMutex* pMutex[kCameraSlots] = {};
std::atomic<bool> isImageFill[kCameraSlots] = {};
int gContrast[kCameraSlots] = {};
int numCamera = 0;
FrameStamp gFrameStamp[kCameraSlots];

FrameSignals& FrameSignals::instance()
{
    // Never destroyed: capture threads may still emit while the process ends.
    static FrameSignals* const one = new FrameSignals;
    return *one;
}

void CreateFrameMutexes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (QMutex*& m : pMutex) {
            if (m == nullptr)
                m = new QMutex;
        }
        FrameSignals::instance(); // made here, on the thread that starts the process
    });
}

void FramePublished(int slot)
{
    emit FrameSignals::instance().framePublished(slot);
}

bool CopyFrame(unsigned char* frameIn, const unsigned char* data, long long bytes, FrameFormat format)
{
    if (!frameIn || !data || gImageLen <= 0)
        return false;
    const long long pixels = gImageLen;
    const long long expected = format == FrameFormat::Gray ? pixels
        : format == FrameFormat::Rgb                       ? 3 * pixels
                                                           : 4 * pixels;
    if (bytes != expected || (format == FrameFormat::Rgba && !gisColor))
        return false;
    switch (format) {
    case FrameFormat::Gray:
        if (gisColor)
            Gray2RGBA(data, reinterpret_cast<int*>(frameIn), gImageW, gImageH);
        else
            std::memcpy(frameIn, data, size_t(pixels));
        break;
    case FrameFormat::Rgb:
        if (gisColor) {
            RGB2RGBA(reinterpret_cast<int*>(frameIn), data, gImageW, gImageH);
        } else {
            for (long long i = 0; i < pixels; ++i) {
                const unsigned char* p = data + 3 * i;
                frameIn[i] = (unsigned char)((299 * p[0] + 587 * p[1] + 114 * p[2] + 500) / 1000);
            }
        }
        break;
    case FrameFormat::Rgba:
        std::memcpy(frameIn, data, size_t(bytes));
        break;
    }
    return true;
}

qint64 ShotMsOfSteadyUs(quint64 steadyUs)
{
    // Now on the program's clock first, then on the steady clock: the age
    // read is never less than the frame's age at the first reading.
    const qint64 nowMs = Clock::monotonicMs();
    const qint64 nowUs = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
                             .count();
    const qint64 ageUs = std::max<qint64>(0, nowUs - qint64(steadyUs));
    return nowMs - (ageUs + 999) / 1000;
}

void StampFrame(int slot, qint64 shotMs, qint64 atMs)
{
    if (slot < 0 || slot >= kCameraSlots)
        return;
    gFrameStamp[slot].atMs = atMs;
    gFrameStamp[slot].shotMs = shotMs;
}

bool PublishFrame(int slot, unsigned char* frameIn, const unsigned char* data, long long bytes,
    FrameFormat format, qint64 shotMs)
{
    if (slot < 0 || slot >= kCameraSlots)
        return false;
    CreateFrameMutexes();
    const qint64 atMs = Clock::monotonicMs();
    {
        QMutexLocker lock(pMutex[slot]);
        if (!CopyFrame(frameIn, data, bytes, format))
            return false;
        StampFrame(slot, shotMs, atMs);
        isImageFill[slot] = true;
    }
    FramePublished(slot);
    return true;
}
