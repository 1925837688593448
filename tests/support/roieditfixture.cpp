#include "support/roieditfixture.h"

#include "camera/cammerwidget.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "platform/kolv_shapes.h"
#include "roi/editorstate.h"
#include "roi/roislot.h"
#include "widgets/modalscript.h"
#include "widgets/slider.h"

#include <QTest>

#include <memory>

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
    if (!views.simulate(ViewFixture::OneCamera(kImageW, kImageH)))
        return;
    win = views.win();
    CammerWidget* v = win->View(0);
    if (!v || !v->engine.workStore || !v->engine.editStore || numCamera != 1)
        return;
    view = v;
    view->setGeometry(0, 0, gShowW, gShowH);
    // The ROI panel: a tap that closes a polygon goes through it.
    if (!win->drawROIWidget)
        win->CreateRoiEditor();

    startParameters = *gpWPara;
    reset(detection);
}

void RoiEditFixture::reset(int detection)
{
    if (!view)
        return;
    *gpWPara = startParameters;
    ModalScript::instance().clear();

    EngineView& e = view->engine;
    const auto blank = std::make_unique<CammerSingleton>(0);
    *e.workStore = *blank;
    *e.editStore = *blank;
    for (int d = 0; d < kDetections; ++d) {
        for (int i = 0; i < kMaxRois; ++i) {
            e.roiMasks[d][i] = cv::Mat();
            e.editRoiMasks[d][i] = cv::Mat();
        }
        if (!e.ignorePoints[d].empty())
            e.ignorePoints[d].setTo(0);
    }
    e.result.alarmImage.setTo(0);
    e.result.testShown = 0;
    e.selectedRoi = -1;

    view->previousRoi = -1;
    view->drawState = 0;
    view->rectGesture = false;
    view->polyGesture = false;
    view->pointCount = 0;
    view->pressed = false;
    view->graySwitch = false;
    view->objectIndex = 0;
    view->moveMode = 0;
    view->handleIndex = 0;
    // The sliders as construction leaves them (nothing is selected, so no
    // value reaches a store).
    view->sliderMinWH->Reset(0, 10, 1, 25, QString());
    view->sliderSensitivity->Reset(0, 255, 1, 25, QString());
    view->sliderArea->Reset(0, 1000, 1, 50, QString());
    view->ShowHideROIPara();
    view->ShowHideCheckBox(false);

    // Entering the editor on the template source of this camera.
    win->curCamera = 0;
    win->viewState = 3;
    win->editDetect = detection;
    win->drawTool = 0;
    win->freeHand = false;
    win->copyAreaMode = false;
    win->zoomScale = 1.0;
    win->zoomOffsetX = win->zoomOffsetY = 0.0;
    gSource = SourceTemplate;
    *e.editStore = *e.workStore;
    view->BackMask();
    view->BeginIgnoreEdits();
}

RoiEditFixture::~RoiEditFixture()
{
    gSource = SourceMonitoring;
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

void EnableFunctions(WizardPara& p, int mask)
{
    int32_t* const flags[10] = { &p.enable_defect_detect, &p.enable_spot_detect, &p.enable_ignore_area,
        &p.enable_manual_edit, &p.enable_black_area, &p.enable_white_area, &p.enable_similarity,
        &p.enable_white_number, &p.enable_direction, &p.enable_distance };
    for (int c = 0; c < 10; ++c)
        *flags[c] = (mask >> c) & 1;
}
