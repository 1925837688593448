#pragma once
// The simulated cameras behind every camera family's stand-in SDK.
//
// One hub holds all simulated devices: serial number, model, sensor size,
// colour or mono, transport (USB, or GigE with address, mask and the local
// interface it is seen on), feature values with their ranges, and where the
// frames come from (image files in a folder, or a drawn picture) at a set
// frame rate. Tests drive it directly: unplug and replug a device, trigger a
// frame, hold a device busy, make a named SDK call fail, read back features
// and the log of every SDK call.
//
// The program configures it from "./simcameras.json" on first use (see
// LoadJson for the format); tests call Reset() and LoadJson().
//
// Choices of the simulation:
// - A device's features live as long as it stays plugged; a replug restores
//   the configured values (a power cycle).
// - An unplug invalidates every open handle of the device: further calls on
//   it fail until the device is closed and opened again.
// - Frames: the sensor picture (RGB, sensor size) is the image file number
//   (frame number modulo the file count) in name order, scaled to the sensor
//   size, or the drawn picture; a mono sensor sees it in grey. Each family
//   cuts its read-out region from it and converts it to its pixel format.
//   A read-out in grey (one byte per pixel) is cut from the picture's grey,
//   kept beside it, as a mono sensor delivers its 8-bit raw frame: it costs
//   a third of an RGB one and no conversion.
// - A frame shows the scene (the pictures, or the drawn picture) as it was
//   when the frame was taken (its exposure began): pictures set before that
//   show in it, pictures set after it show from the next frame taken on,
//   even when the frame arrives or is read out later.
// - Frame numbers count per device while its stream runs. A free-running
//   camera takes (begins to expose) a frame every frame period: the first
//   one at once when the stream starts, one period after a switch to free
//   run; when its period changes, the next one a new period after the last
//   (and not before the change). With the feature "TriggerMode" not 0
//   (or a frame rate of 0) the camera is triggered: only TriggerFrame(), a
//   pulse on its trigger line, makes frames, one each, taken at the pulse,
//   and only while its stream runs; a free-running camera ignores
//   TriggerFrame(), and so does one triggered by software (a MindVision
//   "TriggerMode" of 1, a Hikvision "TriggerSource" other than 0, its line
//   0). A session opened on a device sees only the frames made after its
//   open.
// - A frame takes its exposure and read-out time to arrive: it is delivered
//   only exposure + read-out time after it was taken, so a frame can be on
//   its way while the camera's mode or settings change. The exposure is the
//   family's exposure feature (Galaxy, MindVision and Hikvision
//   "ExposureTime" in microseconds, uEye "Exposure" in milliseconds; none
//   for V4L2); the read-out time is the device's "readoutMs", which runs on
//   the uEye pixel clock (at "PixelClock" c it takes readoutMs x the
//   configured clock / c). The exposure and read-out times in force when a
//   frame is handed out count for it, for every frame alike, so frames
//   arrive in the order they were taken.
// - The frame rate is the one the program sets on the camera: Hikvision
//   "AcquisitionFrameRate" while "AcquisitionFrameRateEnable" is 1;
//   MindVision the configured rate doubled per step of "FrameSpeed" (0: the
//   configured rate, 1: twice, 2: four times, 3: eight times); uEye the
//   configured rate in proportion to "PixelClock", the configured rate at the
//   configured clock; Galaxy, and the Hikvision camera without the enable,
//   the configured rate ("frameRate"). A camera exposes the next frame while
//   it reads out the last, and runs no faster than that allows: a frame
//   period is at least the exposure time and at least the read-out time.
// - Every frame carries the time it was taken: microseconds of the host's
//   steady clock (std::chrono::steady_clock, CLOCK_MONOTONIC on Linux),
//   which each family's SDK hands out with the frame.
// - A session gets every triggered frame, in turn, however late it asks; of
//   free-run frames it gets the newest that has arrived. A free-run frame
//   taken before the switch to trigger mode still arrives (it was on its
//   way), after any older one that arrived before it; a stream started anew
//   delivers none made before its start.
// - Light (MindVision devices with "exposureResponse"): the picture is as
//   stored at the configured exposure time and analog gain and grows
//   brighter or darker in proportion to their product. While the feature
//   "AeState" is 1 the camera's automatic exposure measures each frame it
//   delivers and sets the exposure time for the next one so that the mean
//   grey comes to "AeTarget", within "AeExposureMin" to "AeExposureMax";
//   the gain stays. A device without it shows the same picture whatever
//   the exposure, and its automatic exposure leaves the exposure alone.
//   The MindVision stand-in applies the light when it hands a frame out,
//   with the exposure and gain in force then: unlike the pictures, a change
//   of them shows in a frame taken before it that arrives after it.
// - The call log holds one line per SDK call: "Function(serial, arg, ...)"
//   with the handle shown as the device's serial number ("-" when the call
//   has no device); integers in decimal, floating-point values in their
//   shortest exact form, Galaxy feature identifiers as 0x%08X. The program
//   keeps logging while it runs; only the newest 50,000 to 100,000 lines
//   are kept.

