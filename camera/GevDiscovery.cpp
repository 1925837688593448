#include "camera/GevDiscovery.h"

#include "platform/clock.h"

#include <cstring>

GevDeviceList::GevDeviceList(const char* filter)
    : hasFilter_(filter != nullptr)
    , filter_(filter ? filter : "")
{
    entries_.reserve(kMaxDevices);
}

GevDeviceList::AddResult GevDeviceList::add(const unsigned char* data, int size, qint64 nowMs)
{
    if (!GvcpIsDiscoveryAck(data, size))
        return Malformed;
    GvcpDiscoveryAck ack;
    std::memcpy(ack.bytes, data, sizeof ack.bytes);
    if (hasFilter_ && !GvcpAckMatchesFilter(ack, filter_.c_str()))
        return Filtered;

    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (Entry& e : entries_) {
        if (e.valid && std::memcmp(e.ack.bytes + kGvcpAckMacOffset, ack.bytes + kGvcpAckMacOffset, 6) == 0
            && std::memcmp(e.ack.bytes + kGvcpAckIpOffset, ack.bytes + kGvcpAckIpOffset, 4) == 0) {
            e.seenMs = nowMs;
            return Refreshed;
        }
    }
    if (int(entries_.size()) >= kMaxDevices)
        return Full;
    Entry e;
    e.ack = ack;
    e.valid = true;
    e.seenMs = nowMs;
    entries_.push_back(e);
    return Added;
}

void GevDeviceList::clear()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    entries_.clear();
}

int GevDeviceList::copyValid(GvcpDiscoveryAck* out, int capacity) const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    int n = 0;
    for (const Entry& e : entries_) {
        if (!e.valid)
            continue;
        if (n >= capacity)
            break;
        out[n++] = e.ack;
    }
    return n;
}

void GevDeviceList::expire(qint64 nowMs, qint64 maxAgeMs)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (Entry& e : entries_) {
        if (e.valid && nowMs - e.seenMs > maxAgeMs)
            e.valid = false;
    }
}

int GevDeviceList::count() const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return int(entries_.size());
}

CGevDiscovery::CGevDiscovery(const char* filter, unsigned localAddress, bool periodic)
    : socket_(localAddress, kGvcpPort)
    , list_(filter)
    , periodic_(periodic)
{
    receiveThread_ = std::thread(&CGevDiscovery::DiscoveryReceive, this);
    if (periodic_) {
        sendThread_ = std::thread(&CGevDiscovery::PeriodicSend, this);
        expiryThread_ = std::thread(&CGevDiscovery::PeriodicExpire, this);
    }
}

CGevDiscovery::~CGevDiscovery()
{
    stop_ = true;
    for (std::thread* t : { &receiveThread_, &sendThread_, &expiryThread_ }) {
        if (t->joinable())
            t->join();
    }
}

int CGevDiscovery::SendDiscovery()
{
    if (!periodic_)
        list_.clear();
    unsigned char cmd[kGvcpDiscoveryCmdSize];
    uint16_t id = ++requestId_;
    if (id == 0) // 0 is no valid request id
        id = ++requestId_;
    GvcpBuildDiscoveryCmd(cmd, id);
    return socket_.send(cmd, sizeof cmd);
}

int CGevDiscovery::GetDiscoveryList(GvcpDiscoveryAck* out, int capacity) const
{
    return list_.copyValid(out, capacity);
}

bool CGevDiscovery::DeviceListAdd(const unsigned char* data, int size)
{
    const GevDeviceList::AddResult r = list_.add(data, size, Clock::monotonicMs());
    return r == GevDeviceList::Added || r == GevDeviceList::Refreshed;
}

void CGevDiscovery::DeviceListChk()
{
    list_.expire(Clock::monotonicMs(), kExpiryMs);
}

void CGevDiscovery::DiscoveryReceive()
{
    unsigned char buffer[kGvcpDiscoveryAckSize];
    while (!stop_) {
        const int got = socket_.recv(buffer, sizeof buffer);
        if (got < 0) {
            // No sockets: nothing can arrive; wait for the stop.
            sleepUnlessStopped(CBroadcastSocket::kRecvWaitMs);
            continue;
        }
        if (got > 0)
            DeviceListAdd(buffer, got);
    }
}

bool CGevDiscovery::sleepUnlessStopped(int ms)
{
    const qint64 deadline = Clock::monotonicMs() + ms;
    while (!stop_) {
        const qint64 left = deadline - Clock::monotonicMs();
        if (left <= 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(left < 100 ? left : 100));
    }
    return false;
}

void CGevDiscovery::PeriodicSend()
{
    while (!stop_) {
        SendDiscovery();
        if (!sleepUnlessStopped(kSendPeriodMs))
            return;
    }
}

void CGevDiscovery::PeriodicExpire()
{
    while (sleepUnlessStopped(1000))
        DeviceListChk();
}
