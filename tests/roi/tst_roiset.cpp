// ROI set operations of a camera view: the parameters of new ROIs, new
// polygons, deletion with its ignore points, copies, mirroring between
// detections and the exchange of the mask tables.

#include "support/roieditcase.h"
#include "support/testmain.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cameraprobe.h"
#include "camera/cammerwidget.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "platform/kolv_shapes.h"
#include "widgets/modalscript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

namespace {

void SetParameters(CammerSingleton& s, int d, int i, int code, int minSize, int sens, int area)
{
    s.algorithm[d][i] = code;
    s.min_size[d][i] = minSize;
    s.sensibility[d][i] = sens;
    s.max_area[d][i] = area;
}

bool SamePixels(const cv::Mat& a, const cv::Mat& b)
{
    if (a.empty() || b.empty())
        return a.empty() && b.empty();
    return a.size() == b.size() && a.type() == b.type() && cv::countNonZero(a != b) == 0;
}

} // namespace

class TestRoiSet : public RoiEditCase {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newRoiParameters_data();
    void newRoiParameters();
    void laterRoisCopyTheOneBefore();
    void savePolygonNeedsThreePointsAndRoom();
    void deleteFirstOfThreeShiftsTheRest();
    void deleteLastOnlyLowersTheCount();
    void deleteChecksItsIndex_data();
    void deleteChecksItsIndex();
    void deletedIgnorePointsWaitForTheSave();
    void copyAreaLandsOnTheTouch_data();
    void copyAreaLandsOnTheTouch();
    void copyAreaAsksAndKeepsTheLimit();
    void copyAreaSource();
    void copyParaByMachineMode_data();
    void copyParaByMachineMode();
    void restorMaskByMachineMode_data();
    void restorMaskByMachineMode();
    void masksNeverSharePixels();
};

void TestRoiSet::init()
{
    QVERIFY(resetView());
    gpWPara->minimum_size = 3;
    gpWPara->minimum_area = 100;
    EnableFunctions(*gpWPara, 0x001);
}

void TestRoiSet::cleanup() { }

void TestRoiSet::newRoiParameters_data()
{
    QTest::addColumn<int>("enabled");
    QTest::addColumn<bool>("polygon");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("minSize");
    QTest::addColumn<int>("sensibility");
    QTest::addColumn<int>("maxArea");

    // The slot holds 7 / 7 / 7 before.
    QTest::newRow("defect only") << 0x001 << false << 0 << 3 << 45 << 100;
    QTest::newRow("spot first") << 0x3FF << false << 1 << 12800 << 80 << 500;
    QTest::newRow("black area") << 0x3F1 << false << 4 << 7 << 50 << 100;
    QTest::newRow("white area") << 0x3E1 << false << 5 << 7 << 200 << 100;
    QTest::newRow("similarity") << 0x3C1 << false << 6 << 7 << 80 << 7;
    QTest::newRow("white number") << 0x381 << false << 7 << 5 << 128 << 1;
    QTest::newRow("direction") << 0x301 << false << 8 << 1 << 5000 << 10000;
    QTest::newRow("polygon skips direction") << 0x301 << true << 9 << 0 << 35 << 50;
    QTest::newRow("polygon, direction only") << 0x101 << true << 0 << 3 << 45 << 100;
    QTest::newRow("distance") << 0x201 << false << 9 << 1 << 35 << 50;
    QTest::newRow("ignore and position are never first") << 0x00C << false << 0 << 3 << 45 << 100;
}

void TestRoiSet::newRoiParameters()
{
    QFETCH(int, enabled);
    QFETCH(bool, polygon);
    QFETCH(int, code);
    QFETCH(int, minSize);
    QFETCH(int, sensibility);
    QFETCH(int, maxArea);

    EnableFunctions(*gpWPara, enabled);
    SetParameters(f->edit(), 0, 0, 3, 7, 7, 7);
    f->view->SetNewRoiParameters(0, 0, polygon);
    QCOMPARE(f->edit().algorithm[0][0], code);
    QCOMPARE(f->edit().min_size[0][0], minSize);
    QCOMPARE(f->edit().sensibility[0][0], sensibility);
    QCOMPARE(f->edit().max_area[0][0], maxArea);
}

