// The device side of a camera slot: open and configuration of the five camera
// families, the parameter setters with each family's units, the V4L2 filter
// graph, and start, stop and close of the acquisition.

#include "camera/cammerwidget.h"
#include "camera/zeroedframe.h"

#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "camera/cameraprobe.h"
#include "camera/camerathread.h"
#include "inspection/mojuwizard.h"
#include "platform/camsdk/v4l2device.h"
#include "platform/clock.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <glog/logging.h>

#include <QSizePolicy>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

QWidget* gpSettingsScreen = nullptr;

namespace {

// Galaxy features the open sets beside the named ones.
constexpr uint32_t kGxReset = 0x10000BBB;
constexpr uint32_t kGxEnumOne = 0x3000178A;
constexpr uint32_t kGxBoolOn = 0x40001395;
constexpr uint32_t kGxAutoShading = 0x300036B0;

// A number as the filter descriptions need it: six decimals and a point,
// whatever the locale says.
QByteArray Fixed(double v)
{
    return QByteArray::number(v, 'f', 6);
}

QByteArray ContrastPart(int v)
{
    return "eq=contrast=" + Fixed(v * 0.02 - 2) + ":";
}

QByteArray GammaPart(int v)
{
    return "gamma=" + Fixed(v * 0.0396 + 0.1) + ",";
}

QByteArray UnsharpPart(int v)
{
    return "unsharp=5:5:" + Fixed(v * 0.05);
}

// (value - min) / step, 0 when the step is 0: a camera whose range is
// narrower than the setting's scale reads back as the setting's lowest value.
int ReadBack(double value, double min, double step)
{
    if (step == 0 || !std::isfinite(step))
        return 0;
    return int(std::trunc((value - min) / step));
}

// Gives pictures memory from ZeroedFrame, as OpenCV's own allocator gives
// them memory from its heap, and frees it with std::free.
class ZeroedAllocator : public cv::MatAllocator {
public:
    cv::UMatData* allocate(int dims, const int* sizes, int type, void* data0, size_t* step,
        cv::AccessFlag, cv::UMatUsageFlags) const override
    {
        size_t total = CV_ELEM_SIZE(type);
        for (int i = dims - 1; i >= 0; --i) {
            if (step != nullptr) {
                if (data0 != nullptr && step[i] != cv::Mat::AUTO_STEP) {
                    CV_Assert(total <= step[i]);
                    total = step[i];
                } else {
                    step[i] = total;
                }
            }
            total *= size_t(sizes[i]);
        }
        auto* u = new cv::UMatData(this);
        u->data = u->origdata = data0 != nullptr ? static_cast<uchar*>(data0) : ZeroedFrame(total);
        u->size = total;
        if (data0 != nullptr)
            u->flags |= cv::UMatData::USER_ALLOCATED;
        return u;
    }

    bool allocate(cv::UMatData* u, cv::AccessFlag, cv::UMatUsageFlags) const override
    {
        return u != nullptr;
    }

    void deallocate(cv::UMatData* u) const override
    {
        if (u == nullptr)
            return;
        CV_Assert(u->urefcount == 0);
        CV_Assert(u->refcount == 0);
        if (!(u->flags & cv::UMatData::USER_ALLOCATED)) {
            std::free(u->origdata);
            u->origdata = nullptr;
        }
        delete u;
    }
};

} // namespace

unsigned char* ZeroedFrame(size_t bytes)
{
    void* p = std::calloc(bytes, 1);
    if (p == nullptr)
        throw std::bad_alloc();
    return static_cast<unsigned char*>(p);
}

cv::Mat ZeroedMat(int rows, int cols, int type)
{
    // Never destroyed: a picture may outlive the static objects.
    static const ZeroedAllocator* const allocator = new ZeroedAllocator;
    cv::Mat m;
    m.allocator = const_cast<ZeroedAllocator*>(allocator);
    m.create(rows, cols, type);
    return m;
}

CammerWidget::CammerWidget(ZuZeWizard* w, int s)
    : QWidget(w)
    , win(w)
{
    slot = s;
    CreateFrameMutexes();
    const WizardPara& live = *gpWPara;
    filterContrast = ContrastPart(live.contrast[slot]);
    filterGamma = GammaPart(live.gamma[slot]);
    filterUnsharp = UnsharpPart(live.sharp[slot]);
    filterTail.clear();

    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    hide();

    frameIn = ZeroedFrame(size_t(gColorLen));
    frameRaw = ZeroedFrame(size_t(4) * size_t(gImageLen));
    if (gisColor)
        frameRgba = ZeroedFrame(size_t(gColorLen));

    CameraOpen();
    if (IsOpen())
        ++numCamera;
    else if (slot > 0)
        return; // a slot without a camera is never shown or used

    frameWork = ZeroedFrame(size_t(gColorLen));

    // The view, its ROI stores and the detection engine, before the camera
    // starts delivering.
    BuildView();
    CameraStart();
    FinishView();
}

CammerWidget::~CammerWidget()
{
    if (IsOpen()) {
        CameraStop();
        CameraClose();
    }
    if (captureThread) {
        captureThread->End();
        captureThread->Join();
        delete captureThread;
        captureThread = nullptr;
    }
    avfilter_graph_free(&v4lGraph);
    av_frame_free(&v4lFiltered);
    FreeView();
    std::free(frameIn);
    std::free(frameWork);
    std::free(frameRaw);
    std::free(frameRgba);
}

bool CammerWidget::IsOpen() const
{
    return win && win->cameraOpen[slot];
}

void CammerWidget::SetOpen(bool open)
{
    if (win)
        win->cameraOpen[slot] = open;
}

const WizardPara& CammerWidget::SetterBlock()
{
    if (gpSettingsScreen && gpSettingsScreen->isVisible() && gpWParaBak)
        return *gpWParaBak;
    return *gpWPara;
}

QByteArray CammerWidget::FilterDescription() const
{
    return filterContrast + filterGamma + filterUnsharp + filterTail;
}

// ---- Open --------------------------------------------------------------

