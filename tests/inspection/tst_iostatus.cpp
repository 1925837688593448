// The I/O status panel: its lamps for each machine mode on both screen
// classes, probed at the places they are drawn; the parameter group and
// the login texts; a press logging the operator out.

#include "support/mainscreenfixture.h"
#include "support/testmain.h"

#include "app/processstart.h"
#include "app/wizardpara.h"
#include "inspection/controlport.h"
#include "inspection/iostatus.h"
#include "inspection/mojuwizard.h"

#include <QPainter>
#include <QTest>

namespace {

const QRgb kLit = qRgb(255, 255, 0);
const QRgb kDark = qRgb(90, 90, 90);
const QRgb kGround = qRgb(0, 0, 0);

QPixmap Solid(QRgb colour)
{
    QPixmap pixmap(8, 8);
    pixmap.fill(QColor(colour));
    return pixmap;
}

QImage Paint(QWidget* panel)
{
    QImage image(panel->size(), QImage::Format_RGB32);
    image.fill(kGround);
    panel->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Pixels of the panel that are red, from column x on.
int RedPixels(const QImage& image, int x)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int c = x; c < image.width(); ++c) {
            const QColor p = image.pixelColor(c, y);
            n += p.red() > 150 && p.green() < 80 && p.blue() < 80;
        }
    }
    return n;
}

QList<int> Ints(const QString& text)
{
    QList<int> values;
    for (const QString& v : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        values << v.toInt();
    return values;
}

} // namespace

class TestIOStatus : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void lamps_data();
    void lamps();
    void texts_data();
    void texts();
    void pressLogsOut();

private:
    QPixmap lit_ = Solid(kLit);
    QPixmap dark_ = Solid(kDark);
};

void TestIOStatus::init()
{
    // A point whose state is s shows picture s.
    gpPixmapOUT[0] = &dark_;
    gpPixmapOUT[1] = &lit_;
}

void TestIOStatus::cleanup()
{
    gpPixmapOUT[0] = gpPixmapOUT[1] = nullptr;
}

void TestIOStatus::lamps_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("detections"); // io_detect_count
    QTest::addColumn<QString>("inputs"); // detect_input of the eight detections
    QTest::addColumn<int>("ngOutputs"); // enable_stop_not_alarm
    QTest::addColumn<QString>("inputX"); // left edges of the input lamps
    QTest::addColumn<QString>("outputX");
    QTest::addColumn<int>("inputY");
    QTest::addColumn<int>("outputY");

    const QString none = QStringLiteral("-1 -1 -1 -1 -1 -1 -1 -1");
    QTest::newRow("small, standard mode") << 800 << 0 << 4 << none << 0 << "7 42 77 112"
                                          << "162 197 232 267" << 5 << 5;
    QTest::newRow("small, NG outputs") << 800 << 1 << 4 << none << 1 << "7 42 77 112"
                                       << "162 197 232 267 302 337 372 407" << 5 << 5;
    QTest::newRow("large, standard mode") << 1280 << 3 << 4 << none << 0 << "7 82 157 232"
                                          << "322 397 472 547" << 95 << 95;
    QTest::newRow("small, multi-detection, inputs 0 2 3")
        << 800 << 4 << 3 << "0 2 3 -1 -1 -1 -1 -1" << 0 << "7 42 77 112"
        << "162 197 232 267" << 5 << 5;
    QTest::newRow("small, multi-detection, inputs 2 5, six outputs")
        << 800 << 4 << 5 << "2 5 -1 -1 -1 -1 -1 -1" << 0 << "42 77 112"
        << "162 197 232 267 302 337" << 5 << 5;
    QTest::newRow("large, multi-detection, two rows")
        << 1280 << 4 << 3 << "0 2 3 -1 -1 -1 -1 -1" << 0 << "7 82 157 232"
        << "7 82 157 232" << 10 << 95;
}