void TestRoiSet::laterRoisCopyTheOneBefore()
{
    EnableFunctions(*gpWPara, 0x3FF);
    f->addRect(0, QRect(QPoint(100, 100), QPoint(200, 200)));
    SetParameters(f->edit(), 0, 0, 7, 11, 22, 33);

    f->win->drawTool = 2;
    for (const QPoint& p : { QPoint(300, 300), QPoint(400, 300), QPoint(350, 400) })
        f->tap(p);
    f->view->SavePolygon();

    QCOMPARE(f->edit().count[0], 2);
    QCOMPARE(f->edit().algorithm[0][1], 7);
    QCOMPARE(f->edit().min_size[0][1], 11);
    QCOMPARE(f->edit().sensibility[0][1], 22);
    QCOMPARE(f->edit().max_area[0][1], 33);
}

void TestRoiSet::savePolygonNeedsThreePointsAndRoom()
{
    // Not drawing a polygon: nothing.
    f->view->SavePolygon();
    QCOMPARE(f->edit().count[0], 0);

    f->win->drawTool = 2;
    f->tap(QPoint(300, 300));
    f->tap(QPoint(400, 300));
    f->view->SavePolygon();
    QCOMPARE(f->edit().count[0], 0);
    QCOMPARE(f->view->drawState, 1); // still open
    QCOMPARE(f->view->pointCount, 2);

    for (int k = 0; k < kMaxRois; ++k)
        f->addRect(0, QRect(10 + k * 10, 10, 8, 8));
    f->tap(QPoint(350, 400));
    f->view->SavePolygon();
    QCOMPARE(ModalScript::instance().shownRows(), QList<int>({ 36 }));
    QCOMPARE(f->edit().count[0], kMaxRois);
    QCOMPARE(f->view->pointCount, 3); // the points stay
}

void TestRoiSet::deleteFirstOfThreeShiftsTheRest()
{
    f->addRect(0, QRect(QPoint(100, 100), QPoint(200, 200)));
    f->addRing(0, QPoint(400, 300), 60, 20);
    f->addPolygon(0, { { 500, 400 }, { 700, 400 }, { 600, 550 } });
    SetParameters(f->edit(), 0, 0, 0, 3, 45, 100);
    SetParameters(f->edit(), 0, 1, 4, 8, 50, 200);
    SetParameters(f->edit(), 0, 2, 9, 1, 35, 60);
    for (int k = 0; k < 3; ++k)
        f->edit().output_point[k] = k + 1;
    const CammerSingleton before = f->edit();
    const cv::Mat mask1 = f->view->engine.editRoiMasks[0][1];
    const cv::Mat mask2 = f->view->engine.editRoiMasks[0][2];

    f->view->DeleteROI(0);

    const CammerSingleton& s = f->edit();
    QCOMPARE(s.count[0], 2);
    QCOMPARE(s.roi_type[0][0], int(RoiCircle));
    QVERIFY(s.circle[0][0] == before.circle[0][1]);
    QCOMPARE(s.roi_type[0][1], int(RoiPolygon));
    QVERIFY(s.polygon[0][1] == before.polygon[0][2]);
    QCOMPARE(s.algorithm[0][0], 4);
    QCOMPARE(s.min_size[0][0], 8);
    QCOMPARE(s.sensibility[0][0], 50);
    QCOMPARE(s.max_area[0][0], 200);
    QCOMPARE(s.algorithm[0][1], 9);
    QCOMPARE(s.max_area[0][1], 60);
    QCOMPARE(s.output_point[0], 2);
    QCOMPARE(s.output_point[1], 3);
    QVERIFY(SamePixels(f->view->engine.editRoiMasks[0][0], mask1));
    QVERIFY(SamePixels(f->view->engine.editRoiMasks[0][1], mask2));
}

void TestRoiSet::deleteLastOnlyLowersTheCount()
{
    f->addRect(0, QRect(QPoint(100, 100), QPoint(200, 200)));
    f->addRect(0, QRect(QPoint(300, 100), QPoint(400, 200)));
    const ClustomRect first = f->edit().rect[0][0];
    f->view->DeleteROI(1);
    QCOMPARE(f->edit().count[0], 1);
    QVERIFY(f->edit().rect[0][0] == first);
}

void TestRoiSet::deleteChecksItsIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("negative") << -1;
    QTest::newRow("past the last") << 2;
    QTest::newRow("past the table") << kMaxRois;
}

void TestRoiSet::deleteChecksItsIndex()
{
    QFETCH(int, index);
    f->addRect(0, QRect(QPoint(100, 100), QPoint(200, 200)));
    f->addRect(0, QRect(QPoint(300, 100), QPoint(400, 200)));
    f->view->editIgnorePoints[0].setTo(255);
    const CammerSingleton before = f->edit();

    f->view->DeleteROI(index);

    QVERIFY(f->edit() == before);
    QCOMPARE(cv::countNonZero(f->view->editIgnorePoints[0]), gImageLen);
}

