// Saving ROI edits on simulated cameras: the one question, the records of
// the operation log, the rows of PARAM.db, what detection uses afterwards and
// a database that refuses the write.

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cameraframe.h"
#include "camera/cammerwidget.h"
#include "detection/cammerrecongnize.h"
#include "inspection/cyclecalls.h"
#include "inspection/mainscreenlinks.h"
#include "inspection/mojuwizard.h"
#include "roi/drawroiwidget.h"
#include "roi/editorstate.h"
#include "support/mainconnections.h"
#include "support/testmain.h"
#include "support/viewfixture.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/modalscript.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <cstring>
#include <memory>

namespace {

QByteArray TwoCameras()
{
    return R"({"cameras": [)"
           R"({"family": "mvs", "serial": "HK0000001", "width": 320, "height": 240},)"
           R"({"family": "mvs", "serial": "HK0000002", "width": 320, "height": 240}]})";
}

// The value of row name of camera c's table, or "-" when there is none.
QString Row(int camera, const QString& name)
{
    const QStringList rows = MainConnections::rows(QStringLiteral("dbIn"),
        QStringLiteral("select value from cammer%1 where name='%2'").arg(camera).arg(name));
    return rows.isEmpty() ? QStringLiteral("-") : rows.first();
}

bool Exec(const QString& sql)
{
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("dbIn")));
    return q.exec(sql);
}

// A rectangle of show coordinates as a new ROI of the editing store, with its
// editing mask, as drawing one leaves it.
void AddRect(CammerWidget* v, int d, const QRect& r, int code = AlgDefect, int minSize = 3, int sens = 25,
    int area = 100)
{
    CammerSingleton& s = *v->engine.editStore;
    const int n = s.count[d];
    s.roi_type[d][n] = RoiRect;
    s.rect[d][n] = ClustomRect(r.left(), r.top(), r.right(), r.bottom());
    s.rect[d][n].setImageRect();
    s.algorithm[d][n] = code;
    s.min_size[d][n] = minSize;
    s.sensibility[d][n] = sens;
    s.max_area[d][n] = area;
    v->engine.editRoiMasks[d][n] = s.rect[d][n].UpdateMask();
    s.count[d] = n + 1;
}

// One detection of d on the working frame, as a cycle runs it.
uint8_t Detect(CammerWidget* v, int d)
{
    v->engine.result.detectOk = 1;
    std::memset(v->engine.result.roiOk, 1, sizeof v->engine.result.roiOk);
    v->Detect(d);
    return v->engine.result.detectOk;
}

} // namespace

class TestRoiSave : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void nothingEditedAsksNothing();
    void answerDecidesTheRows_data();
    void answerDecidesTheRows();
    void selectionIsNoEdit();
    void failedWriteIsReported();
    void detectionUsesTheSavedRois();
    void sameParametersCopyTheProductSet();
    void positionRoiRebuildsCorrection();
    void deleteAllKeepsIgnorePointsUntilSaved_data();
    void deleteAllKeepsIgnorePointsUntilSaved();
    void endDuringAlarmReviewKeepsThePanel();
    void changeRecordsPerCamera();
    void emptyDetectionOffersGeneratedArea_data();
    void emptyDetectionOffersGeneratedArea();

private:
    std::unique_ptr<ViewFixture> f;
    DrawROIWidget* panel = nullptr;
    CammerWidget* v0 = nullptr;
    CammerWidget* v1 = nullptr;

    ModalScript& script() { return ModalScript::instance(); }
    // Opens the editor as the area-setting command does, on detection d.
    void edit(int d = 1);
};

void TestRoiSave::init()
{
    f = std::make_unique<ViewFixture>(2, 3);
    QVERIFY(f->simulate(TwoCameras()));
    QCOMPARE(numCamera, 2);
    WizardPara& p = f->toolkit->para;
    p.sys_fun = 0;
    p.enable_prod_detect = 1;
    p.enable_correct = -1;
    f->win()->CreateRoiEditor();
    panel = f->win()->drawROIWidget;
    for (int c = 1; c <= 2; ++c) {
        for (int d = 1; d <= 2; ++d)
            QVERIFY(QDir().mkpath(QStringLiteral("cammer%1%2").arg(c).arg(d)));
    }
    v0 = f->view(0);
    v1 = f->view(1);
    script().clear();
}

void TestRoiSave::cleanup()
{
    panel = nullptr;
    f.reset();
    ResetCycleLink();
    gFromTrain = false;
}

