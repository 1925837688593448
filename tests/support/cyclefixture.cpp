#include "support/cyclefixture.h"
#include "support/operationlog.h"

#include "app/linkcalls.h"
#include "app/processglobals.h"
#include "camera/cameraprobe.h"
#include "inspection/cyclecalls.h"
#include "inspection/failimage.h"
#include "inspection/iothread.h"
#include "platform/clock.h"
#include "platform/kolv.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace {
constexpr const char* kSerialDir = "MONITOR_SERIAL_DIR";
constexpr int kW = 64;
constexpr int kH = 48;
} // namespace

FakeCamera::FakeCamera(int cameraSlot, int width, int height)
    : store(cameraSlot)
{
    slot = cameraSlot;
    record.Allocate(cameraSlot, width, height, false, 1);
    record.workStore = &store;
    view = &record;
    frameMutex = &mutex;
    in = QByteArray(width * height, '\0');
    frameIn = reinterpret_cast<unsigned char*>(in.data());
    frameBytes = width * height;
    store.count[0] = store.count[1] = 1;
    for (int d = 2; d < kDetections; ++d)
        store.count[d] = 1;
}

bool FakeCamera::TakeFrame()
{
    if (freeRun && !HardwareTriggered())
        Deliver();
    return CycleCamera::TakeFrame();
}

void FakeCamera::Deliver()
{
    const qint64 at = Clock::monotonicMs();
    QMutexLocker lock(&mutex);
    frameReady = true;
    frameInAtMs = at;
    frameInShotMs = frameInAtMs;
}

void FakeCamera::Detect(int d)
{
    detected << d;
    const bool verdict = verdicts.isEmpty() ? ok : verdicts.takeFirst();
    record.result.detectOk = verdict ? 1 : 0;
    record.result.roiOk[d][0] = verdict ? 1 : 0;
    store.output_point[0] = ngOutput;
}

void FakeCamera::SaveFailImage(int d, int okPicture)
{
    saved << QStringLiteral("%1:%2").arg(d).arg(okPicture);
    wordAtSave << gDataOut.load();
    CycleCamera::SaveFailImage(d, okPicture);
}

CycleFixture::CycleFixture()
    : previousSerial_(qgetenv(kSerialDir))
    , hadSerial_(qEnvironmentVariableIsSet(kSerialDir))
    , previousDNum_(gDNum)
{
    Clock::freezeMonotonic(); // only the test moves time
    dir.createRecordDb();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dbRecord"));
        db.setDatabaseName(dir.filePath(QStringLiteral("RECORD.db")));
        db.open();
        // The records are read back by the same process: no need to wait for
        // the disk at every one (thousands in a long walk).
        QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=OFF"));
        QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=MEMORY"));
    }
    // No board: the port does not open and the test sets the input word.
    qputenv(kSerialDir, noSerial_.path().toLocal8Bit());
    gpWPara = &para;
    para.debounce_time = 0;
    para.input_timeout_len = 0;
    para.mold_redetect_times = 0;
    para.enable_prod_detect = 1;
    for (int& d : para.trigInDelay)
        d = 0;
    for (int& s : para.outputInitState)
        s = 0;
    para.output8InitState = 0;
    gImageW = kW;
    gImageH = kH;
    gisColor = 0;
    gImageLen = gColorLen = kW * kH;
    gPicNumOK = gPicNumNG = 10;
    gShowW = 800;
    FakeCycleScreens();
    ClearFailImageQueue();
}

void FakeCycleScreens()
{
    ResetCycleLink();
    CycleCalls& c = CycleLink();
    // No screen is open, the operator may edit, no box shows and no camera
    // is lost; a test puts its own call where it watches one.
    c.roiReset = [](bool) {};
    c.roiRestart = [] {};
    c.fromTrain = [] { return false; };
    c.setFromTrain = [](bool) {};
    c.showAllCameras = [] {};
    c.hideScreens = [] {};
    c.settingsVisible = [] { return false; };
    c.hideSettings = [] {};
    c.hideSideMenu = [] {};
    c.checkPassword = [] { return 2; };
    c.setStartStopText = [](int) {};
    c.setSkipText = [](int) {};
    c.repaintIoPanel = [] {};
    c.repaintMain = [] {};
    c.lostLinkVisible = [] { return false; };
    c.showLostLink = [](int) {};
    c.showWarning = [](int) {};
    c.hideWarning = [] {};
    c.cameraGone = [] { return false; };
    c.lossReported = [] { return false; };
    c.cameraCheck = [](int) {};
    c.cameraRestart = [] {};
}