void TestRoiSet::deletedIgnorePointsWaitForTheSave()
{
    f->addRect(0, QRect(QPoint(100, 100), QPoint(200, 200))); // image 50..100
    cv::Mat& working = f->view->engine.ignorePoints[0];
    working.setTo(0);
    working(cv::Rect(40, 40, 100, 100)).setTo(255); // image 40..139
    f->view->BeginIgnoreEdits();
    const QString file = CammerWidget::IgnorePointPath(0, 0);
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QFile::remove(file);

    f->view->DeleteROI(0);
    QCOMPARE(cv::countNonZero(f->view->editIgnorePoints[0]), 100 * 100 - 51 * 51);
    QCOMPARE(cv::countNonZero(f->view->ShownIgnorePoints(0)), 100 * 100 - 51 * 51);
    QCOMPARE(cv::countNonZero(working), 100 * 100);
    QVERIFY(!QFile::exists(file));

    // Leaving without saving: the next edit starts from the working mask.
    f->view->BeginIgnoreEdits();
    QCOMPARE(cv::countNonZero(f->view->ShownIgnorePoints(0)), 100 * 100);

    // Saving writes the changed mask, and only that one.
    f->addRect(0, QRect(QPoint(100, 100), QPoint(200, 200)));
    f->view->DeleteROI(0);
    QCOMPARE(f->view->CommitIgnoreEdits(), 1);
    QCOMPARE(cv::countNonZero(working), 100 * 100 - 51 * 51);
    QVERIFY(QFile::exists(file));
    QCOMPARE(f->view->CommitIgnoreEdits(), 0);

    // A mask that cannot be written is in force and named to the operator.
    QVERIFY(QFile::remove(file));
    QVERIFY(QDir().mkpath(file));
    ModalScript::instance().clear();
    working.setTo(0);
    f->view->BeginIgnoreEdits();
    f->view->editIgnorePoints[0].setTo(255);
    QCOMPARE(f->view->CommitIgnoreEdits(), 1);
    QCOMPARE(cv::countNonZero(working), int(working.total()));
    QCOMPARE(ModalScript::instance().shown().size(), 1);
    QCOMPARE(ModalScript::instance().shown().first().text, LanStr(1130).arg(file));
}

void TestRoiSet::copyAreaLandsOnTheTouch_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPoint>("touch");
    QTest::addColumn<QRect>("bounds"); // rectangle or ring bounds of the copy
    QTest::addColumn<QPoint>("firstVertex"); // of a polygon copy

    QTest::newRow("rectangle centred")
        << 1 << QPoint(400, 300) << QRect(QPoint(350, 250), QPoint(450, 350)) << QPoint();
    QTest::newRow("rectangle kept inside")
        << 1 << QPoint(790, 590) << QRect(QPoint(699, 499), QPoint(799, 599)) << QPoint();
    QTest::newRow("ring centred") << 4 << QPoint(400, 300) << QRect(QPoint(350, 250), QPoint(450, 350))
                                  << QPoint();
    QTest::newRow("polygon on its first vertex") << 2 << QPoint(400, 300) << QRect() << QPoint(400, 300);
    QTest::newRow("polygon kept inside") << 2 << QPoint(750, 500) << QRect() << QPoint(750, 500);
}