void CammerWidget::CameraOpen()
{
    if (IsOpen()) {
        // Opened twice: let go of the camera first rather than leak it.
        CameraStop();
        CameraClose();
    }
    SetOpen(false);
    if (slot >= gFindCamera)
        return;
    const QByteArray serial(gSerialNB[slot], int(strnlen(gSerialNB[slot], kParaTextSize)));
    switch (gCameraID) {
    case kCameraNone:
        SetOpen(true);
        break;
    case kCameraGalaxy:
        OpenGalaxy(serial);
        break;
    case kCameraUeye:
        OpenUeye(serial);
        break;
    case kCameraMind:
        OpenMind(serial);
        break;
    case kCameraHik:
        OpenHik(serial);
        break;
    case kCameraV4l2:
        OpenV4l2();
        break;
    default:
        break;
    }
    if (!IsOpen())
        return;
    if (captureThread) {
        captureThread->End();
        captureThread->Join();
        delete captureThread;
    }
    captureThread = new CameraThread(this);
    CameraChangeTrig(true);
    SetAdjustPlus();
    SetExposeTime();
    SetContrast();
    SetSharp();
    SetGamma();
    SetHMirror();
    SetVMirror();
}

void CammerWidget::OpenGalaxy(const QByteArray& serial)
{
    GxHandle device = nullptr;
    GxStatus status;
    if (serial.size() < 9) {
        status = GXOpenDeviceByIndex(uint32_t(slot + 1), &device);
    } else {
        const GxOpenParam param { serial.constData(), kGxOpenBySerial, kGxAccessExclusive };
        status = GXOpenDevice(&param, &device);
    }
    if (status != kGxOk)
        return;
    gxDevice = device;
    GXSetInt(device, kGxReset, 0);
    if (2 * gImageW == gOW) {
        GXSetInt(device, kGxBinningHorizontal, 2);
        GXSetInt(device, kGxBinningVertical, 2);
        GXSetInt(device, kGxDecimationHorizontal, 2);
        GXSetInt(device, kGxDecimationVertical, 2);
        GXSetInt(device, kGxOffsetX, 0);
        GXSetInt(device, kGxOffsetY, 0);
    } else {
        GXSetInt(device, kGxOffsetX, (gOW - gImageW) / 2);
        GXSetInt(device, kGxOffsetY, (gOH - gImageH) / 2);
    }
    GXSetInt(device, kGxWidth, gImageW);
    GXSetInt(device, kGxHeight, gImageH);
    GXSetEnum(device, kGxEnumOne, 1);
    GXSetBool(device, kGxBoolOn, true);
    SetOpen(true);
}

void CammerWidget::OpenUeye(const QByteArray& serial)
{
    if (serial.size() >= 9 && serial.size() <= 19) {
        int count = 0;
        is_GetNumberOfCameras(&count);
        bool found = false;
        for (int id = 1; id <= count && !found; ++id) {
            UeyeHandle handle = UeyeHandle(id) | kUeyeUseDeviceId;
            if (is_InitCamera(&handle, nullptr) != kUeyeOk)
                continue;
            UeyeCameraInfo info {};
            if (is_GetCameraInfo(handle, &info) == kUeyeOk
                && serial
                    == QByteArray(
                        info.serialNumber, int(strnlen(info.serialNumber, sizeof info.serialNumber)))) {
                ueyeCamera = handle;
                found = true;
            } else {
                is_ExitCamera(handle);
            }
        }
        if (!found)
            return;
    } else {
        UeyeHandle handle = UeyeHandle(slot + 1) | kUeyeUseDeviceId;
        if (is_InitCamera(&handle, nullptr) != kUeyeOk)
            return;
        ueyeCamera = handle;
    }
    SetOpen(true);
    is_GetColorDepth(ueyeCamera, &ueyeBitsPerPixel, &ueyeColorMode);
    ueyeBitsPerPixel = 8;
    ueyeColorMode = kUeyeMono8;
    is_SetColorMode(ueyeCamera, ueyeColorMode);
    ueyeImageMem = nullptr;
    if (is_AllocImageMem(ueyeCamera, gImageW, gImageH, ueyeBitsPerPixel, &ueyeImageMem, &ueyeMemId)
        == kUeyeOk)
        is_SetImageMem(ueyeCamera, ueyeImageMem, ueyeMemId);
    else
        ueyeImageMem = nullptr;
    UeyeSize aoi { gImageW, gImageH };
    is_AOI(ueyeCamera, kUeyeAoiSetSize, &aoi, sizeof aoi);
    double off = 0.0;
    is_SetAutoParameter(ueyeCamera, kUeyeSetAutoGain, &off, nullptr);
    is_SetAutoParameter(ueyeCamera, kUeyeSetAutoShutter, &off, nullptr);
    is_SetHardwareGamma(ueyeCamera, 1);
    unsigned clock = 5;
    is_PixelClock(ueyeCamera, kUeyePixelClockSet, &clock, sizeof clock);
}

void CammerWidget::OpenMind(const QByteArray& serial)
{
    MvHandle handle = 0;
    int status;
    if (serial.size() < 9) {
        status = CameraInit(&gCList[slot], -1, -1, &handle);
        LOG(INFO) << "CameraInit 2 " << status;
    } else {
        int entry = -1;
        const int listed = std::min(gFindCamera, kMvMaxDevices);
        for (int i = 0; i < listed && entry < 0; ++i)
            if (serial == QByteArray(gCList[i].serialNumber, int(strnlen(gCList[i].serialNumber, 32))))
                entry = i;
        if (entry < 0) {
            win->InsertRecord(QStringLiteral("Mind Fail = %1").arg(-1));
            return;
        }
        win->InsertRecord(QStringLiteral("Mind Open %1 = %2").arg(slot + 1).arg(QString::fromLatin1(serial)));
        status = CameraInit(&gCList[entry], -1, -1, &handle);
        LOG(INFO) << "CameraInit 1 " << status;
    }
    if (status != kMvOk) {
        win->InsertRecord(QStringLiteral("Mind Fail = %1").arg(status));
        return;
    }
    mvCamera = handle;
    SetOpen(true);
    CameraGetCapability(handle, &mvCapability);
    if (gOW == 2592 && gisCut)
        CameraSetImageResolution(handle, &gImageResolution);
    else
        MindCustomResolution();
    MindColourSetup();
    CameraSetFrameSpeed(handle, 0);
    CameraSetConnectionStatusCallback(handle, &CammerWidget::MindConnectStateCallBack, this);
    CameraCommonCall(handle, "set_online_detect_interval(500)", nullptr, 0);
}

