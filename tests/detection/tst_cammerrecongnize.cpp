// The detection engine: what each function code measures and decides on
// drawn pictures, what an unusable ROI does, what the network report
// collects, how training builds the masks and models, and how motion
// correction brings a moved picture back.

#include "detection/autogeneration.h"
#include "detection/detectioncalls.h"
#include "detection/roimeasure.h"
#include "platform/kolv.h"
#include "platform/kolv_match.h"
#include "platform/kolv_shapes.h"
#include "support/enginefixture.h"
#include "support/imagefixtures.h"
#include "support/patchscenes.h"
#include "support/testmain.h"

#include <QTest>

#include <opencv2/imgproc.hpp>

namespace {

constexpr int W = 320;
constexpr int H = 240;

// The pictures of one function-code case.
enum Scene {
    DarkDisc, // defect: grey background, a dark disc in the live picture
    Unchanged, // defect: the live picture is the template with other noise
    GreyDisc, // spot: a mid-grey disc on a bright background
    BlackDisc, // black area: a dark disc on a bright background
    WhiteDisc, // white area: a bright disc on a mid-grey background
    SameTexture, // similarity: the template's texture
    OtherTexture, // similarity: another texture
    Dots12, // white count: twelve bright dots
    Dots150, // white count: 150 bright dots
    TriangleRight, // direction: a bright triangle pointing right
    TriangleLeft, // direction: its mirror
    Band40, // distance: a bright band 40 pixels wide in template and live picture
    Band60, // distance: the band is 60 pixels wide in the live picture
    OneEdge, // distance: the live picture has a single step
};

const cv::Point kCentre(160, 120);

cv::Mat Dots(int n)
{
    cv::Mat m = Flat(W, H, 0);
    for (int i = 0; i < n; ++i)
        cv::circle(m, cv::Point(20 + 16 * (i % 15), 30 + 16 * (i / 15)), 2, cv::Scalar(255), cv::FILLED);
    return m;
}

cv::Mat Triangle(bool right)
{
    cv::Mat m = Flat(W, H, 30);
    std::vector<cv::Point> t = right ? std::vector<cv::Point> { { 130, 90 }, { 130, 150 }, { 190, 120 } }
                                     : std::vector<cv::Point> { { 190, 90 }, { 190, 150 }, { 130, 120 } };
    cv::fillConvexPoly(m, t, cv::Scalar(220));
    return m;
}

cv::Mat Band(int from, int to)
{
    cv::Mat m = Flat(W, H, 50);
    m(cv::Rect(from, 0, to - from, H)).setTo(200);
    return m;
}

// Template and live picture of a scene.
std::pair<cv::Mat, cv::Mat> Pictures(Scene scene)
{
    switch (scene) {
    case DarkDisc: {
        cv::Mat t = NoisyGray(W, H, 128, 3, 1), l = NoisyGray(W, H, 128, 3, 2);
        cv::circle(l, kCentre, 12, cv::Scalar(20), cv::FILLED);
        return { t, l };
    }
    case Unchanged:
        return { NoisyGray(W, H, 128, 3, 1), NoisyGray(W, H, 128, 3, 2) };
    case GreyDisc: {
        cv::Mat l = Flat(W, H, 200);
        cv::circle(l, kCentre, 10, cv::Scalar(100), cv::FILLED);
        return { Flat(W, H, 200), l };
    }
    case BlackDisc: {
        cv::Mat l = Flat(W, H, 200);
        cv::circle(l, kCentre, 10, cv::Scalar(30), cv::FILLED);
        return { Flat(W, H, 200), l };
    }
    case WhiteDisc: {
        cv::Mat l = Flat(W, H, 100);
        cv::circle(l, kCentre, 10, cv::Scalar(230), cv::FILLED);
        return { Flat(W, H, 100), l };
    }
    case SameTexture:
        return { Texture(W, H, 5, 3.0), Texture(W, H, 5, 3.0) };
    case OtherTexture:
        return { Texture(W, H, 5, 3.0), Texture(W, H, 6, 3.0) };
    case Dots12:
        return { Flat(W, H, 0), Dots(12) };
    case Dots150:
        return { Flat(W, H, 0), Dots(150) };
    case TriangleRight:
        return { Flat(W, H, 30), Triangle(true) };
    case TriangleLeft:
        return { Flat(W, H, 30), Triangle(false) };
    case Band40:
        return { Band(120, 160), Band(120, 160) };
    case Band60:
        return { Band(120, 160), Band(120, 180) };
    case OneEdge: {
        cv::Mat l = Flat(W, H, 50);
        l(cv::Rect(120, 0, W - 120, H)).setTo(200);
        return { Band(120, 160), l };
    }
    }
    return {};
}

// The pixels of a disc of the scenes, as a drawn disc has them.
int DiscArea(int radius)
{
    cv::Mat m = Flat(W, H, 0);
    cv::circle(m, kCentre, radius, cv::Scalar(255), cv::FILLED);
    return cv::countNonZero(m);
}

} // namespace

class TestCammerRecong : public QObject {
    Q_OBJECT
private slots:
    void functionCodes_data();
    void functionCodes();
    void defectLimitIsInclusive_data();
    void defectLimitIsInclusive();
    void unusableRoi_data();
    void unusableRoi();
    void noRoisPasses();
    void reportCollectsRoiResults();
    void laterRoiOwnsOverlap();
    void roiDoesNotDependOnEarlierRois();
    void colourFrameIsConvertedForDetection();

    void ignoreAreaOverwritesItsBox();
    void trainingTakesPresentTemplates();
    void distanceReference_data();
    void distanceReference();

    void searchWindowAndCentre();
    void correctionOffCopiesFrame_data();
    void correctionOffCopiesFrame();
    void correctionBringsPictureBack_data();
    void correctionBringsPictureBack();
    void coveredPositionLeavesFrame_data();
    void coveredPositionLeavesFrame();
    void positionLeastMatch_data();
    void positionLeastMatch();
    void defectFilterSize_data();
    void defectFilterSize();
    void directionAreaAtBound_data();
    void directionAreaAtBound();