void TestRoiSet::copyAreaLandsOnTheTouch()
{
    QFETCH(int, kind);
    QFETCH(QPoint, touch);
    QFETCH(QRect, bounds);
    QFETCH(QPoint, firstVertex);

    if (kind == 1)
        f->addRect(0, QRect(QPoint(100, 100), QPoint(200, 200)));
    else if (kind == 4)
        f->addRing(0, QPoint(150, 150), 50, 10);
    else
        f->addPolygon(0, { { 100, 100 }, { 200, 100 }, { 150, 200 } });
    SetParameters(f->edit(), 0, 0, 5, 9, 99, 999);
    f->edit().output_point[0] = 2;
    f->tap(QPoint(150, 130));
    QCOMPARE(f->view->engine.selectedRoi, 0);

    ModalScript::instance().queueAnswer(1);
    f->win->copyAreaMode = true;
    f->tap(touch);

    const CammerSingleton& s = f->edit();
    QCOMPARE(ModalScript::instance().shownRows(), QList<int>({ 38 }));
    QVERIFY(!f->win->copyAreaMode);
    QCOMPARE(s.count[0], 2);
    QCOMPARE(s.roi_type[0][1], kind);
    QCOMPARE(f->view->engine.selectedRoi, 1);
    QVERIFY(!s.rect[0][0].IsSelected() && !s.circle[0][0].IsSelected() && !s.polygon[0][0].IsSelected());
    QCOMPARE(s.algorithm[0][1], 5);
    QCOMPARE(s.min_size[0][1], 9);
    QCOMPARE(s.sensibility[0][1], 99);
    QCOMPARE(s.max_area[0][1], 999);
    QCOMPARE(s.output_point[1], 2);
    QVERIFY(!f->view->engine.editRoiMasks[0][1].empty());
    if (kind == 1) {
        QCOMPARE(s.rect[0][1].rect(), bounds);
        QVERIFY(s.rect[0][1].IsSelected());
    } else if (kind == 4) {
        QCOMPARE(QPoint(s.circle[0][1].x, s.circle[0][1].y), bounds.center());
        QCOMPARE(s.circle[0][1].radius, 50);
        QCOMPARE(s.circle[0][1].inner_radius, 10);
    } else {
        const std::vector<QPoint>& v = s.polygon[0][1].points;
        QCOMPARE(v.size(), size_t(3));
        QCOMPARE(v[0], firstVertex);
        for (const QPoint& p : v) {
            QVERIFY(p.x() >= 0 && p.x() < gShowW);
            QVERIFY(p.y() >= 0 && p.y() < gShowH);
        }
        if (firstVertex == QPoint(400, 300))
            QCOMPARE(v[2], QPoint(450, 400));
    }
}

void TestRoiSet::copyAreaAsksAndKeepsTheLimit()
{
    // No ROI: no question.
    f->view->SlotCopyArea(QPoint(300, 300));
    QCOMPARE(ModalScript::instance().shownRows(), QList<int>());

    f->addRect(0, QRect(QPoint(100, 100), QPoint(200, 200)));
    ModalScript::instance().queueAnswer(0);
    f->view->SlotCopyArea(QPoint(300, 300));
    QCOMPARE(f->edit().count[0], 1);

    for (int k = 1; k < kMaxRois; ++k)
        f->addRect(0, QRect(10 + k * 10, 10, 8, 8));
    ModalScript::instance().clear();
    ModalScript::instance().queueAnswer(1);
    f->view->SlotCopyArea(QPoint(300, 300));
    QCOMPARE(ModalScript::instance().shownRows(), QList<int>({ 38, 36 }));
    QCOMPARE(f->edit().count[0], kMaxRois);
}

void TestRoiSet::copyAreaSource()
{
    f->addRect(0, QRect(QPoint(100, 100), QPoint(200, 200)));
    f->addRect(0, QRect(QPoint(300, 100), QPoint(360, 140)));

    // Nothing selected and no earlier selection: the last ROI.
    ModalScript::instance().queueAnswer(1);
    f->view->SlotCopyArea(QPoint(500, 400));
    QCOMPARE(f->edit().rect[0][2].rect(), QRect(QPoint(470, 380), QPoint(530, 420)));

    // The earlier selection when it is still a ROI.
    f->view->DeselectROI();
    f->view->previousRoi = 0;
    ModalScript::instance().queueAnswer(1);
    f->view->SlotCopyArea(QPoint(500, 400));
    QCOMPARE(f->edit().rect[0][3].rect(), QRect(QPoint(450, 350), QPoint(550, 450)));
}

void TestRoiSet::copyParaByMachineMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("copies"); // "source>target" pairs

    QTest::newRow("standard") << 0 << "0>1";
    QTest::newRow("auto parts") << 3 << "0>1";
    QTest::newRow("two-colour") << 1 << "1>3 0>2";
    QTest::newRow("turntable") << 2 << "1>3 0>2";
    QTest::newRow("multi-detection") << 4 << "";
}

