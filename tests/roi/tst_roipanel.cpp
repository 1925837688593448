// The parameter panel of a selected ROI on the camera view: sliders by
// function code, the function button's cycle over the enabled functions,
// the spot grey limits, the NG output, the panel's place and the cavity
// check boxes. Changes land in the editing store only.

#include "support/roieditcase.h"
#include "support/testmain.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cameraprobe.h"
#include "camera/cammerwidget.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "widgets/checkbox.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/slider.h"

#include <QTest>

#include <memory>

namespace {

constexpr int kAll = 0x3FF;

} // namespace

class TestRoiPanel : public RoiEditCase {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void slidersFollowTheFunction_data();
    void slidersFollowTheFunction();
    void storedValueOutsideTheRangeComesBackClamped();
    void functionButtonCyclesEnabledFunctions_data();
    void functionButtonCyclesEnabledFunctions();
    void spotSliderEditsOneGreyByte();
    void ngOutputOnlyForTheProductDetection();
    void panelStandsBesideTheRoi_data();
    void panelStandsBesideTheRoi();
    void moveModesHideTheParameters();
    void cavityBoxesEditDetectionOne();
};

void TestRoiPanel::init()
{
    QVERIFY(resetView());
    gpWPara->minimum_size = 3;
    gpWPara->minimum_area = 100;
    gpWPara->enable_display_detail = 1;
    EnableFunctions(*gpWPara, kAll);
    keepWork();
}

void TestRoiPanel::cleanup()
{
    checkWorkKept();
}

void TestRoiPanel::slidersFollowTheFunction_data()
{
    QTest::addColumn<int>("code");
    // "min-max row" of each slider, or "" when the slider is not reset.
    QTest::addColumn<QString>("minSize");
    QTest::addColumn<QString>("sensitivity");
    QTest::addColumn<QString>("area");
    QTest::addColumn<int>("functionRow");
    QTest::addColumn<bool>("minSizeShown");
    QTest::addColumn<bool>("areaShown");
    QTest::addColumn<bool>("grayShown");

    QTest::newRow("defect") << 0 << "1-10 22"
                            << "0-255 23"
                            << "0-1000 24" << 25 << true << true << false;
    QTest::newRow("spot") << 1 << "0-255 10"
                          << "0-99999 13"
                          << "0-99999 14" << 15 << true << true << true;
    QTest::newRow("ignore area") << 2 << "0-255 16"
                                 << "0-255 16"
                                 << "0-255 16" << 17 << true << true << false;
    QTest::newRow("position") << 3 << "1-100 20"
                              << "1-32 16"
                              << "1-100 16" << 21 << true << true << false;
    QTest::newRow("black area") << 4 << ""
                                << "0-255 11"
                                << "0-50000 24" << 392 << false << true << false;
    QTest::newRow("white area") << 5 << ""
                                << "0-255 10"
                                << "0-50000 24" << 393 << false << true << false;
    QTest::newRow("similarity") << 6 << ""
                                << "0-100 362"
                                << "" << 398 << false << false << false;
    QTest::newRow("white number") << 7 << "1-100 22"
                                  << "0-255 10"
                                  << "0-100 522" << 521 << true << true << false;
    QTest::newRow("direction") << 8 << "0-1 22"
                               << "0-50000 13"
                               << "0-50000 14" << 561 << true << true << false;
    QTest::newRow("distance") << 9 << "0-1 584"
                              << "0-255 582"
                              << "0-5000 583" << 581 << true << true << false;
}

void TestRoiPanel::slidersFollowTheFunction()
{
    QFETCH(int, code);
    QFETCH(QString, minSize);
    QFETCH(QString, sensitivity);
    QFETCH(QString, area);
    QFETCH(int, functionRow);
    QFETCH(bool, minSizeShown);
    QFETCH(bool, areaShown);
    QFETCH(bool, grayShown);

    const int i = f->addRect(0, QRect(QPoint(100, 100), QPoint(200, 200)), code);
    f->edit().min_size[0][i] = 1;
    f->edit().sensibility[0][i] = 1;
    f->edit().max_area[0][i] = 1;
    f->tap(QPoint(150, 150));
    QCOMPARE(f->view->engine.selectedRoi, i);

    auto check = [](Slider* slider, const QString& expected, int value) {
        if (expected.isEmpty()) {
            QCOMPARE(slider->objectName(), QString()); // never reset since construction
            return;
        }
        const QStringList parts = expected.split(QLatin1Char(' '));
        const QStringList range = parts[0].split(QLatin1Char('-'));
        QCOMPARE(slider->minimum(), range[0].toInt());
        QCOMPARE(slider->maximum(), range[1].toInt());
        QCOMPARE(slider->objectName(), LanStr(parts[1].toInt()));
        QCOMPARE(slider->value(), value);
    };
    check(f->view->sliderMinWH, minSize, 1);
    check(f->view->sliderSensitivity, sensitivity, 1);
    check(f->view->sliderArea, area, 1);
    QCOMPARE(f->view->buttonFunc->text(), LanStr(functionRow));

    QVERIFY(f->view->sliderSensitivity->isVisibleTo(f->view));
    QCOMPARE(f->view->sliderMinWH->isVisibleTo(f->view), minSizeShown);
    QCOMPARE(f->view->sliderArea->isVisibleTo(f->view), areaShown);
    QCOMPARE(f->view->buttonGray->isVisibleTo(f->view), grayShown);
    QVERIFY(f->view->buttonFunc->isVisibleTo(f->view));
    QVERIFY(f->view->buttonMoveMode->isVisibleTo(f->view));

    // The values stay as they were: every one lies inside its slider's range.
    QCOMPARE(f->edit().min_size[0][i], 1);
    QCOMPARE(f->edit().sensibility[0][i], 1);
    QCOMPARE(f->edit().max_area[0][i], 1);

    // Without "Display all the parameters" only the sensitivity slider shows.
    gpWPara->enable_display_detail = 0;
    f->view->ShowHideROIPara();
    QVERIFY(f->view->sliderSensitivity->isVisibleTo(f->view));
    QVERIFY(!f->view->sliderMinWH->isVisibleTo(f->view));
    QVERIFY(!f->view->sliderArea->isVisibleTo(f->view));
}

