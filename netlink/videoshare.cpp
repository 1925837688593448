#include "netlink/videoshare.h"

#include <QFile>

#include <glog/logging.h>
#include <opencv2/imgproc.hpp>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int kOwnerOnly = 0600;

// The argument of semctl, which the program has to declare itself.
union SemArg {
    int val;
    struct semid_ds* buf;
    unsigned short* array;
};

key_t SlotKey(const QString& path, int base, int slot)
{
    const QByteArray name = QFile::encodeName(path);
    return ftok(name.constData(), base + slot);
}

std::string Why()
{
    return std::strerror(errno);
}

// --- Removal when the process ends normally ---

std::mutex& ExitMutex()
{
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

// Segment and semaphore identifiers still to be removed; never freed, so
// that it outlives every other static object of the process.
std::vector<std::pair<int, int>>& ExitList()
{
    static auto* list = new std::vector<std::pair<int, int>>;
    return *list;
}

void RemoveAtExit()
{
    std::lock_guard<std::mutex> lock(ExitMutex());
    for (const auto& [shmid, semid] : ExitList()) {
        // A segment stays mapped where it is attached until that process
        // ends; only the name goes.
        if (shmid != -1)
            shmctl(shmid, IPC_RMID, nullptr);
        if (semid != -1)
            semctl(semid, 0, IPC_RMID);
    }
    ExitList().clear();
}

void KeepForExit(int shmid, int semid)
{
    if (shmid == -1 && semid == -1)
        return;
    std::lock_guard<std::mutex> lock(ExitMutex());
    static bool installed = false;
    if (!installed)
        installed = std::atexit(RemoveAtExit) == 0;
    ExitList().emplace_back(shmid, semid);
}

void ForgetForExit(int shmid, int semid)
{
    std::lock_guard<std::mutex> lock(ExitMutex());
    auto& list = ExitList();
    for (auto it = list.begin(); it != list.end();) {
        if ((shmid != -1 && it->first == shmid) || (semid != -1 && it->second == semid))
            it = list.erase(it);
        else
            ++it;
    }
}

// --- Segments ---

// An object left under the key by an earlier run is taken over only when it
// belongs to this user; it is made owner-only.
bool OwnSegment(int shmid)
{
    shmid_ds ds {};
    if (shmctl(shmid, IPC_STAT, &ds) != 0)
        return false;
    if (ds.shm_perm.uid != geteuid())
        return false;
    if ((ds.shm_perm.mode & 0777) != kOwnerOnly) {
        ds.shm_perm.mode = (ds.shm_perm.mode & ~0777u) | kOwnerOnly;
        if (shmctl(shmid, IPC_SET, &ds) != 0)
            return false;
    }
    return true;
}

bool OwnSemaphore(int semid)
{
    semid_ds ds {};
    SemArg arg;
    arg.buf = &ds;
    if (semctl(semid, 0, IPC_STAT, arg) != 0)
        return false;
    if (ds.sem_perm.uid != geteuid())
        return false;
    if ((ds.sem_perm.mode & 0777) != kOwnerOnly) {
        ds.sem_perm.mode = (ds.sem_perm.mode & ~0777u) | kOwnerOnly;
        if (semctl(semid, 0, IPC_SET, arg) != 0)
            return false;
    }
    return true;
}

// A segment that an earlier run left under the key, smaller than size (the
// cameras' resolution changed since), would keep the slot from being shared
// until the machine restarts. It is removed when it is ours and nobody has it
// attached, so that it can be made again at the new size. True when it is
// gone.
bool ReplaceSmallerSegment(key_t key, int size)
{
    const int id = shmget(key, 0, 0);
    if (id == -1)
        return errno == ENOENT; // gone meanwhile
    shmid_ds ds {};
    if (shmctl(id, IPC_STAT, &ds) != 0)
        return false;
    if (ds.shm_segsz >= size_t(size))
        return false;
    if (ds.shm_perm.uid != geteuid()) {
        LOG(ERROR) << "video: the smaller shared memory under key 0x" << std::hex << key << std::dec
                   << " belongs to another user";
        return false;
    }
    if (ds.shm_nattch != 0) {
        LOG(ERROR) << "video: the smaller shared memory under key 0x" << std::hex << key << std::dec
                   << " is still attached by " << ds.shm_nattch << " process(es)";
        return false;
    }
    if (shmctl(id, IPC_RMID, nullptr) != 0) {
        LOG(ERROR) << "video: the smaller shared memory under key 0x" << std::hex << key << std::dec
                   << " cannot be removed: " << Why();
        return false;
    }
    LOG(INFO) << "video: the shared memory of " << ds.shm_segsz << " bytes left under key 0x" << std::hex
              << key << std::dec << " is made again with " << size << " bytes";
    return true;
}

// Returns the segment's identifier and whether it was made now.
int GetSegment(key_t key, int size, bool* made)
{
    *made = false;
    int id = shmget(key, size_t(size), IPC_CREAT | IPC_EXCL | kOwnerOnly);
    if (id != -1) {
        *made = true;
        return id;
    }
    if (errno != EEXIST) {
        LOG(ERROR) << "video: no shared memory of " << size << " bytes: " << Why();
        return -1;
    }
    id = shmget(key, size_t(size), kOwnerOnly);
    if (id == -1 && errno == EINVAL && ReplaceSmallerSegment(key, size)) {
        id = shmget(key, size_t(size), IPC_CREAT | IPC_EXCL | kOwnerOnly);
        if (id != -1) {
            *made = true;
            return id;
        }
    }
    if (id == -1) {
        LOG(ERROR) << "video: the shared memory left under key 0x" << std::hex << key << std::dec
                   << " cannot take " << size << " bytes: " << Why();
        return -1;
    }
    if (!OwnSegment(id)) {
        LOG(ERROR) << "video: the shared memory under key 0x" << std::hex << key << std::dec
                   << " belongs to another user";
        return -1;
    }
    return id;
}

} // namespace

