#pragma once
// The hand-over of frames from the capture side to the detection loop.
//
// Every camera slot has a frame-in buffer (CammerWidget::frameIn, gColorLen
// bytes) that its capture thread or image callback overwrites with each new
// frame, a frame mutex pMutex[slot] that guards that buffer, the slot's
// frame-ready flag isImageFill[slot], the Galaxy software contrast
// gContrast[slot] and the V4L2 filter graph, and the flag itself. The
// detection loop copies frameIn into its working buffer under the mutex and
// clears the flag. The mutex is held for one copy only (for V4L2, one
// read-decode-filter pass); no other lock is taken while it is held.
// After each published frame, with the mutex released, the capture side
// tells the detection loop (FrameSignals::framePublished), so that a
// detection waiting for its pictures takes the frame as it comes instead of
// at the loop's next pass.
//
// Buffer layout: gImageW x gImageH pixels, rows top to bottom; with colour
// processing (gisColor) one 32-bit word per pixel as the image library lays
// it out (platform/kolv.h), else one grey byte per pixel.

#include <QMutex>
#include <QObject>
#include <QtGlobal>

#include <atomic>

constexpr int kCameraSlots = 8;

extern QMutex* pMutex[kCameraSlots];
// Set by the capture side after each published frame, cleared by the
// detection loop once it copied the frame. Written under pMutex[slot]; a
// reader may look at it without the lock to decide whether to take the lock.
extern std::atomic<bool> isImageFill[kCameraSlots];
// Galaxy software contrast of each slot (-50..100), under pMutex[slot].
extern int gContrast[kCameraSlots];
// Cameras opened at start-up (the slots 0 to numCamera - 1).
extern int numCamera;

// Tells of each frame a slot has published. Emitted on the capture thread
// (or SDK callback) that published it, after the slot's mutex is released;
// receivers connect queued. One object for the process.
class FrameSignals : public QObject {
    Q_OBJECT
public:
    static FrameSignals& instance();
signals:
    void framePublished(int slot);
};

// Creates the eight frame mutexes once; later calls keep them. main calls it
// at process start; every user calls it too, so the order does not matter.
void CreateFrameMutexes();

// Publishes one frame of a slot into its frame-in buffer: under the slot's
// mutex copies the frame and sets isImageFill, then tells of it
// (FrameSignals::framePublished). The frame is taken only when
// its size is the working size: a grey frame (gImageLen bytes) goes into a
// colour buffer expanded to 32-bit pixels; an RGB frame (3 x gImageLen bytes)
// is converted to 32-bit pixels, or to grey without colour processing; a
// 32-bit frame (4 x gImageLen) is taken as is with colour processing. False,
// with nothing published, for any other size.
// The frame is stamped (StampFrame) with the time it is published and with
// shotMs, when the camera took it (its exposure began), on the same clock.
enum class FrameFormat { Gray, Rgb, Rgba };
bool PublishFrame(int slot, unsigned char* frameIn, const unsigned char* data, long long bytes,
    FrameFormat format, qint64 shotMs);
// When the frame in a slot's frame-in buffer was delivered and when the
// camera took it, both in monotonic milliseconds (Clock::monotonicMs): a
// detection judges only a picture taken after its trigger, and the machine's
// picture only if the camera took it on its trigger
// (CycleCamera::TakenOnTrigger).
// Under pMutex[slot], written together with the frame.
struct FrameStamp {
    qint64 atMs = 0;
    qint64 shotMs = 0;
};
extern FrameStamp gFrameStamp[kCameraSlots];
// When the camera took a frame, on Clock::monotonicMs, from its frame time in
// microseconds of the host's steady clock (CLOCK_MONOTONIC). Every family's
// frame time comes on that clock and in that unit (each SDK header says so
// beside its frame record): Galaxy, uEye, MindVision and Hikvision as their
// SDKs stamp the frame; V4L2 from the buffer's time stamp on the clock its
// flags name, or conservatively where they name none (V4l2ShotUs,
// platform/camsdk/v4l2device.h). It is now less the frame's age in whole
// milliseconds, rounded up: a frame taken before a moment read on
// Clock::monotonicMs never gets a later time than that moment.
qint64 ShotMsOfSteadyUs(quint64 steadyUs);

// Stamps the frame just copied into a slot's frame-in buffer with the time
// atMs it was delivered (read before the lock was taken) and the time shotMs
// the camera took it. The caller holds pMutex[slot].
void StampFrame(int slot, qint64 shotMs, qint64 atMs);

// The copy of PublishFrame for a caller that holds pMutex[slot] already; it
// neither locks nor sets the flag, and tells of nothing: the caller sets
// isImageFill and, with the mutex released, calls FramePublished. False, with nothing written, for a frame
// of another size.
bool CopyFrame(unsigned char* frameIn, const unsigned char* data, long long bytes, FrameFormat format);
// Tells of a frame published in slot (FrameSignals::framePublished). The
// caller does not hold pMutex[slot].
void FramePublished(int slot);
