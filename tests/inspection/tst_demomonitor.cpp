// The whole monitor as the start command runs it, on simulated cameras and
// the board simulator: the program directory is prepared by the demonstration
// tool (one defect ROI over each cavity of the mould detection, the empty
// mould as template), the start-up builds the camera views, and the machine's
// inputs arrive over the real serial code. A good cycle frees the machine; a
// part left in the mould latches the alarm, sets the alarm output and logs
// it; the safety door with the part removed releases the machine.

#include "support/boardfixture.h"
#include "support/demoprogram.h"
#include "support/monitorsetup.h"
#include "support/operationlog.h"
#include "support/testmain.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cameraframe.h"
#include "detection/engineview.h"
#include "inspection/controlport.h"
#include "inspection/cyclecamera.h"
#include "inspection/mojuwizard.h"
#include "widgets/modalscript.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

// No camera is still to be judged in the running cycle.
bool CamerasJudged(const ZuZeWizard* win)
{
    for (int pending : win->pendingCams) {
        if (pending != 0)
            return false;
    }
    return true;
}

QStringList Records()
{
    return OperationLogRemarks();
}

} // namespace

class TestDemoMonitor : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void demoToolPreparesTheProgramDirectory();
    void goodCycleFreesPartLeftLatchesDoorReleases();

private:
    ZuZeWizard* Start();
    int Outputs() { return monitor_.startup->board().sim.outputs(); }

    MonitorSetup monitor_;
};

void TestDemoMonitor::init()
{
    QCOMPARE(monitor_.make(), QString());
}

void TestDemoMonitor::cleanup()
{
    monitor_.clear();
}

ZuZeWizard* TestDemoMonitor::Start()
{
    if (!monitor_.cameras->load(DemoCameras()))
        return nullptr;
    return monitor_.startup->start();
}

void TestDemoMonitor::demoToolPreparesTheProgramDirectory()
{
    QVERIFY(PrepareDemo());
    ZuZeWizard* win = Start();
    QVERIFY(win);
    QCOMPARE(numCamera, 2);
    QCOMPARE(win->CycleCameraCount(), 2);
    for (CycleCamera* cam : win->cycleCameras) {
        QVERIFY(cam->view && cam->view->workStore);
        QCOMPARE(cam->view->workStore->count[1], 4);
        QCOMPARE(cam->view->templates[1].present[0], uint8_t(1));
        // The template is the empty mould, not the centre mask.
        QVERIFY(cv::countNonZero(cam->view->templates[1].at(0)) > cam->view->width * cam->view->height / 2);
    }
    QVERIFY(ModalScript::instance().shownRows().isEmpty());
    // The drawn mould has no Position ROI: motion correction is off.
    QCOMPARE(gpWPara->enable_correct, -1);
}

void TestDemoMonitor::goodCycleFreesPartLeftLatchesDoorReleases()
{
    QVERIFY(PrepareDemo());
    ZuZeWizard* win = Start();
    QVERIFY(win);
    BoardSimulator& sim = monitor_.startup->board().sim;
    constexpr int kClamp = 1 << kOutClamp;
    constexpr int kAlarm = 1 << kOutAlarm; // closed while inactive: 0 means the alarm is on
    QTRY_COMPARE_WITH_TIMEOUT(Outputs() & (kClamp | kAlarm), kAlarm, 5000);
    // Both cameras are delivering.
    QTRY_VERIFY_WITH_TIMEOUT(win->frameCount[0] > 2 && win->frameCount[1] > 2, 5000);

    // A good cycle: mould open starts it (closing blocked), both cameras are
    // judged OK and closing is free again.
    const qint64 started = win->cycleStartMs;
    sim.setInput(kInOpen, true);
    QTRY_VERIFY_WITH_TIMEOUT(win->cycleStartMs != started && CamerasJudged(win), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(Outputs() & (kClamp | kAlarm), kAlarm, 5000);
    QVERIFY(win->viewState != 2);
    for (CycleCamera* cam : win->cycleCameras)
        QVERIFY(cam->view->result.detectOk);
    sim.setInput(kInOpen, false);
    QTRY_VERIFY_WITH_TIMEOUT(win->viewState == 0, 10000);

    // A part left in a cavity: the alarm latches, closing stays blocked, the
    // alarm output is on and the alarm is logged.
    QVERIFY(monitor_.cameras->hub().SetPictures(kWatchedCamera, { Picture(QStringLiteral("cycle/frame11.png")) }));
    QVERIFY(FrameTakenFromNow(win, 1)); // the monitor has taken the new picture
    sim.setInput(kInOpen, true);
    QTRY_VERIFY_WITH_TIMEOUT(win->viewState == 2, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(Outputs() & (kClamp | kAlarm), kClamp, 5000);
    QVERIFY(!win->cycleCameras[1]->view->result.detectOk);
    QVERIFY(win->cycleCameras[0]->view->result.detectOk);
    // The part is found in its cavity, the lower right one, and nowhere else.
    const DetectResult& found = win->cycleCameras[1]->view->result;
    QCOMPARE(QList<int>({ found.roiOk[1][0], found.roiOk[1][1], found.roiOk[1][2], found.roiOk[1][3] }),
        QList<int>({ 1, 1, 1, 0 }));
    QVERIFY(Records().contains(LanStr(151).arg(2).chopped(1) + LanStr(152)));

    // The part removed and the safety door opened: the re-detection is OK
    // and releases the machine.
    QVERIFY(monitor_.cameras->hub().SetPictures(kWatchedCamera, { Picture(QStringLiteral("empty/mould.png")) }));
    QVERIFY(FrameTakenFromNow(win, 1));
    sim.setInput(kInSafety, true);
    QTRY_VERIFY_WITH_TIMEOUT(win->viewState != 2, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(Outputs() & (kClamp | kAlarm), kAlarm, 5000);
    sim.setInput(kInSafety, false);
}

MONITOR_TEST_MAIN(TestDemoMonitor)
#include "tst_demomonitor.moc"