    void liveTest_data();
    void liveTest();
    void liveTestOutsideCount();
    void liveTestDirectionOutlines();
    void liveTestWithoutTemplate();
    void liveTestColourAfterRetraining();

    void autoRoi_data();
    void autoRoi();
};

void TestCammerRecong::functionCodes_data()
{
    QTest::addColumn<int>("scene");
    QTest::addColumn<int>("code");
    QTest::addColumn<QRect>("roi"); // image pixels
    QTest::addColumn<int>("minSize");
    QTest::addColumn<int>("sensibility");
    QTest::addColumn<int>("maxArea");
    QTest::addColumn<bool>("ignoreDisc"); // ignore points over the scene's disc
    QTest::addColumn<int>("low"); // the value lies in low..high
    QTest::addColumn<int>("high");
    QTest::addColumn<bool>("ok");

    const QRect box(100, 70, 121, 101);
    const int disc12 = DiscArea(12), disc10 = DiscArea(10);
    QTest::newRow("defect: dark disc")
        << int(DarkDisc) << 0 << box << 3 << 20 << 100 << false << disc12 - 40 << disc12 << false;
    QTest::newRow("defect: unchanged")
        << int(Unchanged) << 0 << box << 3 << 20 << 100 << false << 0 << 0 << true;
    // Bits 0-7 and 8-15 of min_size hold the band 90..110, in either order.
    QTest::newRow("spot: grey disc") << int(GreyDisc) << 1 << box << (110 | 90 << 8) << 50 << 1000 << false
                                     << disc10 << disc10 << true;
    QTest::newRow("spot: disc above maximum")
        << int(GreyDisc) << 1 << box << (90 | 110 << 8) << 50 << 200 << false << disc10 << disc10 << false;
    QTest::newRow("spot: disc below minimum")
        << int(GreyDisc) << 1 << box << (90 | 110 << 8) << 400 << 1000 << false << disc10 << disc10 << false;
    QTest::newRow("black area: dark disc")
        << int(BlackDisc) << 4 << box << 0 << 60 << 100 << false << disc10 << disc10 << false;
    QTest::newRow("black area: under ignore points")
        << int(BlackDisc) << 4 << box << 0 << 60 << 100 << true << 0 << 0 << true;
    QTest::newRow("white area: bright disc")
        << int(WhiteDisc) << 5 << box << 0 << 200 << 1000 << false << disc10 << disc10 << true;
    QTest::newRow("white area: under ignore points")
        << int(WhiteDisc) << 5 << box << 0 << 200 << 0 << true << 0 << 0 << true;
    QTest::newRow("similarity: same texture")
        << int(SameTexture) << 6 << box << 0 << 80 << 0 << false << 99 << 100 << true;
    QTest::newRow("similarity: other texture")
        << int(OtherTexture) << 6 << box << 0 << 80 << 0 << false << 0 << 60 << false;
    QTest::newRow("white count: twelve dots")
        << int(Dots12) << 7 << QRect(0, 0, W, H) << 1 << 128 << 12 << false << 12 << 12 << true;
    QTest::newRow("white count: one dot too many")
        << int(Dots12) << 7 << QRect(0, 0, W, H) << 1 << 128 << 11 << false << 12 << 12 << false;
    QTest::newRow("white count: capped at 99")
        << int(Dots150) << 7 << QRect(0, 0, W, H) << 1 << 128 << 99 << false << 99 << 99 << true;
    QTest::newRow("direction: triangle pointing right")
        << int(TriangleRight) << 8 << box << 0 << 100 << 20000 << false << 1 << 1 << false;
    QTest::newRow("direction: its mirror")
        << int(TriangleLeft) << 8 << box << 0 << 100 << 20000 << false << 0 << 0 << true;
    QTest::newRow("direction: mirror, other direction")
        << int(TriangleLeft) << 8 << box << 1 << 100 << 20000 << false << 1 << 1 << false;
    QTest::newRow("direction: equal area bounds")
        << int(TriangleRight) << 8 << box << 0 << 500 << 500 << false << 0 << 0 << true;
    QTest::newRow("distance: band as trained")
        << int(Band40) << 9 << QRect(80, 100, 140, 40) << 0 << 10 << 50 << false << 39 << 41 << true;
    QTest::newRow("distance: band too wide")
        << int(Band60) << 9 << QRect(80, 100, 140, 40) << 0 << 10 << 50 << false << 59 << 61 << false;
    QTest::newRow("distance: one edge for two")
        << int(OneEdge) << 9 << QRect(80, 100, 140, 40) << 0 << 10 << 500 << false << 119 << 121 << false;
}

void TestCammerRecong::functionCodes()
{
    QFETCH(int, scene);
    QFETCH(int, code);
    QFETCH(QRect, roi);
    QFETCH(int, minSize);
    QFETCH(int, sensibility);
    QFETCH(int, maxArea);
    QFETCH(bool, ignoreDisc);
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(bool, ok);

    EngineFixture f(W, H);
    const auto [templ, live] = Pictures(Scene(scene));
    f.setTemplate(0, 0, templ);
    f.setLive(live);
    if (ignoreDisc)
        cv::circle(f.view->ignorePoints[0], kCentre, 14, cv::Scalar(255), cv::FILLED);
    const cv::Rect r(roi.x(), roi.y(), roi.width(), roi.height());
    const int j = f.addRect(0, r, code, minSize, sensibility, maxArea);
    f.train(0).Run(0);

    const DetectResult& res = f.result();
    const int value = res.roiValue[0][j];
    QVERIFY2(value >= low && value <= high, qPrintable(QString::number(value)));
    QCOMPARE(res.roiOk[0][j], uint8_t(ok ? 1 : 0));
    QCOMPARE(res.detectOk, uint8_t(ok ? 1 : 0));
    QVERIFY(f.records.isEmpty());
    // Nothing outside the ROI is flagged.
    cv::Mat outside = res.alarmImage.clone();
    outside(r).setTo(0);
    QCOMPARE(cv::countNonZero(outside), 0);
    if (code == 1 || code == 4 || code == 5) {
        // The flagged pixels are the disc's, and it is boxed.
        QCOMPARE(cv::countNonZero(res.alarmImage), value);
        if (value > 0) {
            QCOMPARE(res.roiMarks[0][j].boxCount(), 1);
            QCOMPARE(res.alarmImage.at<uint8_t>(kCentre), uint8_t(255));
        }
    }
    if (code == 9)
        QCOMPARE(res.roiMarks[0][j].currentCount(), scene == OneEdge ? 1 : 2);
}

