// Drawing of a camera view: the pixel overlays (alarm, ignore and retest
// pixels) and the ROI outlines by view state and picture source, the alarm
// boxes kept inside the image, the blink, the ROI labels, and the annotated
// result picture.

#include "app/lanstr.h"
#include "camera/cammerwidget.h"
#include "detection/cammersingleton.h"
#include "inspection/failimage.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "platform/kolv_shapes.h"
#include "roi/drawroiwidget.h"
#include "roi/editorstate.h"
#include "roi/roilabel.h"
#include "support/screenfit.h"
#include "support/testmain.h"
#include "support/viewfixture.h"

#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QtMath>

#include <cstring>
#include <vector>

namespace {

// The picture is 200 x 150 pixels, the view 800 x 600 (the show size): one
// image pixel is four view pixels.
constexpr int kW = 200;
constexpr int kH = 150;
constexpr QRgb kGrey = 0xFF646464u; // the frame, grey 100
constexpr QRgb kRed = 0xFFFF0000u;
constexpr QRgb kCyan = 0xFF00FFFFu;
constexpr QRgb kGreen = 0xFF00FF00u;
constexpr QRgb kDarkBlue = 0xFF000080u;

// A view of one camera showing a grey frame, with one rectangle ROI in
// detection 1 of both stores: show (200, 200)-(600, 500), image 50..150 x
// 50..125.
struct PaintedView {
    explicit PaintedView(bool colour = false)
        : f(2, 2)
    {
        f.withoutCamera(kW, kH, colour);
        v = f.build(0);
        numCamera = 1;
        ZuZeWizard* w = f.win();
        w->curCamera = 1; // the grid: no zoom
        w->curDetect = 1;
        w->editDetect = 1;
        v->resize(800, 600);
        if (colour) {
            uint32_t* pixels = reinterpret_cast<uint32_t*>(v->frameShow);
            std::fill(pixels, pixels + kW * kH, 0xFF646464u);
        } else {
            std::memset(v->frameShow, 100, size_t(kW * kH));
        }
        for (CammerSingleton* s : { v->engine.workStore, v->engine.editStore }) {
            s->count[1] = 1;
            s->roi_type[1][0] = RoiRect;
            s->algorithm[1][0] = AlgBlackArea;
            s->rect[1][0] = ClustomRect(200, 200, 600, 500);
            s->rect[1][0].setImageRect();
        }
    }
    ~PaintedView() { numCamera = 0; }

    QImage paint() const { return ViewFixture::grab(v); }

    ViewFixture f;
    CammerWidget* v = nullptr;
};

// View pixel of image pixel (x, y).
QRgb At(const QImage& picture, int x, int y)
{
    return picture.pixel(x * 4 + 1, y * 4 + 1);
}

} // namespace

class TestViewPaint : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void overlays_data();
    void overlays();
    void outlines_data();
    void outlines();
    void alarmBoxesStayInsideTheImage();
    void recordAndRecentNgViews_data();
    void recordAndRecentNgViews();
    void halfBuiltAndUncountedViewsPaintNothing();
    void blink();
    void labels_data();
    void labels();
    void resultPicture_data();
    void resultPicture();
    void captionsOfTheEnlargedView_data();
    void captionsOfTheEnlargedView();
    void frameAsTheConvertedFrameDrawsIt_data();
    void frameAsTheConvertedFrameDrawsIt();
};

void TestViewPaint::cleanup()
{
    gSource = SourceMonitoring;
}

void TestViewPaint::overlays_data()
{
    QTest::addColumn<int>("viewState");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("blink");
    QTest::addColumn<int>("selected"); // with the retest flag set
    QTest::addColumn<uint>("alarmPixel");
    QTest::addColumn<uint>("ignorePixel");

    QTest::newRow("alarm latched, live image, lit") << 2 << 1 << 1 << -1 << uint(kRed) << uint(kGrey);
    QTest::newRow("alarm latched, live image, dark") << 2 << 1 << 0 << -1 << uint(kGrey) << uint(kGrey);
    QTest::newRow("alarm latched, live image, ignore points shown")
        << 2 << 1 << 2 << -1 << uint(kGrey) << uint(kCyan);
    QTest::newRow("alarm latched, monitoring") << 2 << -1 << 1 << -1 << uint(kGrey) << uint(kGrey);
    QTest::newRow("monitoring") << 0 << -1 << 1 << -1 << uint(kGrey) << uint(kGrey);
    QTest::newRow("result shown") << 1 << -1 << 1 << -1 << uint(kGrey) << uint(kGrey);
    QTest::newRow("template view, editing") << 3 << 0 << 0 << -1 << uint(kGrey) << uint(kCyan);
    QTest::newRow("template view, monitoring state") << 0 << 0 << 1 << -1 << uint(kGrey) << uint(kCyan);
    QTest::newRow("template view, retest of the selected ROI")
        << 3 << 0 << 0 << 0 << uint(kCyan) << uint(kCyan);
    QTest::newRow("live image, retest of the selected ROI") << 3 << 1 << 0 << 0 << uint(kCyan) << uint(kGrey);
}