void TestRoiPanel::storedValueOutsideTheRangeComesBackClamped()
{
    const int i = f->addRect(0, QRect(QPoint(100, 100), QPoint(200, 200)), AlgDefect);
    f->edit().min_size[0][i] = 25;
    f->view->sliderMinWH->setValue(3); // nothing selected: no write
    QCOMPARE(f->edit().min_size[0][i], 25);
    cv::Mat& alarm = f->view->engine.result.alarmImage;
    alarm = cv::Mat(gImageH, gImageW, CV_8UC1, cv::Scalar(255));

    f->tap(QPoint(150, 150));

    QCOMPARE(f->edit().min_size[0][i], 10);
    // The live retest ran: it starts from a clear alarm mask.
    QCOMPARE(cv::countNonZero(alarm), 0);
}

void TestRoiPanel::functionButtonCyclesEnabledFunctions_data()
{
    QTest::addColumn<int>("enabled");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("minSize");
    QTest::addColumn<int>("sensibility");
    QTest::addColumn<int>("maxArea");

    // The ROI holds 3 / 45 / 100 before the press.
    QTest::newRow("all: defect to spot") << kAll << 0 << 1 << 12800 << 80 << 500;
    QTest::newRow("defect to position") << 0x009 << 0 << 3 << 10 << 10 << 10;
    QTest::newRow("position wraps to defect") << 0x009 << 3 << 0 << 3 << 45 << 100;
    QTest::newRow("ignore area to distance") << 0x200 << 2 << 9 << 1 << 35 << 50;
    // The direction's minimum-size slider (0-1) took 3 down to 1 on selection.
    QTest::newRow("direction wraps to similarity") << 0x040 << 8 << 6 << 1 << 80 << 100;
    QTest::newRow("black to white area") << 0x030 << 4 << 5 << 3 << 200 << 100;
    QTest::newRow("white area to white number") << 0x0A0 << 5 << 7 << 1 << 128 << 100;
    QTest::newRow("white number to direction") << 0x180 << 7 << 8 << 1 << 5000 << 10000;
    QTest::newRow("only its own: defaults again") << 0x010 << 4 << 4 << 3 << 50 << 100;
    QTest::newRow("none enabled: unchanged") << 0 << 4 << 4 << 3 << 45 << 100;
}

void TestRoiPanel::functionButtonCyclesEnabledFunctions()
{
    QFETCH(int, enabled);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, minSize);
    QFETCH(int, sensibility);
    QFETCH(int, maxArea);

    EnableFunctions(*gpWPara, enabled);
    const int i = f->addRect(0, QRect(QPoint(100, 100), QPoint(200, 200)), from);
    f->tap(QPoint(150, 150));
    f->view->buttonFunc->click();

    QCOMPARE(f->edit().algorithm[0][i], to);
    QCOMPARE(f->edit().min_size[0][i], minSize);
    QCOMPARE(f->edit().sensibility[0][i], sensibility);
    QCOMPARE(f->edit().max_area[0][i], maxArea);
    // The function button shows only when there is a choice.
    const int choices = __builtin_popcount(unsigned(enabled));
    QCOMPARE(f->view->buttonFunc->isVisibleTo(f->view), choices > 1);
    QVERIFY(!f->view->graySwitch);
}

