// The ROI editing panel on the main screen: which controls each source,
// page and view state shows, where the panel stands, which detection it
// opens on, and the camera and detection choices it refuses.

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cameraframe.h"
#include "inspection/controlport.h"
#include "inspection/cyclecalls.h"
#include "inspection/indexbutton.h"
#include "inspection/iostatus.h"
#include "inspection/mainscreenlinks.h"
#include "inspection/mojuwizard.h"
#include "roi/drawroiwidget.h"
#include "roi/editorstate.h"
#include "support/mainscreenfixture.h"
#include "support/testmain.h"
#include "support/textfit.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/modalscript.h"

#include <QStyleOptionComboBox>
#include <QTest>

#include <memory>

namespace {

const char* const kControlNames[] = { "side", "source", "camera", "detect", "end", "page", "rect", "circle",
    "polygon", "gesture", "copy", "deleteRoi", "deleteAll", "noCheck", "reCheck", "help", "autoChange",
    "previous", "next", "deleteTemp", "showIgnore", "ignore", "deleteIgnore", "addTemp" };

QStringList Visible(const DrawROIWidget& panel)
{
    QStringList names;
    const QList<QWidget*> controls = panel.Controls();
    for (int i = 0; i < controls.size(); ++i) {
        if (!controls.at(i)->isHidden())
            names << QLatin1String(kControlNames[i]);
    }
    return names;
}

} // namespace

class TestDrawRoiWidget : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void controlsBySource_data();
    void controlsBySource();
    void panelPosition_data();
    void panelPosition();
    void detectionItemsByMode_data();
    void detectionItemsByMode();
    void resetChoosesDetection_data();
    void resetChoosesDetection();
    void restartLeavesEditing();
    void detectionChoice_data();
    void detectionChoice();
    void cameraChoice_data();
    void cameraChoice();
    void alarmReviewSources();
    void toolsNeedTemplateAndOneCamera();
    void endOutsideAlarmReviewCloses();

private:
    std::unique_ptr<MainScreenFixture> screen;
    DrawROIWidget* panel = nullptr;

    void open(int cameras, int mode = 0, int showW = 800, int showH = 600, int language = 1);
};

void TestDrawRoiWidget::open(int cameras, int mode, int showW, int showH, int language)
{
    screen = std::make_unique<MainScreenFixture>(showW, showH, cameras);
    QVERIFY(screen->isValid());
    gLan = language;
    gpWPara->sys_fun = mode;
    gpWPara->enable_prod_detect = 1;
    gpWPara->detect_enable[0] = 1;
    gpWPara->detect_enable[1] = 1;
    gDNum = mode == 1 || mode == 2 ? 4 : mode == 4 ? gpWPara->multi_det_count : 2;
    screen->win->CreateRoiEditor();
    panel = screen->win->drawROIWidget;
    QVERIFY(panel != nullptr);
    QVERIFY(panel->isHidden());
}

void TestDrawRoiWidget::cleanup()
{
    gSource = SourceMonitoring;
    gFromTrain = false;
    panel = nullptr;
    screen.reset();
    ResetCycleLink();
}

void TestDrawRoiWidget::controlsBySource_data()
{
    QTest::addColumn<int>("cameras");
    QTest::addColumn<int>("viewState");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("pageText");

    const QStringList templ = { "side", "source", "camera", "detect", "end", "page" };
    QTest::newRow("template, ROI page")
        << 2 << 3 << 0 << 1
        << templ + QStringList { "rect", "circle", "polygon", "gesture", "copy", "deleteRoi", "deleteAll" }
        << 52;
    QTest::newRow("template, template page")
        << 2 << 3 << 0 << 0 << templ + QStringList { "previous", "next", "deleteTemp" } << 50;
    QTest::newRow("template page in an alarm review")
        << 2 << 2 << 0 << 0 << templ + QStringList { "autoChange", "previous", "next", "deleteTemp" } << 50;
    QTest::newRow("live image in an alarm review")
        << 2 << 2 << 1 << 0
        << QStringList { "side", "source", "camera", "noCheck", "reCheck", "help", "autoChange", "addTemp" }
        << 0;
    QTest::newRow("live image while editing")
        << 2 << 3 << 1 << 0 << QStringList { "side", "source", "camera", "end" } << 0;
    QTest::newRow("recent NG") << 2 << 3 << 2 << 0
                               << QStringList { "side", "source", "camera", "detect", "end", "previous",
                                      "next", "addTemp" }
                               << 0;
    QTest::newRow("OK record") << 2 << 3 << 3 << 1
                               << QStringList { "side", "source", "camera", "detect", "end", "previous",
                                      "next" }
                               << 0;
    QTest::newRow("NG record") << 2 << 3 << 4 << 0
                               << QStringList { "side", "source", "camera", "detect", "end", "previous",
                                      "next" }
                               << 0;
    QTest::newRow("one camera has no camera combo")
        << 1 << 3 << 0 << 1
        << QStringList { "side", "source", "detect", "end", "page", "rect", "circle", "polygon", "gesture",
               "copy", "deleteRoi", "deleteAll" }
        << 52;
}