void CammerWidget::MindCustomResolution()
{
    MvImageResolution r {};
    r.index = kMvCustomResolution;
    r.offsetX = (gOW - gImageW) / 2;
    r.offsetY = (gOH - gImageH) / 2;
    r.fovWidth = gImageW;
    r.fovHeight = gImageH;
    r.width = gImageW;
    r.height = gImageH;
    CameraSetImageResolution(mvCamera, &r);
}

void CammerWidget::MindColourSetup()
{
    if (!gSensorColor) {
        CameraSetIspOutFormat(mvCamera, kMvMediaMono8);
        CameraSetMonochrome(mvCamera, 0);
        mvIspFormat = kMvMediaMono8;
        return;
    }
    CameraSetWbMode(mvCamera, 0);
    const unsigned format = gisColor ? kMvMediaRgb8 : kMvMediaMono8;
    if (gOW == 2048) {
        CameraSetIspOutFormat(mvCamera, format);
        CameraSetMonochrome(mvCamera, gisColor ? 0 : 1);
    } else {
        CameraSetMediaType(mvCamera, gisColor ? 0 : 1);
        CameraSetIspOutFormat(mvCamera, format);
    }
    mvIspFormat = format;
}

void CammerWidget::OpenHik(const QByteArray& serial)
{
    int entry = -1;
    if (serial.size() < 9) {
        if (slot < int(gDevList.count))
            entry = slot;
    } else {
        const int listed = std::min<int>(gFindCamera, int(gDevList.count));
        for (int i = 0; i < listed && entry < 0; ++i) {
            const MV_CC_DEVICE_INFO_* info = gDevList.devices[i];
            if (info
                && serial
                    == QByteArray(info->gige.serialNumber,
                        int(strnlen(info->gige.serialNumber, sizeof info->gige.serialNumber))))
                entry = i;
        }
    }
    if (entry < 0 || !gDevList.devices[entry])
        return;
    void* handle = nullptr;
    if (MV_CC_CreateHandle(&handle, gDevList.devices[entry]) != kMvsOk)
        return;
    hikDeviceInfo = gDevList.devices[entry];
    if (MV_CC_OpenDevice(handle, kMvsAccessExclusive, 0) != kMvsOk) {
        MV_CC_DestroyHandle(handle);
        return;
    }
    hikCamera = handle;
    MV_CC_SetEnumValue(handle, "UserSetSelector", 0);
    MV_CC_SetCommandValue(handle, "UserSetLoad");
    MV_CC_SetBoolValue(handle, "SharpnessEnable", true);
    MV_CC_SetBoolValue(handle, "GammaEnable", true);
    MV_CC_SetIntValue(handle, "GevHeartbeatTimeout", 500);
    hikConvert = MvsConvertParam {};
    hikConvert.width = (unsigned short)gImageW;
    hikConvert.height = (unsigned short)gImageH;
    hikConvert.sourceLength = unsigned(gImageLen);
    hikConvert.destinationLength = unsigned(gImageLen);
    hikConvert.destinationBufferSize = unsigned(3 * gImageLen);
    MV_CC_RegisterImageCallBack(handle, &CammerWidget::ImageCallBack, this);
    MV_CC_RegisterExceptionCallBack(handle, &CammerWidget::ExceptionImageCallBack, this);
    MV_CC_SetEnumValue(handle, "PixelFormat", gSensorColor && gisColor ? kMvsBayerRG8 : kMvsMono8);
    SetOpen(true);
}

void CammerWidget::OpenV4l2()
{
    av_dict_set(&v4lOptions, "framerate", "30", 0);
    // The driver's time stamps of the buffers as they are, on the clock
    // their flags name: each frame keeps the time it was taken (V4l2ShotUs).
    av_dict_set(&v4lOptions, "timestamps", "default", 0);
    v4lInput = avformat_alloc_context();
    int status = V4l2OpenInput(&v4lInput, slot, &v4lOptions);
    for (int number = gFindCamera; status < 0 && number < 64; ++number) {
        if (!v4lInput)
            v4lInput = avformat_alloc_context();
        status = V4l2OpenInput(&v4lInput, number, &v4lOptions);
    }
    if (status < 0) {
        avformat_free_context(v4lInput);
        v4lInput = nullptr;
        av_dict_free(&v4lOptions);
        return;
    }
    // The stream's analysis and the decoder wait for the camera's first
    // frames: the capture thread sets them up (PrepareV4l2), so that a camera
    // that brings none keeps no one but its own thread waiting.
    v4lStream = -1;
    v4lAnalysed = false;
    v4lFrame = av_frame_alloc();
    v4lPacket = av_packet_alloc();
    SetOpen(true);
}

bool CammerWidget::PrepareV4l2()
{
    // The input can be analysed once; a camera that gives no usable stream
    // then stays silent until it is closed and opened again.
    v4lAnalysed = true;
    const std::atomic<bool>* running = captureThread ? &captureThread->running : nullptr;
    if (V4l2FindStreamInfo(v4lInput, kV4l2AnalysisTimeoutMs, running) < 0)
        return false;
    int stream = -1;
    for (unsigned i = 0; i < v4lInput->nb_streams; ++i)
        if (v4lInput->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            stream = int(i);
    if (stream < 0)
        return false;
    // A stream whose frames are of no size cannot be decoded into pictures.
    const AVCodecParameters* parameters = v4lInput->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec || parameters->width <= 0 || parameters->height <= 0)
        return false;
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    if (!decoder || avcodec_parameters_to_context(decoder, parameters) < 0
        || avcodec_open2(decoder, codec, nullptr) < 0) {
        avcodec_free_context(&decoder);
        return false;
    }
    // The setters build the filter graph under the slot's lock once the
    // decoder is there; the first graph is built here.
    QMutexLocker lock(pMutex[slot]);
    v4lCodec = codec;
    v4lDecoder = decoder;
    v4lStream = stream;
    RebuildFilters();
    return true;
}