void TestCammerRecong::defectLimitIsInclusive_data()
{
    QTest::addColumn<int>("templateIsNg");
    QTest::addColumn<int>("offset"); // limit = area + offset
    QTest::addColumn<bool>("ok");

    QTest::newRow("area at the limit") << 0 << 0 << true;
    QTest::newRow("area above the limit") << 0 << -1 << false;
    QTest::newRow("NG template: area at the limit") << 1 << 0 << true;
    QTest::newRow("NG template: area below the limit") << 1 << 1 << false;
}

void TestCammerRecong::defectLimitIsInclusive()
{
    QFETCH(int, templateIsNg);
    QFETCH(int, offset);
    QFETCH(bool, ok);

    EngineFixture f(W, H);
    const auto [templ, live] = Pictures(DarkDisc);
    f.setTemplate(0, 0, templ);
    f.setLive(live);
    const int j = f.addRect(0, cv::Rect(100, 70, 121, 101), 0, 3, 20, 100000);
    f.train(0).Run(0);
    const int area = f.result().roiValue[0][j];
    QVERIFY(area > 0);

    // Without the detail switch the global alarm area is the limit; the
    // reported upper limit stays the ROI's own.
    f.para.enable_display_detail = 0;
    f.para.minimum_size = 3;
    f.para.minimum_area = area + offset;
    f.para.template_is_ng = templateIsNg;
    f.para.cnt_net_enable = 1;
    f.method = 1;
    f.engine->Run(0);
    QCOMPARE(f.result().roiValue[0][j], area);
    QCOMPARE(f.result().roiOk[0][j], uint8_t(ok ? 1 : 0));
    QCOMPARE(g_listParamROI.size(), 1);
    QCOMPARE(g_listParamROI[0].lower, 0);
    QCOMPARE(g_listParamROI[0].upper, 100000);
}

void TestCammerRecong::unusableRoi_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("error");

    QTest::newRow("no mask") << "no mask" << -1;
    QTest::newRow("detection not trained") << "no detection mask" << -2;
    QTest::newRow("empty rectangle") << "empty rectangle" << -3;
    QTest::newRow("mask of another size") << "mask size" << -1;
    QTest::newRow("rectangle past the image") << "outside" << -1;
    QTest::newRow("unknown function code") << "code" << -1;
}

void TestCammerRecong::unusableRoi()
{
    QFETCH(QString, fault);
    QFETCH(int, error);

    EngineFixture f(W, H, false, 2);
    const auto [templ, live] = Pictures(BlackDisc);
    f.setTemplate(0, 0, templ);
    f.setLive(live);
    const int bad = f.addRect(0, cv::Rect(10, 10, 40, 30), 4, 0, 60, 100);
    const int good = f.addRect(0, cv::Rect(100, 70, 121, 101), 4, 0, 60, 1000);
    f.train(0);
    ClustomRect& shape = f.work->rect[0][bad];
    if (fault == "no mask")
        f.view->roiMasks[0][bad].release();
    else if (fault == "no detection mask")
        f.engine->detectMask[0].release();
    else if (fault == "empty rectangle")
        shape.imageRect.right = shape.imageRect.left - 1;
    else if (fault == "mask size")
        f.view->roiMasks[0][bad] = cv::Mat(5, 5, CV_8UC1, cv::Scalar(255));
    else if (fault == "outside")
        shape.imageRect = ImageRect { W - 20, H - 10, W + 19, H + 19 };
    else
        f.work->algorithm[0][bad] = 12;
    f.view->result.roiValue[0][bad] = 77;

    f.engine->Run(0);
    const DetectResult& res = f.result();
    // One record for the detection, however many of its ROIs are unusable,
    // and none while it stays so; a detection that was mended and breaks
    // again is logged again.
    const QStringList expected { QStringLiteral("REG RUN ERROR = 2, 0, %1").arg(error) };
    QCOMPARE(f.records, expected);
    f.engine->Run(0);
    QCOMPARE(f.records, expected);
    QCOMPARE(res.detectOk, uint8_t(0));
    QCOMPARE(res.roiOk[0][bad], uint8_t(0));
    QCOMPARE(res.roiValue[0][bad], 77);
    const RoiMark& mark = res.roiMarks[0][bad];
    QCOMPARE(mark.boxCount(), 1);
    const ImageRect ir = shape.imageRect;
    QCOMPARE(mark.v[1][0], ir.left);
    QCOMPARE(mark.v[1][1], ir.top);
    // The next ROI is still measured (a detection mask missing fails it too).
    if (error != -2) {
        QCOMPARE(res.roiValue[0][good], DiscArea(10));
        QCOMPARE(res.roiOk[0][good], uint8_t(1));
    }
}

void TestCammerRecong::noRoisPasses()
{
    EngineFixture f(W, H);
    f.para.cnt_net_enable = 1;
    f.method = 1;
    f.build();
    f.view->result.alarmImage.setTo(255);
    f.view->result.detectOk = 0;
    f.engine->Run(0);
    QCOMPARE(f.result().detectOk, uint8_t(1));
    QCOMPARE(cv::countNonZero(f.result().alarmImage), 0);
    QVERIFY(g_listParamROI.isEmpty());

    // Ignore areas and Position boxes are not measured.
    f.addRect(0, cv::Rect(10, 10, 30, 30), 2, 0, 0, 0);
    f.addRect(0, cv::Rect(60, 10, 30, 30), 3, 50, 0, 0);
    f.view->result.roiValue[0][0] = f.view->result.roiValue[0][1] = 9;
    f.train(0).Run(0);
    QCOMPARE(f.result().detectOk, uint8_t(1));
    QCOMPARE(f.result().roiValue[0][0], 0);
    QCOMPARE(f.result().roiValue[0][1], 0);
    QVERIFY(g_listParamROI.isEmpty());
}