void TestRoiPanel::spotSliderEditsOneGreyByte()
{
    const int i = f->addRect(0, QRect(QPoint(100, 100), QPoint(200, 200)), AlgSpot);
    f->edit().min_size[0][i] = (50 << 8) | 7;
    f->tap(QPoint(150, 150));
    QCOMPARE(f->view->sliderMinWH->value(), 7);
    QCOMPARE(f->view->sliderMinWH->objectName(), LanStr(10));

    f->view->sliderMinWH->setValue(20);
    QCOMPARE(f->edit().min_size[0][i], (50 << 8) | 20);

    f->view->buttonGray->click();
    QCOMPARE(f->view->sliderMinWH->value(), 50);
    QCOMPARE(f->view->sliderMinWH->objectName(), LanStr(11));
    f->view->sliderMinWH->setValue(200);
    QCOMPARE(f->edit().min_size[0][i], (200 << 8) | 20);

    f->view->buttonGray->click();
    QCOMPARE(f->view->sliderMinWH->value(), 20);
    f->view->sliderMinWH->setValue(0);
    QCOMPARE(f->edit().min_size[0][i], 200 << 8);
}

void TestRoiPanel::ngOutputOnlyForTheProductDetection()
{
    gpWPara->enable_stop_not_alarm = 1;
    const int i = f->addRect(0, QRect(QPoint(100, 100), QPoint(200, 200)));
    f->edit().output_point[i] = 2;
    f->tap(QPoint(150, 150));
    QVERIFY(f->view->comboOut->isVisibleTo(f->view));
    QCOMPARE(f->view->comboOut->currentIndex(), 2);
    f->view->comboOut->setCurrentIndex(3);
    QCOMPARE(f->edit().output_point[i], 3);

    // Another detection being edited: the combo is hidden and its changes
    // are ignored (the outputs are one table for all detections).
    f->view->DeselectROI();
    f->win->editDetect = 1;
    const int j = f->addRect(1, QRect(QPoint(300, 100), QPoint(400, 200)));
    f->tap(QPoint(350, 150));
    QCOMPARE(f->view->engine.selectedRoi, j);
    QVERIFY(!f->view->comboOut->isVisibleTo(f->view));
    f->view->SlotOutN(1);
    QCOMPARE(f->edit().output_point[j], 3);
}

void TestRoiPanel::panelStandsBesideTheRoi_data()
{
    QTest::addColumn<QRect>("roi");
    QTest::addColumn<QPoint>("panel"); // top-left of the sensitivity slider

    // 800 x 600 screen, two show pixels per image pixel, panel 600 wide and
    // 92 high, 50 pixels kept free at the bottom.
    QTest::newRow("below") << QRect(QPoint(20, 100), QPoint(120, 200)) << QPoint(20, 207);
    QTest::newRow("above") << QRect(QPoint(20, 400), QPoint(120, 500)) << QPoint(20, 308);
    QTest::newRow("no room: at the bottom") << QRect(QPoint(20, 40), QPoint(120, 560)) << QPoint(20, 458);
    QTest::newRow("pulled left") << QRect(QPoint(300, 100), QPoint(400, 200)) << QPoint(40, 207);
}

void TestRoiPanel::panelStandsBesideTheRoi()
{
    QFETCH(QRect, roi);
    QFETCH(QPoint, panel);

    gpWPara->enable_display_detail = 0;
    f->addRect(0, roi);
    f->tap(roi.center());
    QCOMPARE(f->view->sliderSensitivity->geometry().topLeft(), panel);
}

void TestRoiPanel::moveModesHideTheParameters()
{
    f->addRect(0, QRect(QPoint(100, 100), QPoint(200, 200)));
    f->tap(QPoint(150, 150));
    const int rows[3] = { 32, 34, 12 };
    for (int mode = 1; mode <= 3; ++mode) {
        f->view->buttonMoveMode->click();
        QCOMPARE(f->view->moveMode, mode % 3);
        QCOMPARE(f->view->buttonMoveMode->text(), LanStr(rows[mode - 1]));
        QCOMPARE(f->view->sliderSensitivity->isVisibleTo(f->view), mode % 3 == 0);
        QCOMPARE(f->view->buttonStep[0]->isVisibleTo(f->view), mode % 3 == 0);
        QVERIFY(f->view->buttonMove[0]->isVisibleTo(f->view));
    }
}

void TestRoiPanel::cavityBoxesEditDetectionOne()
{
    f->edit().detectParam[1][5] = 2;
    f->view->SetCheckBoxState(1);
    f->view->ShowHideCheckBox(true);
    QVERIFY(f->view->cavityBox[0]->isVisibleTo(f->view));
    QCOMPARE(f->view->cavityBox[5]->value(), 1);
    QCOMPARE(f->view->cavityBox[3]->value(), 0);

    f->view->cavityBox[3]->click();
    QCOMPARE(f->edit().detectParam[1][3], 2);
    f->view->cavityBox[5]->click();
    QCOMPARE(f->edit().detectParam[1][5], 0);
    QCOMPARE(f->work().detectParam[1][3], 0);

    f->view->ShowHideCheckBox(false);
    QVERIFY(f->view->cavityBox[15]->isHidden());
}

MONITOR_TEST_MAIN(TestRoiPanel)
#include "tst_roipanel.moc"
