// Template and ignore-mask files of a camera view: which files load (size and
// depth), the centre mask in place of a missing first template, rows of widths
// that are not a multiple of four, saving and reloading, and failed saves.

#include "app/lanstr.h"
#include "camera/cammerwidget.h"
#include "inspection/mojuwizard.h"
#include "netlink/network.h"
#include "support/fakenetclient.h"
#include "support/reportlink.h"
#include "support/technicallog.h"
#include "support/testmain.h"
#include "support/viewfixture.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QMutex>
#include <QTest>

#include <glog/logging.h>

#include <cstring>

namespace {

QVector<QRgb> Greys()
{
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(i, i, i);
    return table;
}

// A grey picture whose pixel (x, y) is (x + 7 y) mod 256.
QImage GreyPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_Indexed8);
    image.setColorTable(Greys());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.scanLine(y)[x] = uchar((x + 7 * y) % 256);
    return image;
}

// A colour picture whose pixel (x, y) is (x, y, x + y).
QImage ColourPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    return image;
}

bool Same(const cv::Mat& a, const cv::Mat& b)
{
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

QByteArray BmpBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

bool Save(const QImage& image, const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    return image.save(path, "BMP");
}

} // namespace

class TestTemplateFiles : public QObject {
    Q_OBJECT
private slots:
    void paths();
    void noFiles_data();
    void noFiles();
    void templateFiles_data();
    void templateFiles();
    void missingFirstTemplateOnly();
    void unusableTemplateIsNamedOnce_data();
    void unusableTemplateIsNamedOnce();
    void ignoreMaskFiles_data();
    void ignoreMaskFiles();
    void ignoreMaskRoundTrip_data();
    void ignoreMaskRoundTrip();
    void retrainImage_data();
    void retrainImage();
    void failedSavesAreLogged();
    void savedFilesReachTheNetworkClient();
};

void TestTemplateFiles::paths()
{
    QCOMPARE(CammerWidget::TemplatePath(0, 0, 0), QStringLiteral("./cammer11/template0.bmp"));
    QCOMPARE(CammerWidget::TemplatePath(7, 1, 9), QStringLiteral("./cammer82/template9.bmp"));
    QCOMPARE(CammerWidget::IgnorePointPath(2, 7), QStringLiteral("./cammer38/ignorepoint.bmp"));
}

void TestTemplateFiles::noFiles_data()
{
    QTest::addColumn<bool>("colour");
    QTest::addColumn<int>("width");
    QTest::newRow("grey") << false << 40;
    QTest::newRow("colour") << true << 40;
    QTest::newRow("grey, padded rows") << false << 30;
}

void TestTemplateFiles::noFiles()
{
    QFETCH(bool, colour);
    QFETCH(int, width);
    const int h = 20;
    ViewFixture f(2, 3);
    f.withoutCamera(width, h, colour);
    CammerWidget* v = f.build(0);

    for (int d = 0; d < 2; ++d) {
        const TemplateSet& set = v->engine.templates[d];
        QCOMPARE(set.count, 1);
        QCOMPARE(set.present, (std::vector<uint8_t> { 1, 0, 0 }));
        QCOMPARE(cv::countNonZero(v->engine.ignorePoints[d]), 0);
        const cv::Mat& mask = set.images[0];
        QCOMPARE(mask.type(), colour ? CV_8UC4 : CV_8UC1);
        // The middle half in both directions, both ends included.
        const int x0 = width / 4;
        const int x1 = (width / 4) * 3;
        const int y0 = h / 4;
        const int y1 = (h / 4) * 3;
        const struct {
            int x, y;
            bool set;
        } probes[] = { { x0, y0, true }, { x1, y1, true }, { x0 - 1, y0, false }, { x1 + 1, y1, false },
            { x0, y0 - 1, false }, { x1, y1 + 1, false }, { 0, 0, false } };
        for (const auto& p : probes) {
            if (colour) {
                // Whole pixels: white inside, opaque black outside.
                const uint32_t word = mask.at<uint32_t>(p.y, p.x);
                QCOMPARE(word, p.set ? 0xFFFFFFFFu : 0xFF000000u);
            } else {
                QCOMPARE(int(mask.at<uchar>(p.y, p.x)), p.set ? 255 : 0);
            }
        }
    }
}

