// ROI shapes: the image rectangle and mask that training and detection cut
// their sub-images with, the hit tests and handle moves of the ROI editor,
// and the range checks that keep shapes inside the view.

#include "platform/kolv.h"
#include "platform/kolv_shapes.h"
#include "support/imagefixtures.h"
#include "support/testmain.h"

#include <QImage>
#include <QPainter>
#include <cmath>

class TestKolvShapes : public QObject {
    Q_OBJECT
private slots:
    void init();

    void maskPixelCount_data();
    void maskPixelCount();
    void shapeOutsideImageHasNoMask();
    void ringHoleAndHandles();
    void rectangleHandlesAndResize_data();
    void rectangleHandlesAndResize();
    void polygonVertexDragStaysInView();
    void rangeChecks_data();
    void rangeChecks();
    void drawsOutlineWithPen();
    void valuesCompareByContent();
};

void TestKolvShapes::init()
{
    SetImageGeometry(640, 480, 640, 480);
}

namespace {

enum Kind { Rect, Ring, Poly };

}

void TestKolvShapes::maskPixelCount_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("geometry");  // rect x1 y1 x2 y2; ring cx cy outer inner; polygon x y ...
    QTest::addColumn<int>("showW");            // view width (image 640 x 480, same aspect)
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");    // share of expected
    QTest::addColumn<QRect>("imageRect");     // left, top, right, bottom as a QRect of corners

    QTest::newRow("rectangle, corners included") << int(Rect) << QList<int>{50, 50, 100, 100} << 640 << 2601.0
                                                 << 0.0 << QRect(QPoint(50, 50), QPoint(100, 100));
    QTest::newRow("rectangle at twice the scale") << int(Rect) << QList<int>{100, 100, 200, 200} << 1280
                                                  << 2601.0 << 0.0 << QRect(QPoint(50, 50), QPoint(100, 100));
    QTest::newRow("rectangle clipped at the image edge")
        << int(Rect) << QList<int>{600, 400, 700, 500} << 640 << 3200.0 << 0.0
        << QRect(QPoint(600, 400), QPoint(639, 479));
    QTest::newRow("ring") << int(Ring) << QList<int>{200, 200, 40, 20} << 640 << M_PI * (1600 - 400) << 0.02
                          << QRect(QPoint(160, 160), QPoint(240, 240));
    QTest::newRow("disc (inner radius 0)") << int(Ring) << QList<int>{200, 200, 40, 0} << 640 << M_PI * 1600
                                           << 0.02 << QRect(QPoint(160, 160), QPoint(240, 240));
    QTest::newRow("ring clipped at the image corner")
        << int(Ring) << QList<int>{0, 0, 40, 0} << 640 << M_PI * 1600 / 4 << 0.06
        << QRect(QPoint(0, 0), QPoint(40, 40));
    QTest::newRow("square polygon") << int(Poly) << QList<int>{10, 10, 60, 10, 60, 60, 10, 60} << 640 << 2601.0
                                    << 0.0 << QRect(QPoint(10, 10), QPoint(60, 60));
    QTest::newRow("triangle polygon") << int(Poly) << QList<int>{0, 0, 100, 0, 0, 100} << 640 << 5151.0 << 0.01
                                      << QRect(QPoint(0, 0), QPoint(100, 100));
    QTest::newRow("polygon clipped at the image edge")
        << int(Poly) << QList<int>{620, 10, 700, 10, 700, 60, 620, 60} << 640 << 20.0 * 51 << 0.0
        << QRect(QPoint(620, 10), QPoint(639, 60));
}

void TestKolvShapes::maskPixelCount()
{
    QFETCH(int, kind);
    QFETCH(QList<int>, geometry);
    QFETCH(int, showW);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    QFETCH(QRect, imageRect);
    SetImageGeometry(640, 480, showW, showW * 3 / 4);

    cv::Mat mask;
    ImageRect ir;
    if (kind == Rect) {
        ClustomRect r(geometry[0], geometry[1], geometry[2], geometry[3]);
        r.setImageRect();
        mask = r.UpdateMask();
        ir = r.imageRect;
    } else if (kind == Ring) {
        Circle c(geometry[0], geometry[1], geometry[2], geometry[3]);
        c.setImageRect();
        mask = c.UpdateMask();
        ir = c.imageRect;
    } else {
        std::vector<QPoint> pts;
        for (int i = 0; i + 1 < geometry.size(); i += 2)
            pts.emplace_back(geometry[i], geometry[i + 1]);
        RePolygon p(int(pts.size()), pts.data());
        p.setImageRect();
        mask = p.UpdateMask();
        ir = p.imageRect;
    }
    QCOMPARE(QRect(QPoint(ir.left, ir.top), QPoint(ir.right, ir.bottom)), imageRect);
    QCOMPARE(mask.type(), CV_8UC1);
    QCOMPARE(mask.cols, ir.width());
    QCOMPARE(mask.rows, ir.height());
    const int inside = cv::countNonZero(mask);
    QVERIFY2(std::fabs(inside - expected) <= expected * tolerance,
             qPrintable(QStringLiteral("%1 pixels, expected %2").arg(inside).arg(expected)));
    // Only 0 and 255 occur.
    QCOMPARE(cv::countNonZero(mask == 255), inside);
}

void TestKolvShapes::shapeOutsideImageHasNoMask()
{
    SetImageGeometry(640, 480, 640, 480);
    ClustomRect r(700, 500, 800, 600);
    r.setImageRect();
    QVERIFY(r.imageRect.isEmpty());
    QVERIFY(r.UpdateMask().empty());
    RePolygon empty;
    empty.setImageRect();
    QVERIFY(empty.UpdateMask().empty());
}

