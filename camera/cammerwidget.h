#pragma once
// One camera slot of the main window: the camera's device control and
// capture, the annotation of its result images and its view with the ROI
// editing. Eight are created at start-up and live until the process ends.
// Each subsystem keeps its members in its section below and its part of the
// implementation in a .cpp of its own folder (camera/cammerwidget.cpp for the
// device side).

#include "camera/cameraframe.h"
#include "detection/engineview.h"
#include "inspection/cyclecamera.h"
#include "platform/kolv_shapes.h"
#include "platform/camsdk/galaxysdk.h"
#include "platform/camsdk/mindvisionsdk.h"
#include "platform/camsdk/mvssdk.h"
#include "platform/camsdk/ueyesdk.h"

#include <opencv2/core.hpp>

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <atomic>
#include <vector>

struct AVCodec;
struct AVCodecContext;
struct AVDictionary;
struct AVFilterContext;
struct AVFilterGraph;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
class CameraThread;
class CheckBox;
class ColorButton;
class ComboBox;
class QLabel;
class QPainter;
class QTimer;
class Slider;
class ZuZeWizard;
class CNT_Net;
struct WizardPara;

// The settings screen, once built, registers itself here: while it is
// visible the camera setters read the edit block gpWParaBak, so that the
// operator sees a changed value on the live image before confirming.
extern QWidget* gpSettingsScreen;

// The slot is the detection cycle's camera (CycleCamera): slot, frameIn,
// the display buffer frameShow, the engine and its record `engine` (view).
class CammerWidget : public QWidget, public CycleCamera {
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
    void SetWB() override;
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

    // The family's frames are grabbed by the capture thread (Galaxy, uEye,
    // MindVision, V4L2); Hikvision frames come by the SDK's callback.
    bool GrabsFrames() const;
    // One capture pass of those families, run by the capture thread: waits
    // for the camera's next frame up to the family's grab time-out (a V4L2
    // read also ends as soon as the thread is stopped) and publishes it.
    // True when a frame came (published or not).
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
    bool TakeFrame() override;
    // The slot is open and its capture loop runs (Hikvision: the grabbing
    // that the SDK's callback serves).
    bool Capturing() const;
    // Capturing, and a frame has come since the slot was opened that the
    // detection loop has not taken yet.
    bool Delivering() const;
    // External trigger is set and the family has a trigger input
    // (MindVision, Hikvision): the camera takes a picture only when the
    // machine triggers it. The other families always run free.
    bool HardwareTriggered() const override;
    // Puts the camera in free run, or back on the trigger of the settings.
    void RunFree(bool free) override;

public slots:
    void SetHMirror();
    void SetVMirror();

public:
    ZuZeWizard* win = nullptr;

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
    bool v4lAnalysed = false; // PrepareV4l2 ran since the open (capture thread)
    QByteArray filterContrast;
    QByteArray filterGamma;
    QByteArray filterUnsharp;
    QByteArray filterTail;
    CameraThread* captureThread = nullptr;

    // The frame hand-over: frameIn (CycleCamera) is written by the capture
    // side under pMutex[slot], frameWork by the detection loop (gColorLen
    // bytes each; engine.frameWork lies over it).
    unsigned char* frameWork = nullptr;
    // Staging of the capture side: frameRaw 4 x gImageLen bytes, frameRgba
    // gColorLen bytes (colour processing only).
    unsigned char* frameRaw = nullptr;
    unsigned char* frameRgba = nullptr;
    // The driver's number of the uEye frame the capture loop read last (0:
    // none since the open): a frame is new by its number, whatever its
    // bytes; a pass that finds the same number again publishes nothing.
    uint64_t ueyeSeenNumber = 0;

private:
    void OpenGalaxy(const QByteArray& serial);
    void OpenUeye(const QByteArray& serial);
    void OpenMind(const QByteArray& serial);
    void OpenHik(const QByteArray& serial);
    void OpenV4l2();
    // On the capture thread, once after each V4L2 open (v4lAnalysed): the
    // stream's analysis (it needs the camera's first frames; it ends by its
    // time-out or the thread's stop), the decoder and the first filter
    // graph. False when the camera gave no usable video stream in time: it
    // then delivers nothing until it is opened again.
    bool PrepareV4l2();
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
    // The annotated result picture of detection d (ok 1: OK picture, 0: NG
    // picture) into its result-image slot, drawn from the corrected image,
    // the working ROI store and the detection results.
    void SaveFailImage(int d, int ok) override;