// ---- Settings -------------------------------------------------------------

void CammerWidget::CameraChangeTrig(bool restart)
{
    if (!IsOpen())
        return;
    const bool external = gpWPara->external_trigger != 0 && !freeRunning;
    switch (gCameraID) {
    case kCameraGalaxy:
        if (restart)
            GXSendCommand(gxDevice, kGxAcquisitionStop);
        GXSetEnum(gxDevice, kGxAcquisitionMode, 2);
        GXSetEnum(gxDevice, kGxTriggerMode, 0);
        if (restart)
            GXSendCommand(gxDevice, kGxAcquisitionStart);
        break;
    case kCameraMind:
        CameraSetTriggerMode(mvCamera, external ? kMvTriggerHardware : kMvTriggerContinuous);
        break;
    case kCameraHik:
        if (external) {
            MV_CC_SetEnumValue(hikCamera, "TriggerMode", 1);
            MV_CC_SetEnumValue(hikCamera, "TriggerSource", 0);
        } else {
            MV_CC_SetEnumValue(hikCamera, "TriggerMode", 0);
        }
        break;
    default:
        break;
    }
    // A frame taken before the change is not one of the new mode.
    ModeChanged();
}

void CammerWidget::SetExposeTime()
{
    if (!IsOpen())
        return;
    const WizardPara& p = SetterBlock();
    const int v = p.exposeTime[slot];
    const bool automatic = p.auto_expose != 0;
    const bool shading = p.auto_shading != 0;
    switch (gCameraID) {
    case kCameraGalaxy:
        if (automatic) {
            GXSetEnum(gxDevice, kGxExposureAuto, 1);
        } else {
            GXSetEnum(gxDevice, kGxExposureAuto, 0);
            GxFloatRange range {};
            // The Galaxy exposure setting is a percentage of the camera's range.
            if (GXGetFloatRange(gxDevice, kGxExposureTime, &range) == kGxOk)
                GXSetFloat(
                    gxDevice, kGxExposureTime, std::trunc((range.max - range.min) / 100 * v + range.min));
            else
                GXSetFloat(gxDevice, kGxExposureTime, v);
        }
        GXSetEnum(gxDevice, kGxAutoShading, shading ? 1 : 0);
        break;
    case kCameraUeye: {
        double ms = v;
        is_Exposure(ueyeCamera, kUeyeExposureSet, &ms, sizeof ms);
        break;
    }
    case kCameraMind:
        if (automatic) {
            CameraSetAeState(mvCamera, 1);
        } else {
            CameraSetAeState(mvCamera, 0);
            CameraSetExposureTime(mvCamera, v * 1000.0);
        }
        CameraCommonCall(mvCamera, shading ? "set_awdr_enable(true)" : "set_awdr_enable(false)", nullptr, 0);
        break;
    case kCameraHik:
        MV_CC_SetEnumValue(hikCamera, "ExposureMode", 0);
        MV_CC_SetEnumValue(hikCamera, "ExposureAuto", 0);
        MV_CC_SetFloatValue(hikCamera, "ExposureTime", float(v) * 1000.0f);
        break;
    default:
        break;
    }
    SetWB();
}

void CammerWidget::SetAdjustPlus()
{
    if (!IsOpen())
        return;
    const int v = SetterBlock().adjustPlus[slot];
    switch (gCameraID) {
    case kCameraGalaxy: {
        GxFloatRange range {};
        if (GXGetFloatRange(gxDevice, kGxGain, &range) == kGxOk)
            GXSetFloat(gxDevice, kGxGain, std::trunc((range.max - range.min) / 64 * v + range.min));
        break;
    }
    case kCameraUeye:
        is_SetHardwareGain(ueyeCamera, v, v, v, v);
        break;
    case kCameraMind: {
        int min = 0, max = 0;
        if (CameraGetAeAnalogGainRange(mvCamera, &min, &max) == kMvOk)
            CameraSetAnalogGain(mvCamera, int(std::trunc(double(max - min) / 64 * v + min)));
        break;
    }
    case kCameraHik: {
        MvsFloatValue gain {};
        const bool ranged = MV_CC_GetGain(hikCamera, &gain) == kMvsOk;
        MV_CC_SetEnumValue(hikCamera, "GainAuto", 0);
        if (ranged)
            MV_CC_SetFloatValue(hikCamera, "Gain", (gain.max - gain.min) * 0.015625f * float(v) + gain.min);
        break;
    }
    default:
        break;
    }
    SetWB();
}

void CammerWidget::SetSharp()
{
    if (!IsOpen())
        return;
    const int v = SetterBlock().sharp[slot];
    switch (gCameraID) {
    case kCameraGalaxy: {
        GxFloatRange range {};
        if (GXGetFloatRange(gxDevice, kGxSharpness, &range) == kGxOk)
            GXSetFloat(gxDevice, kGxSharpness, std::trunc((range.max - range.min) / 100 * v + range.min));
        break;
    }
    case kCameraMind: {
        const MvRange r = mvCapability.sharpness;
        CameraSetSharpness(mvCamera, v * ((r.max - r.min) / 100) + r.min);
        break;
    }
    case kCameraHik: {
        MvsIntValue sharp {};
        if (MV_CC_GetSharpness(hikCamera, &sharp) == kMvsOk)
            MV_CC_SetIntValue(hikCamera, "Sharpness",
                int64_t(std::trunc(v * (double(sharp.max - sharp.min) / 100) + double(sharp.min))));
        break;
    }
    case kCameraV4l2: {
        QMutexLocker lock(pMutex[slot]);
        filterUnsharp = UnsharpPart(v);
        RebuildFilters();
        break;
    }
    default:
        break;
    }
}