void TestRoiSet::copyParaByMachineMode()
{
    QFETCH(int, mode);
    QFETCH(QString, copies);

    gpWPara->sys_fun = mode;
    // Detection d has d + 1 rectangles of its own on the working side.
    for (int d = 0; d < 4; ++d) {
        for (int k = 0; k <= d; ++k) {
            const int i = f->addRect(d, QRect(10 + 100 * d, 10 + 60 * k, 20 + 10 * k, 20), AlgDefect, true);
            SetParameters(f->work(), d, i, d, d + 1, d + 2, d + 3);
        }
    }
    f->work().rect[0][0].SetSelected(true);
    const CammerSingleton before = f->work();

    f->view->CopyPara();

    QList<int> targets;
    for (const QString& pair : copies.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int from = pair.section(QLatin1Char('>'), 0, 0).toInt();
        const int to = pair.section(QLatin1Char('>'), 1, 1).toInt();
        targets << to;
        const CammerSingleton& s = f->work();
        QCOMPARE(s.count[to], before.count[from]);
        for (int i = 0; i < before.count[from]; ++i) {
            QCOMPARE(s.rect[to][i].rect(), before.rect[from][i].rect());
            QVERIFY(!s.rect[to][i].IsSelected());
            QCOMPARE(s.roi_type[to][i], before.roi_type[from][i]);
            QCOMPARE(s.algorithm[to][i], before.algorithm[from][i]);
            QCOMPARE(s.min_size[to][i], before.min_size[from][i]);
            QCOMPARE(s.sensibility[to][i], before.sensibility[from][i]);
            QCOMPARE(s.max_area[to][i], before.max_area[from][i]);
            const cv::Mat& target = f->view->engine.roiMasks[to][i];
            const cv::Mat& source = f->view->engine.roiMasks[from][i];
            QVERIFY(SamePixels(target, source));
            QVERIFY(target.data != source.data);
        }
    }
    for (int d = 0; d < 4; ++d) {
        if (!targets.contains(d))
            QCOMPARE(f->work().count[d], before.count[d]);
    }
    QVERIFY(f->work().rect[0][0].IsSelected()); // the source is left as it was
}

void TestRoiSet::restorMaskByMachineMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("detections");
    QTest::addColumn<bool>("sameParameters");
    QTest::addColumn<bool>("productEnabled");
    QTest::addColumn<int>("restored"); // bit d: detection d's masks come from the editing side

    QTest::newRow("standard") << 0 << 2 << false << true << 0x3;
    QTest::newRow("standard, same parameters") << 0 << 2 << true << true << 0x1;
    QTest::newRow("standard, same parameters, no product") << 0 << 2 << true << false << 0x3;
    QTest::newRow("two-colour") << 1 << 4 << false << true << 0xF;
    QTest::newRow("two-colour, same parameters") << 1 << 4 << true << true << 0x3;
    QTest::newRow("turntable, same parameters") << 2 << 4 << true << false << 0x3;
    QTest::newRow("multi-detection, same parameters") << 4 << 3 << true << true << 0x7;
}

void TestRoiSet::restorMaskByMachineMode()
{
    QFETCH(int, mode);
    QFETCH(int, detections);
    QFETCH(bool, sameParameters);
    QFETCH(bool, productEnabled);
    QFETCH(int, restored);

    const int savedDNum = gDNum;
    gDNum = detections;
    gpWPara->sys_fun = mode;
    gpWPara->mold_param_sync = sameParameters;
    gpWPara->detect_enable[0] = productEnabled;
    for (int d = 0; d < detections; ++d) {
        f->view->engine.roiMasks[d][0] = cv::Mat(4, 4, CV_8UC1, cv::Scalar(1));
        f->view->engine.editRoiMasks[d][0] = cv::Mat(6, 6, CV_8UC1, cv::Scalar(2));
    }

    f->view->RestorMask();

    for (int d = 0; d < detections; ++d) {
        const cv::Mat& working = f->view->engine.roiMasks[d][0];
        const cv::Mat& editing = f->view->engine.editRoiMasks[d][0];
        if (restored & (1 << d)) {
            QVERIFY2(SamePixels(working, editing), qPrintable(QString::number(d)));
            QVERIFY(working.data != editing.data);
        } else {
            QCOMPARE(working.rows, 4);
        }
    }
    gDNum = savedDNum;
}

void TestRoiSet::masksNeverSharePixels()
{
    f->addRect(0, QRect(QPoint(100, 100), QPoint(200, 200)), AlgDefect, true);
    f->view->BackMask();
    cv::Mat& working = f->view->engine.roiMasks[0][0];
    cv::Mat& editing = f->view->engine.editRoiMasks[0][0];
    QVERIFY(SamePixels(working, editing));
    editing.setTo(0);
    QCOMPARE(cv::countNonZero(working), working.rows * working.cols);

    editing.setTo(7);
    f->view->RestorMask();
    editing.setTo(0);
    QCOMPARE(cv::countNonZero(working), working.rows * working.cols);
}

MONITOR_TEST_MAIN(TestRoiSet)
#include "tst_roiset.moc"