CycleFixture::~CycleFixture()
{
    win.reset();
    gpWin = nullptr;
    port.reset();
    gpControlIO = nullptr;
    qDeleteAll(cameras);
    cameras.clear();
    ClearFailImageQueue();
    ResetCycleLink();
    if (watchingRecords_)
        ResetFoundationLink();
    gpWPara = nullptr;
    gDNum = previousDNum_;
    if (hadSerial_)
        qputenv(kSerialDir, previousSerial_);
    else
        qunsetenv(kSerialDir);
    QSqlDatabase::database(QStringLiteral("dbRecord"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("dbRecord"));
    Clock::reset();
}

void CycleFixture::Start(int count)
{
    para.DeriveDetections();
    port = std::make_unique<ControlPort>();
    delete port->ioThread; // the test is the board
    port->ioThread = nullptr;
    gpControlIO = port.get();
    {
        // The test is the board, and it has answered: no input is on.
        QMutexLocker lock(pMutexIO);
        gDataInKnown = true;
    }
    win = std::make_unique<ZuZeWizard>(ZuZeWizard::Bare {});
    for (int c = 0; c < count; ++c) {
        cameras << new FakeCamera(c, kW, kH);
        // The cameras have delivered their first frame (a camera is never
        // judged before it) and run free; a test that delivers the frames
        // itself clears freeRun.
        cameras.last()->frameSinceOpen = true;
        win->cycleCameras << cameras.last();
    }
    AllocFailImages(count);
    win->InitCycle();
    win->StartDetect();
    Pass();
}

void CycleFixture::SetInputs(int word)
{
    QMutexLocker lock(pMutexIO);
    gDataInRiseAgain |= gDataInRise & word & ~gDataIn;
    gDataInRise |= word & ~gDataIn;
    gDataIn = word;
}

void CycleFixture::SetInput(int input, bool on)
{
    int word;
    {
        QMutexLocker lock(pMutexIO);
        word = gDataIn;
    }
    SetInputs(on ? word | (1 << input) : word & ~(1 << input));
}

int CycleFixture::Outputs() const
{
    // The word is atomic: a look at it needs no lock (the walk looks at
    // every pass).
    const int physical = gDataOut.load(std::memory_order_acquire);
    int inactive = 0;
    for (int k = 0; k < 8; ++k)
        inactive |= (para.outputInitState[k] ? 1 : 0) << k;
    inactive |= (para.output8InitState ? 1 : 0) << 8;
    return physical ^ inactive;
}

void CycleFixture::Pass(int ms)
{
    Clock::advance(ms);
    win->Run();
}

void CycleFixture::Wait(int ms)
{
    for (int gone = 0; gone < ms; gone += 10)
        Pass(qMin(10, ms - gone));
}

QStringList CycleFixture::Records() const
{
    return OperationLogRemarks();
}

void CycleFixture::WatchRecords(std::function<void(const QString&)> watch)
{
    // The record goes to the link where it listens; its client is never
    // connected, so nothing else of the link is used.
    para.cnt_net_enable = 1;
    LinkCalls& link = FoundationLink();
    link.ready = [] { return true; };
    link.clientAlive = [] { return false; };
    link.sendRecord = [watch](const QDateTime&, const QString&, const QString& remark) { watch(remark); };
    watchingRecords_ = true;
}

void ApplyCycleSettings(WizardPara& p, const QString& settings)
{
    for (const QString& item : settings.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = item.section(QLatin1Char('='), 0, 0);
        const QString value = item.section(QLatin1Char('='), 1);
        const QStringList list = value.split(QLatin1Char(','));
        const int v = value.toInt();
        if (key == "d0")
            p.trigInDelay[0] = v;
        else if (key == "d1")
            p.trigInDelay[1] = v;
        else if (key == "deb")
            p.debounce_time = v;
        else if (key == "ext")
            p.external_trigger = v;
        else if (key == "semi")
            p.semi_auto = v;
        else if (key == "prod")
            p.enable_prod_detect = v;
        else if (key == "redetect")
            p.mold_redetect_times = v;
        else if (key == "skip")
            p.skip_detect_times = v;
        else if (key == "tsafe")
            p.enable_trigger_safety = v;
        else if (key == "timeout")
            p.input_timeout_len = v;
        else if (key == "okng")
            p.ok_ng_pulse = v;
        else if (key == "esna")
            p.enable_stop_not_alarm = v;
        else if (key == "mncp")
            p.mold_ng_clamp_pulse = v;
        else if (key == "mpulse")
            p.mold_pulse = v;
        else if (key == "tpulse")
            p.thimble_pulse = v;
        else if (key == "cutoff")
            p.mold_cutoff = v;
        else if (key == "noeject")
            p.prod_no_ejector_ctrl = v;
        else if (key == "cutontime")
            p.is_cut_ontime = v;
        else if (key == "cutthimble")
            p.is_cut_ontime_thimble = v;
        else if (key == "alarmcutclamp")
            p.mold_alarm_cut_clamp = v;
        else if (key == "alarmcutejector")
            p.prod_alarm_cut_ejector = v;
        else if (key == "sep")
            p.separate_detect_signal = v;
        else if (key == "precut")
            p.pre_cut = v;
        else if (key == "mode")
            p.sys_fun = v;
        else if (key == "station")
            p.station_option = v;
        else if (key == "count")
            p.multi_det_count = v;
        else if (key == "notseq")
            p.multi_not_sequential = v;
        else if (key == "rows" || key == "inputs" || key == "cut" || key == "delays") {
            for (int i = 0; i < list.size() && i < 8; ++i) {
                const int x = list[i].toInt();
                if (key == "rows")
                    p.multi_det_row[i] = x;
                else if (key == "inputs")
                    p.multi_row_input[i] = x;
                else if (key == "cut")
                    p.multi_row_cut_mode[i] = x;
                else
                    p.trigInDelay[i] = x;
            }
        } else
            qFatal("unknown setting %s", qPrintable(key));
    }
}