void CammerWidget::SetContrast()
{
    if (!IsOpen())
        return;
    const int v = SetterBlock().contrast[slot];
    switch (gCameraID) {
    case kCameraGalaxy: {
        QMutexLocker lock(pMutex[slot]);
        gContrast[slot] = v > 150 ? 100 : v - 50;
        break;
    }
    case kCameraMind: {
        const MvRange r = mvCapability.contrast;
        CameraSetContrast(mvCamera, ((r.max - r.min) / 200) * v + r.min);
        break;
    }
    case kCameraV4l2: {
        QMutexLocker lock(pMutex[slot]);
        filterContrast = ContrastPart(v);
        RebuildFilters();
        break;
    }
    default:
        break;
    }
}

void CammerWidget::SetGamma()
{
    if (!IsOpen())
        return;
    const int v = SetterBlock().gamma[slot];
    switch (gCameraID) {
    case kCameraGalaxy: {
        GxFloatRange range {};
        if (GXGetFloatRange(gxDevice, kGxGamma, &range) == kGxOk)
            GXSetFloat(gxDevice, kGxGamma, (range.max - range.min) / 250 * v + range.min);
        break;
    }
    case kCameraUeye: {
        int gamma = v;
        is_Gamma(ueyeCamera, kUeyeGammaSet, &gamma, sizeof gamma);
        break;
    }
    case kCameraMind: {
        const MvRange r = mvCapability.gamma;
        CameraSetGamma(mvCamera, ((r.max - r.min) / 250) * v + r.min);
        break;
    }
    case kCameraHik: {
        MvsFloatValue gamma {};
        if (MV_CC_GetGamma(hikCamera, &gamma) == kMvsOk)
            MV_CC_SetFloatValue(hikCamera, "Gamma", (gamma.max - gamma.min) / 250 * float(v) + gamma.min);
        break;
    }
    case kCameraV4l2: {
        QMutexLocker lock(pMutex[slot]);
        filterGamma = GammaPart(v);
        RebuildFilters();
        break;
    }
    default:
        break;
    }
}

void CammerWidget::SetHMirror()
{
    if (!IsOpen() || gCameraID != kCameraMind)
        return;
    CameraSetMirror(mvCamera, kMvMirrorHorizontal, SetterBlock().hMirror[slot] != 0 ? 1 : 0);
}

void CammerWidget::SetVMirror()
{
    if (!IsOpen() || gCameraID != kCameraMind)
        return;
    // The stored 0 (the default) mirrors vertically, 1 does not.
    CameraSetMirror(mvCamera, kMvMirrorVertical, SetterBlock().vMirror[slot] != 1 ? 1 : 0);
}

void CammerWidget::SetWB()
{
    if (!IsOpen() || !gisColor)
        return;
    if (gCameraID == kCameraMind)
        CameraSetOnceWB(mvCamera);
    else if (gCameraID == kCameraHik)
        MV_CC_SetBalanceWhiteAuto(hikCamera, kMvsBalanceWhiteOnce);
}

void CammerWidget::RestoreDefaultSettings()
{
    WizardPara* edit = gpWParaBak;
    if (!edit)
        return;
    switch (gCameraID) {
    case kCameraMind: {
        if (!IsOpen())
            return;
        CameraStop();
        CameraLoadParameter(mvCamera, kMvDefaultParameterSet);
        MindCustomResolution();
        MindColourSetup();
        CameraSetAeState(mvCamera, gpWPara->auto_expose ? 1 : 0);
        CameraSetFrameSpeed(mvCamera, 0);
        double exposure = 0;
        CameraGetExposureTime(mvCamera, &exposure);
        edit->exposeTime[slot] = int(std::trunc(exposure / 1000));
        int gain = 0, min = 0, max = 0;
        CameraGetAnalogGain(mvCamera, &gain);
        CameraGetAeAnalogGainRange(mvCamera, &min, &max);
        edit->adjustPlus[slot] = ReadBack(gain, min, (max - min) * 0.015625);
        const MvRange sh = mvCapability.sharpness, co = mvCapability.contrast, ga = mvCapability.gamma;
        int value = 0;
        CameraGetSharpness(mvCamera, &value);
        edit->sharp[slot] = ReadBack(value, sh.min, (sh.max - sh.min) / 100);
        value = 0;
        CameraGetContrast(mvCamera, &value);
        edit->contrast[slot] = ReadBack(value, co.min, (co.max - co.min) / 200);
        value = 0;
        CameraGetGamma(mvCamera, &value);
        edit->gamma[slot] = ReadBack(value, ga.min, (ga.max - ga.min) / 250);
        CameraStart();
        CameraSetSpeed();
        break;
    }
    case kCameraHik: {
        if (!IsOpen())
            return;
        CameraStop();
        MV_CC_SetEnumValue(hikCamera, "UserSetSelector", 0);
        MV_CC_SetCommandValue(hikCamera, "UserSetLoad");
        MV_CC_SetEnumValue(hikCamera, "PixelFormat", gSensorColor && gisColor ? kMvsBayerRG8 : kMvsMono8);
        CameraStart();
        MvsFloatValue f {};
        if (MV_CC_GetExposureTime(hikCamera, &f) == kMvsOk)
            edit->exposeTime[slot] = int(std::trunc(f.current / 1000));
        if (MV_CC_GetGain(hikCamera, &f) == kMvsOk)
            edit->adjustPlus[slot] = ReadBack(f.current, f.min, (double(f.max) - f.min) * 0.015625);
        MvsIntValue i {};
        if (MV_CC_GetSharpness(hikCamera, &i) == kMvsOk)
            edit->sharp[slot] = ReadBack(double(i.current), double(i.min), double(i.max - i.min) / 100);
        if (MV_CC_GetGamma(hikCamera, &f) == kMvsOk)
            edit->gamma[slot] = ReadBack(f.current, f.min, (double(f.max) - f.min) / 250);
        break;
    }
    case kCameraV4l2: {
        edit->contrast[slot] = 140;
        edit->gamma[slot] = 40;
        edit->sharp[slot] = 0;
        QMutexLocker lock(pMutex[slot]);
        filterContrast = ContrastPart(140);
        filterGamma = GammaPart(40);
        filterUnsharp = UnsharpPart(0);
        filterTail.clear();
        break;
    }
    default:
        break;
    }
}

