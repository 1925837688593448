#include "support/mainscreenfixture.h"
#include "support/operationlog.h"

#include "support/boardfixture.h"
#include "support/mainconnections.h"
#include "support/programdir.h"
#include "support/toolkitfixture.h"

#include "app/lanstr.h"
#include "app/processstart.h"
#include "camera/cameraprobe.h"
#include "detection/cammersingleton.h"
#include "detection/engineview.h"
#include "inspection/controlport.h"
#include "inspection/mainscreenlinks.h"
#include "inspection/mojuwizard.h"
#include "inspection/startuphooks.h"
#include "platform/leddevice.h"

#include <QPalette>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

const char* const kFixtureScreens[7] = { "settings", "ROI editor", "camera renumbering", "custom I/O names",
    "cavity names", "help", "statistics" };

namespace {

constexpr int kImageW = 64;
constexpr int kImageH = 48;

} // namespace

QColor MainScreenFixture::viewColour(int slot)
{
    return QColor::fromHsv(slot * 45, 200, 180);
}

MainScreenFixture::MainScreenFixture(int showW, int showH, int cameras)
{
    InitProcessLocks();
    dir = std::make_unique<ProgramDir>();
    // The operation log is read back and the retrain command stores the
    // serial numbers; the parameter connection opens an empty file.
    dir->createRecordDb();
    dir->createSnDb();
    toolkit = std::make_unique<ToolkitFixture>(showW, showH, 1);
    connections = std::make_unique<MainConnections>();
    board = std::make_unique<BoardFixture>(0);
    win = toolkit->win;
    LedDeviceClearRequests();

    gCameraID = kCameraGalaxy;
    gImageW = kImageW;
    gImageH = kImageH;
    gImageLen = kImageW * kImageH;
    gColorLen = gImageLen;
    gShowAW = float(showW) / float(kImageW);
    gShowAH = float(showH) / float(kImageH);
    gDNum = 2;
    numCamera = cameras;
    win->curCamera = cameras == 1 ? 0 : cameras;
    win->scaleImageW = gShowAW;
    win->scaleImageH = gShowAH;
    win->setFixedSize(showW, showH);

    if (board->isValid())
        gpControlIO = new ControlPort;

    for (int c = 0; c < 8; ++c) {
        if (c < cameras) {
            views[c] = new QWidget(win);
            views[c]->setAutoFillBackground(true);
            QPalette palette = views[c]->palette();
            palette.setColor(QPalette::Window, viewColour(c));
            views[c]->setPalette(palette);
        }
        engines[c] = std::make_unique<EngineView>();
        engines[c]->Allocate(c, kImageW, kImageH, false, 3);
        editStores[c] = std::make_unique<CammerSingleton>(c);
        engines[c]->editStore = editStores[c].get();
    }

    MainScreenLinks& l = gMainScreenLinks;
    l = MainScreenLinks {};
    l.stopDetect = [this] {
        calls << QStringLiteral("stopDetect");
        if (gpControlIO != nullptr) {
            gpControlIO->IOResetAllOut();
            if (gpWPara->enable_stop_mold)
                gpControlIO->IOSetOut(kOutClamp, 1);
            gpControlIO->IOFlashOut();
        }
        win->runState = 3;
    };
    l.viewState = [this] { return viewState; };
    l.setViewState = [this](int v) { viewState = v; };
    l.skipActive = [this] { return skipActive; };
    l.setSkipActive = [this](bool on) { skipActive = on; };
    l.setSkipCount = [this](int n) { skipCount = n; };
    l.setManualReq = [this](int d) { manualReq = d; };
    l.cycleInterval = [this] { return cycleInterval; };
    l.cameraView = [this](int slot) { return slot >= 0 && slot < 8 ? views[slot] : nullptr; };
    l.engineView = [this](int slot) -> EngineView* {
        if (slot >= 0 && slot < numCamera)
            return engines[slot].get();
        calls << QStringLiteral("no camera %1").arg(slot);
        return nullptr;
    };
    l.setResampleMark = [this](int c, int d) { calls << QStringLiteral("resample %1 %2").arg(c).arg(d); };
    l.clearAlarmHandled = [this](int c, int d) { calls << QStringLiteral("handled %1 %2").arg(c).arg(d); };
    l.saveIgnorePoint = [this](int c, int d) {
        const QString call = QStringLiteral("ignore %1 %2").arg(c).arg(d);
        calls << call;
        return !unwritable.contains(call);
    };
    l.showCavityBoxes = [this](int c) { calls << QStringLiteral("cavities %1").arg(c); };
    l.resetRoiEditor = [this] {
        calls << QStringLiteral("editor");
        return editorDetection;
    };
    l.deleteAllTemplates = [this] { calls << QStringLiteral("deleteTemplates"); };
    l.autogenerationRegion = [this](int d) { calls << QStringLiteral("autogen %1").arg(d); };
    l.logOutUser = [this] { calls << QStringLiteral("logOut"); };
    l.resetAccountPanel
        = [this](bool onlyIfOpen) { calls << QStringLiteral("account %1").arg(int(onlyIfOpen)); };
    l.parameterGroups = [this] { return groups; };
    QPointer<QWidget>* places[7] = { &l.settingsScreen, &l.roiEditor, &l.cameraRenumbering, &l.customIONames,
        &l.cavityNames, &l.helpScreen, &l.statisticsScreen };
    for (int i = 0; i < 7; ++i)
        *places[i] = &screens[i];

    gpWParaBak = &bak;
    win->timerLCD = new QTimer(win);
    QObject::connect(win->timerLCD, &QTimer::timeout, win, &ZuZeWizard::TimerLCD);
    win->timerLogout = new QTimer(win);
    QObject::connect(win->timerLogout, &QTimer::timeout, win, &ZuZeWizard::TimerLogout);
    win->timerTouchHold = new QTimer(win);
    QObject::connect(win->timerTouchHold, &QTimer::timeout, win, &ZuZeWizard::TSClibrate);
    win->installEventFilter(win);
    win->CreateMainScreen();
    win->CreateZoomButtons();
    win->timerDrawHint = new QTimer(win);
    win->ChangeCammer();
}

MainScreenFixture::~MainScreenFixture()
{
    gMainScreenLinks = MainScreenLinks {};
    gpWParaBak = nullptr;
    gStartupHooks = StartupHooks {};
    delete gpControlIO;
    gpControlIO = nullptr;
    for (auto& engine : engines)
        engine.reset();
    numCamera = 0;
    gCameraID = kCameraNone;
    connections.reset();
    toolkit.reset();
    board.reset();
    dir.reset();
}

bool MainScreenFixture::isValid() const
{
    return dir->isValid() && board->isValid() && connections->isOpen() && gpControlIO != nullptr;
}

QStringList MainScreenFixture::records() const
{
    return OperationLogRemarks();
}

int MainScreenFixture::stoppedLamp()
{
    const QList<unsigned long> requests = LedDeviceRequests();
    for (int i = requests.size() - 1; i >= 0; --i) {
        if ((requests[i] & 0xFFFFFF00ul) == 0x5A018000ul)
            return (requests[i] & 0x10) ? 0 : 1;
    }
    return -1;
}
