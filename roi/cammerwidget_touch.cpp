// Touch editing of ROIs on a camera view: drawing new rectangles, rings,
// polygons and free-hand shapes, selecting, moving and resizing ROIs, and
// the move and step buttons of the parameter panel. Every edit changes only
// the editing store of the detection being edited (and its editing masks).

#include "camera/cammerwidget.h"

#include "app/lanstr.h"
#include "app/processglobals.h"
#include "app/processstart.h"
#include "inspection/indexbutton.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "platform/kolv_shapes.h"
#include "roi/drawroiwidget.h"
#include "roi/editorstate.h"
#include "roi/roislot.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/modalscript.h"
#include "widgets/numberinput.h"
#include "widgets/warnbox.h"

#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kMenuHideMs = 120000;
// A tap this close (show pixels, both axes) to a polygon's first point
// closes it; a new rectangle or ring must be wider and higher than this.
constexpr int kCloseDistance = 9;
// A move of the selected ROI starts only after this many image pixels.
constexpr int kDeadZone = 3;
// Free-hand shapes of this many points or fewer are dropped.
constexpr int kMinFreeHandPoints = 5;

float Factor(float f)
{
    return f > 0.0f ? f : 1.0f;
}

// Outside the dead zone of a move from `from` to `to` (show pixels).
bool BeyondDeadZone(const QPoint& from, const QPoint& to)
{
    return std::abs(to.x() - from.x()) / Factor(gShowAW) >= kDeadZone
        || std::abs(to.y() - from.y()) / Factor(gShowAH) >= kDeadZone;
}

Qt::CursorShape HandleCursor(int handle)
{
    switch (handle) {
    case 0:
    case 7:
        return Qt::SizeFDiagCursor;
    case 1:
    case 6:
        return Qt::SizeVerCursor;
    case 2:
    case 5:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::SizeHorCursor;
    }
}

} // namespace

// A touch position of the view in show coordinates, through the pan and the
// zoom of the enlarged view.
static QPoint EditPoint(const ZuZeWizard* win, const QPoint& pos)
{
    const double zoom = win->zoomScale > 0.0 ? win->zoomScale : 1.0;
    return QPoint(static_cast<int>((pos.x() - win->zoomOffsetX) / zoom),
        static_cast<int>((pos.y() - win->zoomOffsetY) / zoom));
}

static int EditDetection(const ZuZeWizard* win)
{
    return std::clamp(win->editDetect, 0, kDetections - 1);
}

// The press that pans the enlarged live view.
static bool PanMove(ZuZeWizard* win, QWidget* view, QMouseEvent* e)
{
    if (win->zoomMode != 2 || win->zoomScale <= 1.1 || !(e->buttons() & Qt::LeftButton))
        return false;
    const QPoint pos = e->position().toPoint();
    win->zoomOffsetX += pos.x() - win->zoomCentreX;
    win->zoomOffsetY += pos.y() - win->zoomCentreY;
    win->zoomCentreX = pos.x();
    win->zoomCentreY = pos.y();
    view->update();
    return true;
}

// The point buffer holds kMaxPolygonPoints points.
static void EnsurePointBuffer(CammerWidget& v)
{
    if (v.points.size() < size_t(kMaxPolygonPoints))
        v.points.resize(size_t(kMaxPolygonPoints));
}

// A tap of the polygon tool: the first tap starts the polygon, a tap near
// its first point closes it through the panel's end-polygon action, any
// other tap adds a vertex.
static void TapPolygonPoint(CammerWidget& v, const QPoint& p)
{
    EnsurePointBuffer(v);
    if (v.pointCount >= kMaxPolygonPoints) {
        v.pointCount = kMaxPolygonPoints - 1;
        ShowWarning(LanStr(35));
        return;
    }
    const QPoint first = v.points[0];
    if (v.pointCount == 0 || std::abs(p.x() - first.x()) > kCloseDistance
        || std::abs(p.y() - first.y()) > kCloseDistance) {
        v.points[size_t(v.pointCount++)] = p;
        return;
    }
    if (v.win->drawROIWidget)
        v.win->drawROIWidget->SlotDrawPloygn();
}