#include <opencv2/core.hpp>

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum class SimFamily { Galaxy, UEye, MindVision, Mvs, V4l2 };

// Status codes of the hub; each SDK maps them to its own.
enum SimStatus {
    kSimOk = 0,
    kSimNotFound = -1, // no such device, feature or handle
    kSimDisconnected = -2, // the device was unplugged
    kSimBusy = -3, // opened by someone else
    kSimOutOfRange = -4, // value outside the feature's range
    kSimTimeout = -5, // no frame within the wait
    kSimNotStreaming = -6, // acquisition not started
    kSimUnreachable = -7, // GigE device outside its interface's subnet
    kSimFailed = -8, // a failure injected by a test
};

struct SimFeature {
    double value = 0;
    double min = 0;
    double max = 0;
};

// The part of the sensor picture a family reads out.
struct SimReadout {
    int offsetX = 0;
    int offsetY = 0;
    int width = 0; // output size in pixels
    int height = 0;
    int binning = 1; // 2: every output pixel averages 2 x 2 sensor pixels
    bool mirrorH = false;
    bool mirrorV = false;
    bool grey = false; // one byte per pixel (CV_8UC1), else RGB (CV_8UC3)

    bool operator==(const SimReadout& o) const
    {
        return offsetX == o.offsetX && offsetY == o.offsetY && width == o.width && height == o.height
            && binning == o.binning && mirrorH == o.mirrorH && mirrorV == o.mirrorV && grey == o.grey;
    }
    bool operator!=(const SimReadout& o) const { return !(*this == o); }
};

// What a camera looks at: stored pictures shown in turn, or a drawn one.
// Never changed once made: a change of pictures makes a new scene, and the
// frames taken before it keep the old one.
struct SimScene {
    std::vector<cv::Mat> images; // RGB as the sensor sees it, sensor size; empty: drawn frames
    std::vector<cv::Mat> greys; // the same pictures in grey (CV_8UC1), one for each of images
    cv::Vec3b drawColor { 0, 0, 0 }; // pattern "solid": one colour; else bars
    bool solid = false;
};

struct SimDevice {
    SimFamily family = SimFamily::MindVision;
    std::string serial;
    std::string model;
    int width = 1280; // sensor size
    int height = 1024;
    bool color = true;
    bool gige = false; // else USB
    uint32_t ip = 0; // GigE addresses, host order
    uint32_t mask = 0;
    uint32_t gateway = 0;
    uint32_t interfaceIp = 0;
    uint8_t mac[6] = { 0, 0, 0, 0, 0, 0 };
    double frameRate = 10; // as configured, or set by a test (SetFrameRate)
    double readoutMs = 0; // sensor read-out time at the configured settings
    int videoNumber = -1; // V4L2: the N of /dev/videoN
    std::string url; // V4L2: FFmpeg input URL (empty: /dev/videoN)
    std::string format; // V4L2: FFmpeg input format (empty: video4linux2)
    std::vector<cv::Size> presets; // MindVision preset resolutions (centred)
    // What the camera looks at now.
    std::shared_ptr<const SimScene> scene = std::make_shared<const SimScene>();
    bool exposureResponse = false; // MindVision: brightness follows exposure and gain
    std::map<std::string, SimFeature> configured; // as loaded
    std::map<std::string, SimFeature> features; // current

