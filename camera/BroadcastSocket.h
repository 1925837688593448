#pragma once
// The UDP socket pair of one GVCP endpoint on one interface.
//
// Both sockets share one random local port above 10,000: the receive socket is
// bound to 255.255.255.255 (cameras outside the interface's subnet answer by
// broadcast), the send socket to the interface's own address, so that a
// broadcast leaves through that interface. Commands go to
// 255.255.255.255:<port>.

class CBroadcastSocket {
public:
    // localAddress in host order; port is the destination port (3956).
    CBroadcastSocket(unsigned localAddress, unsigned short port);
    ~CBroadcastSocket();
    CBroadcastSocket(const CBroadcastSocket&) = delete;
    CBroadcastSocket& operator=(const CBroadcastSocket&) = delete;

    bool isOpen() const { return recvFd_ >= 0 && sendFd_ >= 0; }
    unsigned short localPort() const { return localPort_; }

    // Sends one datagram; bytes sent, or -1 (also when not open).
    int send(const void* data, int length);
    // Waits up to waitMs (at most 200 ms by default) for one datagram on
    // either socket; its length, 0 when nothing arrived, -1 when not open.
    int recv(void* buffer, int size, int waitMs = kRecvWaitMs);

    static constexpr int kRecvWaitMs = 200;
    static constexpr int kBindAttempts = 1000;

private:
    void closeAll();

    int recvFd_ = -1;
    int sendFd_ = -1;
    unsigned localAddress_;
    unsigned short destPort_;
    unsigned short localPort_ = 0;
};
