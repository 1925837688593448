#pragma once
// Network-camera reachability over the Hikvision MVS SDK: the adapter that
// hands EnsureDeviceReach the SDK's GigE devices and address command.

#include "camera/EnsureDeviceReach.h"

class MvsGigeReachSdk : public GigeReachSdk {
public:
    bool EnumGigeDevices(int* count, std::vector<GigeDeviceInfo>* devices) override;
    bool IsDeviceAccessible(const GigeDeviceInfo& device) override;
    int CreateHandle(void** handle, const GigeDeviceInfo& device) override;
    int ForceIpEx(void* handle, uint32_t address, uint32_t mask, uint32_t gateway) override;
    int DestroyHandle(void* handle) override;
};

// The adapter the camera-family probe registers before it asks for
// reachability.
MvsGigeReachSdk& MvsGigeReach();