void TestTemplateFiles::templateFiles_data()
{
    QTest::addColumn<bool>("colour");
    QTest::addColumn<int>("width");
    QTest::addColumn<QImage>("file");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("grey 8-bit") << false << 40 << GreyPicture(40, 20) << true;
    QTest::newRow("grey 8-bit, padded rows") << false << 30 << GreyPicture(30, 20) << true;
    QTest::newRow("grey, wrong width") << false << 40 << GreyPicture(44, 20) << false;
    QTest::newRow("grey, wrong height") << false << 40 << GreyPicture(40, 21) << false;
    QTest::newRow("grey camera, colour file") << false << 40 << ColourPicture(40, 20) << false;
    QTest::newRow("colour") << true << 40 << ColourPicture(40, 20) << true;
    QTest::newRow("colour, padded rows") << true << 30 << ColourPicture(30, 20) << true;
    QTest::newRow("colour camera, grey file") << true << 40 << GreyPicture(40, 20) << false;
    QTest::newRow("colour, wrong size") << true << 40 << ColourPicture(40, 22) << false;
}

void TestTemplateFiles::templateFiles()
{
    QFETCH(bool, colour);
    QFETCH(int, width);
    QFETCH(QImage, file);
    QFETCH(bool, accepted);
    const int h = 20;
    ViewFixture f(2, 3);
    f.withoutCamera(width, h, colour);
    QVERIFY(Save(file, CammerWidget::TemplatePath(0, 1, 2)));
    QVERIFY(Save(file, CammerWidget::TemplatePath(0, 1, 0)));
    CammerWidget* v = f.build(0);

    const TemplateSet& set = v->engine.templates[1];
    QCOMPARE(set.count, accepted ? 2 : 1); // template 0 is there either way
    QCOMPARE(int(set.present[2]), accepted ? 1 : 0);
    const cv::Mat& t = set.images[2];
    if (!accepted) {
        // None of the refused file's pixels are taken.
        QVERIFY(t.empty());
        QVERIFY(set.at(2).empty());
        return;
    }
    QCOMPARE(t.size(), cv::Size(width, h));
    // Row by row: the last pixel of each row and the first of the next.
    for (int y = 0; y < h; y += 3) {
        for (int x : { 0, width - 1 }) {
            if (colour)
                QCOMPARE(t.at<uint32_t>(y, x), uint32_t(file.pixel(x, y)));
            else
                QCOMPARE(int(t.at<uchar>(y, x)), (x + 7 * y) % 256);
        }
    }
    QCOMPARE(set.images[0].at<uchar>(0, 0), t.at<uchar>(0, 0)); // template 0 loaded, not the mask
}

void TestTemplateFiles::missingFirstTemplateOnly()
{
    ViewFixture f(2, 3);
    f.withoutCamera(40, 20);
    QVERIFY(Save(GreyPicture(40, 20), CammerWidget::TemplatePath(0, 0, 1)));
    CammerWidget* v = f.build(0);
    const TemplateSet& set = v->engine.templates[0];
    QCOMPARE(set.count, 2);
    QCOMPARE(set.present, (std::vector<uint8_t> { 1, 1, 0 }));
    QCOMPARE(int(set.images[0].at<uchar>(10, 20)), 255); // the centre mask
    QCOMPARE(int(set.images[1].at<uchar>(1, 3)), 10);
    // Nothing is written for the mask.
    QVERIFY(!QFile::exists(CammerWidget::TemplatePath(0, 0, 0)));
}

// content: the bytes of template 0 of camera 1, detection 2 (40 x 20 grey).
void TestTemplateFiles::unusableTemplateIsNamedOnce_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("why");

    const QByteArray good = BmpBytes(GreyPicture(40, 20));
    QTest::newRow("garbage") << QByteArray(2000, '\x5a') << "not a readable picture";
    QTest::newRow("truncated") << good.left(good.size() / 3) << "not a readable picture";
    QTest::newRow("wrong size") << BmpBytes(GreyPicture(44, 20)) << "44 x 20 pixels, 8 bits";
    QTest::newRow("colour file for a grey camera") << BmpBytes(ColourPicture(40, 20)) << "32 bits";
}

