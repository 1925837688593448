// Touch editing on a camera view in the template source: drawing shapes,
// the ROI limit, polygons, selecting, moving and resizing, the step and move
// buttons. Every edit lands in the editing store; the working store stays
// as it was.

#include "support/roieditcase.h"
#include "support/testmain.h"

#include "app/lanstr.h"
#include "camera/cameraframe.h"
#include "camera/cameraprobe.h"
#include "camera/cammerwidget.h"
#include "inspection/indexbutton.h"
#include "inspection/iostatus.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "platform/kolv_shapes.h"
#include "roi/editorstate.h"
#include "widgets/colorbutton.h"
#include "widgets/modalscript.h"

#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// A gesture script: steps separated by "|", each "p x y" (press),
// "m x y" (move with the finger down), "r x y" (release) or "t x y" (tap).
void Play(RoiEditFixture& f, const QString& script)
{
    for (const QString& step : script.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QStringList parts = step.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QVERIFY2(parts.size() == 3, qPrintable(step));
        const QPoint p(parts[1].toInt(), parts[2].toInt());
        const QString kind = parts[0];
        if (kind == QLatin1String("p"))
            f.press(p);
        else if (kind == QLatin1String("m"))
            f.move(p);
        else if (kind == QLatin1String("r"))
            f.release(p);
        else if (kind == QLatin1String("t"))
            f.tap(p);
        else
            QFAIL(qPrintable(step));
    }
}

// A free-hand stroke of n points after the press.
QString Stroke(int n)
{
    QString s = QStringLiteral("p 100 100");
    const QPoint path[] = { { 200, 100 }, { 300, 150 }, { 300, 250 }, { 200, 300 }, { 120, 250 },
        { 110, 180 }, { 105, 120 } };
    for (int k = 0; k < n; ++k)
        s += QStringLiteral("|m %1 %2").arg(path[k].x()).arg(path[k].y());
    return s + QStringLiteral("|r 105 120");
}

} // namespace

class TestRoiTouch : public RoiEditCase {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void gestures_data();
    void gestures();
    void fingerOnTheScreenDrawsToo();
    void fiftyFirstRoiIsRefused();
    void tapNearFirstPointClosesPolygon();
    void pressSelectsAndDragMoves();
    void handleDragResizes();
    void pressOutsideDeselects();
    void roiSwitchTogglesOverlappingRois();
    void moveAllMovesAllOrNone();
    void ringStepsKeepRadiiOrdered_data();
    void ringStepsKeepRadiiOrdered();
    void rectangleStepsMoveTheChosenCorner();
    void touchOutsideTheTemplateViewEditsNothing();
    void pressWhileMonitoring();
    void pressReportsTheImagePoint();
};

void TestRoiTouch::init()
{
    QVERIFY(resetView());
    keepWork();
}

void TestRoiTouch::cleanup()
{
    checkWorkKept();
}

void TestRoiTouch::gestures_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<bool>("freeHand");
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("roiType"); // of the new ROI, 0: none added
    QTest::addColumn<QRect>("bounds"); // of a new rectangle or ring (show pixels)
    QTest::addColumn<int>("vertices"); // of a new polygon

    QTest::newRow("rectangle drag adds") << 1 << false << "p 100 100|m 150 150|m 300 250|r 300 250" << 1
                                         << QRect(QPoint(100, 100), QPoint(300, 250)) << 0;
    QTest::newRow("ring drag adds") << 4 << false << "p 100 100|m 200 200|m 300 300|r 300 300" << 4
                                    << QRect(QPoint(100, 100), QPoint(300, 300)) << 0;
    QTest::newRow("rectangle 9 wide") << 1 << false << "p 100 100|m 109 200|r 109 200" << 0 << QRect() << 0;
    QTest::newRow("rectangle 9 high") << 1 << false << "p 100 100|m 200 109|r 200 109" << 0 << QRect() << 0;
    QTest::newRow("rectangle 10 by 10") << 1 << false << "p 100 100|m 110 110|r 110 110" << 1
                                        << QRect(QPoint(100, 100), QPoint(110, 110)) << 0;
    QTest::newRow("rectangle dragged up and left")
        << 1 << false << "p 300 300|m 200 200|m 100 100|r 100 100" << 0 << QRect() << 0;
    QTest::newRow("ring dragged up and left")
        << 4 << false << "p 300 300|m 100 100|r 100 100" << 0 << QRect() << 0;
    QTest::newRow("press without a move") << 1 << false << "p 100 100|r 100 100" << 0 << QRect() << 0;
    QTest::newRow("rectangle past the screen edge is clamped")
        << 1 << false << "p 700 500|m 1000 900|r 1000 900" << 1 << QRect(QPoint(700, 500), QPoint(799, 599))
        << 0;
    QTest::newRow("free hand of 5 points is dropped") << 2 << true << Stroke(5) << 0 << QRect() << 0;
    QTest::newRow("free hand of 6 points is saved") << 2 << true << Stroke(6) << 2 << QRect() << 6;
    QTest::newRow("polygon taps stay open")
        << 2 << false << "t 100 100|t 300 100|t 300 300" << 0 << QRect() << 0;
}

