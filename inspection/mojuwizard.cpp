// The main window's construction: the start-up of the inspection system, in
// the order of its dependencies. The databases open before anything loads
// from them, the parameters load before anything reads them, the camera
// family is probed before a camera opens, and the cameras open before the
// folders and the result-image buffers are sized by their count.

#include "inspection/mojuwizard.h"

#include "app/lanstr.h"
#include "app/logmanager.h"
#include "inspection/detectpool.h"
#include "app/processstart.h"
#include "app/wizardpara.h"
#include "camera/cameraloss.h"
#include "camera/cameraprobe.h"
#include "inspection/controlport.h"
#include "inspection/failimage.h"
#include "inspection/savefailimagethread.h"
#include "inspection/startupdatabase.h"
#include "inspection/cyclecalls.h"
#include "inspection/indexbutton.h"
#include "inspection/mainscreenlinks.h"
#include "inspection/startuphooks.h"
#include "camera/cammerwidget.h"
#include "camera/simcameracontrol.h"
#include "netlink/network.h"
#include "platform/camsdk/mindvisionsdk.h"
#include "platform/clock.h"
#include "platform/commandrunner.h"
#include "platform/kolv.h"
#include "settings/paragroups.h"
#include "settings/wizardparawidget.h"
#include "statistics/myxls.h"
#include "statistics/resstatisticsparam.h"
#include "statistics/statisticswidget.h"
#include "widgets/choosebox.h"
#include "widgets/colorbutton.h"
#include "widgets/modalscript.h"
#include "widgets/numberinput.h"
#include "widgets/numcharinput.h"
#include "widgets/passwordbox.h"
#include "widgets/warnbox.h"
#include "widgets/windowstacking.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

ZuZeWizard* gpWin = nullptr;
StartupHooks gStartupHooks;

namespace {

// One database of the main window: its connection, file, the table it must
// hold, and its repair: the message row and the default copy.
struct DatabaseSpec {
    const char* connection;
    const char* file;
    const char* table;
    int messageRow;
    const char* defaultCopy;
    int pauseMs;
};

const DatabaseSpec kDatabases[3] = {
    { "dbIn", "PARAM.db", "sysparam", 160, "./paraGroup/default/PARAM.db", 100 },
    { "dbRecord", "RECORD.db", "RECORD", 135, "RECORDNULL.db", 300 },
    { "dbT", "SN.db", "sysparam", 160, "./paraGroup/default/SN.db", 100 },
};

// Tells the operator (in English: the language is not loaded yet), puts the
// default copy in place, keeping the damaged file beside it, and reboots.
// Start-up goes on meanwhile.
void RepairDatabase(const DatabaseSpec& spec)
{
    ShowWarning(LanStr(spec.messageRow, LanEnglish));
    RestoreDatabase(QLatin1String(spec.file), QLatin1String(spec.defaultCopy), Clock::now(), nullptr);
    QThread::msleep(static_cast<unsigned long>(spec.pauseMs));
    CommandRunner::instance().runShell(QStringLiteral("reboot"));
}

void MakePath(const QString& path)
{
    if (!QDir(path).exists())
        QDir().mkpath(path);
}

} // namespace