void TestDrawRoiWidget::controlsBySource()
{
    QFETCH(int, cameras);
    QFETCH(int, viewState);
    QFETCH(int, source);
    QFETCH(int, page);
    QFETCH(QStringList, shown);
    QFETCH(int, pageText);

    open(cameras);
    screen->win->viewState = viewState;
    screen->win->curCamera = 0;
    panel->page = page;
    panel->SlotChangeSource(source);
    QCOMPARE(gSource, source);
    QCOMPARE(Visible(*panel), shown);
    if (pageText != 0)
        QCOMPARE(panel->buttonPage->text(), LanStr(pageText));
    // The template source pages through templates, the others through
    // pictures.
    QCOMPARE(panel->buttonPrevious->text(), LanStr(source == SourceTemplate ? 559 : 59));
    QCOMPARE(panel->buttonNext->text(), LanStr(source == SourceTemplate ? 560 : 62));
    // The I/O status strip gives the template view the whole height.
    QCOMPARE(screen->win->ioStatusWidget->isHidden(), source == SourceTemplate);
}

void TestDrawRoiWidget::panelPosition_data()
{
    QTest::addColumn<int>("showW");
    QTest::addColumn<int>("showH");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QSize>("controlSize");
    QTest::addColumn<int>("language");
    // At the right the panel ends at the screen's edge.
    QTest::newRow("small screen") << 800 << 600 << 680 << 0 << QSize(120, 45) << 1;
    // A large-class screen lower than 1,080 pixels shrinks the column so
    // that all its controls stay on the screen; it stands below the views'
    // title line, which is drawn at its 1920x1080 places.
    QTest::newRow("large screen lower than 1080") << 1280 << 1024 << 1120 << 52 << QSize(160, 54) << 1;
    // On a low one it shrinks further, so that its tallest page fits there.
    QTest::newRow("1366x768") << 1366 << 768 << 1206 << 52 << QSize(160, 54) << 0;
    for (int language : { 0, 1, 2 }) {
        QTest::addRow("1024x768, language %d", language)
            << 1024 << 768 << 904 << 0 << QSize(120, 45) << language;
        QTest::addRow("1920x1080, language %d", language)
            << 1920 << 1080 << 1680 << 0 << QSize(240, 81) << language;
    }
}

void TestDrawRoiWidget::panelPosition()
{
    QFETCH(int, showW);
    QFETCH(int, showH);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QSize, controlSize);
    QFETCH(int, language);

    open(2, 0, showW, showH, language);
    screen->win->viewState = 3;
    panel->Reset(false);
    QCOMPARE(panel->pos(), QPoint(x, y));
    QVERIFY(panel->geometry().right() < showW);
    // Its tallest page, the ROI page, stands there too, whole.
    panel->buttonPage->click();
    QCOMPARE(panel->pos(), QPoint(x, y));
    QVERIFY(panel->geometry().bottom() < showH);
    panel->buttonPage->click();
    QCOMPARE(panel->buttonEnd->size(), controlSize);
    QCOMPARE(panel->comboSource->size(), controlSize);
    // Every choice of the source and camera combos reads whole beside the
    // combo's arrow.
    for (ComboBox* combo : { panel->comboSource, panel->comboCamera }) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        for (int i = 0; i < combo->count(); ++i)
            QVERIFY2(combo->fontMetrics().horizontalAdvance(combo->itemText(i)) <= field.width(),
                qPrintable(QStringLiteral("'%1' in %2 px").arg(combo->itemText(i)).arg(field.width())));
    }
    // So do the captions of its buttons, on two lines where they need them.
    for (const ColorButton* button : panel->findChildren<ColorButton*>()) {
        const QString fault = CaptionOverflow(button);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
    QTest::mouseClick(panel->buttonSide, Qt::LeftButton);
    QCOMPARE(panel->pos(), QPoint(0, y));
    QTest::mouseClick(panel->buttonSide, Qt::LeftButton);
    QCOMPARE(panel->pos(), QPoint(x, y));
}

