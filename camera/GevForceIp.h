#pragma once
// Sets the address of a GigE camera by its MAC address, through a broadcast
// that reaches it whatever its current subnet.

#include "camera/BroadcastSocket.h"

#include <cstdint>

class CGevForceIp {
public:
    // localAddress in host order: the interface the command leaves through.
    explicit CGevForceIp(unsigned localAddress);

    // The maker's address-setting command. Addresses in host order. Without
    // acknowledge: true once sent. With acknowledge: true when the camera
    // acknowledged with status 0; false on a send failure, another status or
    // no acknowledge after kSends sends.
    bool GevSetForceIpCustom(const unsigned char mac[6], uint32_t ip, uint32_t mask, uint32_t gateway,
        unsigned char option26, unsigned char option27, bool acknowledge);
    // The standard FORCEIP_CMD, the same way.
    bool GevForceIp(
        const unsigned char mac[6], uint32_t ip, uint32_t mask, uint32_t gateway, bool acknowledge);

    bool isOpen() const { return socket_.isOpen(); }
    // How long one send waits for its acknowledge (monotonic).
    void setAckWaitMs(int ms) { ackWaitMs_ = ms; }

    static constexpr int kSends = 4;
    static constexpr int kAckWaitMs = 1000;
    static constexpr int kAckBufferSize = 576;

private:
    bool sendAndWait(
        const unsigned char* cmd, int length, uint16_t requestId, uint16_t answer, bool acknowledge);

    CBroadcastSocket socket_;
    int ackWaitMs_ = kAckWaitMs;
};
