#include "camera/cameraip.h"

#include "camera/GevDiscovery.h"
#include "camera/GevForceIp.h"
#include "camera/arping.h"
#include "platform/clock.h"

#include <QByteArray>
#include <QDebug>
#include <QString>
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

uint32_t FromBytes(const unsigned char* b)
{
    return GvcpGet32(b);
}

QString Dotted(uint32_t address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

QString MacText(const unsigned char* mac)
{
    return QByteArray(reinterpret_cast<const char*>(mac), 6).toHex(':');
}

// "%d.%d.%d.%d" with each part 0 to 255, host order.
bool ParseDotted(const char* text, uint32_t* address)
{
    if (!text)
        return false;
    int a, b, c, d;
    char extra;
    if (std::sscanf(text, "%d.%d.%d.%d%c", &a, &b, &c, &d, &extra) != 4)
        return false;
    for (int part : { a, b, c, d }) {
        if (part < 0 || part > 255)
            return false;
    }
    *address = (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | uint32_t(d);
    return true;
}

bool ReadHardwareAddress(const char* name, unsigned char mac[6])
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ifreq request {};
    if (std::strlen(name) >= sizeof request.ifr_name) {
        ::close(fd);
        return false;
    }
    std::memcpy(request.ifr_name, name, std::strlen(name) + 1);
    const bool ok = ::ioctl(fd, SIOCGIFHWADDR, &request) == 0;
    if (ok)
        std::memcpy(mac, request.ifr_hwaddr.sa_data, 6);
    ::close(fd);
    return ok;
}

} // namespace

bool GevIsUsableInterfaceAddress(uint32_t address)
{
    const uint32_t first = address >> 24;
    return first != 0 && first != 255 && address != 0x7F000001u && address != 0xE0000001u;
}

bool GevDeviceFitsInterface(
    uint32_t interfaceAddress, uint32_t interfaceMask, uint32_t deviceAddress, uint32_t deviceMask)
{
    return (interfaceAddress & interfaceMask) == (deviceAddress & deviceMask)
        && deviceAddress != interfaceAddress;
}

bool GevIsAssignableHost(uint32_t candidate, uint32_t own, uint32_t mask)
{
    const uint32_t host = candidate & ~mask;
    return (candidate & mask) == (own & mask) && candidate != own && host != 0 && host != ~mask;
}

uint32_t GevRandomBytes(std::mt19937& rng)
{
    uint32_t r = 0;
    for (int i = 0; i < 4; ++i)
        r = (r << 8) | (rng() % 245 + 10);
    return r;
}

uint32_t GevDrawCandidate(uint32_t own, uint32_t mask, std::mt19937& rng)
{
    for (int draw = 0; draw < 100; ++draw) {
        const uint32_t candidate = (own & mask) | (GevRandomBytes(rng) & ~mask);
        if (GevIsAssignableHost(candidate, own, mask))
            return candidate;
    }
    return 0;
}

uint32_t GevChooseFreeAddress(uint32_t own, uint32_t mask, std::mt19937& rng, const GevAddressProbe& probe)
{
    for (int attempt = 0; attempt < CIpConfig::kTries; ++attempt) {
        const uint32_t candidate = GevDrawCandidate(own, mask, rng);
        if (candidate == 0)
            continue;
        if (probe(candidate) == 1)
            return candidate;
    }
    return 0;
}

CIpConfig::CIpConfig()
    : ackWaitMs_(CGevForceIp::kAckWaitMs)
{
}

CIpConfig::~CIpConfig()
{
    releaseEndpoints();
}

void CIpConfig::releaseEndpoints()
{
    forceIp_.reset();
    discoveries_.clear(); // each endpoint stops and joins its threads
}

int CIpConfig::DeviceEnumeInit()
{
    releaseEndpoints();
    interfaces_.clear();
    devices_.clear();
    if (!GevNetworkIsLive())
        return 0;

    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return 0;
    for (ifaddrs* it = list; it && int(interfaces_.size()) < kMaxInterfaces; it = it->ifa_next) {
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET || !it->ifa_netmask || !it->ifa_name)
            continue;
        const uint32_t address = ntohl(reinterpret_cast<sockaddr_in*>(it->ifa_addr)->sin_addr.s_addr);
        const uint32_t mask = ntohl(reinterpret_cast<sockaddr_in*>(it->ifa_netmask)->sin_addr.s_addr);
        if (!GevIsUsableInterfaceAddress(address))
            continue;
        GevInterface record;
        std::strncpy(record.name, it->ifa_name, sizeof record.name - 1);
        ReadHardwareAddress(record.name, record.mac);
        GvcpPut32(record.address, address);
        GvcpPut32(record.mask, mask);
        interfaces_.push_back(record);
    }
    ::freeifaddrs(list);

    for (const GevInterface& i : interfaces_)
        discoveries_.push_back(
            std::make_unique<CGevDiscovery>(kGevRepairFilter, FromBytes(i.address), false));
    return int(interfaces_.size());
}

