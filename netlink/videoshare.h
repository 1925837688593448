#pragma once
// Live pictures for the network client process, handed over through System V
// shared memory instead of the TCP link.
//
// Each picture source (a camera slot 0-7, or the screen as slot 0) has one
// segment that always holds its newest picture in I420 (the luma plane, then
// the U and the V plane of a quarter of its size each, no padding, no header)
// and one semaphore, set to 1 while nobody holds the picture. The link takes
// the semaphore, copies one picture and gives it back; the client does the
// same around reading one picture.
//
// Keys: ftok(path, N) with N = 1000 + slot for the segment and 2000 + slot for
// the semaphore; the path is "/tmp" on the panel. ftok keeps the low eight
// bits of N, so the sixteen keys of one path differ.
//
// Choices of this implementation:
// - Segments and semaphores are readable and writable by their owner only; an
//   object left by an earlier run under the same key is taken over (and made
//   owner-only) when it is ours and large enough. A segment of ours that is
//   too small and that nobody has attached is removed and made again at the
//   new size. Otherwise the slot is reported with -1 and never written.
// - I420 needs an even width and height: a picture of odd size is shared
//   without its last column or row, and the slot reports the even size.
// - Waiting for the semaphore is bounded. A holder that stays longer costs
//   the frame; a holder that died holding it is found out (the last process
//   that worked on the semaphore is gone) and the semaphore is set back to 1.
// - Objects this process made or took over are removed again by the link
//   and, at the latest, when the process ends normally (exit or the end of
//   main); a killed process leaves them for its next start.

#include <QString>

#include <sys/types.h>

// The key of a slot's segment, ftok(path, 1000 + slot); -1 when the path
// does not exist.
key_t VideoShmKey(const QString& path, int slot);
// The key of a slot's semaphore, ftok(path, 2000 + slot).
key_t VideoSemKey(const QString& path, int slot);

// Frames per second of a frame-rate index: 0..4 give 5, 10, 15, 20, 25; any
// other index 20.
int VideoFps(int index);

// One semaphore set with one semaphore, shared with the client process.
// Destroying the object leaves the set in the system.
class CNT_Semaphore {
public:
    explicit CNT_Semaphore(int key = -1);

    // Creates the set (or finds the one of the key), owner-only, and sets the
    // semaphore to 1. Returns the set's identifier, -1 on failure.
    int create_sem(int count);
    // Finds a set created by another party; returns its identifier or -1.
    int get_sem();

    enum class Take { Taken, Busy, Failed };
    // Takes the semaphore, waiting at most waitMs. Busy: someone else held it
    // all that time. Failed: no set, or the set is gone.
    Take P_sem(int waitMs);
    // Gives the semaphore back.
    void V_sem();
    // Sets the semaphore to 1: nobody holds the picture any more.
    void retInitPV();
    // The process that worked on the semaphore last has ended.
    bool HolderGone() const;
    // The semaphore's value, -1 when there is no set.
    int Value() const;

    int key = -1;
    int semid = -1;
};

// One picture source as registered, and as reported to the client.
struct VideoShareInfo {
    int cameraid = 0; // the slot: camera index, or 0 for the screen
    int width = 0; // shared size, even
    int height = 0;
    int size = 0; // width x height x 3 / 2, the bytes of one I420 picture
    int shmid = -1; // -1: no segment, never written
    int semid = -1; // -1: no semaphore, never written
    void* addr = nullptr; // where the segment is attached
    CNT_Semaphore sem;
    int fps = 20; // reported only; the pictures are written every 50 ms
    int pictureWidth = 0; // size of the registered picture, 32-bit pixels
    int pictureHeight = 0;

    int Stride() const { return pictureWidth * 4; }

    bool Usable() const { return shmid != -1 && semid != -1 && addr != nullptr; }
};

// Makes the segment and the semaphore of one slot under the keys of path.
// An invalid slot or size leaves both at -1. Logs what failed.
VideoShareInfo OpenVideoSlot(const QString& path, int slot, int width, int height, int fps);
// Detaches the slot's segment and removes it and its semaphore.
void CloseVideoSlot(VideoShareInfo& info);

// Converts the top left width x height pixels of a picture of 32-bit pixels
// (blue, green, red, alpha in memory, rows stride bytes apart) to I420 in
// out, which holds width x height x 3 / 2 bytes. width and height are even.
void ConvertToI420(const unsigned char* pixels, int width, int height, int stride, unsigned char* out);