void TestIOStatus::lamps()
{
    QFETCH(int, width);
    QFETCH(int, mode);
    QFETCH(int, detections);
    QFETCH(QString, inputs);
    QFETCH(int, ngOutputs);
    QFETCH(QString, inputX);
    QFETCH(QString, outputX);
    QFETCH(int, inputY);
    QFETCH(int, outputY);

    MainScreenFixture f(width, width > 1024 ? 1024 : 600, 2);
    QVERIFY(f.isValid());
    gpWPara->sys_fun = mode;
    gpWPara->io_detect_count = detections;
    gpWPara->enable_stop_not_alarm = ngOutputs;
    const QList<int> detectInput = Ints(inputs);
    for (int d = 0; d < 8; ++d)
        gpWPara->detect_input[d] = detectInput[d];
    IOStatusWidget* panel = f.win->ioStatusWidget;
    QCOMPARE(panel->geometry(), QRect(0, f.win->height() - panel->height(), width, width > 1024 ? 180 : 50));

    const int w = width > 1024 ? 70 : 30;
    const int h = width > 1024 ? 80 : 40;
    const QList<int> inX = Ints(inputX);
    const QList<int> outX = Ints(outputX);
    // Two patterns of states, so that every lamp is seen lit and dark.
    for (int pattern : { 0x155, 0x0AA }) {
        gpControlIO->inWord = pattern;
        gpControlIO->outWord = pattern >> 1;
        const QImage image = Paint(panel);

        // Inputs in their order: which input each lamp shows follows from
        // its state, so compare the lit/dark sequence.
        QList<int> shownInputs;
        for (int k = 0; k <= 8; ++k) {
            const bool inMode
                = mode == 4 ? (k == 1 || detectInput.contains(k)) && (k < 4 || detections >= k) : k < 4;
            if (inMode)
                shownInputs << k;
        }
        QCOMPARE(shownInputs.size(), inX.size());
        for (int i = 0; i < inX.size(); ++i) {
            const QRgb want = (pattern >> shownInputs[i]) & 1 ? kLit : kDark;
            QCOMPARE(image.pixel(inX[i] + w / 2, inputY + h / 2), want);
            QCOMPARE(image.pixel(inX[i] + w / 2, inputY - 2), kGround);
        }
        for (int k = 0; k < outX.size(); ++k) {
            const QRgb want = ((pattern >> 1) >> k) & 1 ? kLit : kDark;
            QCOMPARE(image.pixel(outX[k] + w / 2, outputY + h / 2), want);
        }
        // Nothing between the inputs and the outputs, nor after the last
        // output lamp (one row).
        if (inputY == outputY) {
            QCOMPARE(image.pixel(inX.last() + w + 10, inputY + h / 2), kGround);
            QCOMPARE(image.pixel(outX.last() + w + 5 + w / 2, outputY + h / 2), kGround);
        }
    }
}

void TestIOStatus::texts_data()
{
    QTest::addColumn<int>("psw");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("red");

    QTest::newRow("default group, no protection") << 0 << 0 << "default" << false;
    QTest::newRow("named group") << 0 << 0 << "Mould A" << true;
    QTest::newRow("not logged in") << 1 << 0 << "default" << true;
    QTest::newRow("logged in") << 1 << 1 << "default" << false;
}

void TestIOStatus::texts()
{
    QFETCH(int, psw);
    QFETCH(int, level);
    QFETCH(QString, group);
    QFETCH(bool, red);

    MainScreenFixture f(800, 600, 2);
    gpWPara->isPswUsed = psw;
    gpWPara->para_group_index = 1;
    f.groups = QStringList { QStringLiteral("other"), group };
    f.win->accessLevel = level;

    const QImage image = Paint(f.win->ioStatusWidget);
    // The texts start 40 pixels right of the last output label (x 267).
    QCOMPARE(RedPixels(image, 267 + 30) > 20, red);
}

void TestIOStatus::pressLogsOut()
{
    MainScreenFixture f(800, 600, 2);
    f.win->accessLevel = AccessMaster;
    QTest::mousePress(f.win->ioStatusWidget, Qt::LeftButton, Qt::NoModifier, QPoint(400, 20));
    QCOMPARE(f.win->accessLevel, AccessUnlogged);
}

MONITOR_TEST_MAIN(TestIOStatus)
#include "tst_iostatus.moc"