void TestTemplateFiles::unusableTemplateIsNamedOnce()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, why);
    ViewFixture f(2, 3);
    f.withoutCamera(40, 20);
    const QString path = CammerWidget::TemplatePath(0, 1, 0);
    QDir().mkpath(QFileInfo(path).path());
    QVERIFY(f.dir.writeFile(path, content));
    const QString record = LanStr(1190).arg(1).arg(2).arg(path);

    TechnicalLogLines errors(google::GLOG_ERROR);
    CammerWidget* v = f.build(0);
    v->LoadTemplates(1); // loaded again in the same run: nothing more

    // The template is absent: the centre mask stands in for it.
    QCOMPARE(int(v->engine.templates[1].images[0].at<uchar>(10, 20)), 255);
    const QStringList lines = errors.all();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(QStringLiteral("camera 1, detection 2")) && lines[0].contains(path)
            && lines[0].contains(why),
        qPrintable(lines[0]));
    QCOMPARE(CameraFixture::records().filter(record).size(), 1);
}

void TestTemplateFiles::ignoreMaskFiles_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QImage>("file");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QList<int>>("expected"); // pixels (1, 1), (2, 1), (width - 1, 19)

    QImage grey = GreyPicture(40, 20);
    QTest::newRow("8-bit") << 40 << grey << true << QList<int> { 8, 9, (39 + 133) % 256 };
    QTest::newRow("8-bit, padded rows")
        << 30 << GreyPicture(30, 20) << true << QList<int> { 8, 9, (29 + 133) % 256 };
    QTest::newRow("wrong size") << 40 << GreyPicture(40, 10) << false << QList<int> { 0, 0, 0 };

    // A 32-bit file: every pixel that is not black is ignored.
    QImage colour(30, 20, QImage::Format_RGB32);
    colour.fill(Qt::black);
    colour.setPixel(1, 1, qRgb(255, 255, 255));
    colour.setPixel(2, 1, qRgb(1, 0, 0)); // dark, yet not black
    QTest::newRow("32-bit, padded rows") << 30 << colour << true << QList<int> { 255, 1, 0 };
}

void TestTemplateFiles::ignoreMaskFiles()
{
    QFETCH(int, width);
    QFETCH(QImage, file);
    QFETCH(bool, loaded);
    QFETCH(QList<int>, expected);
    ViewFixture f(2, 3);
    f.withoutCamera(width, 20);
    QVERIFY(Save(file, CammerWidget::IgnorePointPath(0, 1)));
    CammerWidget* v = f.build(0);

    const cv::Mat& mask = v->engine.ignorePoints[1];
    QCOMPARE(mask.type(), CV_8UC1);
    QCOMPARE(mask.size(), cv::Size(width, 20));
    QCOMPARE(int(mask.at<uchar>(1, 1)), expected[0]);
    QCOMPARE(int(mask.at<uchar>(1, 2)), expected[1]);
    QCOMPARE(int(mask.at<uchar>(19, width - 1)), expected[2]);
    if (!loaded)
        QCOMPARE(cv::countNonZero(mask), 0);
    QCOMPARE(cv::countNonZero(v->engine.ignorePoints[0]), 0);
}

void TestTemplateFiles::ignoreMaskRoundTrip_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("window"); // the main window's grey table, or our own
    QTest::newRow("width 40") << 40 << true;
    QTest::newRow("width 30, padded rows") << 30 << true;
    QTest::newRow("width 30, without the window's table") << 30 << false;
}

void TestTemplateFiles::ignoreMaskRoundTrip()
{
    QFETCH(int, width);
    QFETCH(bool, window);
    ViewFixture f(2, 3);
    f.withoutCamera(width, 20);
    CammerWidget* v = f.build(0);
    if (window)
        f.win()->grayColorTable = Greys();
    else
        f.win()->grayColorTable.clear();
    cv::Mat& mask = v->engine.ignorePoints[1];
    mask.at<uchar>(0, width - 1) = 255;
    mask.at<uchar>(1, 0) = 255;
    mask.at<uchar>(19, 7) = 255;
    QDir().mkpath(QStringLiteral("cammer12"));
    v->SaveIgnorePoint(1);

    const QImage file(CammerWidget::IgnorePointPath(0, 1));
    QCOMPARE(file.size(), QSize(width, 20));
    QCOMPARE(file.depth(), 8);
    QCOMPARE(file.colorTable(), Greys());
    QCOMPARE(int(file.constScanLine(0)[width - 1]), 255);
    QCOMPARE(int(file.constScanLine(1)[0]), 255);
    QCOMPARE(int(file.constScanLine(1)[1]), 0);

    const cv::Mat saved = mask.clone();
    mask.setTo(0);
    v->LoadIgnorePoint();
    QVERIFY(Same(v->engine.ignorePoints[1], saved));
    QCOMPARE(cv::countNonZero(v->engine.ignorePoints[1]), 3);
}

