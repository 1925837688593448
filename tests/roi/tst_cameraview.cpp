// The camera view's construction: which slots build completely, what a built
// view holds, how the views reach the cycle and the main screen, and when the
// display image is shared with the network client.

#include "app/wizardpara.h"
#include "camera/cameraframe.h"
#include "camera/cammerwidget.h"
#include "detection/cammerrecongnize.h"
#include "inspection/mainscreenlinks.h"
#include "inspection/mojuwizard.h"
#include "netlink/network.h"
#include "roi/editorstate.h"
#include "support/netlinkfixture.h"
#include "support/reportlink.h"
#include "support/simcameras.h"
#include "support/startupfixture.h"
#include "support/testmain.h"
#include "support/viewfixture.h"
#include "widgets/checkbox.h"
#include "widgets/modalscript.h"

#include <QDir>
#include <QFile>

#include <QTest>
#include <QTimer>

class TestCameraView : public QObject {
    Q_OBJECT
private slots:
    void slotsWithoutCamera_data();
    void slotsWithoutCamera();
    void openedSlotCountedOnce();
    void onlyDetectionsInUseGetBuffers();
    void controlsHiddenAndNothingSelected();
    void countedSlotsAreWholeViews();
    void startUpWithoutCamerasBuildsBothCells();
    void linksReachTheViews();
    void sharing_data();
    void sharing();
    void liveSources_data();
    void liveSources();
    void cycleCopyReachesTheView();
};

void TestCameraView::slotsWithoutCamera_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("built");
    QTest::newRow("slot 0 always builds") << 0 << true;
    QTest::newRow("slot 1 stops") << 1 << false;
    QTest::newRow("slot 7 stops") << 7 << false;
}

void TestCameraView::slotsWithoutCamera()
{
    QFETCH(int, slot);
    QFETCH(bool, built);
    ViewFixture f;
    f.withoutCamera(64, 48);
    numCamera = 0;
    CammerWidget* v = f.build(slot);

    QCOMPARE(numCamera, 0);
    QCOMPARE(v->viewBuilt, built);
    QCOMPARE(v->engine.workStore != nullptr, built);
    QCOMPARE(v->engine.editStore != nullptr, built);
    QCOMPARE(v->recong != nullptr, built);
    QCOMPARE(v->view == &v->engine, built);
    QCOMPARE(v->frameShow != nullptr, built);
    QCOMPARE(v->timerAlarm != nullptr, built);
    if (built) {
        QCOMPARE(v->recong->store, v->engine.workStore);
        QCOMPARE(v->engine.frameWork.data, v->frameWork);
        QCOMPARE(v->engine.result.detectOk, uint8_t(1));
        QCOMPARE(v->engine.result.alarmImage.size(), cv::Size(64, 48));
        QCOMPARE(v->frameBytes, 64 * 48);
        QCOMPARE(v->displayImage.size(), QSize(64, 48));
        QVERIFY(!v->timerAlarm->isActive());
        QCOMPARE(v->blinkState, 0);
        QCOMPARE(v->moveMode, 0);
        QVERIFY(!v->graySwitch);
    }
}

void TestCameraView::openedSlotCountedOnce()
{
    ViewFixture f;
    QVERIFY(f.simulate(ViewFixture::OneCamera()));

    QCOMPARE(numCamera, 1);
    QVERIFY(f.view(0)->viewBuilt);
    for (int c = 1; c < 8; ++c)
        QVERIFY(!f.view(c)->viewBuilt);
    QCOMPARE(f.win()->cycleCameras.size(), 1);
    QCOMPARE(f.win()->cycleCameras.value(0), static_cast<CycleCamera*>(f.view(0)));
    // The working ROI store was loaded: the camera's table exists now.
    QCOMPARE(f.view(0)->engine.workStore->cameraIndex, 0);
}