void TestRoiTouch::gestures()
{
    QFETCH(int, tool);
    QFETCH(bool, freeHand);
    QFETCH(QString, script);
    QFETCH(int, roiType);
    QFETCH(QRect, bounds);
    QFETCH(int, vertices);

    f->win->drawTool = tool;
    f->win->freeHand = freeHand;
    Play(*f, script);

    const CammerSingleton& s = f->edit();
    if (roiType == 0) {
        QCOMPARE(s.count[0], 0);
        QCOMPARE(f->view->engine.selectedRoi, -1);
        return;
    }
    QCOMPARE(s.count[0], 1);
    QCOMPARE(s.roi_type[0][0], roiType);
    QCOMPARE(f->view->engine.selectedRoi, 0);
    QCOMPARE(f->win->drawTool, 0);
    QCOMPARE(f->view->drawState, 0);
    QVERIFY(!f->view->engine.editRoiMasks[0][0].empty());
    if (roiType == 1) {
        QCOMPARE(s.rect[0][0].rect(), bounds);
        QVERIFY(s.rect[0][0].IsSelected());
    } else if (roiType == 4) {
        QCOMPARE(s.circle[0][0].x, bounds.center().x());
        QCOMPARE(s.circle[0][0].y, bounds.center().y());
        QCOMPARE(s.circle[0][0].radius, bounds.width() / 2);
    } else {
        QCOMPARE(s.polygon[0][0].count(), vertices);
        QCOMPARE(f->view->pointCount, 0);
    }
}

void TestRoiTouch::fingerOnTheScreenDrawsToo()
{
    // A real touch: the view takes no touch events, so Qt turns the finger
    // into the mouse events the view handles.
    f->win->show();
    f->view->show();
    QVERIFY(QTest::qWaitForWindowExposed(f->win));
    static QPointingDevice* const screen = QTest::createTouchDevice();
    f->win->drawTool = 1;
    QTest::touchEvent(f->win, screen).press(0, QPoint(100, 100), f->view);
    QTest::touchEvent(f->win, screen).move(0, QPoint(200, 150), f->view);
    QTest::touchEvent(f->win, screen).move(0, QPoint(300, 250), f->view);
    QTest::touchEvent(f->win, screen).release(0, QPoint(300, 250), f->view);
    f->win->hide();

    QCOMPARE(f->edit().count[0], 1);
    QCOMPARE(f->edit().rect[0][0].rect(), QRect(QPoint(100, 100), QPoint(300, 250)));
}

void TestRoiTouch::fiftyFirstRoiIsRefused()
{
    for (int k = 0; k < kMaxRois; ++k)
        f->addRect(0, QRect(10 + k * 10, 10, 8, 8));
    const CammerSingleton before = f->edit();
    ModalScript::instance().clear();

    f->win->drawTool = 1;
    Play(*f, QStringLiteral("p 100 200|m 200 300|r 200 300"));

    QCOMPARE(ModalScript::instance().shownRows(), QList<int>({ 36 }));
    QCOMPARE(f->edit().count[0], kMaxRois);
    QVERIFY(f->edit() == before);
    QCOMPARE(f->win->drawTool, 0);
}

void TestRoiTouch::tapNearFirstPointClosesPolygon()
{
    f->win->drawTool = 2;
    Play(*f, QStringLiteral("t 100 100|t 300 100|t 300 300"));
    QCOMPARE(f->view->pointCount, 3);
    QCOMPARE(f->edit().count[0], 0);

    // Within 9 pixels of the first point in both axes: no new vertex, the
    // panel's end-polygon action finishes the shape.
    Play(*f, QStringLiteral("t 109 91"));
    QVERIFY(f->view->pointCount == 3 || f->view->pointCount == 0);
    if (f->view->drawState == 1)
        f->view->SavePolygon(); // what the panel's "End Polygon" does

    QCOMPARE(f->edit().count[0], 1);
    QCOMPARE(f->edit().roi_type[0][0], int(RoiPolygon));
    QCOMPARE(
        f->edit().polygon[0][0].points, std::vector<QPoint>({ { 100, 100 }, { 300, 100 }, { 300, 300 } }));
    QCOMPARE(f->view->engine.selectedRoi, 0);
    QCOMPARE(f->win->drawTool, 0);
}