    // --- Camera view and ROI editing (roi/) ---
public:
    // The view side of the construction, for a slot that completes it (an
    // opened slot, or slot 0): buffers, editing controls, templates, ignore
    // masks, ROI stores and the engine (before CameraStart), then video
    // sharing and the blink timer (after it).
    void BuildView();
    void FinishView();
    // Builds the view of a slot that stopped after its open attempt, once
    // the start-up counts it among the cameras shown (a panel without
    // cameras shows two empty cells): every counted slot is a whole view.
    void CompleteView();
    // True once BuildView ran: only such a view is shown, painted or used.
    bool viewBuilt = false;
    // The display image is shared with the network client: camera pictures
    // chosen for video sharing, an opened slot, networking on and the link
    // listening.
    static bool SharesVideo(const WizardPara& p, bool opened, const CNT_Net* net);

    // Template and ignore-mask files "./cammer%1%2/template%3.bmp" and
    // "./cammer%1%2/ignorepoint.bmp" (slot + 1, detection + 1, template).
    static QString TemplatePath(int slot, int d, int k);
    static QString IgnorePointPath(int slot, int d);
    // Loads the templates of detection d; a missing template 0 becomes the
    // centre mask.
    void LoadTemplates(int d);
    // Loads the ignore masks of every detection below gDNum.
    void LoadIgnorePoint();
    // Writes detection d's ignore mask (8-bit with the grey table); false
    // when it could not be written (the old file stays).
    bool SaveIgnorePoint(int d);
    // Writes template k of detection d of the slot from image (8-bit grey
    // or 32-bit colour), replacing the old file only once the new one is
    // complete; false when it could not be written.
    static bool WriteTemplateFile(int slot, int d, int k, const cv::Mat& image);
    // The working frame becomes template 0 of detection d (memory and file).
    void SaveReTrainImage(int d) override;

    // The cycle's calls on the view.
    bool ShowsLive() const override;
    void RepaintView() override;
    void RepaintCountdown() override;
    void StartAlarmBlink(int ms) override;

    // Drawing.
    void paintEvent(QPaintEvent* event) override;

    // Touch editing.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // The main window's image point and pixel value under view point (x, y).
    void MUpdateXYV(int x, int y);
    // Hit tests on the editing store, detection being edited.
    bool PtInRegion(const QPoint& p);
    bool PtInRect(const QPoint& p);
    bool PtInRectMove(const QPoint& p);
    bool GetSelectedRect();
    void DeselectROI();
    // Step button 0..3 on the selected ROI's current object.
    void SlotSize(int step);
    // Moves the selected ROI (or all of them in move mode 2).
    void SlotMove(int dx, int dy);

    // The parameter panel of the selected ROI and the cavity check boxes.
    void ShowHideROIPara();
    void ShowHideCheckBox(bool show);
    void SetCheckBoxState(int d);
    // Function code and parameters of new ROI n of detection d (editing
    // store): the first ROI takes the first enabled function, later ones copy
    // ROI n - 1. A polygon never takes direction recognition and its distance
    // defaults start at 0.
    void SetNewRoiParameters(int d, int n, bool polygon);

    // ROI set operations.
    void SavePolygon();
    void DeleteROI(int i);
    void SlotCopyArea(QPoint p);
    void CopyPara();
    void BackMask();
    void RestorMask();
    // The editor's copies of the ignore masks: a deletion clears ignore
    // points in the copy only; saving the edit writes them (CommitIgnoreEdits
    // returns the detections whose mask changed, bit d, and shows a mask it
    // could not write), entering the editor takes fresh copies
    // (BeginIgnoreEdits).
    void BeginIgnoreEdits();
    int CommitIgnoreEdits();
    // The ignore mask the template view shows: the editor's copy while it
    // holds one, else the working mask.
    const cv::Mat& ShownIgnorePoints(int d) const;

public slots:
    void TimerShowAlarm();
    void SlotMinWH(int v);
    void SlotSensitivity(int v);
    void SlotArea(int v);
    void SlotChangeFunc();
    void SlotChangeParaSow();
    void SlotNextROI();
    void SlotChangeObject();
    void SlotAdd10();
    void SlotAdd1();
    void SlotSub1();
    void SlotSub10();
    void SlotMoveT();
    void SlotMoveB();
    void SlotMoveL();
    void SlotMoveR();
    void SlotMoveAll();
    void SlotOutN(int i);
    void SlotClickCheckBox0();
    void SlotClickCheckBox1();
    void SlotClickCheckBox2();
    void SlotClickCheckBox3();
    void SlotClickCheckBox4();
    void SlotClickCheckBox5();
    void SlotClickCheckBox6();
    void SlotClickCheckBox7();
    void SlotClickCheckBox8();
    void SlotClickCheckBox9();
    void SlotClickCheckBox10();
    void SlotClickCheckBox11();
    void SlotClickCheckBox12();
    void SlotClickCheckBox13();
    void SlotClickCheckBox14();
    void SlotClickCheckBox15();

public:
    // Builds the editing controls of the parameter panel and the cavity
    // check boxes, all hidden (part of BuildView).
    void BuildEditingControls();
    void ClickCheckBox(int i);

