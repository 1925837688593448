#include "support/roieditfixture.h"

#include "camera/cameraframe.h"
#include "camera/cammerwidget.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "roi/editorstate.h"
#include "roi/roislot.h"

#include <QTest>

namespace {

constexpr int kImageW = 400;
constexpr int kImageH = 300;

int Append(CammerSingleton& s, RoiMaskTable& masks, int d, int type, int code)
{
    const int n = s.count[d];
    s.roi_type[d][n] = type;
    s.algorithm[d][n] = code;
    s.min_size[d][n] = 3;
    s.sensibility[d][n] = 45;
    s.max_area[d][n] = 100;
    s.count[d] = n + 1;
    RoiSlot::Refresh(s, d, n, masks);
    return n;
}

} // namespace

RoiEditFixture::RoiEditFixture(int detection)
{
    const QByteArray cameras = QByteArray("{\"cameras\": [{\"family\": \"mindvision\", \"serial\": \"MV0000001\", ")
        + "\"width\": " + QByteArray::number(kImageW) + ", \"height\": " + QByteArray::number(kImageH) + "}]}";
    if (!camera.probe(cameras))
        return;
    gShowAW = float(gShowW) / float(gImageW);
    gShowAH = float(gShowH) / float(gImageH);
    camera.createSlots();
    win = camera.win();
    CammerWidget* v = win->cammerWidget[0];
    if (!v || !v->viewBuilt || !v->engine.workStore || !v->engine.editStore || numCamera != 1)
        return;
    view = v;
    view->setGeometry(0, 0, gShowW, gShowH);

    // Entering the editor on the template source of this camera.
    win->curCamera = 0;
    win->viewState = 3;
    win->editDetect = detection;
    win->drawTool = 0;
    win->freeHand = false;
    win->copyAreaMode = false;
    gSource = SourceTemplate;
    *view->engine.editStore = *view->engine.workStore;
    view->BackMask();
    view->BeginIgnoreEdits();
}

RoiEditFixture::~RoiEditFixture()
{
    gSource = SourceMonitoring;
    gShowAW = gShowAH = 1.0f;
}

CammerSingleton& RoiEditFixture::edit() const
{
    return *view->engine.editStore;
}

CammerSingleton& RoiEditFixture::work() const
{
    return *view->engine.workStore;
}

int RoiEditFixture::addRect(int d, const QRect& show, int code, bool working)
{
    CammerSingleton& s = working ? work() : edit();
    s.rect[d][s.count[d]] = ClustomRect(show.left(), show.top(), show.right(), show.bottom());
    return Append(s, working ? view->engine.roiMasks : view->engine.editRoiMasks, d, RoiRect, code);
}

int RoiEditFixture::addRing(int d, const QPoint& centre, int outer, int inner, bool working)
{
    CammerSingleton& s = working ? work() : edit();
    s.circle[d][s.count[d]] = Circle(centre.x(), centre.y(), outer, inner);
    return Append(s, working ? view->engine.roiMasks : view->engine.editRoiMasks, d, RoiCircle, AlgDefect);
}

int RoiEditFixture::addPolygon(int d, const QVector<QPoint>& vertices, bool working)
{
    CammerSingleton& s = working ? work() : edit();
    s.polygon[d][s.count[d]] = RePolygon(int(vertices.size()), vertices.data());
    return Append(s, working ? view->engine.roiMasks : view->engine.editRoiMasks, d, RoiPolygon, AlgDefect);
}

void RoiEditFixture::press(const QPoint& p)
{
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, p);
}

void RoiEditFixture::move(const QPoint& p)
{
    QTest::mouseMove(view, p);
}

void RoiEditFixture::release(const QPoint& p)
{
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, p);
}

void RoiEditFixture::tap(const QPoint& p)
{
    press(p);
    release(p);
}

void RoiEditFixture::drag(const QPoint& from, const QPoint& to, int steps)
{
    press(from);
    for (int k = 1; k <= steps; ++k)
        move(from + (to - from) * k / steps);
    release(to);
}