void TestCammerRecong::reportCollectsRoiResults()
{
    EngineFixture f(W, H, false, 3);
    f.setTemplate(1, 0, Texture(W, H, 5, 3.0));
    cv::Mat live = Texture(W, H, 6, 3.0);
    cv::circle(live, cv::Point(40, 40), 3, cv::Scalar(255), cv::FILLED);
    cv::circle(live, cv::Point(60, 40), 3, cv::Scalar(255), cv::FILLED);
    f.setLive(live);
    f.addRect(1, cv::Rect(100, 70, 121, 101), 6, 0, 80, 0);
    f.addRect(1, cv::Rect(30, 30, 41, 21), 7, 1, 250, 5);
    f.para.cnt_net_enable = 1;

    f.method = 0;
    f.train(1).Run(1);
    QVERIFY(g_listParamROI.isEmpty());

    f.method = -2;
    f.engine->Run(1);
    QCOMPARE(g_listParamROI.size(), 2);
    const param_roi a = g_listParamROI[0], b = g_listParamROI[1];
    QCOMPARE((QList<int> { a.camera, a.detection, a.roi, a.algorithm, a.lower, a.upper, a.ok }),
        (QList<int> { 3, 1, 0, 6, 80, -1, 0 }));
    QCOMPARE(a.value, f.result().roiValue[1][0]);
    QVERIFY(a.value < 80);
    QCOMPARE((QList<int> { b.camera, b.detection, b.roi, b.algorithm, b.value, b.lower, b.upper, b.ok }),
        (QList<int> { 3, 1, 1, 7, 2, 0, 5, 0 }));

    g_listParamROI.clear();
    f.para.cnt_net_enable = 0;
    f.engine->Run(1);
    QVERIFY(g_listParamROI.isEmpty());
}

void TestCammerRecong::laterRoiOwnsOverlap()
{
    EngineFixture f(W, H);
    const auto [templ, live] = Pictures(BlackDisc);
    f.setTemplate(0, 0, templ);
    f.setLive(live);
    f.addRect(0, cv::Rect(100, 70, 121, 101), 4, 0, 60, 1000);
    // The second ROI covers the disc's right half and flags nothing.
    f.addRect(0, cv::Rect(160, 60, 80, 120), 5, 0, 250, 1000);
    f.train(0).Run(0);
    const cv::Mat& alarm = f.result().alarmImage;
    QCOMPARE(alarm.at<uint8_t>(120, 155), uint8_t(255));
    QCOMPARE(alarm.at<uint8_t>(120, 165), uint8_t(0));
    QCOMPARE(f.result().roiValue[0][0], DiscArea(10));
}

void TestCammerRecong::roiDoesNotDependOnEarlierRois()
{
    // A small bright square at the right edge of a white-count ROI is removed
    // by its filter, whatever a larger ROI measured before it flagged.
    cv::Mat picture = Flat(W, H, 0);
    picture(cv::Rect(0, 0, 150, 150)).setTo(255);
    picture(cv::Rect(257, 160, 3, 3)).setTo(255);
    const cv::Rect small(200, 150, 60, 40);
    for (bool earlier : { false, true }) {
        EngineFixture f(W, H);
        f.setTemplate(0, 0, picture);
        f.setLive(picture);
        if (earlier)
            f.addRect(0, cv::Rect(0, 0, 150, 150), 5, 0, 200, 100000);
        const int j = f.addRect(0, small, 7, 5, 128, 0);
        f.train(0).Run(0);
        QCOMPARE(f.result().roiValue[0][j], 0);
        QCOMPARE(cv::countNonZero(f.result().alarmImage(small)), 0);
        QCOMPARE(f.result().roiOk[0][j], uint8_t(1));
    }
}

void TestCammerRecong::colourFrameIsConvertedForDetection()
{
    EngineFixture f(W, H, true);
    const auto [templ, live] = Pictures(BlackDisc);
    f.setTemplate(0, 0, ToRgba(templ));
    f.setLive(ToRgba(live));
    f.addRect(0, cv::Rect(100, 70, 121, 101), 4, 0, 60, 100);
    f.train(0);
    f.engine->ShapeMatch(0);
    f.engine->Run(0);
    QCOMPARE(f.result().roiValue[0][0], DiscArea(10));
    QCOMPARE(f.view->grayBuffer.at<uint8_t>(kCentre), uint8_t(30));
}

void TestCammerRecong::ignoreAreaOverwritesItsBox()
{
    EngineFixture f(W, H);
    f.view->ignorePoints[0](cv::Rect(0, 0, 100, 100)).setTo(255);
    f.addDisc(0, cv::Point(50, 50), 30, 2, 0, 0, 0);
    f.train(0);
    const cv::Mat& mask = f.engine->detectMask[0];
    QCOMPARE(mask.at<uint8_t>(50, 50), uint8_t(0)); // inside the ignore area
    QCOMPARE(mask.at<uint8_t>(22, 22), uint8_t(255)); // its box's corner: ignore points cleared
    QCOMPARE(mask.at<uint8_t>(90, 90), uint8_t(0)); // ignore point outside the box
    QCOMPARE(mask.at<uint8_t>(150, 150), uint8_t(255));
}

