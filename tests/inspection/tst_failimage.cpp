// The annotated result pictures: verdict, captions, ROI outlines, defect
// boxes, labels and the clear-method marks, probed pixel by pixel.

#include "app/lanstr.h"
#include "inspection/failimage.h"
#include "platform/kolv.h"
#include "support/testmain.h"

#include <QPainter>
#include <QTest>

#include <functional>

namespace {

constexpr int kW = 640;
constexpr int kH = 480;

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);

// Pixels of a colour inside a rectangle of the picture.
int CountColour(const QImage& image, const QRect& area, QRgb colour)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff))
                ++n;
        }
    }
    return n;
}

// Anything drawn (red or green) inside a rectangle.
int CountDrawn(const QImage& image, const QRect& area)
{
    return CountColour(image, area, kRed) + CountColour(image, area, kGreen);
}

FailImageRoi RectRoi(const QRect& rect, bool ok, int value = 0)
{
    FailImageRoi roi;
    roi.roiType = 1;
    roi.algorithm = 2;
    roi.maxArea = 50;
    roi.imageRect = rect;
    roi.ok = ok;
    roi.value = value;
    return roi;
}

struct Picture {
    QByteArray grey = QByteArray(kW * kH, char(128));
    FailImageInput input;
    Picture()
    {
        input.image = reinterpret_cast<const unsigned char*>(grey.constData());
        input.width = kW;
        input.height = kH;
        input.showW = 1024;
    }
    QImage draw() const { return DrawFailImage(input); }
};

} // namespace

class TestFailImage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void ngWithThreeRois();
    void verdictLine_data();
    void verdictLine();
    void doorRedetectCaption();
    void polygonAndRingOutlines();
    void colourImageKeepsItsColours();
    void labels_data();
    void labels();
    void clearMethodMark_data();
    void clearMethodMark();
    void slotHandedOver_data();
    void slotHandedOver();
    void handedOverPictureStays_data();
    void handedOverPictureStays();
};

void TestFailImage::initTestCase()
{
    InitLanStr();
    gLan = LanEnglish;
}

void TestFailImage::init()
{
    gImageW = kW;
    gImageH = kH;
    AllocFailImages(1);
}

void TestFailImage::ngWithThreeRois()
{
    Picture pic;
    const QRect r1(100, 150, 60, 40);
    const QRect r2(250, 150, 120, 100);
    const QRect r3(450, 300, 80, 60);
    FailImageRoi bad = RectRoi(r2, false, 77);
    bad.marks = { { 270, 170, 290, 190 }, { 320, 200, 350, 230 } };
    pic.input.rois = { RectRoi(r1, true, 3), bad, RectRoi(r3, true, 4) };
    const QImage image = pic.draw();
    QCOMPARE(image.format(), QImage::Format_RGB32);
    QCOMPARE(image.size(), QSize(kW, kH));

    // "NG" in red on the top line 70 at x 5, nothing green there.
    const QRect verdict(5, 40, 50, 31);
    QVERIFY(CountColour(image, verdict, kRed) > 20);
    QCOMPARE(CountColour(image, verdict, kGreen), 0);
    QCOMPARE(CountDrawn(image, QRect(0, 71, 60, 8)), 0); // nothing below the base line

    // Outlines in the ROI's colour, one pixel wide, not filled.
    QCOMPARE(image.pixel(r1.left(), r1.center().y()), kGreen);
    QCOMPARE(image.pixel(r1.center().x(), r1.top()), kGreen);
    QCOMPARE(image.pixel(r2.left(), r2.center().y()), kRed);
    QCOMPARE(image.pixel(r3.right() + 1, r3.center().y()), kGreen);
    QCOMPARE(image.pixel(r2.left() + 1, r2.center().y()) & 0xffffff, 0x808080u);
    QCOMPARE(image.pixel(r1.center()) & 0xffffff, 0x808080u);

    // Both boxes of the failing ROI in red, from (x1, y1) to (x2, y2).
    QCOMPARE(image.pixel(270, 180), kRed);
    QCOMPARE(image.pixel(290, 180), kRed);
    QCOMPARE(image.pixel(280, 190), kRed);
    QCOMPARE(image.pixel(335, 200), kRed);
    QCOMPARE(image.pixel(350, 215), kRed);
    QCOMPARE(image.pixel(280, 180) & 0xffffff, 0x808080u);

    // Each label in its ROI's colour just above the ROI's corner.
    const auto labelArea = [](const QRect& r) { return QRect(r.left(), r.top() - 26, 400, 25); };
    QVERIFY(CountColour(image, labelArea(r1), kGreen) > 10);
    QCOMPARE(CountColour(image, QRect(r1.left(), r1.top() - 26, 140, 25), kRed), 0);
    QVERIFY(CountColour(image, labelArea(r2), kRed) > 10);
    QCOMPARE(CountColour(image, QRect(r2.left(), r2.top() - 26, 190, 25), kGreen), 0);
    QVERIFY(CountColour(image, labelArea(r3), kGreen) > 10);
}

