#include "camera/GevForceIp.h"

#include "camera/gvcp.h"
#include "platform/clock.h"

CGevForceIp::CGevForceIp(unsigned localAddress)
    : socket_(localAddress, kGvcpPort)
{
}

bool CGevForceIp::GevSetForceIpCustom(const unsigned char mac[6], uint32_t ip, uint32_t mask,
    uint32_t gateway, unsigned char option26, unsigned char option27, bool acknowledge)
{
    const uint16_t id = GvcpNextForceIpRequestId();
    unsigned char cmd[kGvcpForceIpCmdSize];
    const int length
        = GvcpBuildVendorForceIpCmd(cmd, id, mac, ip, mask, gateway, option26, option27, acknowledge);
    return sendAndWait(cmd, length, id, kGvcpVendorForceIpAck, acknowledge);
}

bool CGevForceIp::GevForceIp(
    const unsigned char mac[6], uint32_t ip, uint32_t mask, uint32_t gateway, bool acknowledge)
{
    const uint16_t id = GvcpNextForceIpRequestId();
    unsigned char cmd[kGvcpForceIpCmdSize];
    const int length = GvcpBuildForceIpCmd(cmd, id, mac, ip, mask, gateway, acknowledge);
    return sendAndWait(cmd, length, id, kGvcpForceIpAck, acknowledge);
}

bool CGevForceIp::sendAndWait(
    const unsigned char* cmd, int length, uint16_t requestId, uint16_t answer, bool acknowledge)
{
    unsigned char buffer[kAckBufferSize];
    for (int send = 0; send < kSends; ++send) {
        if (socket_.send(cmd, length) != length)
            return false;
        if (!acknowledge)
            return true;
        // Every wait ends at a fixed point of the monotonic clock, so neither
        // a silent camera nor a stream of foreign datagrams can stretch it.
        const qint64 deadline = Clock::monotonicMs() + ackWaitMs_;
        for (;;) {
            const qint64 left = deadline - Clock::monotonicMs();
            if (left <= 0)
                break;
            const int wait = left < CBroadcastSocket::kRecvWaitMs ? int(left) : CBroadcastSocket::kRecvWaitMs;
            const int got = socket_.recv(buffer, sizeof buffer, wait);
            if (got < 0)
                return false;
            GvcpAckHeader header;
            if (!GvcpParseAckHeader(buffer, got, &header))
                continue; // nothing, or too short to be an acknowledge
            if (header.answer == answer && header.ackId == requestId)
                return header.status == 0;
        }
    }
    return false;
}