void TestCammerRecong::trainingTakesPresentTemplates()
{
    EngineFixture f(W, H);
    for (int k : { 0, 4, 7 })
        f.setTemplate(0, k, NoisyGray(W, H, 100, 3, unsigned(k)));
    f.setTemplate(1, 0, NoisyGray(W, H, 100, 3, 9));
    f.addRect(0, cv::Rect(10, 10, 50, 50), 0, 3, 20, 100);
    f.addRect(0, cv::Rect(80, 10, 50, 50), 6, 0, 80, 0);
    f.addRect(1, cv::Rect(10, 10, 50, 50), 0, 3, 20, 100);
    f.train(1);
    f.train(0);
    QCOMPARE(f.engine->grayModels[0][0].templateCount(), 3);
    QVERIFY(f.engine->surfModels[0][1].IsValid());
    QVERIFY(!f.engine->grayModels[0][1].IsValid());

    // Retraining one detection leaves the other's models alone; a detection
    // without templates keeps no valid model.
    f.view->templates[0].remove(0);
    f.view->templates[0].remove(4);
    f.view->templates[0].remove(7);
    f.engine->VarTrain(0);
    QVERIFY(!f.engine->grayModels[0][0].IsValid());
    QVERIFY(f.engine->grayModels[1][0].IsValid());
    QCOMPARE(f.engine->grayModels[1][0].templateCount(), 1);
}

void TestCammerRecong::distanceReference_data()
{
    QTest::addColumn<bool>("withTemplate");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("value");

    QTest::newRow("one edge") << true << 1 << 120;
    QTest::newRow("no template 0") << false << 0 << 0;
}

void TestCammerRecong::distanceReference()
{
    QFETCH(bool, withTemplate);
    QFETCH(int, count);
    QFETCH(int, value);

    EngineFixture f(W, H);
    cv::Mat step = Flat(W, H, 50);
    step(cv::Rect(120, 0, W - 120, H)).setTo(200);
    if (withTemplate)
        f.setTemplate(0, 0, step);
    else
        f.setTemplate(0, 3, step); // present, but not the reference
    f.setLive(step);
    const int j = f.addRect(0, cv::Rect(80, 100, 140, 40), 9, 0, 10, 5);
    f.view->result.roiValue[0][j] = 55;
    f.train(0);
    const RoiMark& mark = f.result().roiMarks[0][j];
    QCOMPARE(mark.referenceCount(), count);
    QVERIFY(std::abs(f.result().roiValue[0][j] - value) <= 1);
    if (count == 1)
        QVERIFY(std::abs(mark.referencePoint(1).x - 120) <= 1);

    // The live picture shows the same edge: it passes only against a reference.
    f.engine->Run(0);
    QCOMPARE(f.result().roiOk[0][j], uint8_t(count == 1 ? 1 : 0));
    QCOMPARE(mark.currentCount(), 1);
    QCOMPARE(mark.referenceCount(), count);
}

void TestCammerRecong::searchWindowAndCentre()
{
    EngineFixture f(640, 480);
    f.para.enable_correct = 0;
    f.para.location_adge = 20;
    f.setTemplate(0, 0, Texture(640, 480, 3, 3.0));
    f.addRect(0, cv::Rect(200, 200, 30, 30), 1, 0, 0, 0);
    f.addRect(0, cv::Rect(10, 10, 100, 50), 3, 60, 0, 0);
    f.addRect(0, cv::Rect(300, 300, 100, 50), 3, 60, 0, 0); // a second Position box is not used
    f.train(0);
    QCOMPARE(f.engine->searchRect[0], cv::Rect(0, 0, 130, 80));
    QCOMPARE(f.engine->shapeCentre[0], cv::Point(60, 35));
    QVERIFY(f.engine->shapeModels[0].IsValid());

    // Without a Position box the lower-right three quarters are searched.
    EngineFixture g(640, 480);
    g.para.enable_correct = 0;
    g.para.location_adge = 8000;
    g.setTemplate(0, 0, Texture(640, 480, 3, 3.0));
    g.train(0);
    QCOMPARE(g.engine->searchRect[0], cv::Rect(0, 0, 640, 480));
    QCOMPARE(g.engine->shapeCentre[0], cv::Point(160 + 240, 120 + 180));

    // Without template 0 there is no model.
    EngineFixture h(640, 480);
    h.para.enable_correct = 0;
    h.setTemplate(0, 1, Texture(640, 480, 3, 3.0));
    h.train(0);
    QVERIFY(!h.engine->shapeModels[0].IsValid());
}

void TestCammerRecong::correctionOffCopiesFrame_data()
{
    QTest::addColumn<bool>("colour");
    QTest::addColumn<int>("enableCorrect");

    QTest::newRow("correction off") << false << -1;
    QTest::newRow("colour camera") << true << 0;
}

void TestCammerRecong::correctionOffCopiesFrame()
{
    QFETCH(bool, colour);
    QFETCH(int, enableCorrect);

    EngineFixture f(W, H, colour);
    f.para.enable_correct = enableCorrect;
    const cv::Mat templ = Texture(W, H, 3, 3.0);
    cv::Mat moved;
    MoveImage(templ, moved, -7, 4);
    f.setTemplate(0, 0, colour ? ToRgba(templ) : templ);
    f.addRect(0, cv::Rect(40, 40, 100, 80), 3, 50, 0, 0);
    f.train(0);
    QCOMPARE(f.engine->searchRect[0], cv::Rect());
    QVERIFY(!f.engine->shapeModels[0].IsValid());

    const cv::Mat frame = colour ? ToRgba(moved) : moved;
    frame.copyTo(f.view->frameWork);
    f.view->corrected.setTo(0);
    f.engine->ShapeMatch(0);
    QCOMPARE(cv::norm(f.view->corrected, frame, cv::NORM_INF), 0.0);
}

void TestCammerRecong::correctionBringsPictureBack_data()
{
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<double>("angle");
    QTest::addColumn<int>("rotateAngle");
    QTest::addColumn<bool>("positionRoi");

    QTest::newRow("shifted (+7, -4)") << 7 << -4 << 0.0 << 0 << true;
    QTest::newRow("turned 5 degrees") << 0 << 0 << 5.0 << 10 << true;
    QTest::newRow("shifted and turned") << 7 << -4 << -5.0 << 10 << true;
    // The default box reaches the image's right and bottom edges: a move
    // towards them takes part of it out of view.
    QTest::newRow("no Position ROI, shifted (+9, +6)") << 9 << 6 << 0.0 << 0 << false;
    QTest::newRow("no Position ROI, shifted (-9, +6)") << -9 << 6 << 0.0 << 0 << false;
}