void TestCameraView::onlyDetectionsInUseGetBuffers()
{
    ViewFixture f(2, 3);
    f.withoutCamera(40, 30);
    CammerWidget* v = f.build(0);

    for (int d = 0; d < 8; ++d) {
        const bool used = d < 2;
        QCOMPARE(v->engine.templates[d].images.size(), size_t(used ? 3 : 0));
        QCOMPARE(v->engine.templates[d].count, used ? 1 : 0); // the centre mask
        QCOMPARE(!v->engine.ignorePoints[d].empty(), used);
        for (int k = 0; k < 3; ++k)
            QCOMPARE(!v->ngRing[d][k].empty(), used);
        QCOMPARE(v->ngRingCount[d], 0);
    }
    QCOMPARE(cv::countNonZero(v->ngRing[1][2]), 0);
    QCOMPARE(cv::countNonZero(v->engine.ignorePoints[1]), 0);
    QCOMPARE(v->ngShown, 0);
}

void TestCameraView::controlsHiddenAndNothingSelected()
{
    ViewFixture f;
    f.withoutCamera(64, 48);
    CammerWidget* v = f.build(0);
    QVERIFY(v->isHidden());
    v->show();
    const auto children = v->findChildren<QWidget*>();
    for (QWidget* child : children)
        QVERIFY2(!child->isVisible(), child->metaObject()->className());
    for (CheckBox* box : v->cavityBox)
        QVERIFY(box == nullptr || !box->isVisible());
    QCOMPARE(v->engine.selectedRoi, -1);
    QCOMPARE(v->previousRoi, -1);
    QCOMPARE(v->pointCount, 0);
    QCOMPARE(v->points.size(), size_t(kMaxPolygonPoints));
}

void TestCameraView::countedSlotsAreWholeViews()
{
    // A panel without cameras shows two cells: the second slot stopped after
    // its open attempt, yet it is shown and detected.
    ViewFixture f;
    f.withoutCamera(64, 48);
    numCamera = 0;
    for (int c = 0; c < 8; ++c)
        f.build(c);
    QVERIFY(!f.view(1)->viewBuilt);
    numCamera = 2;
    f.win()->LinkCameraViews();

    QVERIFY(f.view(0)->viewBuilt);
    QVERIFY(f.view(1)->viewBuilt);
    QVERIFY(f.view(1)->recong != nullptr);
    QVERIFY(f.view(1)->engine.frameWork.data == f.view(1)->frameWork);
    QVERIFY(!f.view(2)->viewBuilt);
    QCOMPARE(f.win()->cycleCameras.size(), 2);
    for (int c = 0; c < 2; ++c)
        QCOMPARE(f.win()->cycleCameras[c]->slot, c);
    // Linking again builds nothing twice.
    CammerRecong* engine = f.view(1)->recong;
    f.win()->LinkCameraViews();
    QCOMPARE(f.view(1)->recong, engine);
    QCOMPARE(f.win()->cycleCameras.size(), 2);
}

void TestCameraView::startUpWithoutCamerasBuildsBothCells()
{
    ProgramDir dir;
    QCOMPARE(dir.createDatabases(), QString());
    SimCameras cameras;
    StartupFixture startup;
    QVERIFY(startup.boardIsValid());
    ModalScript::instance().queueAnswer(0);
    ZuZeWizard* win = startup.start();

    QCOMPARE(numCamera, 2);
    for (int c = 0; c < 2; ++c) {
        QVERIFY(win->cammerWidget[c]->viewBuilt);
        QCOMPARE(win->View(c), win->cammerWidget[c]);
    }
    QCOMPARE(win->cycleCameras.size(), 2);
    // The cycle judges both cells without touching a missing buffer.
    win->RunAlgorithm(0, 1);
    win->RunAlgorithm(1, 1);
    startup.stop();
}