ZuZeWizard::ZuZeWizard(QWidget* parent)
    : QWidget(nullptr)
{
    Q_UNUSED(parent);
    avdevice_register_all();
    avformat_network_init();

    gpWin = this;
    setWindowFlags(Qt::CustomizeWindowHint);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    gShowW = screen.width();
    gShowH = screen.height();
    setFixedSize(gShowW, gShowH);
    // Before the first box is shown: every box, keyboard and dialog comes up
    // above this window.
    StackToolkitWindowsAbove(this);

    runUpdateScript();
    // A parameter-group restore that a power cut interrupted is finished
    // before PARAM.db is opened.
    FinishParaGroupRestore();

    gpWPara = nullptr;
    gpResStatisticsParam = nullptr;

    timerTouchHold = new QTimer(this);
    connect(timerTouchHold, &QTimer::timeout, this, &ZuZeWizard::TSClibrate);
    timerLogout = new QTimer(this);
    connect(timerLogout, &QTimer::timeout, this, &ZuZeWizard::TimerLogout);
    timerLCD = new QTimer(this);
    connect(timerLCD, &QTimer::timeout, this, &ZuZeWizard::TimerLCD);
    // The detection cycle adds its eight input debounce timers here.

    gpWarnBox = new WarnBox(nullptr);
    gpTimingWarnBox = new TimingWarnBox(nullptr);
    gpLostCameraWarnBox = new LostCameraWarnBox(nullptr);
    gpReconnectCameraWarnBox = new ReconnectCameraWarnBox(nullptr);
    gpLostComWarnBox = new LostComWarnBox(nullptr);
    gpCameraLossWarnBox = new WarnBox(nullptr);
    gpNoInputWarnBox = new WarnBox(nullptr);

    openDatabases();

    gpWPara = new WizardPara;
    gpWPara->LoadDatafromFile();
    gpWParaBak = new WizardPara;
    DeriveProcessSettings(*gpWPara);

    if (LogManager::__instance == nullptr)
        LogManager::__instance = new LogManager(nullptr);
    qDebug("application start");

    // The detection cycle sets its current detection here.

    CheckCameraID();
    DeriveImageLengths();
    gShowAW = static_cast<float>(gShowW) / static_cast<float>(gImageW);
    gShowAH = static_cast<float>(gShowH) / static_cast<float>(gImageH);
    scaleImageW = gShowAW;
    scaleImageH = gShowAH;
    scaleShowW = scaleShowH = 1.0f;

    gpWarnBox->confirmButton->setText(LanStr(121));
    gpWarnBox->setText(LanStr(133));
    gpWarnBox->setVisible(true);

    gpChooseBox = new ChooseBox(nullptr);
    gpNumPad = new NumberInput(nullptr);
    gpNumCharPad = new NumCharInput(nullptr);

    // The mould may not close while the system starts.
    gpControlIO = new ControlPort;
    gpControlIO->IOSetOut(kOutClamp, 1);
    gpControlIO->IOFlashOut();

    grayColorTable.resize(256);
    for (int i = 0; i < 256; ++i)
        grayColorTable[i] = qRgb(i, i, i);

    numCamera = 0;
    buildCameraSlots();
    linkMainScreen();
    askAboutCameras();
    // After the camera questions, which may count two empty cells.
    LinkCameraViews();
    // Each open camera stays bound to its own slot until the camera
    // renumbering moves it.
    for (int i = 0; i < qMin(numCamera, 8); ++i)
        gCamNO[i] = i;

    // The screens are created here in this order: I/O status panel, side
    // menu, ROI editing panel, settings, help, camera renumbering, other
    // network settings, custom I/O names, cavity names, accounts; then the
    // zoom buttons, the hardware configuration viewer.
    CreateMainScreen();
    CreateRoiEditor();
    CreateCavityEditor();
    CreateSettingsScreen();
    CreateOtherNetWidget();
    CreateZoomButtons();

    gpPasswordBox = new PasswordBox(nullptr);
    // The account panel and the account dialogs; then the camera views are
    // laid out.
    CreateAccountScreens();
    ChangeCammer();

    makeFolders();

    timerDrawHint = new QTimer(this);
    connect(timerDrawHint, &QTimer::timeout, this, &ZuZeWizard::SlotDrawHint);

    AllocFailImages(numCamera);
    saveFailThread = new SaveFialImageThread;
    saveFailThread->start(QThread::InheritPriority);
    // The detection cycle's timers, timerRun among them.
    InitCycle();
    linkCycle();
    linkNetwork();

    InitRecord();
    MakePath(QStringLiteral("./ResStatistics"));

    if (gisUseStatistics) {
        OpenResStatistics(numCamera, [](int row) { ShowWarning(LanStr(row)); });
        if (gpResStatisticsParam != nullptr)
            gMainScreenLinks.statisticsScreen = new StatisticsWidget(nullptr);
        else if (indexButton != nullptr && indexButton->statisticsButton != nullptr)
            indexButton->statisticsButton->hide(); // statistics are off for this run
    }

    StartDetect();
    if (gpWPara->is_cut_ontime && gpWPara->mold_pulse > 0) {
        gpControlIO->IOSetOut(kOutClamp, 1);
        gpControlIO->IOFlashOut();
    }
    installEventFilter(this);

    gpWarnBox->setVisible(false);
    timerRun->start(5);
    timerCheckDate->start(60000);
    InsertRecord(LanStr(150).arg(numCamera));
    if (gCameraID == kCameraMind)
        InsertRecord(QString::fromLatin1(CameraSdkGetVersionString()));

    gisRunWTD = true;
    CountRead();
    CameraSetSpeed();

    if (gpWPara->cnt_net_enable && gpNet != nullptr && gpNet->isReady() && gpNet->isClientConnected())
        gpNet->CNT_SendMemoryInfo();
    if (gpWPara->screen_off_time > 0)
        timerLCD->start(gpWPara->screen_off_time * 1000);

    gpWarnBox->setParent(this, gpWarnBox->windowFlags());
    gpChooseBox->setParent(this, gpChooseBox->windowFlags());
    gpNumPad->setParent(this, gpNumPad->windowFlags());
    gpNumCharPad->setParent(this, gpNumCharPad->windowFlags());
    gpPasswordBox->setParent(this, gpPasswordBox->windowFlags());
    gpChooseBox->setWindowFlags(
        gpChooseBox->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
    gpMyxls = new Myxls;

    // Every call between the parts has its receiver by now.
    ReportUnsetLinks(UnsetLinks());
}

ZuZeWizard::ZuZeWizard(Bare, QWidget* parent)
    : QWidget(parent)
{
    gpWin = this;
}

void ZuZeWizard::runUpdateScript()
{
    // The script comes with a program update and runs once.
    if (!QFile::exists(QStringLiteral("update.sh")))
        return;
    CommandRunner::instance().runShell(QStringLiteral("./update.sh"), 30 * 60 * 1000);
    QThread::msleep(300);
    if (!QFile::remove(QStringLiteral("update.sh")))
        qWarning() << "start-up: update.sh could not be removed";
}

void ZuZeWizard::openDatabases()
{
    QSqlDatabase* handles[3] = { &dbIn, &dbRecord, &dbT };
    for (int i = 0; i < 3; ++i) {
        const DatabaseSpec& spec = kDatabases[i];
        const QString file = QLatin1String(spec.file);
        // A journal left by a cut-off write is rolled back here; only a file
        // that is missing or really damaged goes to the repair.
        bool sound = DatabaseIsSound(file, QLatin1String(spec.table));
        if (!sound) {
            RepairDatabase(spec);
            sound = DatabaseIsSound(file, QLatin1String(spec.table));
        }
        QSqlDatabase& db = *handles[i];
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(spec.connection));
        db.setDatabaseName(file);
        // A file still broken stays closed: its statements fail rather than
        // an empty file being made in its place.
        if (sound && !db.open())
            RepairDatabase(spec);
    }
    paramQuery = QSqlQuery(dbIn);
    snQuery = QSqlQuery(dbT);
}

