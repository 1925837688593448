#include "camera/cameraprobe.h"

#include "camera/cameraip.h"
#include "camera/mvsgigereach.h"

#include "platform/camsdk/galaxysdk.h"
#include "platform/camsdk/ueyesdk.h"
#include "platform/camsdk/v4l2device.h"

#include <QDebug>

#include <unistd.h>

#include <cstring>

int gCameraID = kCameraNone;
int gFindCamera = 0;
int gOW = 0;
int gOH = 0;
int gSensorColor = 0;
MvImageResolution gImageResolution {};
MvDeviceInfo gCList[kMvMaxDevices] {};
MvsDeviceList gDevList {};
int gImageLen = 0;
int gColorLen = 0;

namespace {

// Reachability asks the MVS SDK for the GigE cameras it lists.
int EnsureMvsDeviceReach()
{
    SetGigeReachSdk(&MvsGigeReach());
    return EnsureDeviceReach();
}

void SleepMicroseconds(unsigned microseconds)
{
    usleep(microseconds);
}

void SetSize(int width, int height)
{
    gImageW = width;
    gImageH = height;
}

// Working size of a Galaxy camera from its sensor size.
void GalaxySize()
{
    if (gOW == 2592)
        SetSize(1296, gOH / 2); // read out 2 x 2 reduced
    else if (gisCut && gOW == 1280)
        SetSize(1120, 840);
    else if (gisCut && gOW == 2048)
        SetSize(1600, 1200);
    else
        SetSize(gOW, gOH);
}

// Working size of a MindVision camera from its sensor size.
void MindSize(const MvCapability& capability)
{
    if (gisCut && gOW == 1280) {
        SetSize(1120, 840);
    } else if (gisCut && gOW == 1600) {
        SetSize(1300, 1000);
    } else if (gisCut && gOW == 2048) {
        SetSize(1600, 1200);
    } else if (gisCut && gOW == 2592 && capability.presetCount > 0) {
        gImageResolution = capability.presets[0];
        SetSize(gImageResolution.width, gImageResolution.height);
    } else if (gisCut && gOW == 3088) {
        SetSize(2592, 1944);
    } else {
        SetSize(gOW, gOH);
    }
}

bool ProbeGalaxy()
{
    GxStatus status = GXInitLib();
    if (status != kGxOk)
        qDebug() << status;
    uint32_t count = 0;
    status = GXUpdateDeviceList(&count, 20);
    if (status != kGxOk) {
        qDebug() << status;
        return false;
    }
    if (count == 0) {
        qDebug() << "find 0 MerCamera ";
        return false;
    }
    GxHandle device = nullptr;
    status = GXOpenDeviceByIndex(1, &device);
    if (status != kGxOk) {
        qDebug() << "Open MerCamera Error : " << status;
        return false;
    }
    int64_t value = 0;
    status = GXGetInt(device, kGxWidth, &value);
    if (status != kGxOk) {
        qDebug() << "Get MerCamera width Error : " << status;
        GXCloseDevice(device);
        return false;
    }
    gOW = int(value);
    status = GXGetInt(device, kGxHeight, &value);
    if (status != kGxOk) {
        qDebug() << "Get MerCamera height Error : " << status;
        GXCloseDevice(device);
        return false;
    }
    gOH = int(value);
    GalaxySize();
    qDebug() << "find MerCamera count : " << count;
    gCameraID = kCameraGalaxy;
    gFindCamera = int(count);
    GXCloseDevice(device);
    return true;
}

bool ProbeUeye()
{
    CameraUSBDeviceInit();
    int count = 0;
    if (is_GetNumberOfCameras(&count) != kUeyeOk || count == 0)
        return false;
    UeyeHandle camera = kUeyeUseDeviceId;
    if (is_InitCamera(&camera, nullptr) != kUeyeOk)
        return false;
    UeyeSensorInfo sensor;
    if (is_GetSensorInfo(camera, &sensor) != kUeyeOk) {
        is_ExitCamera(camera);
        return false;
    }
    SetSize(1280, 1024);
    gCameraID = kCameraUeye;
    gCameraProbeHooks.sleepUs(3000000);
    count = 0;
    is_GetNumberOfCameras(&count);
    gFindCamera = count;
    is_ExitCamera(camera);
    return true;
}

bool ProbeMind()
{
    CameraSdkInit(0);
    int count = kMvMaxDevices;
    CameraEnumerateDevice(gCList, &count);
    MvHandle camera = 0;
    if (count < 1 || CameraInit(&gCList[0], -1, -1, &camera) != kMvOk)
        return false;
    MvCapability capability;
    if (CameraGetCapability(camera, &capability) != kMvOk || capability.maxWidth <= 0
        || capability.maxHeight <= 0) {
        // A camera that does not tell its size cannot be used.
        CameraUnInit(camera);
        return false;
    }
    gOH = capability.maxHeight;
    gOW = capability.maxWidth;
    gSensorColor = capability.isMono ? 0 : 1;
    MindSize(capability);
    gCameraID = kCameraMind;
    gFindCamera = count;
    CameraUnInit(camera);
    int again = kMvMaxDevices;
    CameraEnumerateDevice(gCList, &again);
    return true;
}

bool ProbeHik()
{
    gCameraProbeHooks.ensureDeviceReach();
    std::memset(&gDevList, 0, sizeof gDevList);
    if (MV_CC_EnumDevices(kMvsGigE | kMvsUsb, &gDevList) != kMvsOk || gDevList.count == 0)
        return false;
    void* handle = nullptr;
    if (MV_CC_CreateHandle(&handle, gDevList.devices[0]) != kMvsOk)
        return false;
    if (MV_CC_OpenDevice(handle, kMvsAccessExclusive, 0) != kMvsOk) {
        MV_CC_DestroyHandle(handle);
        return false;
    }
    MvsStringValue model {};
    MV_CC_GetStringValue(handle, "DeviceModelName", &model);
    const size_t length = strnlen(model.value, sizeof model.value);
    // A mono model's name ends in a capital M; an empty name counts as colour.
    gSensorColor = length > 0 && model.value[length - 1] == 'M' ? 0 : 1;
    MvsIntValue widthMax {}, heightMax {}, width {}, height {};
    MV_CC_GetIntValue(handle, "WidthMax", &widthMax);
    MV_CC_GetIntValue(handle, "HeightMax", &heightMax);
    const bool sized = MV_CC_GetIntValue(handle, "Width", &width) == kMvsOk
        && MV_CC_GetIntValue(handle, "Height", &height) == kMvsOk && width.current > 0 && height.current > 0;
    MV_CC_CloseDevice(handle);
    MV_CC_DestroyHandle(handle);
    if (!sized)
        return false; // a camera that does not tell its size cannot be used
    gOW = int(widthMax.current);
    gOH = int(heightMax.current);
    SetSize(int(width.current), int(height.current));
    gCameraID = kCameraHik;
    gFindCamera = int(gDevList.count);
    return true;
}

bool ProbeV4l2()
{
    gFindCamera = CheckUSBCameraNum();
    if (gFindCamera <= 0)
        return false;
    AVFormatContext* input = avformat_alloc_context();
    if (!input)
        return false;
    if (V4l2OpenInput(&input, 0, nullptr) < 0)
        return false; // the failed open freed the context
    bool video = false;
    if (avformat_find_stream_info(input, nullptr) >= 0) {
        for (unsigned i = 0; i < input->nb_streams; ++i)
            if (input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
                video = true;
    }
    avformat_close_input(&input);
    if (!video)
        return false;
    gCameraID = kCameraV4l2;
    SetSize(960, 540);
    return true;
}

} // namespace

CameraProbeHooks gCameraProbeHooks = {
    RepairAllCameraIP,
    EnsureMvsDeviceReach,
    SleepMicroseconds,
};

void CheckCameraID()
{
    gOW = 0;
    gOH = 0;
    gSensorColor = 0;
    if (gCameraProbeHooks.repairAllCameraIP() > 0)
        gCameraProbeHooks.sleepUs(6000000); // the moved cameras come up at their new addresses
    if (ProbeGalaxy() || ProbeUeye() || ProbeMind() || ProbeHik() || ProbeV4l2())
        return;
    gCameraID = kCameraNone;
    gFindCamera = 4;
    SetSize(1920, 1080);
}

void DeriveImageLengths()
{
    gImageLen = gImageW * gImageH;
    gColorLen = gisColor ? 4 * gImageLen : gImageLen;
}

int CheckUSBCameraNum()
{
    const QByteArray list = V4l2InputDeviceList();
    int count = 0;
    for (const QByteArray& line : list.split('\n'))
        if (line.toLower().contains("camera"))
            ++count;
    return count;
}
