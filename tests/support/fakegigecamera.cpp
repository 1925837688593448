#include "support/fakegigecamera.h"

#include "camera/gvcp.h"
#include "support/netns.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

FakeGigeCamera::FakeGigeCamera(const QString& netns, const QByteArray& mac, uint32_t ip, uint32_t mask,
    const QByteArray& manufacturerInfo)
    : netns_(netns)
    , info_(manufacturerInfo.left(kGvcpAckManufacturerInfoSize))
    , ip_(ip)
    , mask_(mask)
{
    std::memcpy(mac_.data(), mac.constData(), size_t(qMin<qsizetype>(mac.size(), 6)));
}

FakeGigeCamera::~FakeGigeCamera()
{
    stop();
}

bool FakeGigeCamera::start(QString* why)
{
    bool opened = false;
    // The socket is made inside the namespace; it stays there.
    const bool entered = RunInNamespace(
        netns_,
        [&] {
            fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            if (fd_ < 0)
                return;
            const int on = 1;
            ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            ::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
            sockaddr_in sa {};
            sa.sin_family = AF_INET;
            sa.sin_port = htons(kGvcpPort);
            sa.sin_addr.s_addr = htonl(INADDR_ANY);
            opened = ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
        },
        why);
    if (!entered || !opened) {
        if (why && entered)
            *why = QStringLiteral("fake camera cannot bind port 3956: %1")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        return false;
    }
    stop_ = false;
    thread_ = std::thread(&FakeGigeCamera::serve, this);
    return true;
}

void FakeGigeCamera::stop()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

uint32_t FakeGigeCamera::ip() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return ip_;
}

uint32_t FakeGigeCamera::mask() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return mask_;
}

uint32_t FakeGigeCamera::gateway() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return gateway_;
}

QByteArray FakeGigeCamera::lastAddressCommand() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return lastAddressCommand_;
}

void FakeGigeCamera::serve()
{
    unsigned char buffer[600];
    while (!stop_) {
        pollfd p { fd_, POLLIN, 0 };
        if (::poll(&p, 1, 50) <= 0)
            continue;
        sockaddr_in from {};
        socklen_t fromLength = sizeof from;
        const ssize_t got
            = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (got < kGvcpHeaderSize || buffer[0] != kGvcpKey)
            continue;
        const uint16_t command = GvcpGet16(buffer + 2);
        if (command == kGvcpDiscoveryCmd)
            answerDiscovery(buffer, &from, fromLength);
        else if (command == kGvcpVendorForceIpCmd)
            answerAddress(buffer, int(got), &from, fromLength);
    }
}

namespace {

void SendBroadcast(int fd, const void* from, const unsigned char* data, int size, bool unicast = false)
{
    sockaddr_in to = *static_cast<const sockaddr_in*>(from);
    if (!unicast)
        to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    ::sendto(fd, data, size_t(size), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

} // namespace

void FakeGigeCamera::answerDiscovery(const unsigned char* cmd, const void* from, unsigned)
{
    ++discoveries_;
    unsigned char ack[kGvcpDiscoveryAckSize] = {};
    GvcpPut16(ack + 2, kGvcpDiscoveryAck);
    GvcpPut16(ack + 4, kGvcpDiscoveryAckSize - kGvcpHeaderSize);
    std::memcpy(ack + 6, cmd + 6, 2);
    GvcpPut16(ack + 8, 2); // version 2.0
    std::memcpy(ack + kGvcpAckMacOffset, mac_.data(), 6);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        GvcpPut32(ack + kGvcpAckIpOffset, ip_);
        GvcpPut32(ack + kGvcpAckMaskOffset, mask_);
        GvcpPut32(ack + 76, gateway_);
    }
    std::memcpy(ack + kGvcpAckManufacturerInfoOffset, info_.constData(), size_t(info_.size()));
    SendBroadcast(fd_, from, ack, sizeof ack);
}

void FakeGigeCamera::answerAddress(const unsigned char* cmd, int size, const void* from, unsigned)
{
    if (size < kGvcpForceIpCmdSize || std::memcmp(cmd + 8, mac_.data(), 6) != 0)
        return; // not for this camera
    ++addressCommands_;
    const Answer answer = answer_;
    uint32_t ip, mask;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lastAddressCommand_ = QByteArray(reinterpret_cast<const char*>(cmd), size);
        if (answer != Answer::BadStatus) {
            ip_ = GvcpGet32(cmd + 14);
            mask_ = GvcpGet32(cmd + 18);
            gateway_ = GvcpGet32(cmd + 22);
        }
        ip = ip_;
        mask = mask_;
    }
    if (answer != Answer::BadStatus && hook_)
        hook_(ip, mask);
    if (answer == Answer::Silent || !(cmd[1] & 0x01))
        return;
    unsigned char ack[kGvcpHeaderSize] = {};
    GvcpPut16(ack, answer == Answer::BadStatus ? 0x8006 : 0);
    GvcpPut16(ack + 2, kGvcpVendorForceIpAck);
    const uint16_t id = GvcpGet16(cmd + 6);
    GvcpPut16(ack + 6, answer == Answer::WrongAckId ? uint16_t(id + 1) : id);
    SendBroadcast(
        fd_, from, ack, answer == Answer::ShortAck ? 6 : kGvcpHeaderSize, answer == Answer::Unicast);
}