void TestCammerRecong::correctionBringsPictureBack()
{
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(double, angle);
    QFETCH(int, rotateAngle);
    QFETCH(bool, positionRoi);

    EngineFixture f(W, H);
    f.para.enable_correct = 0;
    f.para.location_adge = 30;
    f.para.rotate_angle = rotateAngle;
    const cv::Mat templ = Texture(W, H, 3, 3.0);
    f.setTemplate(0, 0, templ);
    if (positionRoi)
        f.addRect(0, cv::Rect(40, 40, 100, 80), 3, 50, 0, 0);
    const int defect = f.addRect(0, cv::Rect(180, 120, 110, 90), 0, 3, 30, 10);

    // The part moves by (dx, dy) and turns about the image centre.
    cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(W / 2.0f, H / 2.0f), angle, 1.0);
    m.at<double>(0, 2) += dx;
    m.at<double>(1, 2) += dy;
    cv::Mat live;
    cv::warpAffine(templ, live, m, templ.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    f.setLive(live);
    f.train(0);
    QVERIFY(f.engine->shapeModels[0].IsValid());

    f.engine->Run(0); // uncorrected
    QVERIFY(f.result().roiValue[0][defect] > 100);
    f.engine->ShapeMatch(0);
    f.engine->Run(0);
    QCOMPARE(f.result().roiValue[0][defect], 0);
    QCOMPARE(f.result().detectOk, uint8_t(1));
}

void TestCammerRecong::coveredPositionLeavesFrame_data()
{
    QTest::addColumn<int>("background");
    QTest::addColumn<int>("rotateAngle");

    QTest::newRow("flat") << int(Background::Flat) << 0;
    QTest::newRow("mould texture") << int(Background::MouldTexture) << 0;
    QTest::newRow("mould texture, +-10 degrees") << int(Background::MouldTexture) << 10;
    QTest::newRow("demonstration mould") << int(Background::DemoMould) << 0;
    QTest::newRow("demonstration mould, +-10 degrees") << int(Background::DemoMould) << 10;
}

void TestCammerRecong::coveredPositionLeavesFrame()
{
    // A dark part left in the mould covers the Position patch. The Position
    // ROI has the editor's default least match and the default margin: the
    // frame must stay where it is, and the black-area ROI over the part finds
    // it.
    QFETCH(int, background);
    QFETCH(int, rotateAngle);

    const Background b = Background(background);
    cv::Mat templ = SceneBackground(b);
    QVERIFY(!templ.empty());
    const cv::Rect box = PatchBox(b);
    DrawPatch(templ, box);
    cv::Mat live = templ.clone();
    CoverWithLump(live, box);
    live = Lit(live, 0, 2.0, 3);

    EngineFixture f(templ.cols, templ.rows);
    f.para.enable_correct = 0;
    f.para.rotate_angle = rotateAngle;
    f.setTemplate(0, 0, templ);
    f.addRect(0, box, 3, 10, 10, 10);
    const cv::Rect lump(box.x + 8, box.y + 8, box.width - 16, box.height - 16);
    const int black = f.addRect(0, lump, 4, 0, 40, 100);
    f.train(0);
    QVERIFY(f.engine->shapeModels[0].IsValid());
    QCOMPARE(f.engine->shapeModels[0].leastMatch(), 10);

    live.copyTo(f.view->frameWork);
    f.view->corrected.setTo(0);
    f.engine->ShapeMatch(0);
    QCOMPARE(cv::norm(f.view->corrected, live, cv::NORM_INF), 0.0);
    f.engine->Run(0);
    QCOMPARE(f.result().roiOk[0][black], uint8_t(0));
    QCOMPARE(f.result().detectOk, uint8_t(0));
}

void TestCammerRecong::positionLeastMatch_data()
{
    QTest::addColumn<bool>("positionRoi");
    QTest::addColumn<int>("minSize");
    QTest::addColumn<int>("least");

    QTest::newRow("Position ROI at the editor's default") << true << 10 << 10;
    QTest::newRow("Position ROI asking for 60") << true << 60 << 60;
    QTest::newRow("no Position ROI") << false << 0 << 5;
}

void TestCammerRecong::positionLeastMatch()
{
    QFETCH(bool, positionRoi);
    QFETCH(int, minSize);
    QFETCH(int, least);

    EngineFixture f(W, H);
    f.para.enable_correct = 0;
    f.setTemplate(0, 0, Texture(W, H, 3, 3.0));
    if (positionRoi)
        f.addRect(0, cv::Rect(40, 40, 100, 80), 3, minSize, 10, 10);
    f.train(0);
    QVERIFY(f.engine->shapeModels[0].IsValid());
    QCOMPARE(f.engine->shapeModels[0].leastMatch(), least);
}

void TestCammerRecong::defectFilterSize_data()
{
    QTest::addColumn<int>("detail"); // enable_display_detail
    QTest::addColumn<int>("minSize"); // the ROI's filter size
    QTest::addColumn<int>("globalSize"); // minimum_size
    QTest::addColumn<bool>("seen"); // the small defect survives the filter

    QTest::newRow("ROI's own size 3, global 9") << 1 << 3 << 9 << true;
    QTest::newRow("ROI's own size 9, global 3") << 1 << 9 << 3 << false;
    QTest::newRow("global size 9, ROI's 3") << 0 << 3 << 9 << false;
    QTest::newRow("global size 3, ROI's 9") << 0 << 9 << 3 << true;
}

void TestCammerRecong::defectFilterSize()
{
    QFETCH(int, detail);
    QFETCH(int, minSize);
    QFETCH(int, globalSize);
    QFETCH(bool, seen);

    EngineFixture f(W, H);
    f.para.enable_display_detail = detail;
    f.para.minimum_size = globalSize;
    f.para.minimum_area = 100000;
    cv::Mat live = NoisyGray(W, H, 128, 3, 2);
    cv::circle(live, kCentre, 3, cv::Scalar(20), cv::FILLED); // about 29 pixels
    f.setTemplate(0, 0, NoisyGray(W, H, 128, 3, 1));
    f.setLive(live);
    const int j = f.addRect(0, cv::Rect(100, 70, 121, 101), 0, minSize, 20, 100000);
    f.train(0).Run(0);
    const int value = f.result().roiValue[0][j];
    QVERIFY2(seen ? value > 15 : value == 0, qPrintable(QString::number(value)));
}

