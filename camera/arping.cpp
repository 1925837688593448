#include "camera/arping.h"

#include "platform/clock.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int kEthHeader = 14;
constexpr int kArpEnd = kEthHeader + 28;
} // namespace

void ArpBuildRequest(unsigned char* frame, const unsigned char mac[6], unsigned source, unsigned address)
{
    std::memset(frame, 0, kArpFrameSize);
    std::memset(frame, 0xFF, 6);
    std::memcpy(frame + 6, mac, 6);
    frame[12] = 0x08;
    frame[13] = 0x06;
    unsigned char* arp = frame + kEthHeader;
    arp[0] = 0x00;
    arp[1] = 0x01; // hardware type Ethernet
    arp[2] = 0x08;
    arp[3] = 0x00; // protocol IPv4
    arp[4] = 6;
    arp[5] = 4;
    arp[6] = 0x00;
    arp[7] = 0x01; // request
    std::memcpy(arp + 8, mac, 6);
    std::memcpy(arp + 14, &source, 4);
    // target MAC (arp + 18) stays zero
    std::memcpy(arp + 24, &address, 4);
}

bool ArpIsAnswer(const unsigned char* frame, int size, const unsigned char mac[6], unsigned address)
{
    if (!frame || size < kArpEnd)
        return false;
    const unsigned char* arp = frame + kEthHeader;
    if (frame[12] != 0x08 || frame[13] != 0x06)
        return false;
    if (arp[6] != 0x00 || arp[7] != 0x02)
        return false;
    return std::memcmp(arp + 18, mac, 6) == 0 && std::memcmp(arp + 14, &address, 4) == 0;
}

int arpping(unsigned address, unsigned source, unsigned char* mac, char* interfaceName)
{
    if (!mac || !interfaceName)
        return -1;
    const int fd = ::socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(ETH_P_ARP));
    if (fd < 0)
        return -1;
    const int on = 1;
    const unsigned index = if_nametoindex(interfaceName);
    if (::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 || index == 0) {
        ::close(fd);
        return -1;
    }
    sockaddr_ll link {};
    link.sll_family = AF_PACKET;
    link.sll_protocol = htons(ETH_P_ARP);
    link.sll_ifindex = int(index);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&link), sizeof link) != 0) {
        ::close(fd);
        return -1;
    }

    unsigned char frame[kArpFrameSize];
    ArpBuildRequest(frame, mac, source, address);
    link.sll_halen = 6;
    std::memset(link.sll_addr, 0xFF, 6);
    int result = 1;
    if (::sendto(fd, frame, sizeof frame, 0, reinterpret_cast<sockaddr*>(&link), sizeof link)
        != ssize_t(sizeof frame)) {
        result = 0;
    } else {
        const qint64 deadline = Clock::monotonicMs() + kArpWaitMs;
        unsigned char answer[1500];
        for (;;) {
            const qint64 left = deadline - Clock::monotonicMs();
            if (left <= 0)
                break;
            pollfd p { fd, POLLIN, 0 };
            const int ready = ::poll(&p, 1, int(left));
            if (ready < 0) {
                if (errno == EINTR)
                    continue;
                result = 0;
                break;
            }
            if (ready == 0)
                continue;
            const ssize_t got = ::recv(fd, answer, sizeof answer, MSG_DONTWAIT);
            if (got < 0) {
                if (errno == EAGAIN || errno == EINTR)
                    continue;
                result = 0;
                break;
            }
            if (ArpIsAnswer(answer, int(got), mac, address)) {
                result = 0;
                break;
            }
        }
    }
    ::close(fd);
    return result;
}
