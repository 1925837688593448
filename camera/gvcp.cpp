#include "camera/gvcp.h"

#include "platform/panel.h"

#include <atomic>
#include <cstring>

void GvcpPut16(unsigned char* at, uint16_t value)
{
    at[0] = static_cast<unsigned char>(value >> 8);
    at[1] = static_cast<unsigned char>(value);
}

void GvcpPut32(unsigned char* at, uint32_t value)
{
    at[0] = static_cast<unsigned char>(value >> 24);
    at[1] = static_cast<unsigned char>(value >> 16);
    at[2] = static_cast<unsigned char>(value >> 8);
    at[3] = static_cast<unsigned char>(value);
}

uint16_t GvcpGet16(const unsigned char* at)
{
    return static_cast<uint16_t>((at[0] << 8) | at[1]);
}

uint32_t GvcpGet32(const unsigned char* at)
{
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | uint32_t(at[3]);
}

void GvcpBuildCommandHeader(
    unsigned char* out, bool acknowledge, uint16_t command, uint16_t payloadLength, uint16_t requestId)
{
    out[0] = kGvcpKey;
    out[1] = acknowledge ? kGvcpFlagAckWanted : kGvcpFlagNoAck;
    GvcpPut16(out + 2, command);
    GvcpPut16(out + 4, payloadLength);
    GvcpPut16(out + 6, requestId);
}

int GvcpBuildDiscoveryCmd(unsigned char* out, uint16_t requestId)
{
    GvcpBuildCommandHeader(out, true, kGvcpDiscoveryCmd, 0, requestId);
    return kGvcpDiscoveryCmdSize;
}

int GvcpBuildVendorForceIpCmd(unsigned char* out, uint16_t requestId, const unsigned char mac[6], uint32_t ip,
    uint32_t mask, uint32_t gateway, unsigned char option26, unsigned char option27, bool acknowledge)
{
    std::memset(out, 0, kGvcpForceIpCmdSize);
    GvcpBuildCommandHeader(out, acknowledge, kGvcpVendorForceIpCmd, kGvcpForceIpPayload, requestId);
    std::memcpy(out + 8, mac, 6);
    GvcpPut32(out + 14, ip);
    GvcpPut32(out + 18, mask);
    GvcpPut32(out + 22, gateway);
    out[26] = option26;
    out[27] = option27;
    return kGvcpForceIpCmdSize;
}

int GvcpBuildForceIpCmd(unsigned char* out, uint16_t requestId, const unsigned char mac[6], uint32_t ip,
    uint32_t mask, uint32_t gateway, bool acknowledge)
{
    std::memset(out, 0, kGvcpForceIpCmdSize);
    GvcpBuildCommandHeader(out, acknowledge, kGvcpForceIpCmd, kGvcpForceIpPayload, requestId);
    std::memcpy(out + 10, mac, 6);
    GvcpPut32(out + 28, ip);
    GvcpPut32(out + 44, mask);
    GvcpPut32(out + 60, gateway);
    return kGvcpForceIpCmdSize;
}

bool GvcpParseAckHeader(const unsigned char* data, int size, GvcpAckHeader* header)
{
    if (!data || size < kGvcpHeaderSize)
        return false;
    header->status = GvcpGet16(data);
    header->answer = GvcpGet16(data + 2);
    header->length = GvcpGet16(data + 4);
    header->ackId = GvcpGet16(data + 6);
    return true;
}

bool GvcpIsDiscoveryAck(const unsigned char* data, int size)
{
    GvcpAckHeader header;
    return size >= kGvcpDiscoveryAckSize && GvcpParseAckHeader(data, size, &header)
        && header.answer == kGvcpDiscoveryAck;
}

void GvcpAckMac(const GvcpDiscoveryAck& ack, unsigned char mac[6])
{
    std::memcpy(mac, ack.bytes + kGvcpAckMacOffset, 6);
}

uint32_t GvcpAckIp(const GvcpDiscoveryAck& ack)
{
    return GvcpGet32(ack.bytes + kGvcpAckIpOffset);
}

uint32_t GvcpAckMask(const GvcpDiscoveryAck& ack)
{
    return GvcpGet32(ack.bytes + kGvcpAckMaskOffset);
}

bool GvcpAckMatchesFilter(const GvcpDiscoveryAck& ack, const char* filter)
{
    if (!filter)
        return true;
    const size_t length = std::strlen(filter);
    if (length > size_t(kGvcpAckManufacturerInfoSize))
        return false;
    return std::memcmp(ack.bytes + kGvcpAckManufacturerInfoOffset, filter, length) == 0;
}

uint16_t GvcpNextForceIpRequestId()
{
    static std::atomic<uint16_t> counter { 0 };
    uint16_t id = ++counter;
    while (id == 0)
        id = ++counter;
    return id;
}

namespace {
std::atomic<int> gGevNetworkOverride { -1 };
}

bool GevNetworkIsLive()
{
    const int forced = gGevNetworkOverride.load();
    if (forced >= 0)
        return forced != 0;
    return IsPanel();
}

void SetGevNetworkOverride(int live)
{
    gGevNetworkOverride.store(live < 0 ? -1 : (live ? 1 : 0));
}