void TestFailImage::verdictLine_data()
{
    QTest::addColumn<int>("showW");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("top");
    QTest::newRow("small screen, NG") << 1024 << false << 70;
    QTest::newRow("small screen, OK") << 800 << true << 70;
    QTest::newRow("large screen, OK") << 1280 << true << 80;
    QTest::newRow("large screen, NG") << 1920 << false << 80;
}

void TestFailImage::verdictLine()
{
    QFETCH(int, showW);
    QFETCH(bool, ok);
    QFETCH(int, top);
    Picture pic;
    pic.input.showW = showW;
    pic.input.ok = ok;
    const QImage image = pic.draw();
    const QRgb colour = ok ? kGreen : kRed;
    // The text stands on its base line: drawn just above it, not below.
    QVERIFY(CountColour(image, QRect(5, top - 8, 50, 8), colour) > 0);
    QCOMPARE(CountDrawn(image, QRect(0, top + 1, 80, 12)), 0);
    QCOMPARE(CountColour(image, QRect(0, 0, kW, kH), ok ? kRed : kGreen), 0);
}

void TestFailImage::doorRedetectCaption()
{
    Picture pic;
    const QRect caption(5, 75, 400, 26); // up to the second line at 70 + 30
    QCOMPARE(CountDrawn(pic.draw(), caption), 0);
    pic.input.doorRedetect = true;
    const QImage image = pic.draw();
    QVERIFY(CountColour(image, caption, kRed) > 50);
    QCOMPARE(CountDrawn(image, QRect(0, 110, kW, 10)), 0); // below the descenders
}

void TestFailImage::polygonAndRingOutlines()
{
    Picture pic;
    FailImageRoi polygon;
    polygon.roiType = 2;
    polygon.ok = false;
    polygon.imagePoints = QPolygon({ QPoint(200, 200), QPoint(300, 200), QPoint(300, 300) });
    FailImageRoi ring;
    ring.roiType = 4;
    ring.ok = true;
    ring.imageRect = QRect(400, 100, 100, 100);
    // The ring draws itself in display coordinates, twice the image's.
    ring.drawRing = [](QPainter& p) { p.drawEllipse(QRect(800, 200, 200, 200)); };
    pic.input.showAW = 2.0;
    pic.input.showAH = 2.0;
    pic.input.rois = { polygon, ring };
    const QImage image = pic.draw();

    QCOMPARE(image.pixel(250, 200), kRed); // an edge
    QCOMPARE(image.pixel(300, 250), kRed);
    QCOMPARE(image.pixel(280, 240) & 0xffffff, 0x808080u); // inside: not filled
    QVERIFY(CountColour(image, QRect(200, 174, 400, 25), kRed) > 10); // label at the first vertex

    // The ring lands in image pixels: its left and top edge, one pixel wide.
    QVERIFY(CountColour(image, QRect(399, 148, 3, 5), kGreen) > 0);
    QVERIFY(CountColour(image, QRect(448, 99, 5, 3), kGreen) > 0);
    QCOMPARE(image.pixel(450, 150) & 0xffffff, 0x808080u);
    QCOMPARE(CountColour(image, QRect(801, 201, 10, 10), kGreen), 0);
    QVERIFY(CountColour(image, QRect(400, 74, 400, 25), kGreen) > 10);
}

