#include "platform/kolv.h"

#include <opencv2/imgproc.hpp>

int gImageW = 0;
int gImageH = 0;
int gShowW = 0;
int gShowH = 0;
float gShowAW = 1.0f;
float gShowAH = 1.0f;
uint8_t m_F75111 = 0;

namespace {

inline int Red(uint32_t p) { return (p >> 16) & 0xFF; }
inline int Green(uint32_t p) { return (p >> 8) & 0xFF; }
inline int Blue(uint32_t p) { return p & 0xFF; }

inline int Pixels(int w, int h)
{
    return (w > 0 && h > 0) ? w * h : 0;
}

}  // namespace

void RGB2RGBA(int* dst, const unsigned char* src, int w, int h)
{
    if (!dst || !src)
        return;
    const int n = Pixels(w, h);
    for (int i = 0; i < n; ++i) {
        const uint32_t r = src[3 * i], g = src[3 * i + 1], b = src[3 * i + 2];
        dst[i] = static_cast<int>(0xFF000000u | (r << 16) | (g << 8) | b);
    }
}

void RGBA2Gray(unsigned char* gray, const int* rgba, int w, int h)
{
    if (!gray || !rgba)
        return;
    const int n = Pixels(w, h);
    for (int i = 0; i < n; ++i) {
        const uint32_t p = static_cast<uint32_t>(rgba[i]);
        gray[i] = static_cast<unsigned char>((299 * Red(p) + 587 * Green(p) + 114 * Blue(p) + 500) / 1000);
    }
}

void RGBA2Hue(unsigned char* hue, const int* rgba, int w, int h)
{
    if (!hue || !rgba)
        return;
    const int n = Pixels(w, h);
    for (int i = 0; i < n; ++i) {
        const uint32_t p = static_cast<uint32_t>(rgba[i]);
        const int r = Red(p), g = Green(p), b = Blue(p);
        const int mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
        const int mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
        const int delta = mx - mn;
        if (delta == 0) {
            hue[i] = 0;
            continue;
        }
        double deg;
        if (mx == r)
            deg = 60.0 * (g - b) / delta;
        else if (mx == g)
            deg = 120.0 + 60.0 * (b - r) / delta;
        else
            deg = 240.0 + 60.0 * (r - g) / delta;
        if (deg < 0)
            deg += 360.0;
        const int v = static_cast<int>(deg * 256.0 / 360.0 + 0.5);
        hue[i] = static_cast<unsigned char>(v & 0xFF);
    }
}

void Gray2RGBA(const unsigned char* gray, int* rgba, int w, int h)
{
    if (!gray || !rgba)
        return;
    if (Pixels(w, h) == 0)
        return;
    // In the calling thread: it runs for every frame a camera delivers and
    // every frame shown, where OpenCV's conversion would wake its whole
    // worker pool, whose workers spin for a while after each frame.
    const int n = Pixels(w, h);
    for (int i = 0; i < n; ++i)
        rgba[i] = static_cast<int>(0xFF000000u | (uint32_t(gray[i]) * 0x010101u));
}

unsigned char F75111_GetDigitalInput()
{
    return 0;
}

void F75111_SetDigitalOutput(unsigned char) {}