void TestRoiSave::edit(int d)
{
    ZuZeWizard* win = f->win();
    win->viewState = 3;
    win->curDetect = d;
    win->curCamera = 0;
    win->ChangeCammer();
    panel->Reset(false);
    QCOMPARE(win->editDetect, d);
    QCOMPARE(gSource, SourceTemplate);
    script().clear();
}

void TestRoiSave::nothingEditedAsksNothing()
{
    edit();
    const QStringList before = CameraFixture::records();
    panel->retrain[1] = true; // a template changed
    panel->SlotSaveData();
    QVERIFY(script().shown().isEmpty());
    QCOMPARE(CameraFixture::records(), before);
    QCOMPARE(Row(0, QStringLiteral("ROI1-0")), QStringLiteral("-"));
    QVERIFY(!panel->retrain[1]);
}

void TestRoiSave::answerDecidesTheRows_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << 1;
    QTest::newRow("no") << 0;
}

void TestRoiSave::answerDecidesTheRows()
{
    QFETCH(int, answer);
    edit();
    const QStringList before = CameraFixture::records();
    const QString detectRow = Row(0, QStringLiteral("detect1"));
    AddRect(v0, 1, QRect(QPoint(100, 100), QPoint(200, 180)), AlgDefect, 4, 30, 250);

    script().queueAnswer(answer);
    panel->SlotSaveData();
    QCOMPARE(script().shownRows(), QList<int> { 72 });

    const QStringList added = CameraFixture::records().mid(before.size());
    if (answer == 1) {
        QCOMPARE(added,
            QStringList {
                "Detection Mold of camera 1 Added rectangular  area 1, function is Defect Detection,the "
                "sensitivity is 30,, the filter size is 4, the alarm area is 250" });
        QCOMPARE(v0->engine.workStore->count[1], 1);
        QCOMPARE(Row(0, QStringLiteral("ROI1-0")), v0->engine.workStore->roiRowText(1, 0));
        QVERIFY(Row(0, QStringLiteral("detect1")).startsWith(QStringLiteral("1 ")));
    } else {
        QVERIFY(added.isEmpty());
        QCOMPARE(v0->engine.workStore->count[1], 0);
        QCOMPARE(Row(0, QStringLiteral("ROI1-0")), QStringLiteral("-"));
        QCOMPARE(Row(0, QStringLiteral("detect1")), detectRow);
        // The edit stays until the editor is entered again.
        QCOMPARE(v0->engine.editStore->count[1], 1);
        edit();
        QCOMPARE(v0->engine.editStore->count[1], 0);
    }
    // The other camera was not edited: its table is untouched.
    QCOMPARE(Row(1, QStringLiteral("ROI1-0")), QStringLiteral("-"));
}

void TestRoiSave::selectionIsNoEdit()
{
    edit();
    AddRect(v0, 1, QRect(QPoint(100, 100), QPoint(200, 180)));
    script().queueAnswer(1);
    panel->SlotSaveData();
    script().clear();

    edit();
    v0->engine.editStore->rect[1][0].SetSelected(true);
    v0->engine.selectedRoi = 0;
    panel->SlotSaveData();
    QVERIFY(script().shown().isEmpty());
}

void TestRoiSave::failedWriteIsReported()
{
    edit();
    QVERIFY(Exec(QStringLiteral("create trigger refuse before insert on cammer0 "
                                "begin select raise(abort, 'refused'); end")));
    AddRect(v0, 1, QRect(QPoint(100, 100), QPoint(200, 180)));
    const int before = CameraFixture::records().size();
    script().queueAnswer(1);
    panel->SlotSaveData();

    // The operator is told, and the operation log says so after the change.
    QCOMPARE(script().shown().size(), 2);
    QCOMPARE(script().shown().first().row, 72);
    QCOMPARE(script().shown().last().kind, ModalScript::Message);
    QCOMPARE(script().shown().last().text, LanStr(1011).arg(1));
    const QStringList added = CameraFixture::records().mid(before);
    QCOMPARE(added.size(), 2);
    QCOMPARE(added.last(), LanStr(1011).arg(1));
    QCOMPARE(Row(0, QStringLiteral("ROI1-0")), QStringLiteral("-"));

    // The write is not taken as done: the next save asks and writes again,
    // although the stores agree by now.
    QVERIFY(Exec(QStringLiteral("drop trigger refuse")));
    script().clear();
    script().queueAnswer(1);
    panel->SlotSaveData();
    QCOMPARE(script().shownRows(), QList<int> { 72 });
    QCOMPARE(Row(0, QStringLiteral("ROI1-0")), v0->engine.workStore->roiRowText(1, 0));
    QCOMPARE(CameraFixture::records().size(), before + 2); // nothing new to record

    script().clear();
    panel->SlotSaveData();
    QVERIFY(script().shown().isEmpty());
}