    // State.
    bool plugged = true;
    bool busy = false; // held open by another program
    bool incomplete = false; // frames arrive incomplete (Galaxy status)
    int generation = 0; // counts replugs; handles of older ones are dead
    int openSessions = 0;
    bool streaming = false;
    // Pulses on the trigger line that made a frame since the device was
    // plugged.
    uint64_t triggers = 0;
    // Frames made and not yet handed out to every session, oldest first
    // (number, when taken in steady-clock microseconds, made by a pulse, the
    // scene the camera looked at when it took the frame).
    struct Frame {
        uint64_t number;
        int64_t shotUs;
        bool triggered;
        std::shared_ptr<const SimScene> scene;
    };
    std::deque<Frame> made;
    uint64_t lastNumber = 0; // of the newest frame made
    int64_t nextFreeUs = 0; // when a free-running camera takes its next frame
};

class SimCameraHub {
public:
    static SimCameraHub& instance();

    // ---- Configuration ----
    // No devices, empty log, no injected failures, V4L2 simulated; the
    // configuration file is not read any more.
    void Reset();
    // JSON: {"cameras": [ { ... }, ... ]}, per camera:
    //   "family": "galaxy" | "ueye" | "mindvision" | "mvs" | "v4l2" (required)
    //   "serial", "model": texts (defaults: family prefix and number)
    //   "width", "height": sensor size (1280 x 1024)
    //   "color": true/false (true)
    //   "transport": "usb" | "gige" ("usb"); GigE: "ip", "mask", "gateway",
    //     "interfaceIp" as dotted texts, "mac" as "aa:bb:cc:dd:ee:ff"
    //   "frameRate": frames per second (10) until the program sets a rate
    //     (see the choices above); 0: only triggered frames, whatever is set
    //   "readoutMs": sensor read-out time in milliseconds (default: the
    //     sensor's pixels at 80 megapixels per second, e.g. 16 ms for
    //     1280 x 1024, a top rate of about 60 frames per second)
    //   "images": folder of image files (relative to baseDir; LoadFile
    //     takes the working directory, the program directory); else "pattern": "bars" (default) or "solid"
    //     with "rgb": [r, g, b]
    //   "features": {"Name": {"value": v, "min": a, "max": b}, ...} overrides
    //   "busy": true  (held by another program)
    //   "exposureResponse": true  (MindVision: see Light above; false)
    //   MindVision: "presets": [[w, h], ...] preset resolutions, each centred
    //     on the sensor (default: the whole sensor, the centred half, and the
    //     whole sensor read out at half size)
    //   V4L2: "video": N of /dev/videoN (default: its place among the V4L2
    //     cameras), "format": FFmpeg input format, "url": FFmpeg input URL
    //     (e.g. "lavfi" and "testsrc2=size=640x480:rate=25")
    // Adds the cameras to those already there. Returns false with a reason
    // on a malformed text; nothing is added then.
    bool LoadJson(const QByteArray& text, const QString& baseDir, QString* error = nullptr);
    bool LoadFile(const QString& path, QString* error = nullptr);
    // Reads "./simcameras.json" once, unless Reset() or a load came first.
    void EnsureLoaded();
    // True once a configuration was given: V4L2 devices are then simulated
    // (input format and URL from the hub) rather than the machine's own.
    bool V4l2Simulated();

    // ---- Driving, for tests and the simulation ----
    bool Unplug(const std::string& serial);
    bool Replug(const std::string& serial);
    // One trigger pulse: a triggered camera whose stream runs makes one
    // frame. False when the device is unknown, unplugged or not streaming.
    bool TriggerFrame(const std::string& serial);
    bool SetBusy(const std::string& serial, bool busy);
    bool SetIncomplete(const std::string& serial, bool incomplete);
    bool SetFrameRate(const std::string& serial, double fps);
    // Replaces the pictures the device shows in turn (RGB; other sizes are
    // scaled to the sensor) from now on: every frame taken after the call
    // shows them, none taken before it does. False for an unknown device or
    // no picture.
    bool SetPictures(const std::string& serial, const std::vector<cv::Mat>& rgb);
    // Every later call of the named SDK function fails (with its SDK's
    // general error) until ClearFailures().
    void FailCall(const std::string& function);
    void ClearFailures();
    // Replaces the kernel input-device list the V4L2 count reads; an empty
    // text returns to the list made from the plugged V4L2 devices.
    void SetInputDeviceList(const QByteArray& text);
    QByteArray InputDeviceList();