// Release after dragging a new rectangle or ring: adds it to the detection
// being edited when it is big enough and the detection has room.
static void AddDrawnShape(CammerWidget& v)
{
    const QPoint from = v.startPoint;
    const QPoint to = v.lastPoint;
    if (to.x() - from.x() <= kCloseDistance || to.y() - from.y() <= kCloseDistance)
        return;
    CammerSingleton& store = *v.engine.editStore;
    const int d = EditDetection(v.win);
    const int n = std::clamp(store.count[d], 0, kMaxRois);
    if (n >= kMaxRois) {
        ShowWarning(LanStr(36));
        return;
    }
    if (v.win->drawTool == RoiRect) {
        store.rect[d][n] = v.rubberRect;
        store.roi_type[d][n] = RoiRect;
    } else {
        Circle ring = v.rubberRing;
        RoiSlot::OrderRing(ring);
        store.circle[d][n] = ring;
        store.roi_type[d][n] = RoiCircle;
    }
    RoiSlot::Refresh(store, d, n, v.engine.editRoiMasks);
    RoiSlot::SetSelected(store, d, n, true);
    v.SetNewRoiParameters(d, n, false);
    v.engine.result.roiValue[d][n] = 0;
    if (d == 0)
        store.output_point[n] = 0;
    store.count[d] = n + 1;
    v.engine.selectedRoi = n;
}

void CammerWidget::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    if (win->curCamera == slot) {
        win->zoomCentreX = pos.x();
        win->zoomCentreY = pos.y();
        MUpdateXYV(pos.x(), pos.y());
    }
    if (IndexButton* menu = win->indexButton) {
        menu->timerHide->start(kMenuHideMs);
        if (win->viewState == 0 || win->viewState == 1) {
            if (!menu->isVisible()) {
                menu->show();
                if (gpNumPad)
                    gpNumPad->HideUpdate();
                return;
            }
            menu->checkShowHide();
        }
    }
    if (slot >= numCamera) {
        QWidget::mousePressEvent(e);
        return;
    }
    if (win->curCamera == numCamera) {
        win->curCamera = slot;
        win->ChangeCammer();
        DrawROIWidget* panel = win->drawROIWidget;
        if (win->viewState == 2 && gSource == SourceLive && panel && panel->comboCamera)
            panel->comboCamera->setCurrentIndex(slot);
        return;
    }
    if (gSource != SourceTemplate) {
        setCursor(Qt::ArrowCursor);
        return;
    }

    CammerSingleton* store = engine.editStore;
    const int d = EditDetection(win);
    drawState = 0;
    pressed = true;
    const QPoint p = EditPoint(win, pos);

    if (win->copyAreaMode) {
        win->copyAreaMode = false;
        SlotCopyArea(p);
        return;
    }

    if (win->drawTool != 0) {
        setCursor(Qt::CrossCursor);
        startPoint = lastPoint = p;
        if (win->drawTool == RoiRect || win->drawTool == RoiCircle) {
            // The first corner stays in the show area like the second one.
            int x = p.x(), y = p.y();
            CheckInRange(&x, 1);
            CheckInRange(&y, 0);
            startPoint = lastPoint = QPoint(x, y);
            if (win->drawTool == RoiRect) {
                rubberRect = ClustomRect(x, y, x, y);
            } else {
                rubberRing = Circle();
                rubberRing.x1 = rubberRing.x2 = x;
                rubberRing.y1 = rubberRing.y2 = y;
            }
            drawState = 5;
            rectGesture = true;
        } else {
            drawState = 1;
            polyGesture = true;
            if (!win->freeHand)
                TapPolygonPoint(*this, p);
        }
    } else if (store) {
        if (!GetSelectedRect() && PtInRect(p)) {
            const int i = engine.selectedRoi;
            setCursor(Qt::SizeAllCursor);
            RoiSlot::SetSelected(*store, d, i, true);
            objectIndex = 0;
            drawState = 2;
            startPoint = p;
        }
        const int i = engine.selectedRoi;
        if (RoiSlot::Valid(store, d, i)) {
            if (PtInRegion(p)) {
                int handle = 0;
                if (RoiSlot::OnHandle(*store, d, i, p, &handle)) {
                    handleIndex = handle;
                    drawState = 3;
                } else {
                    setCursor(Qt::SizeAllCursor);
                    drawState = 2;
                }
                startPoint = p;
                if (store->roi_type[d][i] == RoiPolygon) {
                    polyGesture = true;
                } else {
                    rectGesture = true;
                    if (store->roi_type[d][i] == RoiRect) {
                        rubberRect = store->rect[d][i];
                    } else {
                        rubberRing = store->circle[d][i];
                        rubberRing.UpdateAll();
                    }
                }
            } else {
                previousRoi = i;
                RoiSlot::SetSelected(*store, d, i, false);
                engine.selectedRoi = -1;
                setCursor(Qt::CrossCursor);
                lastPoint = startPoint = p;
            }
        }
    }
    update();
    QWidget::mousePressEvent(e);
}