void TestCammerRecong::directionAreaAtBound_data()
{
    QTest::addColumn<int>("lowerOffset"); // sensibility = area + offset
    QTest::addColumn<int>("upperOffset"); // max_area = area + offset
    QTest::addColumn<int>("counted");

    QTest::newRow("area equal to the lower bound") << 0 << 1000 << 0;
    QTest::newRow("area equal to the upper bound") << -1000 << 0 << 0;
    QTest::newRow("area equal to the upper bound, given first") << 0 << -1000 << 0;
    QTest::newRow("area just inside") << -1 << 1 << 1;
}

void TestCammerRecong::directionAreaAtBound()
{
    QFETCH(int, lowerOffset);
    QFETCH(int, upperOffset);
    QFETCH(int, counted);

    // The triangle's contour area as the Otsu binarisation outlines it.
    const cv::Rect box(100, 70, 121, 101);
    const cv::Mat live = Triangle(true);
    std::vector<DirectionContour> all = DirectionContours(live(box), 0, 1, 1000000);
    QCOMPARE(int(all.size()), 1);
    const double area = cv::contourArea(all[0].contour);
    QCOMPARE(area, std::floor(area)); // a whole number of pixels for these corners

    EngineFixture f(W, H);
    f.setTemplate(0, 0, Flat(W, H, 30));
    f.setLive(live);
    const int j = f.addRect(0, box, 8, 0, int(area) + lowerOffset, int(area) + upperOffset);
    f.train(0).Run(0);
    QCOMPARE(f.result().roiValue[0][j], counted);
    QCOMPARE(f.result().roiOk[0][j], uint8_t(counted == 0 ? 1 : 0));
}

void TestCammerRecong::liveTest_data()
{
    QTest::addColumn<int>("scene");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("minSize");
    QTest::addColumn<int>("sensibility");
    QTest::addColumn<int>("maxArea");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("shown"); // pixels left for the view

    QTest::newRow("white count: not capped") << int(Dots150) << 7 << 1 << 128 << 5 << 150 << true;
    QTest::newRow("black area") << int(BlackDisc) << 4 << 0 << 60 << 0 << DiscArea(10) << true;
    QTest::newRow("defect: not tested") << int(DarkDisc) << 0 << 3 << 20 << 100 << 0 << false;
    QTest::newRow("similarity: not tested") << int(OtherTexture) << 6 << 0 << 80 << 0 << 0 << false;
    // Whatever the reference and the limit: the value of the picture shown.
    QTest::newRow("distance") << int(Band60) << 9 << 0 << 10 << 1 << 60 << true;
}

void TestCammerRecong::liveTest()
{
    QFETCH(int, scene);
    QFETCH(int, code);
    QFETCH(int, minSize);
    QFETCH(int, sensibility);
    QFETCH(int, maxArea);
    QFETCH(int, value);
    QFETCH(bool, shown);

    EngineFixture f(W, H);
    const auto [templ, live] = Pictures(Scene(scene));
    f.setTemplate(0, 0, templ);
    f.setTemplate(0, 2, live); // the picture the editor shows
    f.view->templateIndex = 2;
    const cv::Rect r = code == 7 ? cv::Rect(0, 0, W, H) : cv::Rect(80, 70, 161, 101);
    f.train(0);
    f.addRect(0, cv::Rect(5, 5, 10, 10), 4, 0, 60, 0, true);
    const int j = f.addRect(0, r, code, minSize, sensibility, maxArea, true);
    f.view->result.alarmImage.setTo(255);
    f.view->result.roiValue[0][j] = 1234;
    f.view->result.detectOk = 0;

    f.engine->RunTest(0, j);
    const DetectResult& res = f.result();
    QVERIFY2(std::abs(res.roiValue[0][j] - value) <= (code == 9 ? 1 : 0),
        qPrintable(QString::number(res.roiValue[0][j])));
    QCOMPARE(res.testShown, uint8_t(shown ? 1 : 0));
    QCOMPARE(f.repaints, 1);
    QCOMPARE(res.detectOk, uint8_t(0)); // no verdict
    QCOMPARE(res.roiMarks[0][j].boxCount(), 0);
    if (code == 9)
        QCOMPARE(res.roiMarks[0][j].currentCount(), 2);
    else if (shown)
        QVERIFY(cv::countNonZero(res.alarmImage) > 0);
    else
        QCOMPARE(cv::countNonZero(res.alarmImage), 0);
    QVERIFY(f.records.isEmpty());
    QVERIFY(g_listParamROI.isEmpty());
}

void TestCammerRecong::liveTestOutsideCount()
{
    EngineFixture f(W, H);
    f.setTemplate(0, 0, Flat(W, H, 100));
    f.train(0);
    for (int i = 0; i < 3; ++i)
        f.addRect(0, cv::Rect(10 + 40 * i, 10, 30, 30), 4, 0, 60, 0, true);
    f.view->result.alarmImage.setTo(255);
    f.view->result.roiValue[0][3] = 8;
    f.view->result.roiMarks[0][3].setBoxCount(4);
    f.engine->RunTest(0, 3);
    QCOMPARE(cv::countNonZero(f.result().alarmImage), 0);
    QCOMPARE(f.result().roiValue[0][3], 0);
    QCOMPARE(f.result().roiMarks[0][3].boxCount(), 0);
    QCOMPARE(f.repaints, 0);
}

