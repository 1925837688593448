// One whole alarm review on the monitor as the start command runs it: the
// demonstration's program directory, simulated cameras and the board
// simulator behind the real serial code. A part left in a cavity latches the
// alarm; the operator browses the recent NG picture, accepts the picture as
// a template, and the re-detection releases the machine; the next cycle
// with the same picture passes. A second alarm is released by "Re-detected"
// once the parts are gone.

#include "support/boardfixture.h"
#include "support/demoprogram.h"
#include "support/monitorsetup.h"
#include "support/operationlog.h"
#include "support/testmain.h"

#include "app/lanstr.h"
#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "camera/cameraframe.h"
#include "camera/cammerwidget.h"
#include "detection/engineview.h"
#include "inspection/controlport.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "roi/drawroiwidget.h"
#include "roi/editorstate.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/modalscript.h"

#include <QFile>
#include <QImage>
#include <QTest>

#include <memory>

namespace {

constexpr int kClamp = 1 << kOutClamp;
constexpr int kAlarm = 1 << kOutAlarm; // closed while inactive: 0 means the alarm is on

} // namespace

class TestReviewMonitor : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void partAcceptedAsTemplateReleasesTheMachine();

private:
    ZuZeWizard* Start();
    int Outputs() { return monitor_.startup->board().sim.outputs(); }
    // Mould open with the picture of the watched camera; true once the
    // cycle has judged both cameras.
    bool Cycle(ZuZeWizard* win);

    MonitorSetup monitor_;
};

void TestReviewMonitor::init()
{
    QCOMPARE(monitor_.make(), QString());
}

void TestReviewMonitor::cleanup()
{
    monitor_.clear();
}

ZuZeWizard* TestReviewMonitor::Start()
{
    if (!monitor_.cameras->load(DemoCameras()))
        return nullptr;
    return monitor_.startup->start();
}

bool TestReviewMonitor::Cycle(ZuZeWizard* win)
{
    BoardSimulator& sim = monitor_.startup->board().sim;
    sim.setInput(kInOpen, false);
    if (!QTest::qWaitFor([win] { return win->viewState != 1; }, 10000))
        return false;
    const qint64 started = win->cycleStartMs;
    sim.setInput(kInOpen, true);
    return QTest::qWaitFor(
        [win, started] {
            if (win->cycleStartMs == started)
                return false;
            for (int pending : win->pendingCams) {
                if (pending != 0)
                    return false;
            }
            return win->countdownState != 1;
        },
        10000);
}

void TestReviewMonitor::partAcceptedAsTemplateReleasesTheMachine()
{
    QVERIFY(PrepareDemo());
    ZuZeWizard* win = Start();
    QVERIFY(win);
    win->show();
    DrawROIWidget* panel = win->drawROIWidget;
    QVERIFY(panel);
    QTRY_COMPARE_WITH_TIMEOUT(Outputs() & (kClamp | kAlarm), kAlarm, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(win->frameCount[0] > 2 && win->frameCount[1] > 2, 5000);

    // A part left in a cavity latches the alarm; the panel opens on the
    // live image of all cameras.
    QVERIFY(monitor_.cameras->hub().SetPictures(kWatchedCamera, { Picture(QStringLiteral("cycle/frame11.png")) }));
    QVERIFY(FrameTakenFromNow(win, 1));
    QVERIFY(Cycle(win));
    QTRY_VERIFY_WITH_TIMEOUT(win->viewState == 2, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(Outputs() & (kClamp | kAlarm), kClamp, 5000);
    QVERIFY(panel->isVisible());
    QCOMPARE(gSource, SourceLive);

    // A snapshot asked for now is not kept for after the alarm.
    win->SlotManualTrig1();
    QCOMPARE(win->manualReq, gDNum);

    // The operator picks the alarm camera and looks at its recent NG
    // picture: any source but the live image silences the alarm output.
    panel->comboCamera->setCurrentIndex(1);
    QCOMPARE(win->curCamera, 1);
    panel->comboSource->setCurrentIndex(SourceRecentNg);
    QCOMPARE(gSource, SourceRecentNg);
    CammerWidget* watched = win->View(1);
    QVERIFY(watched);
    QVERIFY(watched->ngRingCount[1] >= 1);
    QTRY_COMPARE_WITH_TIMEOUT(Outputs() & (kClamp | kAlarm), kClamp | kAlarm, 5000);
    QTest::mouseClick(panel->buttonNext, Qt::LeftButton);
    panel->comboSource->setCurrentIndex(SourceLive);
    QVERIFY(!panel->buttonAddTemp->isHidden());

    // "Add As Temp": the picture becomes template 1 of the mould detection,
    // the camera is retrained and left out of the re-detection, and the
    // machine is free.
    ModalScript::instance().clear();
    ModalScript::instance().queueAnswer(1);
    QTest::mouseClick(panel->buttonAddTemp, Qt::LeftButton);
    QCOMPARE(ModalScript::instance().shownRows(), QList<int> { 108 });
    const QImage added(CammerWidget::TemplatePath(1, 1, 1));
    QCOMPARE(added.size(), QSize(gImageW, gImageH));
    QCOMPARE(watched->engine.templates[1].count, 2);
    QVERIFY(OperationLogRemarks().contains(LanStr(109).arg(2)));
    QTRY_VERIFY_WITH_TIMEOUT(win->viewState != 2, 5000);
    QVERIFY(panel->isHidden());
    QCOMPARE(gSource, SourceMonitoring);
    QTRY_COMPARE_WITH_TIMEOUT(Outputs() & (kClamp | kAlarm), kAlarm, 5000);
    QCOMPARE(win->manualReq, gDNum);

    // The same picture in the next cycle passes: it is a template now.
    QVERIFY(Cycle(win));
    QVERIFY(win->viewState != 2);
    QVERIFY(watched->engine.result.detectOk);

    // Parts in every cavity: latched again. With the part gone,
    // "Re-detected" judges the camera again and releases the machine.
    QVERIFY(monitor_.cameras->hub().SetPictures(kWatchedCamera, { Picture(QStringLiteral("parts/mould.png")) }));
    QVERIFY(FrameTakenFromNow(win, 1));
    QVERIFY(Cycle(win));
    QTRY_VERIFY_WITH_TIMEOUT(win->viewState == 2, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(Outputs() & (kClamp | kAlarm), kClamp, 5000);
    QVERIFY(monitor_.cameras->hub().SetPictures(kWatchedCamera, { Picture(QStringLiteral("empty/mould.png")) }));
    QVERIFY(FrameTakenFromNow(win, 1));
    ModalScript::instance().clear();
    QTest::mouseClick(panel->buttonReCheck, Qt::LeftButton);
    QVERIFY(ModalScript::instance().shown().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(win->viewState != 2, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(Outputs() & (kClamp | kAlarm), kAlarm, 5000);
    QVERIFY(!QFile::exists(CammerWidget::TemplatePath(1, 1, 2)));
}

MONITOR_TEST_MAIN(TestReviewMonitor)
#include "tst_reviewmonitor.moc"