void TestTemplateFiles::retrainImage_data()
{
    noFiles_data();
    QTest::newRow("colour, padded rows") << true << 30;
}

void TestTemplateFiles::retrainImage()
{
    QFETCH(bool, colour);
    QFETCH(int, width);
    const int h = 20;
    ViewFixture f(2, 3);
    f.withoutCamera(width, h, colour);
    CammerWidget* v = f.build(0);
    const QImage picture = colour ? ColourPicture(width, h) : GreyPicture(width, h);
    const int bpp = colour ? 4 : 1;
    for (int y = 0; y < h; ++y)
        std::memcpy(v->frameWork + y * width * bpp, picture.constScanLine(y), size_t(width * bpp));
    QDir().mkpath(QStringLiteral("cammer12"));
    const int count = v->engine.templates[1].count;

    v->SaveReTrainImage(1);

    const cv::Mat& work = v->engine.frameWork;
    QVERIFY(Same(v->engine.corrected, work));
    QVERIFY(Same(v->engine.templates[1].images[0], work));
    QCOMPARE(std::memcmp(v->frameShow, v->frameWork, size_t(width * h * bpp)), 0);
    QCOMPARE(v->engine.templates[1].count, count);

    // The file loads back as the same picture: 8-bit grey, or a colour
    // bitmap that reads as 32-bit.
    const QImage file(CammerWidget::TemplatePath(0, 1, 0));
    QCOMPARE(file.size(), QSize(width, h));
    QCOMPARE(file.depth(), colour ? 32 : 8);
    if (!colour)
        QCOMPARE(file.colorTable(), Greys());
    v->engine.templates[1].images[0].setTo(0);
    v->LoadTemplates(1);
    QCOMPARE(v->engine.templates[1].count, 1);
    QVERIFY(Same(v->engine.templates[1].images[0], work));
}

void TestTemplateFiles::failedSavesAreLogged()
{
    ViewFixture f(2, 3);
    f.withoutCamera(40, 20);
    CammerWidget* v = f.build(0);
    // The folders are missing: nothing can be written.
    TechnicalLogLines errors(google::GLOG_ERROR);
    v->SaveIgnorePoint(0);
    v->SaveReTrainImage(1);
    QVERIFY(!QFile::exists(CammerWidget::IgnorePointPath(0, 0)));
    const QStringList lines = errors.all();
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].contains(QStringLiteral("ignorepoint.bmp")));
    QVERIFY(lines[1].contains(QStringLiteral("template0.bmp")));
    // The buffers keep their content.
    QCOMPARE(v->engine.templates[1].count, 1);
}

void TestTemplateFiles::savedFilesReachTheNetworkClient()
{
    ViewFixture f(2, 3);
    f.withoutCamera(40, 20);
    CammerWidget* v = f.build(0);
    ReportLink link; // networking on in its own parameters
    QVERIFY(link.start());
    FakeNetClient client;
    QVERIFY(client.connectTo(link.net->serverPort()));
    QTRY_VERIFY(link.net->isClientConnected());
    QDir().mkpath(QStringLiteral("cammer12"));

    v->SaveIgnorePoint(1);
    v->SaveReTrainImage(1);
    QTRY_COMPARE_WITH_TIMEOUT(client.count(), 2, 5000);
    const QList<QString> expected { QFileInfo(CammerWidget::IgnorePointPath(0, 1)).absoluteFilePath(),
        QFileInfo(CammerWidget::TemplatePath(0, 1, 0)).absoluteFilePath() };
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(client.received().at(i).frame.kind, int(SendTempPic));
        QCOMPARE(QString::fromUtf8(client.received().at(i).frame.body), expected[i]);
    }

    // Networking off, or a file that could not be written: nothing is sent.
    link.para.cnt_net_enable = 0;
    v->SaveIgnorePoint(1);
    link.para.cnt_net_enable = 1;
    v->SaveIgnorePoint(0); // no folder "cammer11"
    QTest::qWait(200);
    QCOMPARE(client.count(), 2);
    QVERIFY(link.net->QueuedFrames().isEmpty());
}

MONITOR_TEST_MAIN(TestTemplateFiles)
#include "tst_templatefiles.moc"