key_t VideoShmKey(const QString& path, int slot)
{
    return SlotKey(path, 1000, slot);
}

key_t VideoSemKey(const QString& path, int slot)
{
    return SlotKey(path, 2000, slot);
}

int VideoFps(int index)
{
    static const int kFps[] = { 5, 10, 15, 20, 25 };
    return index >= 0 && index < 5 ? kFps[index] : 20;
}

// --- Semaphore ---

CNT_Semaphore::CNT_Semaphore(int key)
    : key(key)
{
}

int CNT_Semaphore::create_sem(int count)
{
    const int id = semget(key_t(key), count, IPC_CREAT | kOwnerOnly);
    if (id == -1) {
        LOG(ERROR) << "video: no semaphore: " << Why();
        return -1;
    }
    if (!OwnSemaphore(id)) {
        LOG(ERROR) << "video: the semaphore under key 0x" << std::hex << key << std::dec
                   << " belongs to another user";
        return -1;
    }
    SemArg arg;
    arg.val = 1;
    if (semctl(id, 0, SETVAL, arg) != 0) {
        LOG(ERROR) << "video: the semaphore cannot be set: " << Why();
        return -1;
    }
    semid = id;
    return id;
}

int CNT_Semaphore::get_sem()
{
    const int id = semget(key_t(key), 0, 0);
    if (id >= 0)
        semid = id;
    return id;
}

CNT_Semaphore::Take CNT_Semaphore::P_sem(int waitMs)
{
    if (semid == -1)
        return Take::Failed;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    // Undone by the system if this process ends while holding it.
    sembuf op { 0, -1, SEM_UNDO };
    for (;;) {
        const auto left
            = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now()).count();
        timespec wait {};
        if (left > 0) {
            wait.tv_sec = time_t(left / 1000000000);
            wait.tv_nsec = long(left % 1000000000);
        }
        if (semtimedop(semid, &op, 1, &wait) == 0)
            return Take::Taken;
        if (errno == EINTR && left > 0)
            continue;
        return errno == EAGAIN || errno == EINTR ? Take::Busy : Take::Failed;
    }
}

