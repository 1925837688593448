// The main screen: the camera views in a grid or one enlarged, the zoom and
// pan buttons of the enlarged view, the access-level checks and the screens
// the side menu opens.

#include "inspection/mojuwizard.h"

#include "app/processglobals.h"
#include "app/processstart.h"
#include "app/wizardpara.h"
#include "inspection/indexbutton.h"
#include "inspection/iostatus.h"
#include "inspection/mainscreenlinks.h"
#include "platform/kolv.h"
#include "widgets/colorbutton.h"
#include "widgets/numberinput.h"
#include "widgets/numcharinput.h"
#include "widgets/passwordbox.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTimer>

namespace {

constexpr int kZoomHideMs = 30000;
constexpr double kZoomStep = 1.2;
constexpr double kZoomMax = 32.0;

void PlaceView(int slot, int x, int y, int w, int h)
{
    if (QWidget* view = gMainScreenLinks.CameraView(slot)) {
        view->setGeometry(x, y, w, h);
        view->show();
    }
}

// The zoom buttons stand in one column at the left edge, 70 pixels square
// every 75 pixels from y 300. The column ends above the I/O status panel:
// on a screen too low for that (768 pixels) it starts higher, but below the
// view's OK/NG caption at the top left, and on one too low for the whole
// column there its buttons get smaller.
struct ZoomColumn {
    int top;
    int pitch;
    int size;
};

ZoomColumn ZoomColumnFor(int screenH)
{
    constexpr int kButtons = 7;
    constexpr int kTop = 300;
    constexpr int kPitch = 75;
    constexpr int kGap = 5;
    constexpr int kBelowCaption = 100;
    const int bottom = screenH - IOStatusWidget::PanelHeight() - kGap;
    const int top = bottom - (kButtons * kPitch - kGap);
    if (top >= kTop)
        return { kTop, kPitch, kPitch - kGap };
    if (top >= kBelowCaption)
        return { top, kPitch, kPitch - kGap };
    const int pitch = qMax(kGap + 1, (bottom - kBelowCaption + kGap) / kButtons);
    return { kBelowCaption, pitch, pitch - kGap };
}

} // namespace

void ZuZeWizard::CreateMainScreen()
{
    ioStatusWidget = new IOStatusWidget(this);
    indexButton = new IndexButton(this);
}

void ZuZeWizard::CreateZoomButtons()
{
    zoomOffsetX = zoomOffsetY = 0.0;
    zoomScale = 1.0;
    zoomCentreX = zoomCentreY = 0;

    // Pictures in gpPixmapMove: reset, up, down, left, right, in, out.
    struct Spec {
        int picture;
        int top;
        void (ZuZeWizard::*slot)();
        bool repeat;
    };
    const Spec specs[7] = {
        { 5, 0, &ZuZeWizard::MEnlargeScale, true },
        { 0, 1, &ZuZeWizard::MRecovery, false },
        { 6, 2, &ZuZeWizard::MReductionScale, true },
        { 1, 3, &ZuZeWizard::SlotMoveT, true },
        { 2, 4, &ZuZeWizard::SlotMoveB, true },
        { 3, 5, &ZuZeWizard::SlotMoveL, true },
        { 4, 6, &ZuZeWizard::SlotMoveR, true },
    };
    const ZoomColumn column = ZoomColumnFor(gShowH);
    for (int i = 0; i < 7; ++i) {
        const QPixmap* picture = gpPixmapMove[specs[i].picture];
        auto* button = new ColorButton(picture != nullptr ? *picture : QPixmap(), this);
        button->setGeometry(5, column.top + specs[i].top * column.pitch, column.size, column.size);
        if (specs[i].repeat)
            button->SetRepeat();
        connect(button, &QPushButton::clicked, this, specs[i].slot);
        button->hide();
        zoomButtons[i] = button;
    }
    timerZoomHide = new QTimer(this);
    connect(timerZoomHide, &QTimer::timeout, this, &ZuZeWizard::MTimerScale);
}

void ZuZeWizard::ChangeCammer()
{
    zoomOffsetX = zoomOffsetY = 0.0;
    zoomScale = 1.0;
    const int W = gShowW;
    const int H = gShowH;

    if (numCamera == 1) {
        curCamera = 0;
        PlaceView(0, 0, 0, W, H);
        MShowHide(1);
        return;
    }

    int b = W;
    int c = H;
    // A current camera that is no open camera shows the grid.
    if (curCamera < 0 || curCamera > numCamera)
        curCamera = numCamera;
    if (curCamera == numCamera) {
        int columns = 1;
        int rows = 1;
        if (numCamera == 2) {
            columns = 2;
            b = W / 2;
        } else if (numCamera <= 4) {
            columns = 2;
            rows = 2;
            b = W / 2;
            c = H / 2;
        } else if (numCamera <= 6) {
            columns = 3;
            rows = 2;
            b = W / 3 + 1;
            c = H / 2;
        } else {
            columns = 4;
            rows = 2;
            b = W / 4;
            c = H / 2;
        }
        for (int slot = 0; slot < numCamera && slot < columns * rows && slot < 8; ++slot)
            PlaceView(slot, (slot % columns) * b, (slot / columns) * c, b, c);
        MShowHide(0);
    } else {
        for (int slot = 0; slot < numCamera && slot < 8; ++slot) {
            if (slot == curCamera)
                PlaceView(slot, 0, 0, W, H);
            else if (QWidget* view = gMainScreenLinks.CameraView(slot))
                view->hide();
        }
        MShowHide(1);
    }
    scaleImageW = static_cast<float>(b) / static_cast<float>(gImageW);
    scaleImageH = static_cast<float>(c) / static_cast<float>(gImageH);
    scaleShowW = static_cast<float>(b) / static_cast<float>(W);
    scaleShowH = static_cast<float>(c) / static_cast<float>(H);
}