void TestFailImage::colourImageKeepsItsColours()
{
    // A colour frame is R, G, B, A bytes: pure blue must stay blue.
    QByteArray rgba;
    for (int i = 0; i < kW * kH; ++i)
        rgba.append(char(0)).append(char(0)).append(char(255)).append(char(255));
    Picture pic;
    pic.input.image = reinterpret_cast<const unsigned char*>(rgba.constData());
    pic.input.color = true;
    const QImage image = pic.draw();
    QCOMPARE(image.pixel(kW - 1, kH - 1), qRgb(0, 0, 255));
    QVERIFY(CountColour(image, QRect(5, 40, 50, 31), kRed) > 20);
}

void TestFailImage::labels_data()
{
    QTest::addColumn<int>("algorithm");
    QTest::addColumn<int>("detail");
    QTest::addColumn<int>("roiCount");
    QTest::addColumn<QString>("label");
    // ROI 3 with sensibility 80, max_area 500, value 120; minimum_area 30.
    QTest::newRow("spot") << 1 << 0 << 3 << "3: 80--500 / 120 ";
    QTest::newRow("defect shows the minimum area") << 0 << 0 << 3 << "3: 30 / 120 ";
    QTest::newRow("defect with details") << 0 << 1 << 3 << "3: 500 / 120 ";
    QTest::newRow("similarity") << 6 << 0 << 3 << "3: 80 / 120 ";
    QTest::newRow("black area") << 4 << 0 << 10 << "3: 500 / 120 ";
    QTest::newRow("eleven ROIs: value only") << 1 << 0 << 11 << "3: 120";
}

void TestFailImage::labels()
{
    QFETCH(int, algorithm);
    QFETCH(int, detail);
    QFETCH(int, roiCount);
    QFETCH(QString, label);
    FailImageRoi roi;
    roi.algorithm = algorithm;
    roi.sensibility = 80;
    roi.maxArea = 500;
    roi.value = 120;
    QCOMPARE(FailImageLabel(3, roiCount, roi, detail, 30), label);
}

void TestFailImage::clearMethodMark_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("next");
    QTest::addColumn<bool>("marked");
    QTest::newRow("don't detect") << 4 << 0 << 9 << true;
    QTest::newRow("add as template") << 5 << 0 << 9 << true;
    QTest::newRow("re-detected") << 7 << 0 << 8 << true;
    QTest::newRow("OK picture of the re-detection") << 8 << 1 << 10 << true;
    QTest::newRow("latched alarm: nothing") << 3 << 0 << 3 << false;
}

void TestFailImage::clearMethodMark()
{
    QFETCH(int, state);
    QFETCH(int, kind);
    QFETCH(int, next);
    QFETCH(bool, marked);
    Picture pic;
    pic.input.ok = kind == 1;
    QVERIFY(StoreFailImage(0, 2, kind, pic.draw()));

    int imageState = state;
    MarkFailImage(0, 2, kind, imageState, 1024);
    QCOMPARE(imageState, next);

    const QImage slot = QImage(gpFailImage[0][2][kind], kW, kH, kW * 4, QImage::Format_RGB32).copy();
    // The mark starts at x 55 on the verdict's line, in red.
    QCOMPARE(CountColour(slot, QRect(55, 45, 300, 26), kRed) > 50, marked);
    QCOMPARE(CountDrawn(slot, QRect(0, 78, kW, 10)), 0); // below the descenders
    // The verdict stays.
    QVERIFY(CountColour(slot, QRect(5, 45, 45, 26), kind == 1 ? kGreen : kRed) > 20);
    // Another slot is untouched: it has held no picture (and no memory) yet,
    // or it is still black.
    const unsigned char* other = gpFailImage[0][3][kind];
    if (other != nullptr)
        QCOMPARE(CountDrawn(QImage(other, kW, kH, kW * 4, QImage::Format_RGB32), QRect(0, 0, kW, kH)), 0);
}