void CNT_Semaphore::V_sem()
{
    if (semid == -1)
        return;
    sembuf op { 0, 1, SEM_UNDO };
    while (semop(semid, &op, 1) != 0 && errno == EINTR) { }
}

void CNT_Semaphore::retInitPV()
{
    if (semid == -1)
        return;
    SemArg arg;
    arg.val = 1;
    semctl(semid, 0, SETVAL, arg);
}

bool CNT_Semaphore::HolderGone() const
{
    if (semid == -1)
        return false;
    const int pid = semctl(semid, 0, GETPID);
    if (pid <= 0 || pid == getpid())
        return false;
    return kill(pid, 0) == -1 && errno == ESRCH;
}

int CNT_Semaphore::Value() const
{
    return semid == -1 ? -1 : semctl(semid, 0, GETVAL);
}

// --- Slots ---

VideoShareInfo OpenVideoSlot(const QString& path, int slot, int width, int height, int fps)
{
    VideoShareInfo info;
    info.cameraid = slot;
    info.fps = fps;
    info.width = qMax(0, width) & ~1;
    info.height = qMax(0, height) & ~1;
    const qint64 size = qint64(info.width) * info.height * 3 / 2;
    if (slot < 0 || slot > 7 || info.width < 2 || info.height < 2 || qint64(width) * 4 > INT_MAX
        || size > INT_MAX) {
        LOG(ERROR) << "video: slot " << slot << " of " << width << " x " << height << " cannot be shared";
        return info;
    }
    info.size = int(size);
    info.pictureWidth = width;
    info.pictureHeight = height;
    if (info.width != width || info.height != height)
        LOG(INFO) << "video: slot " << slot << " is shared as " << info.width << " x " << info.height
                  << " (I420 needs an even size)";

    const key_t shmKey = VideoShmKey(path, slot);
    const key_t semKey = VideoSemKey(path, slot);
    if (shmKey == -1 || semKey == -1) {
        LOG(ERROR) << "video: no keys from " << path.toStdString() << ": " << Why();
        return info;
    }

    bool made = false;
    info.shmid = GetSegment(shmKey, info.size, &made);
    if (info.shmid != -1) {
        void* addr = shmat(info.shmid, nullptr, 0);
        if (addr == reinterpret_cast<void*>(-1)) {
            LOG(ERROR) << "video: the shared memory of slot " << slot << " cannot be attached: " << Why();
            if (made)
                shmctl(info.shmid, IPC_RMID, nullptr);
            info.shmid = -1;
        } else {
            info.addr = addr;
        }
    }

    info.sem = CNT_Semaphore(int(semKey));
    info.semid = info.sem.create_sem(1);
    KeepForExit(info.shmid, info.semid);
    return info;
}

void CloseVideoSlot(VideoShareInfo& info)
{
    ForgetForExit(info.shmid, info.semid);
    if (info.addr != nullptr)
        shmdt(info.addr);
    info.addr = nullptr;
    if (info.shmid != -1)
        shmctl(info.shmid, IPC_RMID, nullptr);
    if (info.semid != -1)
        semctl(info.semid, 0, IPC_RMID);
    info.shmid = -1;
    info.semid = -1;
    info.sem.semid = -1;
}

void ConvertToI420(const unsigned char* pixels, int width, int height, int stride, unsigned char* out)
{
    const cv::Mat bgra(height, width, CV_8UC4, const_cast<unsigned char*>(pixels), size_t(stride));
    cv::Mat i420(height * 3 / 2, width, CV_8UC1, out);
    cv::cvtColor(bgra, i420, cv::COLOR_BGRA2YUV_I420);
}