    bool Feature(const std::string& serial, const std::string& name, SimFeature* out);
    bool Device(const std::string& serial, SimDevice* out);
    int DeviceCount();

    std::vector<std::string> CallLog();
    void ClearCallLog();

    // ---- For the SDK stand-ins ----
    // Indexes of the plugged devices of a family, in configuration order.
    std::vector<int> Plugged(SimFamily family);
    // A snapshot of a device by index.
    SimDevice DeviceAt(int index);
    // Logs a call; returns kSimFailed when a test made it fail.
    int Log(const std::string& function, const std::string& serial, const std::string& args);
    // Opens a session on a device: > 0 the session id, else a SimStatus.
    int Open(int device, bool exclusive = true);
    void Close(int session);
    // kSimOk while the session's device is plugged and not replugged since.
    int Alive(int session);
    int SessionDevice(int session);
    std::string SessionSerial(int session);
    int GetFeature(int session, const std::string& name, SimFeature* out);
    int SetFeature(int session, const std::string& name, double value);
    // Back to the configured values (a camera's "load default set").
    int RestoreDefaults(int session);
    int SetAddress(int device, uint32_t ip, uint32_t mask, uint32_t gateway);
    bool Reachable(const SimDevice& device) const;
    int StartStream(int session);
    int StopStream(int session);
    // Waits up to timeoutMs for a frame newer than the session's last one to
    // arrive; gives its number and, when asked, when it was taken (steady
    // clock microseconds).
    // While it waits for a frame that is on its way (or due to be taken),
    // prepare, when given, is called once for that frame's number, without
    // the hub's lock: the caller reads the frame out meanwhile, so that it is
    // ready at its arrival.
    int WaitFrame(int session, int timeoutMs, uint64_t* frameNumber, int64_t* shotUs = nullptr,
        const std::function<void(uint64_t)>& prepare = {});
    // WaitFrame that hands the frame out read out into out (RGB or grey as
    // the read-out asks, kept memory as Render): the frame due next is read
    // out while it is on its way, as a camera's transfer fills the SDK's
    // buffer by the frame's arrival, not after it. readout() gives the read-out in force. A frame not yet taken
    // is read out from the scene of the moment, and again when the scene
    // changes before it is taken; a frame that comes other than prepared,
    // with another scene, or whose read-out changed meanwhile, is read out
    // when it comes. What is handed out is always the frame's own scene.
    int WaitReadout(int session, int timeoutMs, const std::function<SimReadout()>& readout, cv::Mat& out,
        uint64_t* frameNumber, int64_t* shotUs = nullptr);
    // The read-out of a frame of the device's present scene, RGB (CV_8UC3),
    // or grey (CV_8UC1) when readout.grey, of readout.width x height.
    cv::Mat Render(int device, uint64_t frameNumber, const SimReadout& readout);
    // The same into out, whose memory is kept when it has that size already,
    // as the SDKs do for their frames: a frame costs its copies, not new
    // memory (fresh memory costs a page fault per page at each frame).
    void Render(int device, uint64_t frameNumber, const SimReadout& readout, cv::Mat& out);
    // A picture (RGB) as the sensor sees it: a mono sensor's in grey, in all
    // three channels. Pictures are stored that way when loaded.
    static cv::Mat SeenBySensor(bool color, const cv::Mat& rgb);
    // The grey of each picture, for SimScene::greys.
    static std::vector<cv::Mat> Greys(const std::vector<cv::Mat>& rgb);
    // A camera's own pixel conversions, in the calling thread as a device's
    // processing runs in its own: RGB (CV_8UC3) to grey (CV_8UC1), with
    // OpenCV's weights and rounding, and grey to RGB. gray, rgb: kept when
    // they have the size already. (OpenCV's conversions of a whole frame
    // run on the program's shared worker pool, whose workers spin for a
    // while after each: at every frame of every camera that costs far more
    // than the conversion.)
    static void RgbToGray(const cv::Mat& rgb, cv::Mat& gray);
    static void GrayToRgb(const cv::Mat& gray, cv::Mat& rgb);
    // Runs fn on the SDK event thread (callbacks of the SDKs).
    void Post(std::function<void()> fn);
    // Waits until the event thread has run everything posted so far.
    void DrainEvents();
    // fn(device index) runs after a device was unplugged (hub lock free).
    // Also starts the event thread, as an SDK starts its own at init.
    void OnUnplug(std::function<void(int)> fn);

