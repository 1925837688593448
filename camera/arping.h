#pragma once
// ARP probe: does anybody on the link hold an address?

constexpr int kArpFrameSize = 60;
constexpr int kArpWaitMs = 1000;

// Sends one ARP request for address from source on the named interface and
// waits up to one second for the answer. Addresses in network order.
// 1: nobody answered; 0: somebody answered, or a send or receive failed;
// -1: the probe socket could not be set up (for instance no privilege).
int arpping(unsigned address, unsigned source, unsigned char* mac, char* interfaceName);

// The 60-byte request frame: broadcast Ethernet header from mac, ARP request
// with sender mac/source and target address, padded with zeros.
void ArpBuildRequest(unsigned char* frame, const unsigned char mac[6], unsigned source, unsigned address);
// True when the frame is an ARP reply to mac from the holder of address.
bool ArpIsAnswer(const unsigned char* frame, int size, const unsigned char mac[6], unsigned address);