void CammerWidget::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    if (win->curCamera == slot)
        MUpdateXYV(pos.x(), pos.y());
    if (slot >= numCamera) {
        QWidget::mouseMoveEvent(e);
        return;
    }
    if (gSource == SourceMonitoring || gSource == SourceLive) {
        PanMove(win, this, e);
        return;
    }
    if (gSource != SourceTemplate)
        return;

    CammerSingleton* store = engine.editStore;
    if (!store)
        return;
    const int d = EditDetection(win);
    const QPoint p = EditPoint(win, pos);
    GetSelectedRect();
    const int i = engine.selectedRoi;
    const bool valid = RoiSlot::Valid(store, d, i);

    if (rectGesture) {
        switch (drawState) {
        case 2:
            if (!valid || !BeyondDeadZone(startPoint, p))
                return;
            lastPoint = p;
            RoiSlot::Move(*store, d, i, p.x() - startPoint.x(), p.y() - startPoint.y(), width(), height());
            startPoint = p;
            break;
        case 1:
        case 5: {
            // The second corner is kept in the show area like the first.
            int x = p.x(), y = p.y();
            CheckInRange(&x, 1);
            CheckInRange(&y, 0);
            lastPoint = QPoint(x, y);
            drawState = 1;
            if (win->drawTool == RoiCircle) {
                rubberRing.x1 = startPoint.x();
                rubberRing.y1 = startPoint.y();
                rubberRing.x2 = x;
                rubberRing.y2 = y;
                rubberRing.UpdateAll();
            } else {
                rubberRect.x2 = x;
                rubberRect.y2 = y;
            }
            break;
        }
        case 3:
            if (!valid)
                return;
            lastPoint = p;
            if (store->roi_type[d][i] == RoiRect) {
                ClustomRect& r = store->rect[d][i];
                r.Resize(handleIndex, startPoint, lastPoint);
                QRect bounds = r.rect();
                CheckInRange(&bounds, false);
                r.setRect(bounds);
            } else if (store->roi_type[d][i] == RoiCircle) {
                Circle& ring = store->circle[d][i];
                ring.Resize(handleIndex, startPoint, lastPoint);
                QRect bounds = RoiSlot::RingBounds(ring);
                CheckInRange(&bounds, false);
                RoiSlot::SetRingBounds(ring, bounds);
            }
            startPoint = p;
            break;
        default:
            break;
        }
        update();
        return;
    }

    if (!polyGesture) {
        // Hovering: the cursor tells what a press would do.
        int handle = 0;
        if (valid && RoiSlot::OnHandle(*store, d, i, p, &handle)) {
            setCursor(store->roi_type[d][i] == RoiPolygon ? Qt::SizeFDiagCursor : HandleCursor(handle));
        } else if (PtInRectMove(p)) {
            setCursor(Qt::SizeAllCursor);
        } else {
            PanMove(win, this, e);
            setCursor(Qt::ArrowCursor);
        }
        return;
    }

    switch (drawState) {
    case 2:
        if (pressed && valid && BeyondDeadZone(startPoint, p)) {
            lastPoint = p;
            const int dx = p.x() - startPoint.x(), dy = p.y() - startPoint.y();
            if (RoiSlot::Move(*store, d, i, dx, dy, width(), height())) {
                RoiSlot::Refresh(*store, d, i, engine.editRoiMasks);
                startPoint = p;
            }
        }
        break;
    case 3:
        if (pressed && valid && store->roi_type[d][i] == RoiPolygon) {
            lastPoint = p;
            store->polygon[d][i].Resize(handleIndex, startPoint, lastPoint, gShowAW, gShowAH);
            startPoint = p;
        }
        break;
    case 1:
        if (win->freeHand && pointCount < kMaxPolygonPoints - 1) {
            EnsurePointBuffer(*this);
            points[size_t(pointCount++)] = p;
        }
        break;
    default:
        break;
    }
    update();
}

void CammerWidget::mouseReleaseEvent(QMouseEvent* e)
{
    if (gSource != SourceTemplate || slot >= numCamera) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    CammerSingleton* store = engine.editStore;
    const int d = EditDetection(win);

    if (rectGesture) {
        if (drawState == 1 || drawState == 5) {
            if (drawState == 1 && store && (win->drawTool == RoiRect || win->drawTool == RoiCircle))
                AddDrawnShape(*this);
            win->drawTool = 0;
            drawState = 0;
        }
        rectGesture = false;
    }
    if (drawState == 2 || drawState == 3) {
        if (RoiSlot::Valid(store, d, engine.selectedRoi))
            RoiSlot::Refresh(*store, d, engine.selectedRoi, engine.editRoiMasks);
        polyGesture = false;
        drawState = 0;
    }
    if (polyGesture && drawState == 1 && win->freeHand) {
        if (pointCount <= kMinFreeHandPoints) {
            polyGesture = false;
            drawState = 0;
            win->drawTool = 0;
            pointCount = 0;
        } else {
            SavePolygon();
        }
    }
    ShowHideROIPara();
    pressed = false;
    update();
    QWidget::mouseReleaseEvent(e);
}

void CammerWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    QWidget::mouseDoubleClickEvent(e);
}

void CammerWidget::MUpdateXYV(int x, int y)
{
    const double zoom = win->zoomScale > 0.0 ? win->zoomScale : 1.0;
    if (gShowW <= 0 || gShowH <= 0)
        return;
    const int ix = static_cast<int>(gImageW * (x - win->zoomOffsetX) / (gShowW * zoom));
    const int iy = static_cast<int>(gImageH * (y - win->zoomOffsetY) / (gShowH * zoom));
    win->pointX = ix;
    win->pointY = iy;
    if (ix < 0 || iy < 0 || ix >= gImageW || iy >= gImageH || !frameShow)
        return;
    const size_t index = size_t(iy) * size_t(gImageW) + size_t(ix);
    if (gisColor)
        win->pointValue = reinterpret_cast<const uint32_t*>(frameShow)[index];
    else
        win->pointValue = frameShow[index];
}

bool CammerWidget::PtInRegion(const QPoint& p)
{
    const int d = EditDetection(win);
    return RoiSlot::Valid(engine.editStore, d, engine.selectedRoi)
        && RoiSlot::Hit(*engine.editStore, d, engine.selectedRoi, p);
}

bool CammerWidget::PtInRect(const QPoint& p)
{
    CammerSingleton* store = engine.editStore;
    const int d = EditDetection(win);
    if (!store)
        return false;
    const int n = std::clamp(store->count[d], 0, kMaxRois);
    const int first = RoiSlot::Valid(store, d, engine.selectedRoi) ? engine.selectedRoi : 0;
    for (int k = 0; k < n; ++k) {
        const int i = (first + k) % n;
        if (RoiSlot::Hit(*store, d, i, p)) {
            engine.selectedRoi = i;
            selectPoint = p;
            return true;
        }
    }
    return false;
}

bool CammerWidget::PtInRectMove(const QPoint& p)
{
    CammerSingleton* store = engine.editStore;
    const int d = EditDetection(win);
    if (!store)
        return false;
    const int n = std::clamp(store->count[d], 0, kMaxRois);
    for (int i = 0; i < n; ++i) {
        if (RoiSlot::Hit(*store, d, i, p))
            return true;
    }
    return false;
}

bool CammerWidget::GetSelectedRect()
{
    CammerSingleton* store = engine.editStore;
    const int d = EditDetection(win);
    if (!store)
        return false;
    const int n = std::clamp(store->count[d], 0, kMaxRois);
    for (int i = 0; i < n; ++i) {
        if (RoiSlot::IsSelected(*store, d, i)) {
            engine.selectedRoi = i;
            return true;
        }
    }
    return false;
}

void CammerWidget::DeselectROI()
{
    drawState = 0;
    polyGesture = false;
    win->drawTool = 0;
    pointCount = 0;
    const int d = EditDetection(win);
    if (RoiSlot::Valid(engine.editStore, d, engine.selectedRoi)) {
        RoiSlot::SetSelected(*engine.editStore, d, engine.selectedRoi, false);
        engine.selectedRoi = -1;
    }
}

void CammerWidget::SlotNextROI()
{
    CammerSingleton* store = engine.editStore;
    const int d = EditDetection(win);
    if (!store)
        return;
    const int n = std::clamp(store->count[d], 0, kMaxRois);
    const int from = engine.selectedRoi;
    for (int k = 1; k <= n; ++k) {
        const int i = ((from + k) % n + n) % n;
        if (RoiSlot::Hit(*store, d, i, selectPoint)) {
            DeselectROI();
            engine.selectedRoi = i;
            RoiSlot::SetSelected(*store, d, i, true);
            ShowHideROIPara();
            update();
            return;
        }
    }
}

void CammerWidget::SlotChangeObject()
{
    CammerSingleton* store = engine.editStore;
    const int d = EditDetection(win);
    const int i = engine.selectedRoi;
    if (RoiSlot::Valid(store, d, i)) {
        int objects = 1;
        switch (store->roi_type[d][i]) {
        case RoiRect:
            objects = 2;
            break;
        case RoiCircle:
            objects = 3;
            break;
        case RoiPolygon:
            objects = std::max(1, store->polygon[d][i].count());
            break;
        default:
            break;
        }
        objectIndex = (std::max(objectIndex, 0) + 1) % objects;
    }
    ShowHideROIPara();
    update();
}