void TestViewPaint::overlays()
{
    QFETCH(int, viewState);
    QFETCH(int, source);
    QFETCH(int, blink);
    QFETCH(int, selected);
    QFETCH(uint, alarmPixel);
    QFETCH(uint, ignorePixel);
    PaintedView p;
    CammerWidget* v = p.v;
    p.f.win()->viewState = viewState;
    gSource = source;
    v->blinkState = blink;
    v->engine.selectedRoi = selected;
    v->engine.result.testShown = selected >= 0;
    DetectResult& r = v->engine.result;
    r.detectOk = 0;
    r.roiOk[1][0] = 0;
    r.alarmImage(cv::Rect(99, 99, 3, 3)).setTo(255);
    r.alarmImage(cv::Rect(180, 140, 3, 3)).setTo(255); // outside the ROI
    v->engine.ignorePoints[1](cv::Rect(119, 109, 3, 3)).setTo(255);
    v->engine.ignorePoints[1](cv::Rect(180, 130, 3, 3)).setTo(255); // outside the ROI

    const QImage picture = p.paint();
    QCOMPARE(At(picture, 100, 100), QRgb(alarmPixel));
    QCOMPARE(At(picture, 120, 110), QRgb(ignorePixel));
    // Nothing is painted outside the ROIs.
    QCOMPARE(At(picture, 181, 141), kGrey);
    QCOMPARE(At(picture, 181, 131), kGrey);
    QCOMPARE(At(picture, 70, 70), kGrey);
}

void TestViewPaint::outlines_data()
{
    QTest::addColumn<int>("viewState");
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("realtime");
    QTest::addColumn<int>("algorithm");
    QTest::addColumn<bool>("ng");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("moveMode");
    QTest::addColumn<uint>("edge"); // the ROI's left edge
    QTest::addColumn<uint>("second"); // the left edge of a second ROI

    const uint none = kGrey;
    QTest::newRow("monitoring, no real-time ROIs")
        << 0 << -1 << false << 4 << false << -1 << 0 << none << none;
    QTest::newRow("monitoring, real-time ROIs")
        << 0 << -1 << true << 4 << false << -1 << 0 << uint(kDarkBlue) << uint(kDarkBlue);
    QTest::newRow("result shown, OK")
        << 1 << -1 << false << 4 << false << -1 << 0 << uint(kGreen) << uint(kGreen);
    QTest::newRow("result shown, NG")
        << 1 << -1 << false << 4 << true << -1 << 0 << uint(kRed) << uint(kGreen);
    QTest::newRow("alarm latched, live image")
        << 2 << 1 << false << 4 << true << -1 << 0 << uint(kRed) << uint(kGreen);
    QTest::newRow("alarm latched, monitoring") << 2 << -1 << false << 4 << true << -1 << 0 << none << none;
    QTest::newRow("position ROI, result shown")
        << 1 << -1 << false << 3 << false << -1 << 0 << none << uint(kGreen);
    QTest::newRow("position ROI, template view")
        << 3 << 0 << false << 3 << false << -1 << 0 << uint(kGreen) << uint(kGreen);
    QTest::newRow("template view, one selected")
        << 3 << 0 << false << 4 << false << 0 << 0 << uint(kGreen) << none;
    QTest::newRow("template view, selected, move all")
        << 3 << 0 << false << 4 << false << 0 << 2 << uint(kGreen) << uint(kGreen);
}

