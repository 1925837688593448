// The panel's lamps and backlight: the requests that reach "/dev/led".
// Without the device the wrapper records each request instead.

#include "app/processglobals.h"
#include "inspection/ioevents.h"
#include "inspection/ledlamps.h"
#include "platform/leddevice.h"
#include "support/testmain.h"

#include <QStringList>

class TestLedLamps : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void lampMask_data();
    void lampMask();
    void backlight_data();
    void backlight();
};

void TestLedLamps::init()
{
    gfLED = -1;
    LedDeviceClearRequests();
}

void TestLedLamps::cleanup()
{
    // Back to the start mask: every lamp dark.
    for (int bit = 0; bit < 8; ++bit)
        LEDOnOff(bit, 1);
    LedDeviceClearRequests();
    IOSetScreenOffSink(nullptr);
}

void TestLedLamps::lampMask_data()
{
    QTest::addColumn<QString>("calls"); // bit=on, from the start mask
    QTest::addColumn<QList<qulonglong>>("requests");

    QTest::newRow("NG lamp lit") << "6=0" << QList<qulonglong> { 0x5A0180BF };
    QTest::newRow("OK lit and dark again") << "7=0 7=1" << QList<qulonglong> { 0x5A01807F, 0x5A0180FF };
    QTest::newRow("stopped and NG") << "4=0 6=0" << QList<qulonglong> { 0x5A0180EF, 0x5A0180AF };
    QTest::newRow("only the lowest bit of on counts") << "5=2" << QList<qulonglong> { 0x5A0180DF };
    QTest::newRow("no such lamp") << "8=0 -1=0" << QList<qulonglong> {};
}

void TestLedLamps::lampMask()
{
    QFETCH(QString, calls);
    QFETCH(QList<qulonglong>, requests);
    for (const QString& call : calls.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = call.split(QLatin1Char('='));
        LEDOnOff(parts[0].toInt(), parts[1].toInt());
    }
    QList<qulonglong> made;
    for (unsigned long r : LedDeviceRequests())
        made.append(r);
    QCOMPARE(made, requests);
}

void TestLedLamps::backlight_data()
{
    QTest::addColumn<int>("on");
    QTest::addColumn<qulonglong>("request");
    QTest::addColumn<int>("screenOff");

    QTest::newRow("on") << 1 << qulonglong(0x5A018B00) << 0;
    QTest::newRow("any nonzero is on") << 7 << qulonglong(0x5A018B00) << 0;
    QTest::newRow("off") << 0 << qulonglong(0x5A018A00) << 1;
}

void TestLedLamps::backlight()
{
    QFETCH(int, on);
    QFETCH(qulonglong, request);
    QFETCH(int, screenOff);
    QList<int> flags;
    IOSetScreenOffSink([&flags](int off) { flags.append(off); });
    LCDOnOff(on);
    QCOMPARE(LedDeviceRequests(), QList<unsigned long> { static_cast<unsigned long>(request) });
    QCOMPARE(flags, QList<int> { screenOff });
}

MONITOR_TEST_MAIN(TestLedLamps)
#include "tst_ledlamps.moc"
