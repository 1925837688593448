#pragma once
// Address repair of GigE cameras before the camera family is probed.
//
// On every usable IPv4 interface the cameras of one maker are discovered; a
// camera whose address does not fit its interface's subnet gets a free
// address in that subnet, chosen at random and tested with an ARP probe, by
// the maker's address-setting command. Everything lives inside one call of
// RepairAllCameraIP.

#include "camera/gvcp.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

class CGevDiscovery;
class CGevForceIp;

// One usable interface. Address and mask in network order (byte 0 first).
struct GevInterface {
    char name[256] = {};
    unsigned char mac[6] = {};
    unsigned char address[4] = {};
    unsigned char mask[4] = {};
};

// A camera found on one interface.
struct GevDeviceRecord {
    GvcpDiscoveryAck ack;
    int interfaceIndex = 0;
};

// Whether an interface address (host order) gets a discovery endpoint.
bool GevIsUsableInterfaceAddress(uint32_t address);
// Whether a device fits the subnet of its interface (host order).
bool GevDeviceFitsInterface(
    uint32_t interfaceAddress, uint32_t interfaceMask, uint32_t deviceAddress, uint32_t deviceMask);
// Whether candidate is a host of own's network other than own: never the
// network or the broadcast address of the mask.
bool GevIsAssignableHost(uint32_t candidate, uint32_t own, uint32_t mask);
// One random address: four bytes, each 10 to 254.
uint32_t GevRandomBytes(std::mt19937& rng);
// One try's candidate in own's network: own's network part and the random
// host part; drawn again while not assignable, 0 after 100 draws.
uint32_t GevDrawCandidate(uint32_t own, uint32_t mask, std::mt19937& rng);

// What an ARP probe said about a candidate (the result of arpping).
using GevAddressProbe = std::function<int(uint32_t candidate)>;
// Up to five tries; the first candidate nobody answered for. A candidate
// somebody holds, or one the probe could not test (-1), is not taken: after
// five tries the result is 0 and the camera is left alone.
uint32_t GevChooseFreeAddress(uint32_t own, uint32_t mask, std::mt19937& rng, const GevAddressProbe& probe);

class CIpConfig {
public:
    static constexpr int kMaxInterfaces = 32;
    static constexpr int kMaxDevices = 8000; // 32 interfaces x 250 devices
    static constexpr int kDiscoveryWindowMs = 200;
    static constexpr int kTries = 5;

    CIpConfig();
    ~CIpConfig();
    CIpConfig(const CIpConfig&) = delete;
    CIpConfig& operator=(const CIpConfig&) = delete;

    // The interface table and one discovery endpoint per interface; the
    // number of interfaces (0 off the panel, see GevNetworkIsLive).
    int DeviceEnumeInit();
    // One discovery pass over every endpoint; the number of devices.
    int RefreshDevList();
    // DeviceEnumeInit and, when an interface exists, RefreshDevList; the
    // number of devices.
    int Init();
    bool IsDevIPValid(int device) const;
    // Moves the device to a free address of its interface's subnet; true when
    // the camera acknowledged.
    bool AutoSetIpAddr(int device);
    // Sets given dotted addresses ("%d.%d.%d.%d", each part 0 to 255).
    bool SetIpAddr(int device, const char* ip, const char* mask, const char* gateway);
    const GevDeviceRecord* GetDevInfo(int device) const;

    int interfaceCount() const { return int(interfaces_.size()); }
    int deviceCount() const { return int(devices_.size()); }
    const GevInterface& interfaceAt(int index) const { return interfaces_[size_t(index)]; }
    // How long one address-setting send waits for its acknowledge.
    void setAckWaitMs(int ms) { ackWaitMs_ = ms; }

private:
    bool forceIp(int device, uint32_t ip, uint32_t mask, uint32_t gateway);
    void releaseEndpoints();

    std::vector<std::unique_ptr<CGevDiscovery>> discoveries_;
    std::unique_ptr<CGevForceIp> forceIp_;
    std::vector<GevDeviceRecord> devices_;
    std::vector<GevInterface> interfaces_;
    int ackWaitMs_;
};

// -1: no usable interface; 0: no camera, or none needed a new address;
// otherwise the number of cameras that acknowledged a new address.
int RepairAllCameraIP();