void TestViewPaint::outlines()
{
    QFETCH(int, viewState);
    QFETCH(int, source);
    QFETCH(bool, realtime);
    QFETCH(int, algorithm);
    QFETCH(bool, ng);
    QFETCH(int, selected);
    QFETCH(int, moveMode);
    QFETCH(uint, edge);
    QFETCH(uint, second);
    PaintedView p;
    CammerWidget* v = p.v;
    p.f.win()->viewState = viewState;
    p.f.toolkit->para.show_roi_realtime = realtime ? 1 : 0;
    gSource = source;
    v->engine.selectedRoi = selected;
    v->moveMode = moveMode;
    for (CammerSingleton* s : { v->engine.workStore, v->engine.editStore }) {
        s->algorithm[1][0] = algorithm;
        s->count[1] = 2;
        s->roi_type[1][1] = RoiRect;
        s->algorithm[1][1] = AlgBlackArea;
        s->rect[1][1] = ClustomRect(640, 300, 700, 400);
        s->rect[1][1].setImageRect();
    }
    v->engine.result.detectOk = ng ? 0 : 1;
    v->engine.result.roiOk[1][0] = ng ? 0 : 1;

    const QImage picture = p.paint();
    QCOMPARE(picture.pixel(200, 350), QRgb(edge));
    QCOMPARE(picture.pixel(640, 350), QRgb(second));
    QCOMPARE(picture.pixel(400, 350), kGrey);
}

void TestViewPaint::alarmBoxesStayInsideTheImage()
{
    PaintedView p;
    CammerWidget* v = p.v;
    p.f.win()->viewState = 2;
    gSource = SourceLive;
    DetectResult& r = v->engine.result;
    r.detectOk = 0;
    r.roiOk[1][0] = 0;
    RoiMark& mark = r.roiMarks[1][0];
    // A count far beyond the record, and a box far beyond the image.
    mark.setBoxCount(100000);
    mark.setBox(1, -500, 20, 90000, 40);
    const QImage picture = p.paint();
    QCOMPARE(picture.pixel(1, 100), kRed);

    mark.setBoxCount(-3);
    QCOMPARE(p.paint().pixel(1, 100), kGrey);
}

void TestViewPaint::recordAndRecentNgViews_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("records");
    QTest::addColumn<uint>("pixel");
    QTest::newRow("OK records") << 3 << 2 << uint(0xFFFF00FFu);
    QTest::newRow("NG records") << 4 << 1 << uint(0xFFFF00FFu);
    QTest::newRow("no record held") << 4 << 0 << uint(0xFF123456u);
    QTest::newRow("recent NG: the display buffer") << 2 << 0 << uint(kGrey);
}

void TestViewPaint::recordAndRecentNgViews()
{
    QFETCH(int, source);
    QFETCH(int, records);
    QFETCH(uint, pixel);
    PaintedView p;
    ZuZeWizard* w = p.f.win();
    w->drawROIWidget = new DrawROIWidget(w);
    QImage record(20, 15, QImage::Format_RGB32);
    record.fill(Qt::magenta);
    w->drawROIWidget->recordPicture = record;
    w->drawROIWidget->recordCount = records;
    w->zoomScale = 2.0; // the picture is enlarged about the origin
    gSource = source;
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(0xFF123456u);
    p.v->render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    QCOMPARE(picture.pixel(700, 500), QRgb(pixel));
    delete w->drawROIWidget;
    w->drawROIWidget = nullptr;
}

void TestViewPaint::halfBuiltAndUncountedViewsPaintNothing()
{
    ViewFixture f;
    f.withoutCamera(kW, kH);
    CammerWidget* half = f.build(3);
    half->resize(100, 100);
    QImage before(100, 100, QImage::Format_RGB32);
    half->render(&before); // paints nothing and does not crash
    CammerWidget* built = f.build(0);
    built->resize(100, 100);
    numCamera = 0; // a slot 0 without camera is not counted
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    built->render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    QCOMPARE(picture.pixel(50, 50), QColor(Qt::magenta).rgb());
}

void TestViewPaint::blink()
{
    PaintedView p;
    CammerWidget* v = p.v;
    v->engine.result.detectOk = 0;
    v->StartAlarmBlink(1000);
    QVERIFY(v->timerAlarm->isActive());
    QCOMPARE(v->timerAlarm->interval(), 1000);
    v->TimerShowAlarm();
    QCOMPARE(v->blinkState, 1);
    v->TimerShowAlarm();
    QCOMPARE(v->blinkState, 0);
    v->blinkState = 2; // ignore points shown: stays
    v->TimerShowAlarm();
    QCOMPARE(v->blinkState, 2);
    QVERIFY(v->timerAlarm->isActive());
    v->engine.result.detectOk = 1;
    v->TimerShowAlarm();
    QCOMPARE(v->blinkState, 0);
    QVERIFY(!v->timerAlarm->isActive());
}

