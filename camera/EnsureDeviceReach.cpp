#include "camera/EnsureDeviceReach.h"

#include "platform/commandrunner.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <netinet/in.h>

namespace {
std::atomic<GigeReachSdk*> gReachSdk { nullptr };
constexpr int kPingTimeoutMs = 5000;
} // namespace

void SetGigeReachSdk(GigeReachSdk* sdk)
{
    gReachSdk.store(sdk);
}

GigeReachSdk* GetGigeReachSdk()
{
    return gReachSdk.load();
}

char* getStrIp(unsigned address, char* text)
{
    std::snprintf(text, 16, "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF, (address >> 8) & 0xFF,
        address & 0xFF);
    return text;
}

unsigned getIntIp(const char* text)
{
    in_addr a {};
    if (!text || ::inet_pton(AF_INET, text, &a) != 1)
        return 0;
    return a.s_addr;
}

unsigned GetMaskFromIp(const _ALL_NET_INFO& info, unsigned address)
{
    unsigned mask = 0;
    for (int i = 0; i < info.count; ++i) {
        if (info.entries[i].address == address)
            mask = info.entries[i].mask;
    }
    return mask;
}

int GetNetInfo(_ALL_NET_INFO* info)
{
    if (!info)
        return -1;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return -1;
    info->count = 0;
    for (ifaddrs* it = list; it && info->count < _ALL_NET_INFO::kMaxEntries; it = it->ifa_next) {
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET || !it->ifa_name)
            continue;
        _ALL_NET_INFO::Entry& e = info->entries[info->count++];
        std::memset(e.name, 0, sizeof e.name);
        std::strncpy(e.name, it->ifa_name, sizeof e.name - 1);
        e.address = ntohl(reinterpret_cast<sockaddr_in*>(it->ifa_addr)->sin_addr.s_addr);
        e.mask
            = it->ifa_netmask ? ntohl(reinterpret_cast<sockaddr_in*>(it->ifa_netmask)->sin_addr.s_addr) : 0;
    }
    ::freeifaddrs(list);
    return 0;
}

PingAnswer PingAddress(const char* address)
{
    // ping leaves 0 when a reply came and 1 when none came, whatever the
    // language of its output; anything else means it could not test.
    const CommandResult r = CommandRunner::instance().run(QStringLiteral("ping"),
        { QString::fromLatin1(address), QStringLiteral("-w"), QStringLiteral("1") }, kPingTimeoutMs);
    if (!r.started || r.timedOut)
        return PingAnswer::Unknown;
    if (r.exitCode == 0 || r.output.contains("ttl"))
        return PingAnswer::Taken;
    if (r.exitCode == 1)
        return PingAnswer::Free;
    return PingAnswer::Unknown;
}

bool IsFreeIp(const char* address)
{
    return PingAddress(address) == PingAnswer::Free;
}

bool bChooseNoUseIp(unsigned network, unsigned mask, unsigned start, unsigned* result)
{
    const uint32_t lastHost = ~mask - 1; // below the broadcast address
    if (~mask < 2 || !result)
        return false; // a /31 or /32 has no host to give
    network &= mask;
    if (start < 1)
        start = 1;
    if (start > lastHost)
        start = lastHost;

    auto test = [&](uint32_t host) {
        char text[16];
        *result = network | host;
        const PingAnswer a = PingAddress(getStrIp(*result, text));
        std::printf("nSetDeviceIp: %s, bFreeIp: %d\n", text, a == PingAnswer::Free ? 1 : 0);
        std::fflush(stdout);
        return a;
    };
    for (uint32_t h = start; h <= lastHost; ++h) {
        const PingAnswer a = test(h);
        if (a != PingAnswer::Taken)
            return a == PingAnswer::Free;
    }
    for (uint32_t h = start - 1; h >= 1; --h) {
        const PingAnswer a = test(h);
        if (a != PingAnswer::Taken)
            return a == PingAnswer::Free;
    }
    return false;
}

bool bChooseNoUseIp(unsigned network, unsigned start, unsigned* result)
{
    return bChooseNoUseIp(network, 0xFFFFFF00u, start, result);
}

uint32_t GigeGatewayFor(uint32_t local, uint32_t mask)
{
    const uint32_t network = local & mask;
    const uint32_t gateway = (local & 0xFFFFFF00u) | 254u;
    const uint32_t host = gateway & ~mask;
    if ((gateway & mask) == network && host != 0 && host != ~mask)
        return gateway;
    return network | (~mask - 1);
}

bool DoForceIp(
    GigeReachSdk& sdk, const GigeDeviceInfo& device, unsigned address, unsigned mask, unsigned gateway)
{
    void* handle = nullptr;
    int ret = sdk.CreateHandle(&handle, device);
    if (ret != 0) {
        std::printf("1 MV_CC_CreateHandle fail! nRet [%x]\n", unsigned(ret));
        if (handle)
            sdk.DestroyHandle(handle);
        return false;
    }
    ret = sdk.ForceIpEx(handle, address, mask, gateway);
    if (ret != 0) {
        std::printf("1 MV_GIGE_ForceIpEx fail! nRet [%x]\n", unsigned(ret));
        sdk.DestroyHandle(handle);
        return false;
    }
    ret = sdk.DestroyHandle(handle);
    if (ret != 0) {
        std::printf("1 MV_CC_DestroyHandle fail! nRet [%x]\n", unsigned(ret));
        sdk.DestroyHandle(handle);
        return false;
    }
    return true;
}

bool DoForceIp(const GigeDeviceInfo* device, unsigned address, unsigned mask, unsigned gateway)
{
    GigeReachSdk* sdk = GetGigeReachSdk();
    if (!sdk || !device)
        return false;
    return DoForceIp(*sdk, *device, address, mask, gateway);
}

int EnsureDeviceReach(const _ALL_NET_INFO& info, GigeReachSdk& sdk)
{
    int count = 0;
    std::vector<GigeDeviceInfo> devices;
    if (!sdk.EnumGigeDevices(&count, &devices) || count <= 0)
        return 0;

    int reachable = 0;
    for (const GigeDeviceInfo& d : devices) {
        const uint32_t local = d.interfaceIp;
        uint32_t mask = d.currentMask;
        for (int i = 0; i < info.count; ++i) {
            if (info.entries[i].address == local)
                mask = info.entries[i].mask;
        }
        if ((d.currentIp & mask) == (local & mask)) {
            if (sdk.IsDeviceAccessible(d))
                ++reachable;
            continue;
        }
        unsigned address = 0;
        if (bChooseNoUseIp(local & mask, mask, d.currentIp & ~mask, &address)
            && DoForceIp(sdk, d, address, mask, GigeGatewayFor(local, mask)))
            ++reachable;
    }
    std::fflush(stdout);
    return count - reachable;
}

int EnsureDeviceReach()
{
    _ALL_NET_INFO info;
    if (GetNetInfo(&info) != 0)
        return -1;
    GigeReachSdk* sdk = GetGigeReachSdk();
    if (!sdk)
        return 0;
    return EnsureDeviceReach(info, *sdk);
}