void TestDrawRoiWidget::detectionItemsByMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("standard") << 0 << 2 << QStringList { "Prod", "Mold" };
    QTest::newRow("two-colour") << 1 << 2
                                << QStringList { "Left prod", "Left mold", "Right prod", "Right mold" };
    QTest::newRow("multi-detection") << 4 << 3 << QStringList { "1st", "2nd", "3rd" };
    QTest::newRow("unknown mode") << 7 << 2 << QStringList {};
}

void TestDrawRoiWidget::detectionItemsByMode()
{
    QFETCH(int, mode);
    QFETCH(int, count);
    QFETCH(QStringList, items);

    screen = std::make_unique<MainScreenFixture>(800, 600, 2);
    gpWPara->sys_fun = mode;
    gpWPara->multi_det_count = count;
    screen->win->CreateRoiEditor();
    panel = screen->win->drawROIWidget;
    QStringList texts;
    for (int i = 0; i < panel->comboDetect->count(); ++i)
        texts << panel->comboDetect->itemText(i);
    QCOMPARE(texts, items);

    // The settings confirmation refills the list.
    panel->ChangeDetectNum(5);
    QCOMPARE(panel->comboDetect->count(), 5);
    QCOMPARE(panel->comboDetect->itemText(4), QStringLiteral("5th"));
}

void TestDrawRoiWidget::resetChoosesDetection_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("detection0");
    QTest::addColumn<bool>("same");
    QTest::addColumn<int>("station");
    QTest::addColumn<int>("cycleDetection");
    QTest::addColumn<int>("viewState");
    QTest::addColumn<int>("edited");

    QTest::newRow("standard, product off") << 0 << false << false << 0 << 0 << 3 << 1;
    QTest::newRow("standard, same parameters") << 0 << true << true << 0 << 1 << 3 << 0;
    QTest::newRow("standard, own parameters") << 0 << true << false << 0 << 1 << 3 << 1;
    QTest::newRow("auto parts, product off") << 3 << false << true << 0 << 0 << 3 << 1;
    QTest::newRow("two-colour, right mould chosen") << 1 << true << false << 1 << 0 << 3 << 2;
    QTest::newRow("two-colour, left mould, right cycle") << 1 << true << false << 0 << 3 << 3 << 1;
    QTest::newRow("two-colour, same parameters, right") << 1 << true << true << 1 << 3 << 3 << 2;
    QTest::newRow("turntable, product off") << 2 << false << false << 2 << 2 << 3 << 3;
    QTest::newRow("multi-detection, first off") << 4 << false << false << 0 << 0 << 3 << 1;
    QTest::newRow("multi-detection keeps the cycle's") << 4 << true << false << 0 << 2 << 3 << 2;
    QTest::newRow("alarm review keeps the cycle's") << 0 << false << false << 0 << 0 << 2 << 0;
}

void TestDrawRoiWidget::resetChoosesDetection()
{
    QFETCH(int, mode);
    QFETCH(bool, detection0);
    QFETCH(bool, same);
    QFETCH(int, station);
    QFETCH(int, cycleDetection);
    QFETCH(int, viewState);
    QFETCH(int, edited);

    screen = std::make_unique<MainScreenFixture>(800, 600, 2);
    WizardPara& p = *gpWPara;
    p.sys_fun = mode;
    p.multi_det_count = 4;
    p.detect_enable[0] = detection0;
    p.enable_prod_detect = detection0;
    p.mold_param_sync = same;
    p.station_option = station;
    gDNum = mode == 1 || mode == 2 || mode == 4 ? 4 : 2;
    screen->win->CreateRoiEditor();
    panel = screen->win->drawROIWidget;
    screen->win->curDetect = cycleDetection;
    screen->win->viewState = viewState;

    QCOMPARE(gMainScreenLinks.resetRoiEditor(), edited);
    QCOMPARE(screen->win->editDetect, edited);
    QCOMPARE(panel->comboDetect->currentIndex(), edited);
    QCOMPARE(gSource, viewState == 2 ? SourceLive : SourceTemplate);
    QCOMPARE(panel->comboSource->currentIndex(), gSource);
    QCOMPARE(panel->page, 0);
    QVERIFY(!panel->isHidden());
    QVERIFY(ModalScript::instance().shown().isEmpty());
}

