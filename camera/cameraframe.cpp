#include "camera/cameraframe.h"

#include "camera/cameraprobe.h"
#include "platform/clock.h"
#include "platform/kolv.h"

#include <cstring>
#include <mutex>

QMutex* pMutex[kCameraSlots] = {};
std::atomic<bool> isImageFill[kCameraSlots] = {};
int gContrast[kCameraSlots] = {};
int numCamera = 0;
FrameStamp gFrameStamp[kCameraSlots];

void CreateFrameMutexes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (QMutex*& m : pMutex) {
            if (m == nullptr)
                m = new QMutex;
        }
    });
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

void StampFrame(int slot, unsigned mode, qint64 atMs)
{
    if (slot < 0 || slot >= kCameraSlots)
        return;
    gFrameStamp[slot].atMs = atMs;
    gFrameStamp[slot].mode = mode;
}

bool PublishFrame(int slot, unsigned char* frameIn, const unsigned char* data, long long bytes,
    FrameFormat format, unsigned mode)
{
    if (slot < 0 || slot >= kCameraSlots)
        return false;
    CreateFrameMutexes();
    const qint64 atMs = Clock::monotonicMs();
    QMutexLocker lock(pMutex[slot]);
    if (!CopyFrame(frameIn, data, bytes, format))
        return false;
    StampFrame(slot, mode, atMs);
    isImageFill[slot] = true;
    return true;
}