void TestViewPaint::labels_data()
{
    QTest::addColumn<int>("roiCount");
    QTest::addColumn<int>("algorithm");
    QTest::addColumn<bool>("displayAll");
    QTest::addColumn<QString>("label");
    // ROI 3, value 42, 2 edge points, sensibility 7, area 900, global area 100.
    QTest::newRow("defect, global area") << 10 << 0 << false << "3: 100 / 42 ";
    QTest::newRow("defect, own area") << 10 << 0 << true << "3: 900 / 42 ";
    QTest::newRow("spot") << 4 << 1 << false << "3: 7--900 / 42 ";
    QTest::newRow("ignore area") << 4 << 2 << false << "3: 900 / 42 ";
    QTest::newRow("position") << 4 << 3 << false << "3: 900 / 42 ";
    QTest::newRow("black area") << 4 << 4 << false << "3: 900 / 42 ";
    QTest::newRow("white area") << 4 << 5 << false << "3: 900 / 42 ";
    QTest::newRow("similarity") << 4 << 6 << false << "3: 7 / 42 ";
    QTest::newRow("white count") << 4 << 7 << false << "3: 900 / 42 ";
    QTest::newRow("direction") << 4 << 8 << false << "3: 900 / 42 ";
    QTest::newRow("distance") << 4 << 9 << false << "3: 900 / 2, 42 ";
    QTest::newRow("many ROIs, defect") << 11 << 0 << false << "3: 42";
    QTest::newRow("many ROIs, spot") << 50 << 1 << true << "3: 42";
    QTest::newRow("many ROIs, distance") << 11 << 9 << false << "3: 2, 42";
    QTest::newRow("one ROI") << 1 << 6 << false << "3: 7 / 42 ";
}

void TestViewPaint::labels()
{
    QFETCH(int, roiCount);
    QFETCH(int, algorithm);
    QFETCH(bool, displayAll);
    QFETCH(QString, label);
    RoiLabelInput in;
    in.number = 3;
    in.roiCount = roiCount;
    in.algorithm = algorithm;
    in.value = 42;
    in.edgePoints = 2;
    in.sensibility = 7;
    in.maxArea = 900;
    in.displayAll = displayAll;
    in.globalArea = 100;
    QCOMPARE(RoiLabelText(in), label);
}

void TestViewPaint::resultPicture_data()
{
    QTest::addColumn<bool>("colour");
    QTest::newRow("grey") << false;
    QTest::newRow("colour") << true;
}

void TestViewPaint::resultPicture()
{
    QFETCH(bool, colour);
    PaintedView p(colour);
    CammerWidget* v = p.v;
    AllocFailImages(1);
    // A blue corrected image: blue in the lowest byte of each pixel word.
    if (colour)
        v->engine.corrected.setTo(cv::Scalar(255, 0, 0, 255));
    else
        v->engine.corrected.setTo(60);
    DetectResult& r = v->engine.result;
    r.detectOk = 0;
    r.roiOk[1][0] = 0;
    r.roiMarks[1][0].setBoxCount(100000);
    r.roiMarks[1][0].setBox(1, -40, 10, 5000, 20);
    v->SaveFailImage(1, 0);

    const QImage picture(gpFailImage[0][1][0], kW, kH, kW * 4, QImage::Format_RGB32);
    QCOMPARE(picture.pixel(100, 140), colour ? qRgb(0, 0, 255) : qRgb(60, 60, 60));
    // The box, kept inside the picture, and the ROI outline, both red.
    QCOMPARE(QColor(picture.pixel(0, 15)).red(), 255);
    QCOMPARE(QColor(picture.pixel(50, 100)).red(), 255);
}

MONITOR_TEST_MAIN(TestViewPaint)
void TestViewPaint::captionsOfTheEnlargedView_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1024x768") << QSize(1024, 768);
    QTest::newRow("1280x1024") << QSize(1280, 1024);
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