void TestDrawRoiWidget::restartLeavesEditing()
{
    open(2);
    screen->win->viewState = 3;
    screen->win->indexButton->hide();
    panel->Reset(true);
    QCOMPARE(panel->page, 1);
    QVERIFY(Visible(*panel).contains(QStringLiteral("rect")));

    CycleLink().roiRestart();
    QCOMPARE(screen->win->viewState, 0);
    QVERIFY(panel->isHidden());
    QVERIFY(!screen->win->indexButton->isHidden());
}

void TestDrawRoiWidget::detectionChoice_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("same");
    QTest::addColumn<bool>("product");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("camera");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("edited");
    QTest::addColumn<int>("comboIndex");

    QTest::newRow("product detection off")
        << 0 << false << false << 0 << 0 << 1 << 0 << QList<int> { 118 } << 1 << 1;
    QTest::newRow("mould with same parameters")
        << 0 << true << true << 0 << 0 << 0 << 1 << QList<int> { 119 } << 0 << 0;
    QTest::newRow("mould with same parameters, recent NG")
        << 0 << true << true << 2 << 0 << 0 << 1 << QList<int> {} << 1 << 1;
    QTest::newRow("mould with own parameters")
        << 0 << false << true << 0 << 0 << 0 << 1 << QList<int> {} << 1 << 1;
    QTest::newRow("two-colour, right product refused")
        << 1 << true << true << 0 << 0 << 0 << 2 << QList<int> { 371 } << 0 << 0;
    QTest::newRow("two-colour, right mould refused")
        << 1 << true << true << 0 << 0 << 1 << 3 << QList<int> { 371 } << 1 << 1;
    QTest::newRow("two-colour, left mould accepted")
        << 1 << true << true << 0 << 0 << 0 << 1 << QList<int> {} << 1 << 1;
    QTest::newRow("two-colour, right mould, record source")
        << 1 << true << true << 4 << 0 << 0 << 3 << QList<int> {} << 3 << 3;
    QTest::newRow("all cameras: nothing")
        << 0 << false << false << 0 << 2 << 1 << 0 << QList<int> {} << 1 << 0;
}

void TestDrawRoiWidget::detectionChoice()
{
    QFETCH(int, mode);
    QFETCH(bool, same);
    QFETCH(bool, product);
    QFETCH(int, source);
    QFETCH(int, camera);
    QFETCH(int, from);
    QFETCH(int, chosen);
    QFETCH(QList<int>, rows);
    QFETCH(int, edited);
    QFETCH(int, comboIndex);

    open(2, mode);
    gpWPara->mold_param_sync = same;
    gpWPara->enable_prod_detect = product;
    screen->win->viewState = 3;
    screen->win->curCamera = 0;
    panel->SlotChangeSource(source);
    screen->win->curCamera = camera;
    screen->win->editDetect = from;
    {
        const QSignalBlocker block(panel->comboDetect);
        panel->comboDetect->setCurrentIndex(from);
    }
    ModalScript::instance().clear();

    panel->comboDetect->setCurrentIndex(chosen);
    QCOMPARE(ModalScript::instance().shownRows(), rows);
    QCOMPARE(screen->win->editDetect, edited);
    QCOMPARE(panel->comboDetect->currentIndex(), comboIndex);
}

void TestDrawRoiWidget::cameraChoice_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("current");
    QTest::newRow("one camera") << 0 << 1 << 1;
    QTest::newRow("all cameras in the live image") << 1 << 3 << 3;
    QTest::newRow("all cameras elsewhere is the last") << 0 << 3 << 2;
    QTest::newRow("all cameras in recent NG is the last") << 2 << 3 << 2;
}

void TestDrawRoiWidget::cameraChoice()
{
    QFETCH(int, source);
    QFETCH(int, chosen);
    QFETCH(int, current);

    open(3);
    QCOMPARE(panel->comboCamera->count(), 4);
    QCOMPARE(panel->comboCamera->itemText(3), LanStr(44));
    screen->win->viewState = 3;
    screen->win->curCamera = 0;
    panel->SlotChangeSource(source);
    panel->comboCamera->setCurrentIndex(chosen);
    QCOMPARE(screen->win->curCamera, current);
    QCOMPARE(panel->comboCamera->currentIndex(), current);
    QCOMPARE(gSource, source);
}