    // The engine's record: working frame (over frameWork), corrected image,
    // grey scratch, templates, ignore masks, both ROI stores with their mask
    // tables, the selected ROI, the shown template and DetectResult.
    // CycleCamera::view points at it.
    EngineView engine;
    // The editor's copies of the ignore masks (see BeginIgnoreEdits).
    cv::Mat editIgnorePoints[kDetections];
    // Display image: 32-bit pixels of gImageW x gImageH, rebuilt from the
    // display buffer frameShow by a paintEvent that paints pixel overlays,
    // shares its video (the network client reads it), is zoomed or has at
    // least the image's pixels; other paints scale frameShow straight into
    // scaledFrame.
    std::vector<uint32_t> displayPixels;
    QImage displayImage;
    // The frame scaled to the view, 32-bit: rebuilt by each paint that
    // scales frameShow itself, its buffer kept while the view's size stays.
    QImage scaledFrame;
    // Mean grey of the latest frame ("Aver %1").
    int meanGray = 0;
    // The recent-NG picture shown in the editor (0..2).
    int ngShown = 0;
    // Alarm blink: 0 dark, 1 lit, 2 ignore points shown.
    int blinkState = 0;
    QTimer* timerAlarm = nullptr;

    // Touch editing state.
    int handleIndex = 0;
    int drawState = 0; // 0 idle, 1 drawing, 2 moving, 3 handle, 5 pressed with a tool
    bool rectGesture = false;
    bool polyGesture = false;
    ClustomRect rubberRect;
    Circle rubberRing;
    QPoint startPoint;
    QPoint lastPoint;
    QPoint selectPoint;
    std::vector<QPoint> points; // the point buffer, kMaxPolygonPoints entries
    int pointCount = 0;
    bool pressed = false;
    bool graySwitch = false;
    int objectIndex = 0;
    int moveMode = 0;
    int previousRoi = -1;
    // The selected ROI is engine.selectedRoi (-1 none).

    // Editing controls, children of the view, hidden until a ROI is selected.
    Slider* sliderMinWH = nullptr;
    Slider* sliderSensitivity = nullptr;
    Slider* sliderArea = nullptr;
    QLabel* labelFunc = nullptr;
    ColorButton* buttonFunc = nullptr;
    ColorButton* buttonGray = nullptr;
    ComboBox* comboOut = nullptr;
    ColorButton* buttonNextRoi = nullptr;
    ColorButton* buttonObject = nullptr;
    ColorButton* buttonStep[4] = {}; // +10, +1, -1, -10
    ColorButton* buttonMove[4] = {}; // up, down, left, right
    ColorButton* buttonMoveMode = nullptr;
    CheckBox* cavityBox[kCavities] = {};

private:
    // Frees what BuildView allocated (the destructor).
    void FreeView();

    // Drawing's parts: the display buffer into the display image; flagged
    // pixels of an image rectangle painted into it; the view transform of
    // the enlarged view; one picture source each; one ROI; the legend of the
    // size hints; the cavity line; a cavity's name.
    void ConvertDisplay();
    void PaintPixels(const ImageRect& area, const cv::Mat& flags, uint32_t colour);
    void ApplyZoom(QPainter& painter) const;
    void PaintRecord(QPainter& painter);
    void PaintRecentNg(QPainter& painter);
    void PaintLive(QPainter& painter);
    void PaintRoi(QPainter& painter, const CammerSingleton& store, int d, int i, int roiCount, double imageX,
        double imageY, double showX, double showY, QString* keptLabel);
    void PaintLegend(QPainter& painter);
    void PaintCavities(QPainter& painter);
    QString CavityName(int i) const;
};

// Applies capture_speed of the live block to every open camera below
// numCamera: stop, set, start again.
void CameraSetSpeed();
