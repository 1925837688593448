// Edge-point measurement for the distance function code: where the edges of
// a rectangle's brightness profile are found, and what is left untouched when
// nothing can be measured.

#include "detection/edgepoint.h"
#include "support/testmain.h"

#include <QTest>
#include <cmath>

class TestEdgePoint : public QObject {
    Q_OBJECT
private slots:
    void rotatedRectangleOfRect();
    void stepEdges_data();
    void stepEdges();
    void nothingToMeasure_data();
    void nothingToMeasure();
    void peakRules_data();
    void peakRules();
    void polarity_data();
    void polarity();
    void smoothingClippedAtTheEnds_data();
    void smoothingClippedAtTheEnds();
};

namespace {

// An image whose columns carry the given levels, `rows` rows high.
cv::Mat Columns(const std::vector<int>& levels, int rows)
{
    cv::Mat image(rows, int(levels.size()), CV_8UC1);
    for (int c = 0; c < image.cols; ++c)
        image.col(c).setTo(cv::Scalar(levels[size_t(c)]));
    return image;
}

_EdgePointDetParam Params(RotateRectROI* roi, int smooth = 5, int polarity = 0, int minGrad = 0)
{
    _EdgePointDetParam p;
    p.direction = 0;
    p.polarity = polarity;
    p.percent = 1;
    p.smooth = smooth;
    p.minGrad = minGrad;
    p.roi = roi;
    return p;
}

}  // namespace

void TestEdgePoint::rotatedRectangleOfRect()
{
    auto flat = Rect2RotateRect(cv::Rect(40, 30, 121, 41), 0);
    QCOMPARE(flat->cx, 100.0);
    QCOMPARE(flat->cy, 50.0);
    QCOMPARE(flat->angle, 0.0f);
    QCOMPARE(flat->width, 121.0f);
    QCOMPARE(flat->height, 41.0f);
    std::vector<cv::Point2f> corners(7);
    getCornerPoints(flat.get(), corners);
    QCOMPARE(corners.size(), size_t(4));
    QCOMPARE(corners[0], cv::Point2f(39.5f, 29.5f));
    QCOMPARE(corners[2], cv::Point2f(160.5f, 70.5f));

    auto upright = Rect2RotateRect(cv::Rect(40, 30, 120, 40), 1);
    QCOMPARE(upright->angle, 90.0f);
    QCOMPARE(upright->width, 40.0f);
    QCOMPARE(upright->height, 120.0f);
    QCOMPARE(DistP2P(cv::Point2d(0, 0), cv::Point2d(3, 4)), 5.0f);
}

void TestEdgePoint::stepEdges_data()
{
    QTest::addColumn<bool>("vertical");  // measure along y (flag 1)
    QTest::addColumn<QList<int>>("steps"); // positions where the level changes
    QTest::addColumn<QList<double>>("expected"); // edge positions along the axis

    QTest::newRow("one step along x") << false << QList<int>{100} << QList<double>{100};
    QTest::newRow("two steps along x") << false << QList<int>{80, 140} << QList<double>{80, 140};
    QTest::newRow("one step along y") << true << QList<int>{80} << QList<double>{80};
}

void TestEdgePoint::stepEdges()
{
    QFETCH(bool, vertical);
    QFETCH(QList<int>, steps);
    QFETCH(QList<double>, expected);

    cv::Mat image(200, 240, CV_8UC1, cv::Scalar(50));
    bool bright = false;
    int from = 0;
    for (int i = 0; i <= steps.size(); ++i) {
        const int to = i < steps.size() ? steps[i] : (vertical ? image.rows : image.cols);
        const cv::Rect band = vertical ? cv::Rect(0, from, image.cols, to - from)
                                       : cv::Rect(from, 0, to - from, image.rows);
        image(band).setTo(bright ? 200 : 50);
        bright = !bright;
        from = to;
    }
    const cv::Rect rect = vertical ? cv::Rect(50, 20, 40, 120) : cv::Rect(40, 30, 120, 40);
    auto roi = Rect2RotateRect(rect, vertical ? 1 : 0);
    _EdgePointDetParam p = Params(roi.get());
    QVERIFY(clcEdgePoint(image, p));
    QVERIFY(p.found);
    QCOMPARE(p.points.size(), size_t(expected.size()));
    for (size_t i = 0; i < p.points.size(); ++i) {
        const double along = vertical ? p.points[i].y : p.points[i].x;
        const double across = vertical ? p.points[i].x : p.points[i].y;
        QVERIFY2(std::fabs(along - expected[int(i)]) <= 0.5, qPrintable(QString::number(along)));
        QCOMPARE(across, vertical ? roi->cx : roi->cy);  // on the centre line
    }
    QCOMPARE(p.straight.cols, int(roi->width));
    QCOMPARE(p.straight.rows, int(roi->height));
    QCOMPARE(p.profile.size(), size_t(roi->width));
    if (expected.size() == 2)
        QVERIFY(std::fabs(DistP2P(p.points.front(), p.points.back()) - 60.0) <= 1.0);
}

void TestEdgePoint::nothingToMeasure_data()
{
    QTest::addColumn<float>("width");
    QTest::addColumn<bool>("touchesProfile");
    QTest::newRow("uniform rectangle") << 120.0f << true;
    QTest::newRow("rectangle narrower than a pixel") << 0.5f << false;
}