void CameraSetSpeed()
{
    if (!gpWin)
        return;
    const int v = gpWPara->capture_speed;
    for (int i = 0; i < numCamera && i < kCameraSlots; ++i) {
        CammerWidget* w = gpWin->cammerWidget[i];
        if (!w || !w->IsOpen())
            continue;
        w->CameraStop();
        switch (gCameraID) {
        case kCameraUeye: {
            unsigned clock = unsigned(v);
            is_PixelClock(w->ueyeCamera, kUeyePixelClockSet, &clock, sizeof clock);
            break;
        }
        case kCameraMind:
            CameraSetFrameSpeed(w->mvCamera, gisColor ? v + 1 : v);
            break;
        case kCameraHik:
            MV_CC_SetBoolValue(w->hikCamera, "AcquisitionFrameRateEnable", true);
            MV_CC_SetFloatValue(w->hikCamera, "AcquisitionFrameRate", v <= 4 ? 20.0f : float(v));
            break;
        default:
            break;
        }
        w->CameraStart();
    }
}

// ---- V4L2 filter graph ----------------------------------------------------

void CammerWidget::RebuildFilters()
{
    const QByteArray description = FilterDescription();
    init_filters(description.constData());
}

int CammerWidget::init_filters(const char* description)
{
    const AVFilter* source = avfilter_get_by_name("buffer");
    const AVFilter* sink = avfilter_get_by_name("buffersink");
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    AVFilterGraph* graph = avfilter_graph_alloc();
    // One slot's small grey frames need no filter threads of their own.
    if (graph)
        graph->nb_threads = 1;
    AVFilterContext* sourceContext = nullptr;
    AVFilterContext* sinkContext = nullptr;
    int status = 0;
    if (!outputs || !inputs || !graph) {
        status = AVERROR(ENOMEM);
    } else if (!source || !sink || !v4lDecoder || !v4lInput || v4lStream < 0 || !description) {
        status = AVERROR(EINVAL);
    } else {
        const AVRational timeBase = v4lInput->streams[v4lStream]->time_base;
        char args[512];
        std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d",
            v4lDecoder->width, v4lDecoder->height, int(v4lDecoder->pix_fmt), timeBase.num, timeBase.den,
            v4lDecoder->sample_aspect_ratio.num, v4lDecoder->sample_aspect_ratio.den);
        status = avfilter_graph_create_filter(&sourceContext, source, "in", args, nullptr, graph);
        if (status < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Cannot create buffer source\n");
        } else {
            status = avfilter_graph_create_filter(&sinkContext, sink, "out", nullptr, nullptr, graph);
            if (status < 0)
                av_log(nullptr, AV_LOG_ERROR, "Cannot create buffer sink\n");
        }
        if (status >= 0) {
            const AVPixelFormat formats[] = { AV_PIX_FMT_GRAY8, AV_PIX_FMT_NONE };
            status = av_opt_set_int_list(
                sinkContext, "pix_fmts", formats, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN);
            if (status < 0)
                av_log(nullptr, AV_LOG_ERROR, "Cannot set output pixel format\n");
        }
        if (status >= 0) {
            outputs->name = av_strdup("in");
            outputs->filter_ctx = sourceContext;
            outputs->pad_idx = 0;
            outputs->next = nullptr;
            inputs->name = av_strdup("out");
            inputs->filter_ctx = sinkContext;
            inputs->pad_idx = 0;
            inputs->next = nullptr;
            status = avfilter_graph_parse_ptr(graph, description, &inputs, &outputs, nullptr);
            if (status >= 0)
                status = avfilter_graph_config(graph, nullptr);
        }
    }
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (status < 0) {
        // The graph in use stays; a half-built one is never used.
        avfilter_graph_free(&graph);
        return status;
    }
    avfilter_graph_free(&v4lGraph);
    v4lGraph = graph;
    v4lSource = sourceContext;
    v4lSink = sinkContext;
    return status;
}

// ---- Start, stop, close ------------------------------------------------------

int CammerWidget::CameraStart()
{
    if (!IsOpen())
        return 0;
    switch (gCameraID) {
    case kCameraGalaxy:
        GXSendCommand(gxDevice, kGxAcquisitionStart);
        break;
    case kCameraUeye:
        is_CaptureVideo(ueyeCamera, kUeyeDontWait);
        break;
    case kCameraMind:
        CameraPlay(mvCamera);
        break;
    case kCameraHik:
        MV_CC_StartGrabbing(hikCamera);
        break;
    default:
        break;
    }
    if (captureThread)
        captureThread->Begin();
    return 1;
}

void CammerWidget::CameraStop()
{
    if (!IsOpen())
        return;
    switch (gCameraID) {
    case kCameraGalaxy:
        GXSendCommand(gxDevice, kGxAcquisitionStop);
        break;
    case kCameraUeye:
        is_StopLiveVideo(ueyeCamera, kUeyeForceVideoStop);
        break;
    case kCameraMind:
        if (mvCamera > 0)
            ::CameraStop(mvCamera);
        break;
    case kCameraHik:
        MV_CC_StopGrabbing(hikCamera);
        break;
    default:
        break;
    }
    if (captureThread)
        captureThread->End();
}

