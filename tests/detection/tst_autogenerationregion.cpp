// The main window's automatic ROI generation on the current camera: a
// difference between the first templates of detections 0 and 1 becomes one
// defect polygon in the editing store, no ROI stays selected and the drawing
// tool is switched off; without a difference, or with all cameras shown,
// nothing changes.

#include "support/roieditfixture.h"
#include "support/testmain.h"

#include "camera/cammerwidget.h"
#include "detection/cammersingleton.h"
#include "inspection/mainscreenlinks.h"
#include "inspection/mojuwizard.h"

#include <QTest>

#include <opencv2/imgproc.hpp>

#include <memory>

class TestAutogenerationRegion : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void proposesOneDefectPolygon_data();
    void proposesOneDefectPolygon();

private:
    std::unique_ptr<RoiEditFixture> f;
};

void TestAutogenerationRegion::initTestCase()
{
    f = std::make_unique<RoiEditFixture>(1);
    QVERIFY(f->isValid());
}

void TestAutogenerationRegion::cleanupTestCase()
{
    f.reset();
}

void TestAutogenerationRegion::proposesOneDefectPolygon_data()
{
    QTest::addColumn<bool>("difference");
    QTest::addColumn<bool>("allCameras");
    QTest::addColumn<int>("made");
    QTest::newRow("a part in the product template") << true << false << 1;
    QTest::newRow("equal templates") << false << false << 0;
    QTest::newRow("all cameras shown") << true << true << 0;
}

void TestAutogenerationRegion::proposesOneDefectPolygon()
{
    QFETCH(bool, difference);
    QFETCH(bool, allCameras);
    QFETCH(int, made);
    f->reset(1);
    EngineView& e = f->view->engine;
    const cv::Mat mould(e.height, e.width, CV_8UC1, cv::Scalar(40));
    cv::Mat product = mould.clone();
    if (difference)
        cv::rectangle(product, cv::Rect(100, 80, 120, 90), cv::Scalar(220), cv::FILLED);
    e.templates[0].set(0, product);
    e.templates[1].set(0, mould);
    const CammerSingleton workBefore = f->work();
    ZuZeWizard* win = f->win;
    win->drawTool = 1;
    win->curCamera = allCameras ? numCamera : 0;

    // The main screen's area setting and the panel reach it through the link.
    QVERIFY(gMainScreenLinks.autogenerationRegion);
    gMainScreenLinks.autogenerationRegion(1);

    const CammerSingleton& edit = f->edit();
    QCOMPARE(edit.count[1], made);
    QCOMPARE(win->drawTool, made ? 0 : 1);
    if (made) {
        QCOMPARE(edit.roi_type[1][0], int(RoiPolygon));
        QCOMPARE(edit.algorithm[1][0], int(AlgDefect));
        QCOMPARE(e.selectedRoi, -1);
        QVERIFY(!e.editRoiMasks[1][0].empty());
    }
    QVERIFY(f->work().SameRois(workBefore));
    win->curCamera = 0;
}

MONITOR_TEST_MAIN(TestAutogenerationRegion)
#include "tst_autogenerationregion.moc"