void TestRoiTouch::pressSelectsAndDragMoves()
{
    f->addRect(0, QRect(QPoint(100, 100), QPoint(200, 200)));
    f->press(QPoint(150, 150));
    QCOMPARE(f->view->engine.selectedRoi, 0);
    QCOMPARE(f->view->drawState, 2);
    QVERIFY(f->edit().rect[0][0].IsSelected());

    // Less than 3 image pixels (6 show pixels) in both axes: nothing moves.
    f->move(QPoint(155, 154));
    QCOMPARE(f->edit().rect[0][0].rect(), QRect(QPoint(100, 100), QPoint(200, 200)));

    f->move(QPoint(170, 160));
    f->release(QPoint(170, 160));
    QCOMPARE(f->edit().rect[0][0].rect(), QRect(QPoint(120, 110), QPoint(220, 210)));
    QCOMPARE(f->view->drawState, 0);
    // The image rectangle and the editing mask follow the move.
    QCOMPARE(f->edit().rect[0][0].imageRect.left, 60);
    QCOMPARE(f->edit().rect[0][0].imageRect.top, 55);
    QCOMPARE(f->view->engine.editRoiMasks[0][0].cols, f->edit().rect[0][0].imageRect.width());
    QVERIFY(f->view->engine.roiMasks[0][0].empty());
}

void TestRoiTouch::handleDragResizes()
{
    f->addRect(0, QRect(QPoint(100, 100), QPoint(200, 200)));
    f->tap(QPoint(150, 150));
    f->press(QPoint(200, 200)); // the bottom-right handle
    QCOMPARE(f->view->drawState, 3);
    f->move(QPoint(250, 260));
    f->release(QPoint(250, 260));
    QCOMPARE(f->edit().rect[0][0].rect(), QRect(QPoint(100, 100), QPoint(250, 260)));
    QCOMPARE(f->view->engine.editRoiMasks[0][0].rows, f->edit().rect[0][0].imageRect.height());
}

void TestRoiTouch::pressOutsideDeselects()
{
    f->addRect(0, QRect(QPoint(100, 100), QPoint(200, 200)));
    f->tap(QPoint(150, 150));
    QCOMPARE(f->view->engine.selectedRoi, 0);
    f->tap(QPoint(500, 500));
    QCOMPARE(f->view->engine.selectedRoi, -1);
    QCOMPARE(f->view->previousRoi, 0);
    QVERIFY(!f->edit().rect[0][0].IsSelected());
    QVERIFY(f->view->buttonMoveMode->isHidden());
}

void TestRoiTouch::roiSwitchTogglesOverlappingRois()
{
    f->addRect(0, QRect(QPoint(100, 100), QPoint(300, 300)));
    f->addRect(0, QRect(QPoint(200, 200), QPoint(400, 400)));
    f->tap(QPoint(250, 250));
    QCOMPARE(f->view->engine.selectedRoi, 0);
    f->view->SlotNextROI();
    QCOMPARE(f->view->engine.selectedRoi, 1);
    QVERIFY(f->edit().rect[0][1].IsSelected());
    QVERIFY(!f->edit().rect[0][0].IsSelected());
    f->view->SlotNextROI();
    QCOMPARE(f->view->engine.selectedRoi, 0);
}

void TestRoiTouch::moveAllMovesAllOrNone()
{
    f->addRect(0, QRect(QPoint(100, 100), QPoint(200, 200)));
    f->addPolygon(0, { { 4, 300 }, { 100, 300 }, { 50, 400 } });
    f->tap(QPoint(150, 150));
    f->view->SlotMoveAll();
    f->view->SlotMoveAll();
    QCOMPARE(f->view->moveMode, 2);

    // The polygon's first vertex would come within 3 pixels of the edge:
    // the rectangle before it stays too.
    f->view->SlotMoveL();
    f->view->SlotMoveL();
    QCOMPARE(f->edit().rect[0][0].rect(), QRect(QPoint(99, 100), QPoint(199, 200)));
    QCOMPARE(f->edit().polygon[0][1].points.front(), QPoint(3, 300));

    f->view->SlotMoveR();
    QCOMPARE(f->edit().rect[0][0].rect(), QRect(QPoint(100, 100), QPoint(200, 200)));
    QCOMPARE(f->edit().polygon[0][1].points.front(), QPoint(4, 300));

    // Single moves touch only the selected ROI.
    f->view->SlotMoveAll();
    QCOMPARE(f->view->moveMode, 0);
    f->view->SlotMoveB();
    QCOMPARE(f->edit().rect[0][0].rect(), QRect(QPoint(100, 101), QPoint(200, 201)));
    QCOMPARE(f->edit().polygon[0][1].points.front(), QPoint(4, 300));
}

