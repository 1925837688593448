// The links between the parts of this window: the main screen's to the
// detection cycle, the camera views and the screens; the cycle's to the
// screens, the shared boxes and the camera-loss handling; the network
// link's report sources. The constructor fills every entry (the screens'
// creation steps add their own) and then checks that none is left empty.

#include "inspection/mojuwizard.h"

#include "accounts/drawuserwidget.h"
#include "app/lanstr.h"
#include "camera/cameraloss.h"
#include "camera/cammerwidget.h"
#include "detection/detectioncalls.h"
#include "app/linkcalls.h"
#include "inspection/cyclecalls.h"
#include "inspection/indexbutton.h"
#include "inspection/iostatus.h"
#include "inspection/mainscreenlinks.h"
#include "netlink/network.h"
#include "roi/drawroiwidget.h"
#include "settings/helpwidget.h"
#include "settings/wizardparawidget.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/warnbox.h"

#include <QThread>

void ZuZeWizard::linkMainScreen()
{
    MainScreenLinks& l = gMainScreenLinks;
    l.stopDetect = [this] { StopDetect(); };
    l.viewState = [this] { return viewState; };
    l.setViewState = [this](int v) { viewState = v; };
    l.skipActive = [this] { return skipActive; };
    l.setSkipActive = [this](bool on) { skipActive = on; };
    l.setSkipCount = [this](int n) { skipCount = n; };
    l.setManualReq = [this](int d) { manualReq = d; };
    l.cycleInterval = [this] { return cycleInterval; };
    l.cameraView = [this](int slot) -> QWidget* {
        return slot >= 0 && slot < 8 ? cammerWidget[slot] : nullptr;
    };
    l.deleteAllTemplates = [this] {
        if (drawROIWidget != nullptr)
            drawROIWidget->SlotTempDeleteAll();
    };
    // The parameter groups are the entries of the settings screen's list.
    l.parameterGroups = [this] {
        QStringList groups;
        if (wizardParaWidget != nullptr && wizardParaWidget->groupCombo != nullptr) {
            for (int i = 0; i < wizardParaWidget->groupCombo->count(); ++i)
                groups << wizardParaWidget->groupCombo->itemText(i);
        }
        return groups;
    };

    // The help screen is the settings' part (CreateSettingsScreen); logging
    // out and the account panel belong to the account screens
    // (CreateAccountScreens).
}

void ZuZeWizard::linkCycle()
{
    CycleCalls& c = CycleLink();
    c.showAllCameras = [this] {
        curCamera = numCamera;
        ChangeCammer();
    };
    c.hideSideMenu = [this] {
        if (indexButton != nullptr)
            indexButton->hide();
    };
    // A latched alarm (and the area check) takes the screen: the settings and
    // help screens and the side menu go, and the account panel closes, so
    // that its Return cannot put the view back to normal under the alarm
    // review.
    c.hideScreens = [this] {
        if (helpWidget != nullptr)
            helpWidget->hide();
        if (wizardParaWidget != nullptr)
            wizardParaWidget->hide();
        if (indexButton != nullptr)
            indexButton->hide();
        if (drawUserWidget != nullptr)
            drawUserWidget->Close();
    };
    c.checkPassword = [this] { return CheckPassword(); };
    c.setStartStopText = [this](int row) {
        if (indexButton != nullptr && indexButton->startStopButton != nullptr)
            indexButton->startStopButton->setText(LanStr(row));
    };
    c.setSkipText = [this](int row) {
        if (indexButton != nullptr && indexButton->skipButton != nullptr)
            indexButton->skipButton->setText(LanStr(row));
    };
    c.repaintIoPanel = [this] {
        if (ioStatusWidget != nullptr)
            ioStatusWidget->RefreshIfChanged();
    };
    c.repaintMain = [this] { update(); };

    // The shared boxes, shown without waiting.
    c.lostLinkVisible = [] { return gpLostComWarnBox != nullptr && gpLostComWarnBox->isShown(); };
    c.showLostLink = [](int row) {
        if (gpLostComWarnBox == nullptr)
            return;
        // The box was made before the language was known.
        gpLostComWarnBox->confirmButton->setText(LanStr(121));
        gpLostComWarnBox->showAbove(LanStr(row));
    };
    c.showWarning = [](int row) {
        if (gpNoInputWarnBox != nullptr)
            gpNoInputWarnBox->showAbove(LanStr(row));
    };
    c.hideWarning = [] {
        if (gpNoInputWarnBox != nullptr)
            gpNoInputWarnBox->hide();
    };

    c.cameraGone = [] { return gisLost != 0; };
    c.lossReported = [this] { return cameraLost.load(); };
    c.cameraCheck = [this](int slot) { CameraCheck(slot); };
    c.cameraRestart = [this] { CameraRestart(); };
}

void ZuZeWizard::linkNetwork()
{
    if (gpNet == nullptr)
        return;
    // The link may outlive the window, and the result-image thread reads
    // the run state and the cycle time: away from this window's thread they
    // come from what the last pass of the cycle published.
    CNT_LinkSources& s = gpNet->sources;
    s.runState = [] {
        ZuZeWizard* win = gpWin;
        if (win == nullptr)
            return 0;
        return QThread::currentThread() == win->thread() ? win->runState : win->linkRunState_.load();
    };
    s.numCamera = [] { return numCamera; };
    s.cycleTenths = [] {
        ZuZeWizard* win = gpWin;
        if (win == nullptr)
            return 0;
        return QThread::currentThread() == win->thread() ? win->cycleInterval : win->linkCycleTenths_.load();
    };
    s.releaseState = [] {
        ZuZeWizard* win = gpWin;
        if (win == nullptr)
            return 0;
        return QThread::currentThread() == win->thread() ? win->imageState[0][0] : win->linkReleaseState_.load();
    };
    s.workingStore = [](int camera) -> const CammerSingleton* {
        CammerWidget* v = gpWin ? gpWin->View(camera) : nullptr;
        return v ? v->engine.workStore : nullptr;
    };
}

void ZuZeWizard::PublishLinkState()
{
    linkRunState_ = runState;
    linkCycleTenths_ = cycleInterval;
    linkReleaseState_ = imageState[0][0];
}

QStringList ZuZeWizard::UnsetLinks()
{
    QStringList names;
    for (const QString& n : CycleLink().Unset())
        names << QStringLiteral("CycleCalls::") + n;
    for (const QString& n : gMainScreenLinks.Unset())
        names << QStringLiteral("MainScreenLinks::") + n;
    for (const QString& n : DetectionLink().Unset())
        names << QStringLiteral("DetectionCalls::") + n;
    for (const QString& n : FoundationLink().Unset())
        names << QStringLiteral("LinkCalls::") + n;
    if (gpNet != nullptr) {
        for (const QString& n : gpNet->sources.Unset())
            names << QStringLiteral("CNT_LinkSources::") + n;
    }
    return names;
}