void TestRoiSave::detectionUsesTheSavedRois()
{
    // Template 0 is the centre mask (255 in the middle quarter), the live
    // frame is black: a defect ROI in the middle alarms once it is in force.
    std::memset(v0->frameWork, 0, size_t(v0->frameBytes));
    QCOMPARE(Detect(v0, 1), uint8_t(1));

    edit();
    // Image pixels 100..200 x 80..160 of 320 x 240 lie inside the middle.
    const int x1 = int(100 * gShowAW), y1 = int(80 * gShowAH);
    const int x2 = int(200 * gShowAW), y2 = int(160 * gShowAH);
    AddRect(v0, 1, QRect(QPoint(x1, y1), QPoint(x2, y2)));
    // Not in force before it is saved.
    QCOMPARE(Detect(v0, 1), uint8_t(1));

    script().queueAnswer(1);
    panel->SlotSaveData();
    QCOMPARE(Detect(v0, 1), uint8_t(0));
    QCOMPARE(v0->engine.result.roiOk[1][0], uint8_t(0));

    // The template itself passes: the ROI was trained on it.
    const cv::Mat& templ = v0->engine.templates[1].images[0];
    std::memcpy(v0->frameWork, templ.data, size_t(v0->frameBytes));
    QCOMPARE(Detect(v0, 1), uint8_t(1));
    QVERIFY(!CameraFixture::records().join('\n').contains(QStringLiteral("REG RUN ERROR")));
}

void TestRoiSave::sameParametersCopyTheProductSet()
{
    f->toolkit->para.mold_param_sync = 1;
    edit(0);
    AddRect(v0, 0, QRect(QPoint(100, 100), QPoint(200, 180)), AlgDefect, 4, 30, 250);
    AddRect(v0, 0, QRect(QPoint(300, 100), QPoint(400, 180)), AlgSpot, (200 << 8) | 20, 5, 900);
    script().queueAnswer(1);
    panel->SlotSaveData();

    const CammerSingleton& work = *v0->engine.workStore;
    QCOMPARE(work.count[1], 2);
    QCOMPARE(work.algorithm[1][1], int(AlgSpot));
    QVERIFY(SameShape(work.rect[1][0], work.rect[0][0]));
    // The editing store shows the copied set, and both sets are stored.
    QVERIFY(v0->engine.editStore->SameRois(work));
    QCOMPARE(Row(0, QStringLiteral("ROI1-1")), work.roiRowText(0, 1));
    QCOMPARE(Row(0, QStringLiteral("ROI0-1")), work.roiRowText(0, 1));
    // Only the product detection's edit is recorded.
    const QStringList records = CameraFixture::records();
    QCOMPARE(records.filter(QStringLiteral("Detection Prod of camera 1 Added")).size(), 2);
    QVERIFY(records.filter(QStringLiteral("Detection Mold")).isEmpty());
}

void TestRoiSave::positionRoiRebuildsCorrection()
{
    f->toolkit->para.enable_correct = 0;
    edit();
    const cv::Point unmoved = v1->recong->shapeCentre[1];
    AddRect(v0, 1, QRect(QPoint(100, 100), QPoint(300, 250)), AlgPosition, 2, 5, 60);
    const ImageRect r = v0->engine.editStore->rect[1][0].imageRect;
    const cv::Point centre(r.left + r.width() / 2, r.top + r.height() / 2);
    QVERIFY(v0->recong->shapeCentre[1] != centre);
    script().queueAnswer(1);
    panel->SlotSaveData();
    // The correction searches for the new position area.
    QCOMPARE(v0->recong->shapeCentre[1], centre);
    QCOMPARE(v1->recong->shapeCentre[1], unmoved);
}

void TestRoiSave::deleteAllKeepsIgnorePointsUntilSaved_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << 1;
    QTest::newRow("no") << 0;
}

