#include "camera/BroadcastSocket.h"

#include "platform/clock.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int OpenUdp()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool BindTo(int fd, unsigned address, unsigned short port)
{
    sockaddr_in sa {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(address);
    sa.sin_port = htons(port);
    return ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
}

} // namespace

CBroadcastSocket::CBroadcastSocket(unsigned localAddress, unsigned short port)
    : localAddress_(localAddress)
    , destPort_(port)
{
    std::random_device device;
    std::mt19937 rng(device());
    int first = -1;
    int second = -1;
    for (int attempt = 0; attempt < kBindAttempts; ++attempt) {
        if (first < 0 || second < 0) {
            if (first >= 0)
                ::close(first);
            if (second >= 0)
                ::close(second);
            first = OpenUdp();
            second = OpenUdp();
            if (first < 0 || second < 0)
                continue;
        }
        unsigned short localPort = 0;
        while (localPort <= 10000)
            localPort = static_cast<unsigned short>(rng() & 0xFFFF);
        if (!BindTo(first, INADDR_BROADCAST, localPort))
            continue; // another port next time, same sockets are still unbound
        if (!BindTo(second, localAddress_, localPort)) {
            ::close(first);
            ::close(second);
            first = second = -1;
            continue;
        }
        recvFd_ = first;
        sendFd_ = second;
        localPort_ = localPort;
        return;
    }
    if (first >= 0)
        ::close(first);
    if (second >= 0)
        ::close(second);
}

CBroadcastSocket::~CBroadcastSocket()
{
    closeAll();
}

void CBroadcastSocket::closeAll()
{
    if (recvFd_ >= 0)
        ::close(recvFd_);
    if (sendFd_ >= 0)
        ::close(sendFd_);
    recvFd_ = sendFd_ = -1;
}

int CBroadcastSocket::send(const void* data, int length)
{
    if (!isOpen() || !data || length < 0)
        return -1;
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    to.sin_port = htons(destPort_);
    const ssize_t sent
        = ::sendto(sendFd_, data, size_t(length), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    return sent < 0 ? -1 : int(sent);
}

int CBroadcastSocket::recv(void* buffer, int size, int waitMs)
{
    if (!isOpen() || !buffer || size <= 0)
        return -1;
    const qint64 deadline = Clock::monotonicMs() + (waitMs < 0 ? 0 : waitMs);
    for (;;) {
        // A camera in the interface's subnet may answer the send socket's
        // address directly; one outside it answers by broadcast.
        pollfd fds[2] = { { recvFd_, POLLIN, 0 }, { sendFd_, POLLIN, 0 } };
        const qint64 left = deadline - Clock::monotonicMs();
        const int ready = ::poll(fds, 2, left > 0 ? int(left) : 0);
        if (ready < 0 && errno != EINTR)
            return 0;
        for (const pollfd& p : fds) {
            if (p.revents & POLLERR) {
                // A pending ICMP error; reading it clears it.
                int error = 0;
                socklen_t length = sizeof error;
                ::getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &length);
            }
            if (!(p.revents & POLLIN))
                continue;
            const ssize_t got = ::recv(p.fd, buffer, size_t(size), 0);
            if (got > 0)
                return int(got);
        }
        if (Clock::monotonicMs() >= deadline)
            return 0;
    }
}