int CIpConfig::RefreshDevList()
{
    devices_.clear();
    for (auto& d : discoveries_)
        d->SendDiscovery();
    std::this_thread::sleep_for(std::chrono::milliseconds(kDiscoveryWindowMs));

    std::vector<GvcpDiscoveryAck> found(GevDeviceList::kMaxDevices);
    for (size_t i = 0; i < discoveries_.size(); ++i) {
        const int n = discoveries_[i]->GetDiscoveryList(found.data(), int(found.size()));
        for (int k = 0; k < n && int(devices_.size()) < kMaxDevices; ++k)
            devices_.push_back(GevDeviceRecord { found[size_t(k)], int(i) });
    }
    return int(devices_.size());
}

int CIpConfig::Init()
{
    if (DeviceEnumeInit() <= 0)
        return 0;
    return RefreshDevList();
}

const GevDeviceRecord* CIpConfig::GetDevInfo(int device) const
{
    if (device < 0 || device >= deviceCount())
        return nullptr;
    return &devices_[size_t(device)];
}

bool CIpConfig::IsDevIPValid(int device) const
{
    const GevDeviceRecord* d = GetDevInfo(device);
    if (!d)
        return false;
    const GevInterface& i = interfaces_[size_t(d->interfaceIndex)];
    return GevDeviceFitsInterface(
        FromBytes(i.address), FromBytes(i.mask), GvcpAckIp(d->ack), GvcpAckMask(d->ack));
}

bool CIpConfig::forceIp(int device, uint32_t ip, uint32_t mask, uint32_t gateway)
{
    const GevDeviceRecord* d = GetDevInfo(device);
    if (!d)
        return false;
    const GevInterface& i = interfaces_[size_t(d->interfaceIndex)];
    forceIp_ = std::make_unique<CGevForceIp>(FromBytes(i.address));
    forceIp_->setAckWaitMs(ackWaitMs_);
    unsigned char mac[6];
    GvcpAckMac(d->ack, mac);
    return forceIp_->GevSetForceIpCustom(mac, ip, mask, gateway, 0, 1, true);
}

bool CIpConfig::AutoSetIpAddr(int device)
{
    const GevDeviceRecord* d = GetDevInfo(device);
    if (!d)
        return false;
    GevInterface& i = interfaces_[size_t(d->interfaceIndex)];
    const uint32_t own = FromBytes(i.address);
    const uint32_t mask = FromBytes(i.mask);

    // Seeded from the monotonic clock and the system's entropy, so that
    // panels started alike do not draw alike.
    std::random_device entropy;
    std::seed_seq seed { uint32_t(Clock::monotonicMs()), uint32_t(entropy()), uint32_t(entropy()) };
    std::mt19937 rng(seed);
    const uint32_t candidate = GevChooseFreeAddress(
        own, mask, rng, [&](uint32_t c) { return arpping(htonl(c), htonl(own), i.mac, i.name); });
    unsigned char mac[6];
    GvcpAckMac(d->ack, mac);
    if (candidate == 0) {
        qWarning().noquote() << "GigE camera" << MacText(mac) << "at" << Dotted(GvcpAckIp(d->ack))
                             << "left at its address: no address of" << Dotted(own & mask) << "on" << i.name
                             << "was known to be free";
        return false;
    }
    return forceIp(device, candidate, mask, 0);
}

bool CIpConfig::SetIpAddr(int device, const char* ip, const char* mask, const char* gateway)
{
    uint32_t a, m, g;
    if (!ParseDotted(ip, &a) || !ParseDotted(mask, &m) || !ParseDotted(gateway, &g))
        return false;
    return forceIp(device, a, m, g);
}

int RepairAllCameraIP()
{
    CIpConfig config;
    if (config.DeviceEnumeInit() <= 0)
        return -1;
    const int devices = config.RefreshDevList();
    int moved = 0;
    for (int d = 0; d < devices; ++d) {
        if (!config.IsDevIPValid(d) && config.AutoSetIpAddr(d))
            ++moved;
    }
    return moved;
}