void TestRoiSave::deleteAllKeepsIgnorePointsUntilSaved()
{
    QFETCH(int, answer);
    v0->engine.ignorePoints[1](cv::Rect(10, 10, 5, 5)).setTo(255);
    v0->SaveIgnorePoint(1);
    const QString file = CammerWidget::IgnorePointPath(0, 1);
    const QByteArray saved = [&] {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }();
    QVERIFY(!saved.isEmpty());

    edit();
    AddRect(v0, 1, QRect(QPoint(100, 100), QPoint(200, 180)));
    script().queueAnswer(1);
    panel->SlotSaveData();
    edit();
    panel->page = 1;
    panel->SlotChangePage();

    script().queueAnswer(1);
    QTest::mouseClick(panel->buttonDeleteAll, Qt::LeftButton);
    QCOMPARE(script().shownRows(), QList<int> { 67 });
    QCOMPARE(v0->engine.editStore->count[1], 0);
    QCOMPARE(cv::countNonZero(v0->ShownIgnorePoints(1)), 0);
    QCOMPARE(cv::countNonZero(v0->engine.ignorePoints[1]), 25);

    script().queueAnswer(answer);
    panel->SlotSaveData();
    QCOMPARE(v0->engine.workStore->count[1], answer == 1 ? 0 : 1);
    QCOMPARE(cv::countNonZero(v0->engine.ignorePoints[1]), answer == 1 ? 0 : 25);
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(in.readAll() == saved, answer == 0);
}

void TestRoiSave::endDuringAlarmReviewKeepsThePanel()
{
    ZuZeWizard* win = f->win();
    win->viewState = 2;
    win->curCamera = numCamera;
    win->curDetect = 1;
    panel->Reset(false);
    QCOMPARE(gSource, SourceLive);
    panel->comboSource->setCurrentIndex(SourceTemplate);
    win->curCamera = 0;
    AddRect(v0, 1, QRect(QPoint(100, 100), QPoint(200, 180)));
    script().clear();
    script().queueAnswer(1);
    QTest::mouseClick(panel->buttonEnd, Qt::LeftButton);

    QCOMPARE(script().shownRows(), QList<int> { 72 });
    QCOMPARE(v0->engine.workStore->count[1], 1);
    QVERIFY(!panel->isHidden());
    QCOMPARE(gSource, SourceLive);
    QCOMPARE(win->viewState, 2);
}

void TestRoiSave::changeRecordsPerCamera()
{
    edit();
    AddRect(v1, 1, QRect(QPoint(100, 100), QPoint(200, 180)), AlgIgnoreArea);
    AddRect(v0, 0, QRect(QPoint(100, 100), QPoint(200, 180)), AlgIgnoreArea);
    const int before = CameraFixture::records().size();
    script().queueAnswer(1);
    panel->SlotSaveData();
    QCOMPARE(script().shownRows(), QList<int> { 72 }); // one question for both cameras
    QCOMPARE(CameraFixture::records().mid(before),
        (QStringList { "Detection Prod of camera 1 Added rectangular  area 1, function is Ignore Area",
            "Detection Mold of camera 2 Added rectangular  area 1, function is Ignore Area" }));
}

void TestRoiSave::emptyDetectionOffersGeneratedArea_data()
{
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("hasRoi");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("generated");
    QTest::newRow("yes") << true << false << 1 << QList<int> { 354 } << QList<int> { 0 };
    QTest::newRow("no") << true << false << 0 << QList<int> { 354 } << QList<int> {};
    QTest::newRow("detection has a ROI") << true << true << 1 << QList<int> {} << QList<int> {};
    QTest::newRow("not offered") << false << false << 1 << QList<int> {} << QList<int> {};
}

void TestRoiSave::emptyDetectionOffersGeneratedArea()
{
    QFETCH(bool, offered);
    QFETCH(bool, hasRoi);
    QFETCH(int, answer);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, generated);
    f->toolkit->para.auto_gen_area = offered;
    QList<int> made;
    gMainScreenLinks.autogenerationRegion = [&made](int d) { made << d; };
    edit(1);
    if (hasRoi)
        AddRect(v0, 0, QRect(QPoint(100, 100), QPoint(200, 180)));
    script().queueAnswer(answer);
    panel->comboDetect->setCurrentIndex(0);
    QCOMPARE(f->win()->editDetect, 0);
    QCOMPARE(script().shownRows(), rows);
    QCOMPARE(made, generated);
}

MONITOR_TEST_MAIN(TestRoiSave)
#include "tst_roisave.moc"