void TestFailImage::slotHandedOver_data()
{
    QTest::addColumn<int>("camera");
    QTest::addColumn<bool>("stored"); // a picture stored before the hand-over
    QTest::addColumn<QSize>("later"); // the geometry of a later start-up, if any
    QTest::addColumn<int>("handed"); // 0 refused, 1 black, 2 the stored picture

    QTest::newRow("stored picture") << 0 << true << QSize() << 2;
    QTest::newRow("nothing stored yet: black") << 0 << false << QSize() << 1;
    QTest::newRow("camera without slots") << 1 << true << QSize() << 0;
    QTest::newRow("new geometry: the old picture is gone") << 0 << true << QSize(kW / 2, kH) << 1;
}

// The NG slot of detection 4 through the recorder's hand-over.
void TestFailImage::slotHandedOver()
{
    QFETCH(int, camera);
    QFETCH(bool, stored);
    QFETCH(QSize, later);
    QFETCH(int, handed);
    // Slots of a fresh start: another geometry drops what earlier rows kept.
    gImageW = 1;
    AllocFailImages(1);
    gImageW = kW;
    AllocFailImages(1);
    ClearFailImageQueue();
    Picture pic;
    const QImage picture = pic.draw();
    if (stored)
        QCOMPARE(StoreFailImage(camera, 4, 0, picture), handed == 2 || later.isValid());
    if (later.isValid()) {
        gImageW = later.width();
        gImageH = later.height();
        AllocFailImages(1);
    }
    QCOMPARE(HandOverFailImages(camera, 4, true, false), true);
    FailImageJob job;
    QVERIFY(TakeFailImageJob(job, 0));
    ClearFailImageQueue();
    QCOMPARE(job.camera, camera);
    if (handed == 0) {
        QVERIFY(job.ng.isNull());
        return;
    }
    QCOMPARE(job.ng.size(), later.isValid() ? later : QSize(kW, kH));
    if (handed == 1) {
        QCOMPARE(CountDrawn(job.ng, job.ng.rect()), 0);
        QCOMPARE(job.ng.pixel(job.ng.width() / 2, job.ng.height() / 2) & 0xffffff, 0u);
        return;
    }
    QCOMPARE(job.ng, picture.convertToFormat(QImage::Format_RGB32));
}

void TestFailImage::handedOverPictureStays_data()
{
    QTest::addColumn<int>("after"); // 0 a new picture stored, 1 a mark, 2 the caller paints on its picture

    QTest::newRow("a new picture of the slot") << 0;
    QTest::newRow("a mark on the slot") << 1;
    QTest::newRow("the drawer paints on after storing") << 2;
}

// A slot and the recorder's queue share a picture instead of copying it:
// what happens to the slot, or to the drawer's own picture, after the
// hand-over never reaches the picture waiting to be written.
void TestFailImage::handedOverPictureStays()
{
    QFETCH(int, after);
    ClearFailImageQueue();
    Picture pic;
    pic.input.ok = true;
    QImage drawn = pic.draw();
    const QImage before = drawn.copy();
    QVERIFY(StoreFailImage(0, 5, 1, drawn));
    QVERIFY(HandOverFailImages(0, 5, false, true));

    Picture other;
    other.input.ok = false; // "NG" in red where "OK" stood in green
    int state = 7;
    if (after == 0) {
        QVERIFY(StoreFailImage(0, 5, 1, other.draw()));
    } else if (after == 1) {
        MarkFailImage(0, 5, 1, state, 1024);
        QCOMPARE(state, 8);
    } else {
        drawn.fill(Qt::red);
    }

    FailImageJob job;
    QVERIFY(TakeFailImageJob(job, 0));
    ClearFailImageQueue();
    QCOMPARE(job.ok, before);
    const QImage slot = QImage(gpFailImage[0][5][1], kW, kH, kW * 4, QImage::Format_RGB32).copy();
    const QRect verdict(5, 45, 45, 26);
    const QRect mark(55, 45, 300, 26);
    if (after == 0) {
        QCOMPARE(CountColour(slot, verdict, kGreen), 0);
        QVERIFY(CountColour(slot, verdict, kRed) > 20);
    } else if (after == 1) {
        QVERIFY(CountColour(slot, mark, kRed) > 50);
        QCOMPARE(CountColour(before, mark, kRed), 0);
    } else {
        QCOMPARE(slot, before);
    }
}

MONITOR_TEST_MAIN(TestFailImage)
#include "tst_failimage.moc"