ZuZeWizard::~ZuZeWizard()
{
    // The settings screen puts the live camera values back when it is
    // hidden. Hidden with this window's other children once this destructor
    // has run, it would reach a window that is already gone: it goes first.
    // It is found among the children: the member may name a screen that
    // another owner has already deleted.
    for (WizardParaWidget* screen : findChildren<WizardParaWidget*>())
        delete screen;
    wizardParaWidget = nullptr;
    // Nothing may reach this window through the links any more.
    gMainScreenLinks = MainScreenLinks {};
    ResetCycleLink();
    cycleCameras.clear();
    for (CammerWidget*& view : cammerWidget) {
        delete view;
        view = nullptr;
    }
    delete detectPool_;
    detectPool_ = nullptr;
}

void ZuZeWizard::buildCameraSlots()
{
    if (gStartupHooks.createCameraSlots) {
        gStartupHooks.createCameraSlots(this);
        return;
    }
    CreateCameraSlots();
    StartSimCameraControl(this);
}

void ZuZeWizard::askAboutCameras()
{
    if (gCameraID != kCameraNone && numCamera > 0) {
        const int bound = gpWPara->bound_camera_count;
        if (bound > 0 && bound != gFindCamera) {
            if (AskYes(LanStr(360))) {
                SaveSN(1);
                FLushAll();
                WizardParaWidget::RestartMachine(QStringLiteral("reboot"));
            }
        }
    } else {
        gCameraID = kCameraNone;
        numCamera = 2;
        if (AskYes(LanStr(134)))
            SaveSN(1);
    }
    curCamera = numCamera == 1 ? 0 : numCamera;
}

void ZuZeWizard::makeFolders()
{
    MakeResultDirs(numCamera);
    for (int c = 1; c <= qMin(numCamera, 8); ++c) {
        for (int d = 1; d <= 8; ++d) {
            MakePath(QStringLiteral("./cammer%1%2").arg(c).arg(d));
            MakePath(QStringLiteral("%1//cammer%2%3").arg(QStringLiteral("./originalimage")).arg(c).arg(d));
        }
    }
}