void CammerWidget::CameraClose()
{
    if (!IsOpen())
        return;
    SetOpen(false);
    if (captureThread) {
        captureThread->End();
        captureThread->Join();
        delete captureThread;
        captureThread = nullptr;
    }
    switch (gCameraID) {
    case kCameraGalaxy:
        GXCloseDevice(gxDevice);
        gxDevice = nullptr;
        break;
    case kCameraUeye:
        is_FreeImageMem(ueyeCamera, ueyeImageMem, ueyeMemId);
        ueyeImageMem = nullptr;
        is_ExitCamera(ueyeCamera);
        ueyeCamera = 0;
        break;
    case kCameraMind:
        if (mvCamera > 0)
            CameraUnInit(mvCamera);
        mvCamera = 0;
        break;
    case kCameraHik:
        MV_CC_CloseDevice(hikCamera);
        MV_CC_DestroyHandle(hikCamera);
        hikCamera = nullptr;
        break;
    case kCameraV4l2:
        av_packet_free(&v4lPacket);
        av_frame_free(&v4lFrame);
        av_frame_free(&v4lFiltered);
        avcodec_free_context(&v4lDecoder);
        V4l2CloseInput(&v4lInput);
        av_dict_free(&v4lOptions);
        v4lStream = -1;
        break;
    default:
        break;
    }
    // A frame left from before the close is not the reopened camera's view:
    // the next detection waits for a frame of the camera as it is now.
    if (pMutex[slot]) {
        QMutexLocker lock(pMutex[slot]);
        isImageFill[slot] = false;
    }
    frameSinceOpen = false;
    ueyeSeenNumber = 0;
}

// ---- Capture ------------------------------------------------------------

bool CammerWidget::TakeFrame()
{
    if (!isImageFill[slot] || !frameWork)
        return false;
    QMutexLocker lock(pMutex[slot]);
    if (!isImageFill[slot])
        return false;
    std::memcpy(frameWork, frameIn, size_t(gColorLen));
    frameAtMs = gFrameStamp[slot].atMs;
    frameShotMs = gFrameStamp[slot].shotMs;
    isImageFill[slot] = false;
    return true;
}

bool CammerWidget::Capturing() const
{
    return IsOpen() && captureThread && captureThread->running && captureThread->isRunning();
}

bool CammerWidget::HardwareTriggered() const
{
    return gpWPara && gpWPara->external_trigger && !freeRunning && (gCameraID == kCameraMind || gCameraID == kCameraHik);
}

void CammerWidget::RunFree(bool free)
{
    if (free == freeRunning)
        return;
    freeRunning = free;
    CameraChangeTrig(false);
}

bool CammerWidget::Delivering() const
{
    if (!Capturing() || !pMutex[slot])
        return false;
    QMutexLocker lock(pMutex[slot]);
    return isImageFill[slot];
}

bool CammerWidget::GrabsFrames() const
{
    return gCameraID == kCameraGalaxy || gCameraID == kCameraUeye || gCameraID == kCameraMind
        || gCameraID == kCameraV4l2;
}

bool CammerWidget::CapturePass()
{
    switch (gCameraID) {
    case kCameraGalaxy:
        return PassGalaxy();
    case kCameraUeye:
        return PassUeye();
    case kCameraMind:
        return PassMind();
    case kCameraV4l2:
        return PassV4l2();
    default:
        return false; // Hikvision frames come by the callback
    }
}

bool CammerWidget::PassGalaxy()
{
    if (GXGetImage(gxDevice, &gxFrame, 100) != kGxOk)
        return false;
    if (gxFrame.status != kGxFrameComplete)
        return true;
    const qint64 shotMs = ShotMsOfSteadyUs(gxFrame.timestamp);
    // The frame holds gImageLen grey bytes; anything else is not this
    // camera's configured frame and is not taken.
    if (!gxFrame.imageBuffer || gxFrame.imageSize != gImageLen)
        return true;
    int contrast;
    {
        QMutexLocker lock(pMutex[slot]);
        contrast = gContrast[slot];
    }
    if (DxContrast(gxFrame.imageBuffer, frameRaw, gImageLen, contrast) != kGxOk)
        return true;
    PublishFrame(slot, frameIn, frameRaw, gImageLen, FrameFormat::Gray, shotMs);
    return true;
}

bool CammerWidget::PassUeye()
{
    if (!ueyeImageMem)
        return false;
    // The driver writes the memory without a lock, then its information, and
    // then sets the frame event. The information taken before the copy is
    // that of the frame copied or of an earlier one, never of a later one.
    // A frame is new by its number: one whose number the loop has read
    // already is not published again (a frame written meanwhile comes with
    // its own number at the next event), whatever its bytes; a dark scene
    // brings a new frame like any other.
    if (is_WaitEvent(ueyeCamera, kUeyeEventFrame, 100) != kUeyeOk)
        return false;
    UeyeImageInfo info {};
    if (is_GetImageInfo(ueyeCamera, ueyeMemId, &info, sizeof info) != kUeyeOk || info.frameNumber == 0
        || info.frameNumber == ueyeSeenNumber)
        return true;
    ueyeSeenNumber = info.frameNumber;
    const qint64 shotMs = ShotMsOfSteadyUs(info.timestamp);
    PublishFrame(slot, frameIn, reinterpret_cast<const unsigned char*>(ueyeImageMem), gImageLen,
        FrameFormat::Gray, shotMs);
    return true;
}

bool CammerWidget::PassMind()
{
    if (CameraGetImageBuffer(mvCamera, &mvFrameHead, &mvRawBuffer, 100) != kMvOk)
        return false;
    // The camera's own time of the frame: one that the grab waits for across
    // a change of the trigger mode, taken before it, counts as one of the
    // old mode.
    const qint64 shotMs = ShotMsOfSteadyUs(mvFrameHead.timestamp);
    // Processed frames are written into frameRaw (4 x gImageLen bytes): only
    // a frame of the working size fits.
    if (mvFrameHead.width == gImageW && mvFrameHead.height == gImageH
        && CameraImageProcess(mvCamera, mvRawBuffer, frameRaw, &mvFrameHead) == kMvOk) {
        if (mvIspFormat == kMvMediaRgb8)
            PublishFrame(slot, frameIn, frameRaw, 3LL * gImageLen, FrameFormat::Rgb, shotMs);
        else
            PublishFrame(slot, frameIn, frameRaw, gImageLen, FrameFormat::Gray, shotMs);
    }
    CameraReleaseImageBuffer(mvCamera, mvRawBuffer);
    return true;
}

