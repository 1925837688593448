// One ROI change as an operator makes it on the running monitor with a
// simulated camera: the area-setting command, the ROI page, the rectangle
// tool, a drag on the camera view, "End Set" and yes; then the stored rows,
// the operation log and the detection that uses the new ROI. With
// MONITOR_SCREENSHOT_DIR set, the screens are also saved there as PNG.

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cameraframe.h"
#include "camera/cammerwidget.h"
#include "inspection/cyclecalls.h"
#include "inspection/indexbutton.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "roi/drawroiwidget.h"
#include "roi/editorstate.h"
#include "roi/roichangerecords.h"
#include "support/mainconnections.h"
#include "support/operationlog.h"
#include "support/programdir.h"
#include "support/simcameras.h"
#include "support/startupfixture.h"
#include "support/testmain.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/modalscript.h"

#include <QDir>
#include <QMouseEvent>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <cstring>
#include <memory>

namespace {

void Shot(QWidget* widget, const QString& name)
{
    const QString dir = qEnvironmentVariable("MONITOR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QVERIFY(widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

void Send(QWidget* w, QEvent::Type type, const QPoint& p, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A finger put down at from, drawn to to in a few steps and lifted.
void Drag(QWidget* w, const QPoint& from, const QPoint& to)
{
    Send(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int k = 1; k <= 4; ++k)
        Send(w, QEvent::MouseMove, from + (to - from) * k / 4, Qt::NoButton, Qt::LeftButton);
    Send(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

QString Row(const QString& name)
{
    const QStringList rows = MainConnections::rows(
        QStringLiteral("dbIn"), QStringLiteral("select value from cammer0 where name='%1'").arg(name));
    return rows.value(0, QStringLiteral("-"));
}

} // namespace

class TestRoiEdit : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void operatorDrawsAndSavesARectangle();
    void editingFromResamplingReturnsToDetection();

private:
    std::unique_ptr<ProgramDir> dir;
    std::unique_ptr<SimCameras> cameras;
    std::unique_ptr<StartupFixture> startup;
    ZuZeWizard* win = nullptr;
};

void TestRoiEdit::init()
{
    dir = std::make_unique<ProgramDir>();
    QCOMPARE(dir->createDatabases(), QString());
    {
        // English texts: the interface language is system2[12].
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
        db.setDatabaseName(QStringLiteral("PARAM.db"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral(
            "insert into sysparam values ('system2', '0 3 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0')")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    cameras = std::make_unique<SimCameras>();
    QVERIFY(cameras->load(
        R"({"cameras": [{"family": "mvs", "serial": "HK0000001", "width": 320, "height": 240}]})"));
    startup = std::make_unique<StartupFixture>();
    QVERIFY(startup->boardIsValid());
    win = startup->start();
    QCOMPARE(numCamera, 1);
    QCOMPARE(gLan, int(LanEnglish));
    gpWPara->enable_defect_detect = 1;
    gpWPara->enable_correct = -1;
    ModalScript::instance().clear();
    win->show();
    QVERIFY(QTest::qWaitForWindowExposed(win));
}

void TestRoiEdit::cleanup()
{
    win = nullptr;
    startup.reset();
    cameras.reset();
    dir.reset();
    gSource = SourceMonitoring;
    gFromTrain = false;
}

void TestRoiEdit::operatorDrawsAndSavesARectangle()
{
    DrawROIWidget* panel = win->drawROIWidget;
    CammerWidget* view = win->View(0);
    QVERIFY(panel != nullptr && view != nullptr);
    QVERIFY(panel->isHidden());

    // The side menu's area setting opens the panel on the template page.
    QTest::mouseClick(win->indexButton->adjustAreaButton, Qt::LeftButton);
    QCOMPARE(win->viewState, 3);
    QVERIFY(panel->isVisible());
    QCOMPARE(gSource, SourceTemplate);
    QCOMPARE(win->editDetect, 1); // the product detection is off
    QCOMPARE(panel->comboDetect->currentText(), LanStr(46).arg(LanStr(264)));
    QVERIFY(panel->buttonPrevious->isVisible());
    Shot(win, QStringLiteral("1-template-page"));
    Shot(panel, QStringLiteral("1-panel-template-page"));

    QTest::mouseClick(panel->buttonPage, Qt::LeftButton);
    QVERIFY(panel->buttonRect->isVisible());
    QTest::mouseClick(panel->buttonRect, Qt::LeftButton);
    QCOMPARE(win->drawTool, int(RoiRect));

    // The view fills the screen: view pixels are show coordinates.
    QCOMPARE(view->geometry(), QRect(0, 0, gShowW, gShowH));
    Drag(view, QPoint(200, 150), QPoint(420, 330));
    const CammerSingleton& edit = *view->engine.editStore;
    QCOMPARE(edit.count[1], 1);
    QCOMPARE(edit.roi_type[1][0], int(RoiRect));
    QCOMPARE(edit.rect[1][0].rect(), QRect(QPoint(200, 150), QPoint(420, 330)));
    QCOMPARE(view->engine.workStore->count[1], 0);
    QTRY_VERIFY(view->isVisible());
    Shot(win, QStringLiteral("2-rectangle-drawn"));
    Shot(panel, QStringLiteral("2-panel-roi-page"));

    ModalScript::instance().queueAnswer(1);
    QTest::mouseClick(panel->buttonEnd, Qt::LeftButton);
    QCOMPARE(ModalScript::instance().shownRows(), QList<int> { 72 });
    QVERIFY(panel->isHidden());
    QCOMPARE(win->viewState, 0);
    QCOMPARE(gSource, SourceMonitoring);

    const CammerSingleton& work = *view->engine.workStore;
    QCOMPARE(work.count[1], 1);
    QVERIFY(work.SameRois(edit));
    QCOMPARE(Row(QStringLiteral("ROI1-0")), work.roiRowText(1, 0));
    const QString added
        = QStringLiteral("Detection Mold of camera 1 Added rectangular  area 1, function is %1")
              .arg(RoiAddedDescription(work, 1, 0));
    QCOMPARE(OperationLogRemarks().filter(QStringLiteral("Added")), QStringList { added });

    // Detection runs on the new ROI: the black frame differs from the
    // template's bright middle inside it.
    std::memset(view->frameWork, 0, size_t(view->frameBytes));
    view->engine.result.detectOk = 1;
    std::memset(view->engine.result.roiOk, 1, sizeof view->engine.result.roiOk);
    view->Detect(1);
    QCOMPARE(view->engine.result.roiOk[1][0], uint8_t(0));
    Shot(win, QStringLiteral("3-after-save"));

    // A latched alarm opens the panel on the live image; its release closes
    // it again.
    win->viewState = 2;
    win->indexButton->hide(); // as the latch does before it opens the panel
    CycleLink().roiReset(false);
    QCOMPARE(gSource, SourceLive);
    QVERIFY(panel->isVisible());
    QVERIFY(panel->buttonReCheck->isVisible());
    QVERIFY(!panel->buttonEnd->isVisible());
    Shot(win, QStringLiteral("4-alarm-review"));
    Shot(panel, QStringLiteral("4-panel-alarm-review"));
    CycleLink().roiRestart();
    QVERIFY(panel->isHidden());
    QCOMPARE(win->viewState, 0);
    QVERIFY(win->indexButton->isVisible());
}

void TestRoiEdit::editingFromResamplingReturnsToDetection()
{
    win->runState = 2;
    win->CheckArea(true);
    QVERIFY(gFromTrain);
    QCOMPARE(win->viewState, 3);
    QVERIFY(win->drawROIWidget->isVisible());

    QTest::mouseClick(win->drawROIWidget->buttonEnd, Qt::LeftButton);
    QVERIFY(ModalScript::instance().shown().isEmpty());
    QVERIFY(!gFromTrain);
    QCOMPARE(win->runState, 1);
    QVERIFY(win->gisReTrain);
    QVERIFY(win->drawROIWidget->isHidden());
}

MONITOR_TEST_MAIN(TestRoiEdit)
#include "tst_roiedit.moc"