void TestEdgePoint::nothingToMeasure()
{
    QFETCH(float, width);
    QFETCH(bool, touchesProfile);
    cv::Mat image(100, 200, CV_8UC1, cv::Scalar(120));
    RotateRectROI roi{100.0, 50.0, 0.0f, width, 20.0f};
    _EdgePointDetParam p = Params(&roi);
    p.points = {cv::Point2d(1, 2)};
    p.profile = {42.0};
    p.found = true;
    QVERIFY(!clcEdgePoint(image, p));
    QVERIFY(!p.found);
    QCOMPARE(p.points.size(), size_t(1));
    QCOMPARE(p.points[0], cv::Point2d(1, 2));
    QCOMPARE(p.profile.size() != 1, touchesProfile);
    QCOMPARE(p.maxGrad, 0.0);
}

void TestEdgePoint::peakRules_data()
{
    QTest::addColumn<QList<int>>("levels");  // column levels of the image
    QTest::addColumn<QList<double>>("positions");  // expected edge positions in the profile

    // Gradient 10 from position 2 to 6: one edge at the plateau's centre.
    QTest::newRow("plateau gives its centre") << QList<int>{0, 0, 10, 20, 30, 40, 50, 50, 50, 50, 50, 50}
                                              << QList<double>{4};
    // A rising slope above the threshold peaks at its top.
    QTest::newRow("rising slope") << QList<int>{0, 10, 30, 40, 40, 40} << QList<double>{2};
    // A single-sample spike right after a sample below the threshold is no
    // peak without smoothing; the callers smooth, which turns it into a plateau.
    QTest::newRow("lone spike without smoothing") << QList<int>{0, 0, 0, 40, 40, 40} << QList<double>{};
    // Two plateaus and a profile that ends above the threshold: three edges.
    QTest::newRow("ending above the threshold adds the end")
        << QList<int>{0, 0, 50, 100, 100, 100, 150, 200, 200, 210} << QList<double>{2.5, 6.5, 9};
    // Three plateaus: the first and the most recent one are kept.
    QTest::newRow("first and last peak") << QList<int>{0, 0, 20, 40, 40, 60, 80, 80, 100, 120, 120, 120}
                                         << QList<double>{2.5, 8.5};
}

void TestEdgePoint::peakRules()
{
    QFETCH(QList<int>, levels);
    QFETCH(QList<double>, positions);
    const std::vector<int> lv(levels.begin(), levels.end());
    cv::Mat image = Columns(lv, 4);
    // The rectangle covers the image exactly, so profile position c is column c.
    auto roi = Rect2RotateRect(cv::Rect(0, 0, image.cols, 4), 0);
    _EdgePointDetParam p = Params(roi.get(), 1);
    QCOMPARE(clcEdgePoint(image, p), !positions.isEmpty());
    QCOMPARE(p.points.size(), size_t(positions.size()));
    for (size_t i = 0; i < p.points.size(); ++i)
        QCOMPARE(p.points[i].x, roi->cx + (positions[int(i)] - image.cols * 0.5));
}

void TestEdgePoint::polarity_data()
{
    QTest::addColumn<bool>("rising");    // dark-to-bright along the search
    QTest::addColumn<int>("polarity");
    QTest::addColumn<bool>("found");
    QTest::newRow("rising, both polarities") << true << 0 << true;
    QTest::newRow("rising, bright-to-dark only") << true << 1 << false;
    QTest::newRow("rising, dark-to-bright only") << true << 2 << true;
    QTest::newRow("falling, bright-to-dark only") << false << 1 << true;
    QTest::newRow("falling, dark-to-bright only") << false << 2 << false;
}

void TestEdgePoint::polarity()
{
    QFETCH(bool, rising);
    QFETCH(int, polarity);
    QFETCH(bool, found);
    cv::Mat image(40, 100, CV_8UC1, cv::Scalar(rising ? 40 : 220));
    image(cv::Rect(50, 0, 50, 40)).setTo(rising ? 220 : 40);
    auto roi = Rect2RotateRect(cv::Rect(10, 10, 80, 20), 0);
    _EdgePointDetParam p = Params(roi.get(), 5, polarity);
    QCOMPARE(clcEdgePoint(image, p), found);

    // Searching from the other end turns the step around.
    _EdgePointDetParam back = Params(roi.get(), 5, polarity);
    back.direction = 1;
    QCOMPARE(clcEdgePoint(image, back), polarity == 0 ? true : !found);
}

void TestEdgePoint::smoothingClippedAtTheEnds_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<double>("first");  // smoothed profile value at position 0
    QTest::addColumn<double>("maximum");
    QTest::newRow("odd window averages samples 0..2") << 5 << 10.0 << 10.0;
    QTest::newRow("even window averages samples 0..1") << 4 << 15.0 << 15.0;
    QTest::newRow("window 1 is no smoothing") << 1 << 0.0 << 30.0;
}

void TestEdgePoint::smoothingClippedAtTheEnds()
{
    QFETCH(int, window);
    QFETCH(double, first);
    QFETCH(double, maximum);
    // Gradient 30 at position 1 only; the smoothed profile falls from its
    // start, so no edge is found, but the profile is still given back.
    cv::Mat image = Columns({0, 30, 30, 30, 30, 30, 30, 30, 30, 30}, 4);
    auto roi = Rect2RotateRect(cv::Rect(0, 0, image.cols, 4), 0);
    _EdgePointDetParam p = Params(roi.get(), window);
    clcEdgePoint(image, p);
    QCOMPARE(p.profile.size(), size_t(10));
    QCOMPARE(p.profile[0], first);
    QCOMPARE(p.maxGrad, maximum);
}

MONITOR_TEST_MAIN(TestEdgePoint)
#include "tst_edgepoint.moc"
