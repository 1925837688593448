// Blob analysis and pixel conversions: the blob areas and boxes that the
// detection counts, and the 32-bit layout shared with QImage.

#include "platform/kolv.h"
#include "platform/kolv_blob.h"
#include "support/testmain.h"

#include <QImage>
#include <QTest>
#include <cmath>

#include <opencv2/imgproc.hpp>

class TestKolvBlob : public QObject {
    Q_OBJECT
private slots:
    void blobs_data();
    void blobs();
    void blobsFromIplHeaderWithMask();

    void pixelLayoutMatchesQImage();
    void hue_data();
    void hue();
};

void TestKolvBlob::blobs_data()
{
    QTest::addColumn<int>("picture");  // 0 two discs, 1 diagonal contact, 2 empty, 3 background 255
    QTest::addColumn<int>("blobs");
    QTest::addColumn<double>("firstArea");
    QTest::addColumn<QRect>("firstBox");

    QTest::newRow("two discs") << 0 << 2 << M_PI * 100 << QRect(20, 20, 21, 21);
    QTest::newRow("squares touching at a corner are one blob") << 1 << 1 << 200.0 << QRect(10, 10, 20, 20);
    QTest::newRow("nothing set") << 2 << 0 << 0.0 << QRect(0, 0, 0, 0);
    QTest::newRow("white background") << 3 << 1 << 100.0 << QRect(40, 40, 10, 10);
}

void TestKolvBlob::blobs()
{
    QFETCH(int, picture);
    QFETCH(int, blobs);
    QFETCH(double, firstArea);
    QFETCH(QRect, firstBox);

    cv::Mat image = cv::Mat::zeros(100, 120, CV_8UC1);
    unsigned char background = 0;
    switch (picture) {
    case 0:
        cv::circle(image, cv::Point(30, 30), 10, cv::Scalar(255), cv::FILLED);
        cv::circle(image, cv::Point(80, 60), 15, cv::Scalar(128), cv::FILLED);
        break;
    case 1:
        image(cv::Rect(10, 10, 10, 10)).setTo(255);
        image(cv::Rect(20, 20, 10, 10)).setTo(255);
        break;
    case 3:
        image.setTo(255);
        image(cv::Rect(40, 40, 10, 10)).setTo(0);
        background = 255;
        break;
    default:
        break;
    }
    CBlobResult result(image, cv::Mat(), background);
    QCOMPARE(result.GetNumBlobs(), blobs);
    if (!blobs) {
        QCOMPARE(result.GetBlob(0).Area(), 0.0);
        return;
    }
    const CBlob first = result.GetBlob(0);
    QVERIFY2(std::fabs(first.Area() - firstArea) <= firstArea * 0.05, qPrintable(QString::number(first.Area())));
    const CvRect box = first.GetBoundingBox();
    QCOMPARE(QRect(box.x, box.y, box.width, box.height), firstBox);
    if (picture == 0) {
        const CBlob second = result.GetBlob(1);
        QVERIFY(std::fabs(second.Area() - M_PI * 225) <= M_PI * 225 * 0.05);
        const CvRect b = second.GetBoundingBox();
        QCOMPARE(QRect(b.x, b.y, b.width, b.height), QRect(65, 45, 31, 31));
    }
}

void TestKolvBlob::blobsFromIplHeaderWithMask()
{
    cv::Mat image = cv::Mat::zeros(50, 50, CV_8UC1);
    image(cv::Rect(5, 5, 10, 10)).setTo(255);
    image(cv::Rect(30, 30, 10, 10)).setTo(255);
    cv::Mat mask = cv::Mat::zeros(50, 50, CV_8UC1);
    mask(cv::Rect(0, 0, 25, 25)).setTo(255);
    IplImage ipl = cvIplImage(image);
    IplImage iplMask = cvIplImage(mask);
    CBlobResult all(&ipl, nullptr, 0);
    QCOMPARE(all.GetNumBlobs(), 2);
    CBlobResult masked(&ipl, &iplMask, 0);
    QCOMPARE(masked.GetNumBlobs(), 1);
    QCOMPARE(masked.GetBlob(0).Area(), 100.0);
}

void TestKolvBlob::pixelLayoutMatchesQImage()
{
    // Gray to 32-bit: QImage reads the grey in red, green and blue.
    const unsigned char gray[4] = {0, 77, 200, 255};
    QImage rgba(2, 2, QImage::Format_RGB32);
    Gray2RGBA(gray, reinterpret_cast<int*>(rgba.bits()), 2, 2);
    QCOMPARE(rgba.pixel(1, 0), qRgb(77, 77, 77));
    QCOMPARE(rgba.pixel(0, 1), qRgb(200, 200, 200));

    // 32-bit from QImage to gray.
    QImage colour(2, 1, QImage::Format_RGB32);
    colour.setPixel(0, 0, qRgb(10, 20, 30));
    colour.setPixel(1, 0, qRgb(255, 255, 255));
    unsigned char out[2] = {0, 0};
    RGBA2Gray(out, reinterpret_cast<const int*>(colour.constBits()), 2, 1);
    QCOMPARE(int(out[0]), (299 * 10 + 587 * 20 + 114 * 30 + 500) / 1000);
    QCOMPARE(int(out[1]), 255);

    // Packed RGB bytes to 32-bit.
    const unsigned char rgb[6] = {10, 20, 30, 255, 0, 128};
    QImage converted(2, 1, QImage::Format_RGB32);
    RGB2RGBA(reinterpret_cast<int*>(converted.bits()), rgb, 2, 1);
    QCOMPARE(converted.pixel(0, 0), qRgb(10, 20, 30));
    QCOMPARE(converted.pixel(1, 0), qRgb(255, 0, 128));
}

void TestKolvBlob::hue_data()
{
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<int>("hue");
    QTest::newRow("red") << qRgb(255, 0, 0) << 0;
    QTest::newRow("green") << qRgb(0, 200, 0) << 85;
    QTest::newRow("blue") << qRgb(0, 0, 90) << 171;
    QTest::newRow("grey has no hue") << qRgb(120, 120, 120) << 0;
    QTest::newRow("near red from below wraps to 0") << qRgb(255, 0, 1) << 0;
}

void TestKolvBlob::hue()
{
    QFETCH(QRgb, colour);
    QFETCH(int, hue);
    QImage image(1, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, colour);
    unsigned char out = 7;
    RGBA2Hue(&out, reinterpret_cast<const int*>(image.constBits()), 1, 1);
    QCOMPARE(int(out), hue);
}

MONITOR_TEST_MAIN(TestKolvBlob)
#include "tst_kolvblob.moc"