// The enlarged view with a result shown: the grey level, the counters and the
// title stand side by side or one under the other, each whole in the view.
void TestViewPaint::captionsOfTheEnlargedView()
{
    QFETCH(QSize, screen);
    PaintedView p;
    const int showW = gShowW;
    const int showH = gShowH;
    gShowW = screen.width();
    gShowH = screen.height();
    ZuZeWizard* w = p.f.win();
    w->curCamera = 0;
    w->viewState = 1;
    w->fps[0] = 10;
    p.v->meanGray = 84;
    p.v->resize(screen);

    const QList<QPair<QString, QRect>> texts = PaintedTextRects(p.v);
    gShowW = showW;
    gShowH = showH;
    const QString grey = LanStr(367).arg(84);
    QStringList found;
    for (int i = 0; i < texts.size(); ++i) {
        const QRect& r = texts.at(i).second;
        found << texts.at(i).first;
        QVERIFY2(QRect(QPoint(), screen).contains(r), qPrintable(texts.at(i).first));
        for (int j = i + 1; j < texts.size(); ++j) {
            QVERIFY2(!r.intersects(texts.at(j).second),
                qPrintable(texts.at(i).first + QStringLiteral(" over ") + texts.at(j).first));
        }
    }
    QVERIFY2(found.contains(grey), qPrintable(found.join(QLatin1String(" | "))));
}

void TestViewPaint::frameAsTheConvertedFrameDrawsIt_data()
{
    QTest::addColumn<bool>("colour");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("scaledByView"); // scaled by the view, not the painter

    QTest::newRow("grey, enlarged 4 x") << false << QSize(800, 600) << 1.0 << false;
    QTest::newRow("grey, enlarged, odd size") << false << QSize(333, 211) << 1.0 << false;
    QTest::newRow("grey, reduced") << false << QSize(100, 75) << 1.0 << true;
    QTest::newRow("grey, reduced, odd size") << false << QSize(171, 113) << 1.0 << true;
    QTest::newRow("grey, reduced, stretched") << false << QSize(67, 149) << 1.0 << true;
    QTest::newRow("grey, zoomed") << false << QSize(800, 600) << 2.5 << false;
    QTest::newRow("colour, reduced, odd size") << true << QSize(171, 113) << 1.0 << true;
    QTest::newRow("colour, zoomed") << true << QSize(800, 600) << 2.5 << false;
}

// A view draws the same pixels as the frame converted to 32 bits and drawn
// scaled over the view (under the zoom of the enlarged view), whether it
// scales the frame itself (without pixel overlays, fewer pixels than the
// image, not zoomed) or through the display image.
void TestViewPaint::frameAsTheConvertedFrameDrawsIt()
{
    QFETCH(bool, colour);
    QFETCH(QSize, size);
    QFETCH(double, zoom);
    QFETCH(bool, scaledByView);
    PaintedView p(colour);
    CammerWidget* v = p.v;
    ZuZeWizard* w = p.f.win();
    w->viewState = 0;
    if (zoom != 1.0) {
        w->curCamera = 0;
        w->zoomScale = zoom;
        w->zoomOffsetX = -123.0;
        w->zoomOffsetY = -77.0;
    }
    v->resize(size);
    std::vector<uint32_t> converted(size_t(kW) * kH);
    uint32_t seed = 7;
    for (int i = 0; i < kW * kH; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const uint32_t grey = seed >> 24;
        if (colour) {
            const uint32_t word = 0xFF000000u | (seed >> 8);
            reinterpret_cast<uint32_t*>(v->frameShow)[i] = word;
            converted[size_t(i)] = word;
        } else {
            v->frameShow[i] = uchar(grey);
            converted[size_t(i)] = 0xFF000000u | grey * 0x010101u;
        }
    }
    QImage expected(size, QImage::Format_RGB32);
    {
        QPainter painter(&expected);
        painter.translate(w->zoomOffsetX, w->zoomOffsetY);
        painter.scale(w->zoomScale, w->zoomScale);
        painter.drawImage(QRect(QPoint(), size),
            QImage(reinterpret_cast<const uchar*>(converted.data()), kW, kH, kW * 4, QImage::Format_RGB32));
    }

    const QImage picture = p.paint();
    QCOMPARE(picture.size(), size);
    QCOMPARE(v->scaledFrame.size() == size, scaledByView);
    // Below the title and the counters.
    const int top = (zoom != 1.0 ? 60 : qCeil(60.0 * size.height() / 600)) + 1;
    int differ = 0;
    for (int y = top; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            differ += picture.pixel(x, y) != expected.pixel(x, y);
    }
    QCOMPARE(differ, 0);
}

#include "tst_viewpaint.moc"
