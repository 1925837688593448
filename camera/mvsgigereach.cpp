#include "camera/mvsgigereach.h"

#include "platform/camsdk/mvssdk.h"

namespace {

const MV_CC_DEVICE_INFO_* Device(const GigeDeviceInfo& device)
{
    return static_cast<const MV_CC_DEVICE_INFO_*>(device.sdkDevice);
}

}  // namespace

bool MvsGigeReachSdk::EnumGigeDevices(int* count, std::vector<GigeDeviceInfo>* devices)
{
    MvsDeviceList list {};
    if (MV_CC_EnumDevices(kMvsGigE, &list) != kMvsOk)
        return false;
    if (count)
        *count = static_cast<int>(list.count);
    if (devices) {
        devices->clear();
        for (unsigned i = 0; i < list.count && i < 256; ++i) {
            const MV_CC_DEVICE_INFO_* info = list.devices[i];
            if (info == nullptr)
                break;
            GigeDeviceInfo d;
            d.currentIp = info->gige.currentIp;
            d.currentMask = info->gige.currentMask;
            d.interfaceIp = info->gige.interfaceIp;
            d.sdkDevice = info;
            devices->push_back(d);
        }
    }
    return true;
}

bool MvsGigeReachSdk::IsDeviceAccessible(const GigeDeviceInfo& device)
{
    return Device(device) != nullptr && MV_CC_IsDeviceAccessible(Device(device), kMvsAccessExclusive);
}

int MvsGigeReachSdk::CreateHandle(void** handle, const GigeDeviceInfo& device)
{
    if (Device(device) == nullptr)
        return kMvsParameter;
    return MV_CC_CreateHandle(handle, Device(device));
}

int MvsGigeReachSdk::ForceIpEx(void* handle, uint32_t address, uint32_t mask, uint32_t gateway)
{
    return MV_GIGE_ForceIpEx(handle, address, mask, gateway);
}

int MvsGigeReachSdk::DestroyHandle(void* handle)
{
    return MV_CC_DestroyHandle(handle);
}

MvsGigeReachSdk& MvsGigeReach()
{
    static MvsGigeReachSdk sdk;
    return sdk;
}
