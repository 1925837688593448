#pragma once
// One camera slot of the main window: the camera's device control and
// capture, the annotation of its result images and its view with the ROI
// editing. Eight are created at start-up and live until the process ends.
// Each subsystem keeps its members in its section below and its part of the
// implementation in a .cpp of its own folder (camera/cammerwidget.cpp for the
// device side).

#include "camera/cameraframe.h"
#include "platform/camsdk/galaxysdk.h"
#include "platform/camsdk/mindvisionsdk.h"
#include "platform/camsdk/mvssdk.h"
#include "platform/camsdk/ueyesdk.h"

#include <opencv2/core.hpp>

#include <QByteArray>
#include <QWidget>

#include <atomic>

struct AVCodec;
struct AVCodecContext;
struct AVDictionary;
struct AVFilterContext;
struct AVFilterGraph;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
class CameraThread;
class ZuZeWizard;
struct WizardPara;

// The settings screen, once built, registers itself here: while it is
// visible the camera setters read the edit block gpWParaBak, so that the
// operator sees a changed value on the live image before confirming.
extern QWidget* gpSettingsScreen;

class CammerWidget : public QWidget {
    Q_OBJECT
public:
    // Builds the slot: fills the filter texts from the live parameters,
    // allocates the frame buffers, opens the camera (CameraOpen) and counts it
    // in numCamera when it opened. A slot above 0 whose camera did not open
    // stops there; otherwise the working buffer is allocated, the view is
    // built and the camera started (CameraStart).
    CammerWidget(ZuZeWizard* win, int slot);
    // The monitor never destroys a slot; tests do: stops and closes the
    // camera and frees what the slot holds.
    ~CammerWidget() override;

    // --- Camera device and capture (camera/) ---
public:
    // Binds the slot to a camera (by its stored serial number, else by
    // position), configures it, creates the capture thread and applies every
    // setting. Success is the main window's cameraOpen[slot].
    void CameraOpen();
    // Trigger set-up from external_trigger of the live block; restart: the
    // Galaxy acquisition is stopped and started around the change.
    void CameraChangeTrig(bool restart);
    // Each applies one setting of the slot's camera, read from the block the
    // settings screen shows (SetterBlock); nothing for a closed slot.
    void SetExposeTime();
    void SetAdjustPlus();
    void SetSharp();
    void SetContrast();
    void SetGamma();
    void SetWB();
    // Loads the camera's own default set and reads the values back into
    // gpWParaBak.
    void RestoreDefaultSettings();
    // Builds the V4L2 filter graph for the description between the decoder
    // and a grey sink. The new graph replaces the old one (which is freed)
    // only when it was built completely. 0 or a negative FFmpeg error.
    int init_filters(const char* description);
    // The filter description: contrast, gamma, sharpness and tail parts.
    QByteArray FilterDescription() const;

    // 0 for a closed slot; else starts acquisition and the capture loop and
    // returns 1. Exactly one loop runs per open slot whatever the order of
    // starts and stops.
    int CameraStart();
    // Stops acquisition and asks the loop to end; does not wait.
    void CameraStop();
    // Clears the open flag, waits for the capture thread, deletes it and
    // releases the camera. Expects a CameraStop before.
    void CameraClose();

    // One capture pass of the polled families, run by the capture thread.
    // False when the next pass should follow at once (V4L2 without a usable
    // packet).
    bool CapturePass();
    // A decoded V4L2 frame as a working-size image (RGB with colour
    // processing, else grey), centred on black; a larger frame is cropped to
    // its centre.
    cv::Mat avframe_to_cvmat(AVFrame* frame);

    // SDK callbacks; user/context is the widget. The connection callbacks
    // only set the main window's cameraLost.
    static void ImageCallBack(unsigned char* data, MV_FRAME_OUT_INFO_* info, void* user);
    static void ExceptionImageCallBack(unsigned message, void* user);
    static void MindConnectStateCallBack(int handle, unsigned state, unsigned parameter, void* context);

    // The block a setter reads: gpWParaBak while the settings screen is
    // visible, else gpWPara.
    static const WizardPara& SetterBlock();
    bool IsOpen() const;
    // The detection loop's intake: when a new frame is there, copies frameIn
    // into frameWork under the slot's mutex and clears isImageFill. False
    // when no new frame has come.
    bool TakeFrame();

public slots:
    void SetHMirror();
    void SetVMirror();

public:
    ZuZeWizard* win = nullptr;
    int slot = 0;

    GxHandle gxDevice = nullptr;
    GxFrameData gxFrame {};
    UeyeHandle ueyeCamera = 0;
    char* ueyeImageMem = nullptr;
    int ueyeMemId = 0;
    int ueyeBitsPerPixel = 0;
    int ueyeColorMode = 0;
    MvHandle mvCamera = 0;
    MvFrameHead mvFrameHead {};
    unsigned char* mvRawBuffer = nullptr;
    MvCapability mvCapability {};
    // The output format the colour set-up chose; read by the capture thread.
    std::atomic<unsigned> mvIspFormat { kMvMediaMono8 };
    void* hikCamera = nullptr;
    MV_CC_DEVICE_INFO_* hikDeviceInfo = nullptr;
    MvsConvertParam hikConvert {};
    AVFormatContext* v4lInput = nullptr;
    int v4lStream = -1;
    AVCodecContext* v4lDecoder = nullptr;
    const AVCodec* v4lCodec = nullptr;
    AVFrame* v4lFrame = nullptr;
    AVPacket* v4lPacket = nullptr;
    AVDictionary* v4lOptions = nullptr;
    AVFilterGraph* v4lGraph = nullptr;
    AVFilterContext* v4lSource = nullptr;
    AVFilterContext* v4lSink = nullptr;
    AVFrame* v4lFiltered = nullptr; // the filter output, used by the capture thread
    QByteArray filterContrast;
    QByteArray filterGamma;
    QByteArray filterUnsharp;
    QByteArray filterTail;
    CameraThread* captureThread = nullptr;

    // The frame hand-over: frameIn is written by the capture side under
    // pMutex[slot], frameWork by the detection loop (gColorLen bytes each).
    unsigned char* frameIn = nullptr;
    unsigned char* frameWork = nullptr;
    // Staging of the capture side: frameRaw 4 x gImageLen bytes, frameRgba
    // gColorLen bytes (colour processing only), ueyeLast the last uEye frame
    // published (gImageLen bytes).
    unsigned char* frameRaw = nullptr;
    unsigned char* frameRgba = nullptr;
    unsigned char* ueyeLast = nullptr;

private:
    void OpenGalaxy(const QByteArray& serial);
    void OpenUeye(const QByteArray& serial);
    void OpenMind(const QByteArray& serial);
    void OpenHik(const QByteArray& serial);
    void OpenV4l2();
    void MindColourSetup();
    void MindCustomResolution();
    void RebuildFilters();
    void SetOpen(bool open);
    bool PassGalaxy();
    bool PassUeye();
    bool PassMind();
    bool PassV4l2();

    // --- Result-image annotation (inspection/) ---
public:
    // --- Camera view and ROI editing (roi/) ---
public:
};

// Applies capture_speed of the live block to every open camera below
// numCamera: stop, set, start again.
void CameraSetSpeed();
