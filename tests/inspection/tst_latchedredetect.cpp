// The re-detection of a latched alarm, which the ROI panel's "Re-detected",
// its "Don't Detect" and "Add As Temp" and the machine's safety door all run:
// the movement it blocks while the cameras are judged again, by machine mode
// and detection, and the cameras whose alarm is handled staying out.

#include "app/wizardpara.h"
#include "inspection/controlport.h"
#include "support/cyclefixture.h"
#include "support/testmain.h"

#include <QTest>

#include <functional>

namespace {

// A camera that notes the outputs in force when it is judged.
class WatchingCamera : public FakeCamera {
public:
    WatchingCamera(int slot, std::function<int()> outputs)
        : FakeCamera(slot, 64, 48)
        , outputs_(std::move(outputs))
    {
    }
    void Detect(int d) override
    {
        seen << outputs_();
        FakeCamera::Detect(d);
    }
    QList<int> seen;

private:
    std::function<int()> outputs_;
};

} // namespace

class TestLatchedRedetect : public QObject {
    Q_OBJECT
private slots:
    void blockedWhileJudged_data();
    void blockedWhileJudged();
    void handledCamerasStayOut();
};

void TestLatchedRedetect::blockedWhileJudged_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("detection");
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("clamp");
    QTest::addColumn<bool>("ejector");

    QTest::newRow("standard, mould: clamping blocked") << 0 << 1 << "" << true << false;
    QTest::newRow("standard, mould, alarm cuts the clamp signal") << 0 << 1 << "cutClamp" << false << false;
    QTest::newRow("standard, mould, clamp pulse") << 0 << 1 << "clampPulse" << false << false;
    QTest::newRow("standard, product: ejection blocked") << 0 << 0 << "" << false << true;
    QTest::newRow("standard, product without ejector control") << 0 << 0 << "noEjector" << false << false;
    QTest::newRow("standard, product pulses instead of stopping")
        << 0 << 0 << "stopNoAlarm" << false << false;
    QTest::newRow("standard, product alarm cuts the ejector signal")
        << 0 << 0 << "cutEjector" << false << false;
    QTest::newRow("two stations, right mould counts as mould") << 1 << 3 << "" << true << false;
    QTest::newRow("two stations, right product counts as product") << 1 << 2 << "" << false << true;
    QTest::newRow("multi-detection, last detection") << 4 << 2 << "" << true << false;
    QTest::newRow("multi-detection, first detection") << 4 << 0 << "" << false << true;
    QTest::newRow("multi-detection, a middle detection") << 4 << 1 << "" << false << false;
}

void TestLatchedRedetect::blockedWhileJudged()
{
    QFETCH(int, mode);
    QFETCH(int, detection);
    QFETCH(QString, option);
    QFETCH(bool, clamp);
    QFETCH(bool, ejector);

    CycleFixture f;
    WizardPara& p = f.para;
    p.sys_fun = mode;
    p.multi_det_count = 3;
    p.station_option = 2; // two stations: both in use
    p.enable_prod_detect = 1;
    for (int d = 0; d < 8; ++d)
        p.detect_enable[d] = 1;
    p.mold_alarm_cut_clamp = option == "cutClamp";
    p.mold_ng_clamp_pulse = option == "clampPulse";
    p.prod_no_ejector_ctrl = option == "noEjector";
    p.enable_stop_not_alarm = option == "stopNoAlarm";
    p.prod_alarm_cut_ejector = option == "cutEjector";
    f.Start(1);
    auto* cam = new WatchingCamera(0, [&f] { return f.Outputs(); });
    cam->frameSinceOpen = true;
    cam->ok = false; // still failing: the latch stays
    f.win->cycleCameras[0] = cam;
    f.cameras << cam;

    // The latched alarm, with clamping and ejection free for the test.
    f.win->viewState = 2;
    f.win->runState = 3;
    f.win->curDetect = detection;
    f.win->leftStation = mode == 1 && detection >= 2 ? 0 : 1;
    f.win->imageState[0][detection] = 3;
    f.port->IOSetOut(kOutClamp, 0);
    f.port->IOSetOut(kOutEjector, 0);
    f.port->IOFlashOut();

    f.win->RedetectLatched();
    QCOMPARE(cam->seen.size(), 1);
    QCOMPARE(bool(cam->seen.first() & (1 << kOutClamp)), clamp);
    QCOMPARE(bool(cam->seen.first() & (1 << kOutEjector)), ejector);
    QCOMPARE(f.win->viewState, 2);
    QCOMPARE(f.win->imageState[0][detection], 3); // judged again, failed again
}

void TestLatchedRedetect::handledCamerasStayOut()
{
    CycleFixture f;
    f.para.enable_prod_detect = 1;
    f.para.detect_enable[0] = f.para.detect_enable[1] = 1;
    f.Start(3);
    f.win->viewState = 2;
    f.win->runState = 3;
    f.win->curDetect = 1;
    for (int c = 0; c < 3; ++c)
        f.win->imageState[c][1] = 3;
    f.cameras[1]->alarmHandled[1] = true;
    f.win->imageState[1][1] = 4;
    f.cameras[0]->verdicts = { true };
    f.cameras[2]->verdicts = { false };

    f.win->RedetectLatched();
    QCOMPARE(f.cameras[0]->detected, QList<int> { 1 });
    QVERIFY(f.cameras[1]->detected.isEmpty());
    QCOMPARE(f.cameras[2]->detected, QList<int> { 1 });
    // Its NG picture is marked with how the alarm was cleared.
    QCOMPARE(f.win->imageState[1][1], 9);
    QCOMPARE(f.win->imageState[2][1], 3); // failed again
    QCOMPARE(f.win->viewState, 2);

    // Once the last failing camera passes too, the alarm is released.
    f.cameras[2]->verdicts = { true };
    f.win->RedetectLatched();
    QVERIFY(f.win->viewState != 2);
    QVERIFY(!f.Out(kOutAlarm));
}

MONITOR_TEST_MAIN(TestLatchedRedetect)
#include "tst_latchedredetect.moc"