bool CammerWidget::PassV4l2()
{
    if (!v4lInput || !v4lPacket || !v4lFrame)
        return false;
    if (!v4lDecoder && (v4lAnalysed || !PrepareV4l2()))
        return false;
    if (!v4lFiltered)
        v4lFiltered = av_frame_alloc();
    // The read waits for the device, without the slot's lock, until its
    // time-out or the thread's stop: a camera that stops delivering while
    // it stays plugged is as silent as one that brings nothing, and a stop
    // ends the wait at once.
    if (V4l2ReadFrame(
            v4lInput, v4lPacket, kV4l2ReadTimeoutMs, captureThread ? &captureThread->running : nullptr)
        < 0)
        return false;
    if (v4lPacket->stream_index != v4lStream) {
        av_packet_unref(v4lPacket);
        return true;
    }
    // When the camera took the frame, from the buffer's own time stamp
    // (V4l2ShotUs): a frame the driver kept while nobody read is as old as
    // its picture, however late it is read.
    const qint64 atMs = Clock::monotonicMs();
    const int64_t shotUs = V4l2ShotUs(v4lInput, v4lPacket);
    const qint64 shotMs = shotUs >= 0 ? std::min(atMs, ShotMsOfSteadyUs(quint64(shotUs))) : atMs;
    // Decoding, the filter graph (rebuilt by the setters) and the copy run
    // under the lock.
    QMutexLocker lock(pMutex[slot]);
    bool published = false;
    bool picture = false;
    if (avcodec_send_packet(v4lDecoder, v4lPacket) >= 0)
        picture = avcodec_receive_frame(v4lDecoder, v4lFrame) >= 0;
    av_packet_unref(v4lPacket);
    if (!picture)
        return true;
    if (!v4lGraph || !v4lSource || !v4lSink
        || av_buffersrc_add_frame_flags(v4lSource, v4lFrame, AV_BUFFERSRC_FLAG_KEEP_REF) < 0) {
        av_frame_unref(v4lFrame);
        return true;
    }
    av_frame_unref(v4lFrame);
    if (av_buffersink_get_frame(v4lSink, v4lFiltered) >= 0) {
        const cv::Mat image = avframe_to_cvmat(v4lFiltered);
        if (!image.empty() && image.isContinuous()
            && CopyFrame(frameIn, image.data, (long long)image.total() * image.elemSize(),
                gisColor ? FrameFormat::Rgb : FrameFormat::Gray)) {
            StampFrame(slot, shotMs, atMs);
            isImageFill[slot] = true;
            published = true;
        }
        av_frame_unref(v4lFiltered);
    }
    lock.unlock();
    if (published)
        FramePublished(slot);
    return true;
}

cv::Mat CammerWidget::avframe_to_cvmat(AVFrame* frame)
{
    if (!frame || frame->width <= 0 || frame->height <= 0 || gImageW <= 0 || gImageH <= 0)
        return cv::Mat();
    const int w = frame->width;
    const int h = frame->height;
    const int type = gisColor ? CV_8UC3 : CV_8UC1;
    cv::Mat converted(h, w, type);
    SwsContext* scaler = sws_getContext(w, h, AVPixelFormat(frame->format), w, h,
        gisColor ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_GRAY8, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler)
        return cv::Mat();
    uint8_t* planes[4] = { converted.data, nullptr, nullptr, nullptr };
    int strides[4] = { int(converted.step), 0, 0, 0 };
    sws_scale(scaler, frame->data, frame->linesize, 0, h, planes, strides);
    sws_freeContext(scaler);
    cv::Mat result(gImageH, gImageW, type, cv::Scalar::all(0));
    // Centred on black; a frame larger than the working size keeps its centre.
    const int cw = std::min(w, gImageW);
    const int ch = std::min(h, gImageH);
    const cv::Rect from((w - cw) / 2, (h - ch) / 2, cw, ch);
    const cv::Rect to((gImageW - cw) / 2, (gImageH - ch) / 2, cw, ch);
    converted(from).copyTo(result(to));
    return result;
}

void CammerWidget::ImageCallBack(unsigned char* data, MV_FRAME_OUT_INFO_* info, void* user)
{
    auto* w = static_cast<CammerWidget*>(user);
    if (!info || !data || !w)
        return;
    // Only a frame of the configured size is taken.
    if (info->width != gImageW || info->height != gImageH || (long long)info->frameLength < gImageLen)
        return;
    // The camera's own time of the frame, not the time of its delivery: a
    // frame on its way while the trigger mode changed is one of the old mode.
    const qint64 shotMs = ShotMsOfSteadyUs(info->timestamp);
    const qint64 atMs = Clock::monotonicMs();
    QMutexLocker lock(pMutex[w->slot]);
    bool copied;
    if (gSensorColor && gisColor && w->frameRgba) {
        MvsConvertParam convert = w->hikConvert;
        convert.sourcePixelType = info->pixelType;
        convert.sourceData = data;
        convert.sourceLength = info->frameLength;
        convert.destinationPixelType = kMvsRgb8Packed;
        convert.destination = w->frameRgba;
        copied = MV_CC_ConvertPixelType(w->hikCamera, &convert) == kMvsOk
            && CopyFrame(w->frameIn, w->frameRgba, 3LL * gImageLen, FrameFormat::Rgb);
    } else {
        copied = CopyFrame(w->frameIn, data, gImageLen, FrameFormat::Gray);
    }
    if (copied) {
        StampFrame(w->slot, shotMs, atMs);
        isImageFill[w->slot] = true;
    }
    lock.unlock();
    if (copied)
        FramePublished(w->slot);
}

void CammerWidget::ExceptionImageCallBack(unsigned message, void* user)
{
    auto* w = static_cast<CammerWidget*>(user);
    if (message == kMvsExceptionDisconnect && w && w->win)
        w->win->cameraLost = true;
}

void CammerWidget::MindConnectStateCallBack(int, unsigned state, unsigned, void* context)
{
    auto* w = static_cast<CammerWidget*>(context);
    if (state == 0 && w && w->win)
        w->win->cameraLost = true;
}