void CammerWidget::SlotSize(int step)
{
    CammerSingleton* store = engine.editStore;
    const int d = EditDetection(win);
    const int i = engine.selectedRoi;
    if (step < 0 || step > 3 || !RoiSlot::Valid(store, d, i))
        return;
    // Steps 0..3: up, left, down, right by one show pixel; radii +10, +1,
    // -1, -10.
    static const QPoint kDirection[4] = { QPoint(0, -1), QPoint(-1, 0), QPoint(0, 1), QPoint(1, 0) };
    static const int kRadius[4] = { 10, 1, -1, -10 };
    const QPoint delta = kDirection[step];

    switch (store->roi_type[d][i]) {
    case RoiRect: {
        ClustomRect& r = store->rect[d][i];
        if (objectIndex == 1) {
            r.x2 += delta.x();
            r.y2 += delta.y();
        } else {
            r.x1 += delta.x();
            r.y1 += delta.y();
        }
        QRect bounds = r.rect();
        CheckInRange(&bounds, false);
        r.setRect(bounds);
        break;
    }
    case RoiPolygon: {
        RePolygon& poly = store->polygon[d][i];
        if (objectIndex < 0 || objectIndex >= poly.count())
            return;
        QPoint& v = poly.points[size_t(objectIndex)];
        int x = v.x() + delta.x(), y = v.y() + delta.y();
        CheckInRange(&x, 1);
        CheckInRange(&y, 0);
        v = QPoint(x, y);
        break;
    }
    case RoiCircle: {
        Circle& ring = store->circle[d][i];
        if (objectIndex == 0) {
            ring.inner_radius
                = std::clamp(ring.inner_radius + kRadius[step], 0, std::max(ring.radius - 1, 0));
        } else if (objectIndex == 1) {
            ring.radius = std::max(ring.radius + kRadius[step], ring.inner_radius + 1);
            ring.UpdateRect();
        } else {
            ring.x += delta.x();
            ring.y += delta.y();
            ring.UpdateRect();
        }
        QRect bounds = RoiSlot::RingBounds(ring);
        CheckInRange(&bounds, false);
        RoiSlot::SetRingBounds(ring, bounds);
        break;
    }
    default:
        return;
    }
    RoiSlot::Refresh(*store, d, i, engine.editRoiMasks);
    update();
}

void CammerWidget::SlotMove(int dx, int dy)
{
    CammerSingleton* store = engine.editStore;
    const int d = EditDetection(win);
    if (!store)
        return;
    int first = engine.selectedRoi;
    int last = engine.selectedRoi;
    if (moveMode == 2) {
        first = 0;
        last = std::clamp(store->count[d], 0, kMaxRois) - 1;
    } else if (!RoiSlot::Valid(store, d, engine.selectedRoi)) {
        return;
    }
    // All or nothing: one ROI that cannot move keeps the whole set in place.
    for (int i = first; i <= last; ++i) {
        if (!RoiSlot::CanMove(*store, d, i, dx, dy, width(), height()))
            return;
    }
    for (int i = first; i <= last; ++i) {
        RoiSlot::Move(*store, d, i, dx, dy, width(), height());
        RoiSlot::Refresh(*store, d, i, engine.editRoiMasks);
    }
    ShowHideROIPara();
    update();
}

void CammerWidget::SlotAdd10()
{
    SlotSize(0);
}
void CammerWidget::SlotAdd1()
{
    SlotSize(1);
}
void CammerWidget::SlotSub1()
{
    SlotSize(2);
}
void CammerWidget::SlotSub10()
{
    SlotSize(3);
}
void CammerWidget::SlotMoveT()
{
    SlotMove(0, -1);
}
void CammerWidget::SlotMoveB()
{
    SlotMove(0, 1);
}
void CammerWidget::SlotMoveL()
{
    SlotMove(-1, 0);
}
void CammerWidget::SlotMoveR()
{
    SlotMove(1, 0);
}

void CammerWidget::SlotMoveAll()
{
    if (RoiSlot::Valid(engine.editStore, EditDetection(win), engine.selectedRoi)) {
        moveMode = (moveMode + 1) % 3;
        static const int kRows[3] = { 12, 32, 34 };
        if (buttonMoveMode)
            buttonMoveMode->setText(LanStr(kRows[moveMode]));
    }
    ShowHideROIPara();
}
