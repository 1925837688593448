#pragma once
// GigE Vision discovery on one interface.
//
// SendDiscovery broadcasts a DISCOVERY_CMD; a receive thread collects the
// acknowledges of the cameras whose manufacturer-specific information begins
// with the filter into a list of up to 250 devices. In periodic mode two more
// threads send a discovery every second and drop the devices not seen for
// three seconds; the address repair does not use it.

#include "camera/BroadcastSocket.h"
#include "camera/gvcp.h"

#include <QtGlobal>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The device list of one discovery endpoint, guarded by its own lock.
class GevDeviceList {
public:
    static constexpr int kMaxDevices = 250;

    explicit GevDeviceList(const char* filter);

    enum AddResult { Added, Refreshed, Malformed, Filtered, Full };
    // Adds one received datagram seen at nowMs (monotonic).
    AddResult add(const unsigned char* data, int size, qint64 nowMs);
    // Empties the list: count, valid flags and times.
    void clear();
    // Copies the valid entries in list order; their number.
    int copyValid(GvcpDiscoveryAck* out, int capacity) const;
    // Clears the valid flag of every entry not seen for more than maxAgeMs.
    void expire(qint64 nowMs, qint64 maxAgeMs);
    int count() const;

private:
    struct Entry {
        GvcpDiscoveryAck ack;
        bool valid = false;
        qint64 seenMs = 0;
    };
    mutable std::recursive_mutex lock_;
    bool hasFilter_;
    std::string filter_;
    std::vector<Entry> entries_;
};

class CGevDiscovery {
public:
    // filter may be null; localAddress in host order.
    CGevDiscovery(const char* filter, unsigned localAddress, bool periodic);
    ~CGevDiscovery();
    CGevDiscovery(const CGevDiscovery&) = delete;
    CGevDiscovery& operator=(const CGevDiscovery&) = delete;

    // Broadcasts one DISCOVERY_CMD; outside periodic mode the list is emptied
    // first. Bytes sent, or -1.
    int SendDiscovery();
    // Copies the valid acknowledges; their number.
    int GetDiscoveryList(GvcpDiscoveryAck* out, int capacity) const;

    bool isOpen() const { return socket_.isOpen(); }
    uint16_t lastRequestId() const { return requestId_; }

    static constexpr int kSendPeriodMs = 1000;
    static constexpr int kExpiryMs = 3000;

private:
    bool DeviceListAdd(const unsigned char* data, int size);
    void DeviceListChk();
    void DiscoveryReceive();
    void PeriodicSend();
    void PeriodicExpire();
    bool sleepUnlessStopped(int ms);

    CBroadcastSocket socket_;
    GevDeviceList list_;
    std::atomic<uint16_t> requestId_ { 0 };
    bool periodic_;
    std::atomic<bool> stop_ { false };
    std::thread receiveThread_;
    std::thread sendThread_;
    std::thread expiryThread_;
};