void TestCameraView::linksReachTheViews()
{
    ViewFixture f;
    QVERIFY(f.simulate(ViewFixture::OneCamera()));
    CammerWidget* v = f.view(0);
    const MainScreenLinks& l = gMainScreenLinks;

    QCOMPARE(l.Engine(0), &v->engine);
    QCOMPARE(l.Engine(1), nullptr);
    l.setResampleMark(0, 1);
    QVERIFY(v->owesTemplate[1]);
    v->alarmHandled[1] = true;
    l.clearAlarmHandled(0, 1);
    QVERIFY(!v->alarmHandled[1]);
    l.setResampleMark(1, 1); // no view there: nothing happens
    l.setResampleMark(0, 9);

    v->engine.ignorePoints[1].at<uchar>(3, 4) = 255;
    QDir().mkpath(QStringLiteral("cammer12"));
    QVERIFY(l.saveIgnorePoint(0, 1));
    QVERIFY(QFile::exists(QStringLiteral("cammer12/ignorepoint.bmp")));
    QVERIFY(l.saveIgnorePoint(1, 1)); // no view there: nothing to write
    // A mask that cannot be written is reported.
    QDir().mkpath(QStringLiteral("cammer11/ignorepoint.bmp"));
    QVERIFY(!l.saveIgnorePoint(0, 0));
}

void TestCameraView::sharing_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("network");
    QTest::addColumn<int>("link"); // 0 none, 1 not listening, 2 listening
    QTest::addColumn<bool>("shared");
    QTest::newRow("camera pictures, opened, network on, link ready") << 2 << true << true << 2 << true;
    QTest::newRow("screen sharing") << 1 << true << true << 2 << false;
    QTest::newRow("no sharing") << 0 << true << true << 2 << false;
    QTest::newRow("slot not opened") << 2 << false << true << 2 << false;
    QTest::newRow("network off") << 2 << true << false << 2 << false;
    QTest::newRow("link not ready") << 2 << true << true << 1 << false;
    QTest::newRow("no link") << 2 << true << true << 0 << false;
}

void TestCameraView::sharing()
{
    QFETCH(int, mode);
    QFETCH(bool, opened);
    QFETCH(bool, network);
    QFETCH(int, link);
    QFETCH(bool, shared);
    ReportLink ready;
    QVERIFY(ready.start());
    ready.para.cnt_net_enable = 0;
    QCOMPARE(WriteCntNetRow(QStringLiteral("0 0 3 0 0 6 1 10000")), QString());
    CNT_Net idle(TestNetOptions());
    QVERIFY(!idle.isReady());

    WizardPara p;
    p.video_share_mode = mode;
    p.cnt_net_enable = network ? 1 : 0;
    const CNT_Net* net = link == 2 ? ready.net.get() : link == 1 ? &idle : nullptr;
    QCOMPARE(CammerWidget::SharesVideo(p, opened, net), shared);
}

void TestCameraView::liveSources_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("live");
    QTest::newRow("monitoring") << int(SourceMonitoring) << true;
    QTest::newRow("live image") << int(SourceLive) << true;
    QTest::newRow("template") << int(SourceTemplate) << false;
    QTest::newRow("recent NG") << int(SourceRecentNg) << false;
    QTest::newRow("OK record") << int(SourceOkRecord) << false;
    QTest::newRow("NG record") << int(SourceNgRecord) << false;
}

void TestCameraView::liveSources()
{
    QFETCH(int, source);
    QFETCH(bool, live);
    ViewFixture f;
    f.withoutCamera(32, 24);
    CammerWidget* v = f.build(0);
    gSource = source;
    QCOMPARE(v->ShowsLive(), live);
}

void TestCameraView::cycleCopyReachesTheView()
{
    // A frame the camera delivered is detected, copied for display and
    // repainted with its mean grey.
    ViewFixture f;
    f.withoutCamera(32, 24);
    CammerWidget* v = f.build(0);
    std::memset(v->frameIn, 90, size_t(32 * 24));
    {
        QMutexLocker lock(pMutex[0]);
        isImageFill[0] = true;
    }
    QVERIFY(v->TakeFrame());
    v->Detect(1);
    QCOMPARE(int(v->frameShow[100]), 90);
    v->RepaintView();
    QCOMPARE(v->meanGray, 90);
}

MONITOR_TEST_MAIN(TestCameraView)
#include "tst_cameraview.moc"