    static std::string FormatDouble(double v);
    static std::string FormatFloat(float v);
    static std::string DottedIp(uint32_t ip);
    static bool ParseIp(const std::string& text, uint32_t* ip);

    ~SimCameraHub();

private:
    SimCameraHub() = default;
    int FindSerial(const std::string& serial) const;
    // Now on the steady clock the frame times are given on, microseconds.
    static int64_t SteadyUs();
    // With the lock held. The frame period of a free-running device in
    // microseconds (0: it makes no frames by itself), and the time from the
    // start of a frame's exposure to its arrival.
    static int64_t PeriodUs(const SimDevice& d);
    static int64_t DelayUs(const SimDevice& d);
    // Makes the free-run frames taken up to now.
    static void Advance(SimDevice& d, int64_t now);
    // Runs change on a device, keeping its frames: those taken before it
    // are made first; a switch to free run or a new period starts the
    // frame times anew.
    static void ChangeTiming(SimDevice& d, const std::function<void()>& change);
    // Drops the frames no session of the device can still get.
    void Trim(int device, int64_t now);
    // The device makes frames only when triggered.
    static bool Triggered(const SimDevice& d);
    // A pulse on the trigger line makes a frame (triggered, and not by
    // software).
    static bool ListensToLine(const SimDevice& d);
    // WaitFrame giving the frame (with the scene it shows); prepare gets the
    // number and the scene of the frame that arrives next, again when that
    // scene changes before the frame is taken.
    using Prepare = std::function<void(uint64_t, const std::shared_ptr<const SimScene>&)>;
    int NextFrame(int session, int timeoutMs, SimDevice::Frame* got, const Prepare& prepare);
    // The read-out of frame frameNumber of a device showing scene into out
    // (kept memory, as Render).
    void RenderScene(
        int device, const SimScene& scene, uint64_t frameNumber, const SimReadout& readout, cv::Mat& out);
    // The sensor's picture of a frame of scene on a sensor of width x height,
    // RGB or in grey: a stored picture, or one drawn into drawn (RGB) and,
    // in grey, converted into drawnGrey.
    static const cv::Mat& SensorPicture(const SimScene& scene, int width, int height, bool color, bool grey,
        uint64_t frameNumber, cv::Mat& drawn, cv::Mat& drawnGrey);
    void EventLoop();

    std::mutex mutex_;
    std::condition_variable frameCv_;
    bool loaded_ = false;
    bool v4l2Simulated_ = false;
    std::vector<SimDevice> devices_;
    struct Session {
        int device;
        int generation;
        uint64_t lastFrame;
    };
    std::map<int, Session> sessions_;
    // With the lock held: kSimOk and the session while its device is plugged
    // and not replugged since.
    int SessionState(int session, Session** out);
    // Runs change on a live session and its device under the lock; its
    // result, or the session's state when the session is not live.
    int WithSession(int session, const std::function<int(Session&, SimDevice&)>& change);
    int nextSession_ = 1;
    std::vector<std::string> log_;
    std::vector<std::string> failing_;
    QByteArray inputDevices_;
    std::vector<std::function<void(int)>> unplugListeners_;

    std::mutex eventMutex_;
    std::condition_variable eventCv_;
    std::deque<std::function<void()>> events_;
    bool eventBusy_ = false;
    bool eventStop_ = false;
    std::thread eventThread_;
};