void TestRoiTouch::ringStepsKeepRadiiOrdered_data()
{
    QTest::addColumn<int>("object");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("times");
    QTest::addColumn<int>("inner");
    QTest::addColumn<int>("outer");

    QTest::newRow("inner +10 stops below outer") << 0 << 0 << 5 << 49 << 50;
    QTest::newRow("inner -10 stops at 0") << 0 << 3 << 5 << 0 << 50;
    QTest::newRow("outer -10 stops above inner") << 1 << 3 << 5 << 20 << 21;
    QTest::newRow("outer +10") << 1 << 0 << 2 << 20 << 70;
    QTest::newRow("outer +1") << 1 << 1 << 3 << 20 << 53;
}

void TestRoiTouch::ringStepsKeepRadiiOrdered()
{
    QFETCH(int, object);
    QFETCH(int, step);
    QFETCH(int, times);
    QFETCH(int, inner);
    QFETCH(int, outer);

    f->addRing(0, QPoint(300, 300), 50, 20);
    f->tap(QPoint(300, 335));
    QCOMPARE(f->view->engine.selectedRoi, 0);
    for (int k = 0; k < object; ++k)
        f->view->SlotChangeObject();
    for (int k = 0; k < times; ++k)
        f->view->SlotSize(step);

    const Circle& ring = f->edit().circle[0][0];
    QCOMPARE(ring.inner_radius, inner);
    QCOMPARE(ring.radius, outer);
    QCOMPARE(QPoint(ring.x, ring.y), QPoint(300, 300));
    QVERIFY(!f->view->engine.editRoiMasks[0][0].empty());
}

void TestRoiTouch::rectangleStepsMoveTheChosenCorner()
{
    f->addRect(0, QRect(QPoint(100, 100), QPoint(200, 200)));
    f->tap(QPoint(150, 150));
    f->view->SlotAdd10(); // y - 1 of the top-left corner
    f->view->SlotAdd1(); // x - 1
    QCOMPARE(f->edit().rect[0][0].rect(), QRect(QPoint(99, 99), QPoint(200, 200)));
    f->view->SlotChangeObject();
    QCOMPARE(f->view->buttonObject->text(), LanStr(29));
    f->view->SlotSub1(); // y + 1 of the bottom-right corner
    f->view->SlotSub10(); // x + 1
    QCOMPARE(f->edit().rect[0][0].rect(), QRect(QPoint(99, 99), QPoint(201, 201)));
}

void TestRoiTouch::touchOutsideTheTemplateViewEditsNothing()
{
    gSource = SourceLive;
    f->win->drawTool = 1;
    Play(*f, QStringLiteral("p 100 100|m 200 200|r 200 200"));
    QCOMPARE(f->edit().count[0], 0);
    QCOMPARE(f->win->drawTool, 1);
}

void TestRoiTouch::pressWhileMonitoring()
{
    f->win->CreateMainScreen();
    IndexButton* menu = f->win->indexButton;
    f->win->viewState = 0;
    gSource = SourceMonitoring;
    f->win->curCamera = numCamera; // all cameras shown
    f->win->show();
    menu->hide();

    // The side menu was hidden: the press only brings it back.
    f->press(QPoint(100, 100));
    f->release(QPoint(100, 100));
    QVERIFY(menu->isVisibleTo(f->win));
    QVERIFY(menu->timerHide->isActive());
    QCOMPARE(menu->timerHide->interval(), 120000);
    QCOMPARE(f->win->curCamera, numCamera);

    // With the menu up, a press on a camera of the grid enlarges it.
    f->press(QPoint(100, 100));
    f->release(QPoint(100, 100));
    QCOMPARE(f->win->curCamera, 0);

    f->win->hide();
    delete f->win->indexButton;
    f->win->indexButton = nullptr;
    delete f->win->ioStatusWidget;
    f->win->ioStatusWidget = nullptr;
}

void TestRoiTouch::pressReportsTheImagePoint()
{
    // Zoomed in twice, panned by (-100, -50): view (201, 101) is show
    // (150, 75), image (75, 37).
    f->win->zoomScale = 2.0;
    f->win->zoomOffsetX = -100;
    f->win->zoomOffsetY = -50;
    f->view->frameShow[37 * gImageW + 75] = 123;
    f->addRect(0, QRect(QPoint(140, 60), QPoint(160, 90)));

    f->tap(QPoint(201, 101));

    QCOMPARE(f->win->pointX, 75);
    QCOMPARE(f->win->pointY, 37);
    QCOMPARE(f->win->pointValue, 123u);
    QCOMPARE(QPoint(f->win->zoomCentreX, f->win->zoomCentreY), QPoint(201, 101));
    QCOMPARE(f->view->engine.selectedRoi, 0); // the touch lands on the ROI under it
    f->view->frameShow[37 * gImageW + 75] = 0;
}

MONITOR_TEST_MAIN(TestRoiTouch)
#include "tst_roitouch.moc"
