#pragma once
// The GigE Vision Control Protocol as the address repair speaks it: the
// command and acknowledge headers, the discovery acknowledge and the
// address-setting commands. Every field is big-endian on the wire. Addresses
// are passed in host order unless a name says otherwise.
//
// Parsers take the received length and refuse a datagram too short for the
// fields they read.

#include <cstdint>

constexpr unsigned short kGvcpPort = 3956;
constexpr unsigned char kGvcpKey = 0x42;
constexpr unsigned char kGvcpFlagAckWanted = 0x11; // acknowledge required, broadcast acknowledge allowed
constexpr unsigned char kGvcpFlagNoAck = 0x10;

constexpr uint16_t kGvcpDiscoveryCmd = 0x0002;
constexpr uint16_t kGvcpDiscoveryAck = 0x0003;
constexpr uint16_t kGvcpForceIpCmd = 0x0004;
constexpr uint16_t kGvcpForceIpAck = 0x0005;
constexpr uint16_t kGvcpVendorForceIpCmd = 0xF008;
constexpr uint16_t kGvcpVendorForceIpAck = 0xF009;

constexpr int kGvcpHeaderSize = 8;
constexpr int kGvcpDiscoveryCmdSize = 8;
constexpr int kGvcpDiscoveryAckSize = 256;
constexpr int kGvcpForceIpCmdSize = 64; // both the standard and the vendor command
constexpr int kGvcpForceIpPayload = 56;

// Offsets in a discovery acknowledge.
constexpr int kGvcpAckMacOffset = 18;
constexpr int kGvcpAckIpOffset = 44;
constexpr int kGvcpAckMaskOffset = 60;
constexpr int kGvcpAckManufacturerInfoOffset = 176;
constexpr int kGvcpAckManufacturerInfoSize = 48;

// The maker whose cameras the repair moves.
constexpr const char* kGevRepairFilter = "F622";

// A discovery acknowledge, kept whole as received.
struct GvcpDiscoveryAck {
    unsigned char bytes[kGvcpDiscoveryAckSize];
};

struct GvcpAckHeader {
    uint16_t status = 0;
    uint16_t answer = 0;
    uint16_t length = 0;
    uint16_t ackId = 0;
};

// Big-endian helpers.
void GvcpPut16(unsigned char* at, uint16_t value);
void GvcpPut32(unsigned char* at, uint32_t value);
uint16_t GvcpGet16(const unsigned char* at);
uint32_t GvcpGet32(const unsigned char* at);

// The 8-byte command header.
void GvcpBuildCommandHeader(
    unsigned char* out, bool acknowledge, uint16_t command, uint16_t payloadLength, uint16_t requestId);
// DISCOVERY_CMD (8 bytes); returns its length.
int GvcpBuildDiscoveryCmd(unsigned char* out, uint16_t requestId);
// The maker's address-setting command (64 bytes); returns its length.
int GvcpBuildVendorForceIpCmd(unsigned char* out, uint16_t requestId, const unsigned char mac[6], uint32_t ip,
    uint32_t mask, uint32_t gateway, unsigned char option26, unsigned char option27, bool acknowledge);
// The standard FORCEIP_CMD (64 bytes); returns its length.
int GvcpBuildForceIpCmd(unsigned char* out, uint16_t requestId, const unsigned char mac[6], uint32_t ip,
    uint32_t mask, uint32_t gateway, bool acknowledge);

// Reads the acknowledge header; false when fewer than 8 bytes arrived.
bool GvcpParseAckHeader(const unsigned char* data, int size, GvcpAckHeader* header);
// True when the datagram is a whole discovery acknowledge.
bool GvcpIsDiscoveryAck(const unsigned char* data, int size);

// Fields of a discovery acknowledge.
void GvcpAckMac(const GvcpDiscoveryAck& ack, unsigned char mac[6]);
uint32_t GvcpAckIp(const GvcpDiscoveryAck& ack);
uint32_t GvcpAckMask(const GvcpDiscoveryAck& ack);
// True when the manufacturer-specific information begins with filter
// (case-sensitive, over the filter's length); a null filter matches all.
bool GvcpAckMatchesFilter(const GvcpDiscoveryAck& ack, const char* filter);

// The next id of the process-wide address-setting counter: counted before
// use, so the first command carries 1; 0 is skipped when the counter wraps.
uint16_t GvcpNextForceIpRequestId();

// Whether the discovery, the address setting and the ARP probe may use the
// machine's network: on the panel only, unless a test that made its own
// network namespaces allows it (1), forbids it (0) or returns to the panel
// rule (-1).
bool GevNetworkIsLive();
void SetGevNetworkOverride(int live);
