#pragma once
// Network-camera reachability for the Hikvision family: every GigE camera the
// SDK lists outside the subnet of the interface it was found on is moved to a
// free address of that interface's network (found by ping), with the
// gateway .254. Cameras in the right subnet are only tested for access.
//
// The SDK is reached through GigeReachSdk, which the Hikvision camera code
// registers with SetGigeReachSdk; without one no device is listed.

#include <cstdint>
#include <vector>

struct _ALL_NET_INFO {
    static constexpr int kMaxEntries = 64;
    struct Entry {
        char name[256];
        uint32_t address; // host order
        uint32_t mask; // host order
    };
    int count = 0;
    Entry entries[kMaxEntries];
};

// One GigE device of the SDK's list. Addresses in host order.
struct GigeDeviceInfo {
    uint32_t currentIp = 0;
    uint32_t currentMask = 0;
    uint32_t interfaceIp = 0; // the local interface it was found through
    const void* sdkDevice = nullptr; // the SDK's own device record
};

// What reachability needs of the MVS SDK (status 0 = success).
class GigeReachSdk {
public:
    virtual ~GigeReachSdk() = default;
    // MV_CC_EnumDevices with transport mask 1: the reported count and the
    // devices in list order up to the first empty position. False when the
    // enumeration failed.
    virtual bool EnumGigeDevices(int* count, std::vector<GigeDeviceInfo>* devices) = 0;
    // MV_CC_IsDeviceAccessible(device, exclusive).
    virtual bool IsDeviceAccessible(const GigeDeviceInfo& device) = 0;
    // MV_CC_CreateHandle; *handle may be set even on failure.
    virtual int CreateHandle(void** handle, const GigeDeviceInfo& device) = 0;
    // MV_GIGE_ForceIpEx, host order.
    virtual int ForceIpEx(void* handle, uint32_t address, uint32_t mask, uint32_t gateway) = 0;
    // MV_CC_DestroyHandle.
    virtual int DestroyHandle(void* handle) = 0;
};

void SetGigeReachSdk(GigeReachSdk* sdk);
GigeReachSdk* GetGigeReachSdk();

// -1: the interface list cannot be read; 0: no GigE device listed; else the
// number of listed devices neither accessible in their subnet nor moved.
int EnsureDeviceReach();
// The same over a given interface list and SDK.
int EnsureDeviceReach(const _ALL_NET_INFO& info, GigeReachSdk& sdk);

// Every IPv4 address of the system, up to 64; 0, or -1 when info is null or
// the listing fails.
int GetNetInfo(_ALL_NET_INFO* info);
// True when a ping of the dotted address ran and got no answer. An address
// that answered, or that ping could not test, is not free.
bool IsFreeIp(const char* address);

enum class PingAnswer { Free, Taken, Unknown };
PingAnswer PingAddress(const char* address);

// Searches a free host of the network (host order) with the given mask,
// starting at host number start: start, start + 1, ... up to the last host,
// then start - 1 down to 1. true with *result when one was free; *result holds
// the last candidate tested. Stops when ping cannot test at all.
bool bChooseNoUseIp(unsigned network, unsigned mask, unsigned start, unsigned* result);
// The /24 form.
bool bChooseNoUseIp(unsigned network, unsigned start, unsigned* result);
// The gateway given to a moved camera: .254 of the interface's /24 when that
// is a host of the network, else the network's last host.
uint32_t GigeGatewayFor(uint32_t local, uint32_t mask);

// Forces the address onto the device through the registered SDK.
bool DoForceIp(const GigeDeviceInfo* device, unsigned address, unsigned mask, unsigned gateway);
bool DoForceIp(
    GigeReachSdk& sdk, const GigeDeviceInfo& device, unsigned address, unsigned mask, unsigned gateway);

// Host-order address to dotted text, into text (at least 16 bytes).
char* getStrIp(unsigned address, char* text);
// Dotted text to a network-order address; 0 when not an address.
unsigned getIntIp(const char* text);
// The mask (host order) of the interface-list entry with this address; 0 when none.
unsigned GetMaskFromIp(const _ALL_NET_INFO& info, unsigned address);