void ZuZeWizard::SlotReturn()
{
    if (MainScreenLinks::Shown(gMainScreenLinks.settingsScreen)
        || MainScreenLinks::Shown(gMainScreenLinks.roiEditor))
        return;
    if (numCamera == 1) {
        curCamera = 0;
        zoomOffsetX = zoomOffsetY = 0.0;
        zoomScale = 1.0;
        return;
    }
    curCamera = numCamera;
    ChangeCammer();
}

void ZuZeWizard::MShowHide(int mode)
{
    if (mode < 0 || mode > 2)
        return;
    zoomMode = mode;
    for (int i = 0; i < 7; ++i) {
        if (zoomButtons[i] != nullptr)
            zoomButtons[i]->setVisible(mode == 2 || (mode == 1 && i == 0));
    }
}

void ZuZeWizard::MEnlargeScale()
{
    timerZoomHide->start(kZoomHideMs);
    if (zoomMode == 1)
        MShowHide(2);
    else if (zoomMode == 2)
        MScale(1);
}

void ZuZeWizard::MRecovery()
{
    timerZoomHide->start(kZoomHideMs);
    MScale(0);
}

void ZuZeWizard::MReductionScale()
{
    timerZoomHide->start(kZoomHideMs);
    MScale(-1);
}

void ZuZeWizard::SlotMoveT()
{
    timerZoomHide->start(kZoomHideMs);
    SlotMove(0, -1);
}

void ZuZeWizard::SlotMoveB()
{
    timerZoomHide->start(kZoomHideMs);
    SlotMove(0, 1);
}

void ZuZeWizard::SlotMoveL()
{
    timerZoomHide->start(kZoomHideMs);
    SlotMove(-1, 0);
}

void ZuZeWizard::SlotMoveR()
{
    timerZoomHide->start(kZoomHideMs);
    SlotMove(1, 0);
}

void ZuZeWizard::MTimerScale()
{
    timerZoomHide->stop();
    if (zoomMode == 2)
        MShowHide(1);
}

void ZuZeWizard::MScale(int delta)
{
    const double s = zoomScale;
    const double cx = zoomCentreX;
    const double cy = zoomCentreY;
    const float px = static_cast<float>((cx - zoomOffsetX) / s);
    const float py = static_cast<float>((cy - zoomOffsetY) / s);
    if (delta == 0) {
        zoomOffsetX = zoomOffsetY = 0.0;
        zoomScale = 1.0;
        update();
        return;
    }
    double next = s;
    if (delta > 0) {
        next = qMin(s * kZoomStep, kZoomMax);
    } else {
        next = s / kZoomStep;
        if (next < 1.1)
            next = 1.0;
    }
    zoomScale = next;
    zoomOffsetX = cx - px * next;
    zoomOffsetY = cy - py * next;
    if (next == 1.0)
        zoomOffsetX = zoomOffsetY = 0.0;
    update();
}

void ZuZeWizard::SlotMove(int dx, int dy)
{
    if (zoomScale <= 1.0)
        return;
    zoomOffsetX += dx * zoomScale;
    zoomOffsetY += dy * zoomScale;
    update();
}

int ZuZeWizard::CheckPassword()
{
    if (!gpWPara->isPswUsed)
        return AccessMaster;
    if (accessLevel != AccessUnlogged)
        return accessLevel;
    gpPasswordBox->exec();
    return accessLevel;
}

int ZuZeWizard::CheckRoot()
{
    if (accessLevel == AccessMaster)
        return 1;
    gpPasswordBox->exec();
    return accessLevel == AccessMaster ? 1 : 0;
}

void ZuZeWizard::SlotDrawHint()
{
    timerDrawHint->stop();
    update();
}

void ZuZeWizard::SlotHelp()
{
    // The help viewer, over every screen made after it (the zoom buttons).
    if (gMainScreenLinks.helpScreen) {
        gMainScreenLinks.helpScreen->show();
        gMainScreenLinks.helpScreen->raise();
    }
}

void ZuZeWizard::SlotShowStatisticsWidget()
{
    if (!gisUseStatistics)
        return;
    if (gMainScreenLinks.statisticsScreen)
        gMainScreenLinks.statisticsScreen->show();
}

void ZuZeWizard::SlotAccount()
{
    const MainScreenLinks& l = gMainScreenLinks;
    if (MainScreenLinks::Shown(l.settingsScreen) || MainScreenLinks::Shown(l.roiEditor)
        || MainScreenLinks::Shown(l.cameraRenumbering) || MainScreenLinks::Shown(l.customIONames)
        || l.ViewState() == 2)
        return;
    if (indexButton != nullptr)
        indexButton->SlotShowHideTimeout();
    // The account panel takes its place here once it exists.
    l.resetAccountPanel(false);
}

bool ZuZeWizard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::MouseButtonPress) {
        if (gpNumPad != nullptr && gpNumPad->isVisible())
            gpNumPad->hide();
        if (gpNumCharPad != nullptr && gpNumCharPad->isVisible())
            gpNumCharPad->hide();
    }
    return QWidget::eventFilter(watched, event);
}

void ZuZeWizard::mouseReleaseEvent(QMouseEvent* event)
{
    setFocus(Qt::OtherFocusReason);
    QWidget::mouseReleaseEvent(event);
}