void TestCammerRecong::liveTestDirectionOutlines()
{
    EngineFixture f(W, H);
    cv::Mat picture = Flat(W, H, 30);
    // One triangle pointing right, one pointing left.
    cv::fillConvexPoly(
        picture, std::vector<cv::Point> { { 20, 90 }, { 20, 150 }, { 80, 120 } }, cv::Scalar(220));
    cv::fillConvexPoly(
        picture, std::vector<cv::Point> { { 200, 90 }, { 200, 150 }, { 140, 120 } }, cv::Scalar(220));
    f.setTemplate(0, 0, picture);
    f.train(0);
    const int j = f.addRect(0, cv::Rect(0, 60, 240, 120), 8, 0, 100, 20000, true);
    f.engine->RunTest(0, j);
    const cv::Mat& alarm = f.result().alarmImage;
    QCOMPARE(f.result().roiValue[0][j], 1);
    QCOMPARE(f.result().testShown, uint8_t(1));
    // Both filled; only the counted one outlined (its box corner).
    QCOMPARE(alarm.at<uint8_t>(120, 40), uint8_t(255));
    QCOMPARE(alarm.at<uint8_t>(120, 180), uint8_t(255));
    QCOMPARE(alarm.at<uint8_t>(90, 80), uint8_t(255));
    QCOMPARE(alarm.at<uint8_t>(90, 140), uint8_t(0));
}

void TestCammerRecong::liveTestWithoutTemplate()
{
    EngineFixture f(W, H);
    f.setTemplate(0, 0, Flat(W, H, 100));
    f.train(0);
    const int j = f.addRect(0, cv::Rect(10, 10, 30, 30), 4, 0, 60, 0, true);
    f.view->templateIndex = 5; // no template there
    f.view->result.roiValue[0][j] = 8;
    f.engine->RunTest(0, j);
    QCOMPARE(f.result().roiValue[0][j], 0);
    QCOMPARE(f.result().testShown, uint8_t(0));
}

void TestCammerRecong::liveTestColourAfterRetraining()
{
    // The editor shows a picture with a dark disc in the grey buffer;
    // retraining from other colour templates must not replace that picture.
    EngineFixture f(W, H, true);
    const auto [templ, live] = Pictures(BlackDisc);
    f.setTemplate(0, 0, ToRgba(templ));
    f.setTemplate(0, 1, ToRgba(Flat(W, H, 90)));
    live.copyTo(f.view->grayBuffer);
    const int j = f.addRect(0, cv::Rect(100, 70, 121, 101), 4, 0, 60, 0, true);
    f.addRect(0, cv::Rect(100, 70, 121, 101), 0, 3, 20, 100);
    f.train(0);
    f.engine->RunTest(0, j);
    QCOMPARE(f.result().roiValue[0][j], DiscArea(10));
}

void TestCammerRecong::autoRoi_data()
{
    QTest::addColumn<QString>("pictures");
    QTest::addColumn<bool>("colour");
    QTest::addColumn<int>("detection");
    QTest::addColumn<bool>("made");

    QTest::newRow("drawn rectangle") << "rectangle" << false << 1 << true;
    QTest::newRow("drawn rectangle, detection 5") << "rectangle" << false << 5 << true;
    QTest::newRow("colour templates") << "rectangle" << true << 0 << true;
    QTest::newRow("noise") << "noise" << false << 1 << false;
    QTest::newRow("identical") << "identical" << false << 1 << false;
    QTest::newRow("a small spot") << "spot" << false << 1 << false;
    QTest::newRow("template missing") << "missing" << false << 1 << false;
}

void TestCammerRecong::autoRoi()
{
    QFETCH(QString, pictures);
    QFETCH(bool, colour);
    QFETCH(int, detection);
    QFETCH(bool, made);

    EngineFixture f(W, H, colour);
    f.para.minimum_size = 4;
    f.para.minimum_area = 250;
    cv::Mat a = NoisyGray(W, H, 100, 20, 1);
    cv::Mat b = NoisyGray(W, H, 100, 20, 2);
    if (pictures == "rectangle")
        cv::rectangle(b, cv::Rect(120, 80, 80, 60), cv::Scalar(220), cv::FILLED);
    else if (pictures == "identical")
        b = a.clone();
    else if (pictures == "spot")
        cv::circle(b, cv::Point(160, 120), 2, cv::Scalar(255), cv::FILLED);
    f.setTemplate(0, 0, colour ? ToRgba(a) : a);
    if (pictures != "missing")
        f.setTemplate(1, 0, colour ? ToRgba(b) : b);
    f.view->selectedRoi = 3;

    QCOMPARE(GenerateAutoRoi(*f.view, detection), made);
    const CammerSingleton& store = *f.edit;
    if (!made) {
        QCOMPARE(store.count[detection], 0);
        QCOMPARE(f.repaints, 0);
        QCOMPARE(f.view->selectedRoi, 3);
        return;
    }
    QCOMPARE(store.count[detection], 1);
    QCOMPARE(store.roi_type[detection][0], int(RoiPolygon));
    QCOMPARE(store.algorithm[detection][0], int(AlgDefect));
    QCOMPARE(store.min_size[detection][0], 4);
    QCOMPARE(store.max_area[detection][0], 250);
    QVERIFY(store.sensibility[detection][0] > 0);
    const RePolygon& p = store.polygon[detection][0];
    QVERIFY(p.IsSelected());
    QVERIFY(p.count() >= 3);
    // The polygon holds the rectangle and stays near it (the dilation adds
    // some 25 pixels).
    const ImageRect ir = p.imageRect;
    QVERIFY(ir.left <= 120 && ir.top <= 80 && ir.right >= 199 && ir.bottom >= 139);
    QVERIFY(ir.left >= 80 && ir.top >= 40 && ir.right <= 240 && ir.bottom <= 180);
    const cv::Mat& mask = f.view->editRoiMasks[detection][0];
    QCOMPARE(mask.cols, ir.width());
    QCOMPARE(mask.at<uint8_t>(120 - ir.top, 160 - ir.left), uint8_t(255));
    QCOMPARE(f.view->selectedRoi, -1);
    QCOMPARE(f.repaints, 1);
    QCOMPARE(f.work->count[detection], 0);
}

MONITOR_TEST_MAIN(TestCammerRecong)
#include "tst_cammerrecongnize.moc"