void TestKolvShapes::ringHoleAndHandles()
{
    Circle c(200, 200, 40, 20);
    QCOMPARE(QRect(QPoint(c.x1, c.y1), QPoint(c.x2, c.y2)), QRect(QPoint(160, 160), QPoint(240, 240)));
    QVERIFY(c.Contains(QPoint(230, 200)));
    QVERIFY(!c.Contains(QPoint(200, 200)));  // the hole
    QVERIFY(!c.Contains(QPoint(245, 200)));
    int handle = -1;
    QVERIFY(c.PtInCtrl(QPoint(240, 241), &handle));
    QCOMPARE(handle, 7);
    // Dragging the bottom-right handle and deriving the ring again.
    c.Resize(7, QPoint(240, 240), QPoint(260, 260));
    c.UpdateAll();
    QCOMPARE(c.x, 210);
    QCOMPARE(c.y, 210);
    QCOMPARE(c.radius, 50);
    QCOMPARE(c.inner_radius, 20);
}

void TestKolvShapes::rectangleHandlesAndResize_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<int>("handle");  // -1: no handle
    QTest::addColumn<QRect>("after"); // after dragging the handle by (10, 20)

    const QRect start(QPoint(100, 100), QPoint(200, 200));
    QTest::newRow("top-left") << QPoint(100, 100) << 0 << QRect(QPoint(110, 120), QPoint(200, 200));
    QTest::newRow("top") << QPoint(150, 98) << 1 << QRect(QPoint(100, 120), QPoint(200, 200));
    QTest::newRow("right") << QPoint(203, 150) << 4 << QRect(QPoint(100, 100), QPoint(210, 200));
    QTest::newRow("bottom-right") << QPoint(201, 199) << 7 << QRect(QPoint(100, 100), QPoint(210, 220));
    QTest::newRow("inside, no handle") << QPoint(150, 150) << -1 << start;
}

void TestKolvShapes::rectangleHandlesAndResize()
{
    QFETCH(QPoint, press);
    QFETCH(int, handle);
    QFETCH(QRect, after);
    ClustomRect r(100, 100, 200, 200);
    QVERIFY(r.Contains(press) || handle >= 0);
    int hit = -1;
    QCOMPARE(r.PtInCtrl(press, &hit), handle >= 0);
    if (handle < 0)
        return;
    QCOMPARE(hit, handle);
    r.Resize(hit, press, press + QPoint(10, 20));
    QCOMPARE(r.rect(), after);
}

void TestKolvShapes::polygonVertexDragStaysInView()
{
    const QPoint pts[] = {{10, 10}, {60, 10}, {60, 60}};
    RePolygon p(3, pts);
    int vertex = -1;
    QVERIFY(p.PtInCtrl(QPoint(62, 58), &vertex));
    QCOMPARE(vertex, 2);
    QVERIFY(p.Contains(QPoint(50, 30)));
    QVERIFY(!p.Contains(QPoint(15, 50)));
    p.Resize(2, QPoint(60, 60), QPoint(1000, 70), gShowAW, gShowAH);
    QCOMPARE(p.points[2], QPoint(639, 70));
    QCOMPARE(p.imageRect.right, 639);
    QCOMPARE(p.imageRect.bottom, 70);
}

void TestKolvShapes::rangeChecks_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<bool>("keepSize");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("inside stays") << QRect(10, 10, 50, 50) << true << QRect(10, 10, 50, 50);
    QTest::newRow("moved past the right keeps its size") << QRect(600, 400, 100, 100) << true
                                                         << QRect(540, 380, 100, 100);
    QTest::newRow("moved past the top-left keeps its size") << QRect(-20, -5, 100, 100) << true
                                                            << QRect(0, 0, 100, 100);
    QTest::newRow("resized past the right is cut") << QRect(600, 400, 100, 100) << false
                                                   << QRect(QPoint(600, 400), QPoint(639, 479));
}

void TestKolvShapes::rangeChecks()
{
    QFETCH(QRect, rect);
    QFETCH(bool, keepSize);
    QFETCH(QRect, expected);
    CheckInRange(&rect, keepSize);
    QCOMPARE(rect, expected);

    int x = -5, y = 900;
    CheckInRange(&x, 1);
    CheckInRange(&y, 0);
    QCOMPARE(x, 0);
    QCOMPARE(y, 479);
}

void TestKolvShapes::drawsOutlineWithPen()
{
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.setPen(QPen(Qt::red, 1));
        ClustomRect r(50, 50, 150, 150);
        r.SetSelected(true);
        r.Draw(painter);
        Circle(220, 220, 30, 0).Draw(painter);
    }
    QCOMPARE(image.pixel(100, 50), qRgb(255, 0, 0));   // top edge
    QCOMPARE(image.pixel(100, 100), qRgb(0, 0, 0));    // inside stays
    QCOMPARE(image.pixel(151, 151), qRgb(255, 0, 0));  // handle square at the corner
    QCOMPARE(image.pixel(250, 220), qRgb(255, 0, 0));  // ring outline
}

void TestKolvShapes::valuesCompareByContent()
{
    const QPoint pts[] = {{10, 10}, {60, 10}, {60, 60}};
    RePolygon a(3, pts);
    RePolygon b = a;
    QVERIFY(a == b);
    b.points[1].rx() += 1;
    QVERIFY(a != b);
    ClustomRect r1(1, 2, 3, 4), r2(1, 2, 3, 4);
    QVERIFY(r1 == r2);
    r2.SetSelected(true);
    QVERIFY(r1 != r2);
}

MONITOR_TEST_MAIN(TestKolvShapes)
#include "tst_kolvshapes.moc"