void TestDrawRoiWidget::alarmReviewSources()
{
    open(2);
    ControlPort& io = *gpControlIO;
    io.IOSetOut(kOutAlarm, 0);
    const int alarmOff = io.outWord;
    io.IOSetOut(kOutAlarm, 1);
    const int alarmOn = io.outWord;
    QVERIFY(alarmOn != alarmOff);

    screen->win->viewState = 2;
    screen->win->curCamera = 2;
    panel->Reset(false);
    QCOMPARE(gSource, SourceLive);
    QCOMPARE(screen->win->curCamera, 2); // all cameras stay in the live image
    QCOMPARE(io.outWord, alarmOn);

    // A refused login keeps the live pictures prepared and the alarm on.
    gpWPara->isPswUsed = 1;
    ModalScript::instance().queueAnswer(0);
    panel->comboSource->setCurrentIndex(SourceTemplate);
    QCOMPARE(ModalScript::instance().shown().size(), 1);
    QCOMPARE(ModalScript::instance().shown().first().kind, ModalScript::Password);
    QCOMPARE(io.outWord, alarmOn);
    QVERIFY(Visible(*panel).contains(QStringLiteral("reCheck")));

    // Any other source than the live image switches the alarm output off.
    panel->comboSource->setCurrentIndex(SourceRecentNg);
    QCOMPARE(io.outWord, alarmOff);
    QCOMPARE(screen->win->curCamera, 0);

    // Live/template toggles between the two sources.
    gpWPara->isPswUsed = 0;
    panel->setSource(SourceLive);
    QTest::mouseClick(panel->buttonAutoChange, Qt::LeftButton);
    QCOMPARE(gSource, SourceTemplate);
    QTest::mouseClick(panel->buttonAutoChange, Qt::LeftButton);
    QCOMPARE(gSource, SourceLive);
}

void TestDrawRoiWidget::toolsNeedTemplateAndOneCamera()
{
    open(2);
    ZuZeWizard& win = *screen->win;
    win.viewState = 3;
    win.curCamera = 0;
    panel->SlotChangeSource(SourceTemplate);

    QTest::mouseClick(panel->buttonPolygon, Qt::LeftButton);
    QCOMPARE(win.drawTool, 2);
    QVERIFY(!win.freeHand);
    QCOMPARE(panel->buttonPolygon->text(), LanStr(33));
    QTest::mouseClick(panel->buttonRect, Qt::LeftButton);
    QCOMPARE(win.drawTool, 1);
    QCOMPARE(panel->buttonPolygon->text(), LanStr(53));
    QTest::mouseClick(panel->buttonCircle, Qt::LeftButton);
    QCOMPARE(win.drawTool, 4);
    QTest::mouseClick(panel->buttonGesture, Qt::LeftButton);
    QCOMPARE(win.drawTool, 2);
    QVERIFY(win.freeHand);
    QTest::mouseClick(panel->buttonCopy, Qt::LeftButton);
    QVERIFY(win.copyAreaMode);
    QCOMPARE(win.drawTool, 0);
    QTest::mouseClick(panel->buttonRect, Qt::LeftButton);
    QVERIFY(!win.copyAreaMode);

    // Without a selected ROI there is nothing to delete.
    ModalScript::instance().clear();
    QTest::mouseClick(panel->buttonDeleteRoi, Qt::LeftButton);
    QCOMPARE(ModalScript::instance().shownRows(), QList<int> { 65 });

    // With all cameras shown, or outside the template source, the tools do
    // nothing.
    win.drawTool = 0;
    win.curCamera = 2;
    panel->SlotDrawRect();
    QCOMPARE(win.drawTool, 0);
    win.curCamera = 0;
    panel->SlotChangeSource(SourceRecentNg);
    panel->SlotDrawCircle();
    panel->SlotCopyArea();
    QCOMPARE(win.drawTool, 0);
    QVERIFY(!win.copyAreaMode);
}

void TestDrawRoiWidget::endOutsideAlarmReviewCloses()
{
    open(2);
    screen->win->viewState = 3;
    screen->win->indexButton->hide();
    panel->Reset(false);
    QVERIFY(screen->win->ioStatusWidget->isHidden());
    QTest::mouseClick(panel->buttonEnd, Qt::LeftButton);
    QCOMPARE(gSource, SourceMonitoring);
    QVERIFY(panel->isHidden());
    QCOMPARE(screen->win->viewState, 0);
    QVERIFY(!screen->win->ioStatusWidget->isHidden());
    QVERIFY(!screen->win->indexButton->isHidden());
    QVERIFY(ModalScript::instance().shown().isEmpty()); // nothing edited, nothing asked
}

MONITOR_TEST_MAIN(TestDrawRoiWidget)
#include "tst_drawroiwidget.moc"
