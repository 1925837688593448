// The ROI panel's answers to a latched alarm and its template library: where
// a new template goes, deleting and refilling a template, resampling, the
// ignore-point limit, and leaving the mould undetected for one camera or for
// all cameras, on two simulated cameras with their real views and engines.

#include "app/lanstr.h"
#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "camera/cameraframe.h"
#include "camera/cammerwidget.h"
#include "detection/engineview.h"
#include "inspection/cyclecalls.h"
#include "inspection/mojuwizard.h"
#include "roi/drawroiwidget.h"
#include "roi/editorstate.h"
#include "support/roipictures.h"
#include "support/testmain.h"
#include "support/viewfixture.h"
#include "widgets/combobox.h"
#include "widgets/modalscript.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include <memory>

namespace {

// Writes an empty file whose modification time lies `age` minutes back.
bool Touch(const QString& path, int age)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("x");
    file.close();
    if (!file.open(QIODevice::ReadWrite))
        return false;
    return file.setFileTime(
        QDateTime::currentDateTime().addSecs(-60 * age), QFileDevice::FileModificationTime);
}

QStringList TemplateFiles(const QString& folder)
{
    return QDir(folder).entryList({ QStringLiteral("template*") }, QDir::Files, QDir::Name);
}

} // namespace

class TestAlarmReview : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void templateSlotChoice_data();
    void templateSlotChoice();
    void deleteOneOfFourAndRefill();
    void resamplingKeepsOnlyTemplateZero();
    void failedTemplateWriteChangesNothing();
    void addTemplateRefusals_data();
    void addTemplateRefusals();
    void ignoreLimit_data();
    void ignoreLimit();
    void dontDetect_data();
    void dontDetect();
    void dontDetectNeedsTheAlarmCamera();
    void refusedTemplateLoginKeepsTheSource();

private:
    std::unique_ptr<ViewFixture> f;
    DrawROIWidget* panel = nullptr;
    ZuZeWizard* win = nullptr;

    // An alarm review of detection 1 with camera `failing` NG and its
    // picture latched.
    void latch(int failing);
};

void TestAlarmReview::init()
{
    f = std::make_unique<ViewFixture>(2, 5);
    QVERIFY(f->simulate(TwoSmallRoiCameras()));
    win = f->win();
    win->MakeResultDirs(numCamera);
    win->InitCycle();
    win->CreateRoiEditor();
    // The camera folders, as the start-up makes them.
    for (int c = 1; c <= 2; ++c) {
        for (int d = 1; d <= 2; ++d)
            QVERIFY(QDir().mkpath(QStringLiteral("cammer%1%2").arg(c).arg(d)));
    }
    panel = win->drawROIWidget;
    gpWPara->detect_enable[0] = 1;
    gpWPara->detect_enable[1] = 1;
    gpWPara->isPswUsed = 0;
    ModalScript::instance().clear();
}

void TestAlarmReview::cleanup()
{
    panel = nullptr;
    win = nullptr;
    f.reset();
    gSource = SourceMonitoring;
    ResetCycleLink();
    ModalScript::instance().clear();
}

void TestAlarmReview::latch(int failing)
{
    win->curDetect = 1;
    win->viewState = 2;
    win->runState = 3;
    win->curCamera = numCamera;
    for (int c = 0; c < numCamera; ++c) {
        CammerWidget* v = f->view(c);
        v->engine.result.detectOk = c == failing ? 0 : 1;
        win->imageState[c][1] = c == failing ? 3 : 0;
    }
    win->lastResultNG = true;
    panel->Reset(false);
    QCOMPARE(gSource, SourceLive);
}

void TestAlarmReview::templateSlotChoice_data()
{
    QTest::addColumn<QList<int>>("present");
    QTest::addColumn<QStringList>("files"); // oldest first
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("fresh");
    QTest::addColumn<QString>("removed");

    const QList<int> full = { 1, 1, 1, 1, 1 };
    QTest::newRow("lowest free slot")
        << QList<int> { 1, 1, 0, 1, 0 } << QStringList() << 2 << true << QString();
    QTest::newRow("full: the oldest file but the first")
        << full
        << QStringList { "template0.bmp", "template3.bmp", "template1.bmp", "template2.bmp", "template4.bmp" }
        << 3 << false << QString();
    QTest::newRow("full: the oldest file")
        << full
        << QStringList { "template2.bmp", "template0.bmp", "template3.bmp", "template1.bmp", "template4.bmp" }
        << 2 << false << QString();
    QTest::newRow("full: a file beyond the library is deleted, the last slot taken")
        << full << QStringList { "template0.bmp", "template7.bmp", "template1.bmp", "template2.bmp" } << 4
        << false << QStringLiteral("template7.bmp");
    QTest::newRow("full: other names take no part")
        << full
        << QStringList { "template.bmp", "template01.bmp", "template3.bmp.bak", "templateX.bmp",
               "template0.bmp", "template2.bmp", "template1.bmp" }
        << 2 << false << QString();
    QTest::newRow("full: only template0.bmp")
        << full << QStringList { "template0.bmp" } << 4 << false << QString();
    QTest::newRow("full: no file at all") << full << QStringList() << 4 << false << QString();
}

void TestAlarmReview::templateSlotChoice()
{
    QFETCH(QList<int>, present);
    QFETCH(QStringList, files);
    QFETCH(int, slot);
    QFETCH(bool, fresh);
    QFETCH(QString, removed);

    const QString folder = QStringLiteral("library");
    QVERIFY(QDir().mkpath(folder));
    for (int i = 0; i < files.size(); ++i)
        QVERIFY(Touch(folder + QLatin1Char('/') + files.at(i), 100 - i));
    TemplateSet set;
    for (int k : present) {
        set.present.push_back(uint8_t(k));
        set.images.emplace_back();
        set.count += k;
    }
    const DrawROIWidget::TemplateSlot choice = DrawROIWidget::ChooseTemplateSlot(set, 5, folder);
    QCOMPARE(choice.slot, slot);
    QCOMPARE(choice.fresh, fresh);
    QCOMPARE(choice.removeFile, removed);
}

void TestAlarmReview::deleteOneOfFourAndRefill()
{
    CammerWidget* v = f->view(0);
    TemplateSet& set = v->engine.templates[1];
    for (int k = 0; k < 4; ++k) {
        set.set(k, RoiViewPicture(v, 10 * (k + 1)));
        QVERIFY(CammerWidget::WriteTemplateFile(0, 1, k, set.images[size_t(k)]));
    }
    set.count = 4;
    win->viewState = 3;
    win->curDetect = 1;
    win->curCamera = 0;
    panel->Reset(false);
    panel->setSource(SourceTemplate);
    win->editDetect = 1;
    v->engine.templateIndex = 2;

    ModalScript::instance().queueAnswer(1);
    panel->SlotTempDeleteCur();
    QCOMPARE(ModalScript::instance().shownRows(), QList<int> { 69 });
    QCOMPARE(set.present[2], uint8_t(0));
    QCOMPARE(set.count, 3);
    QVERIFY(!QFile::exists(CammerWidget::TemplatePath(0, 1, 2)));
    QCOMPARE(v->engine.templateIndex, 3); // on to the next template present
    QVERIFY(f->records().contains(LanStr(70).arg(1).arg(3)));
    QVERIFY(panel->retrain[0]);

    // The shown template 0 is never deleted here.
    v->engine.templateIndex = 0;
    ModalScript::instance().clear();
    panel->SlotTempDeleteCur();
    QCOMPARE(ModalScript::instance().shownRows(), QList<int> { 68 });
    QVERIFY(QFile::exists(CammerWidget::TemplatePath(0, 1, 0)));

    // A recent NG picture added as a template refills the free slot.
    v->ngRing[1][0] = RoiViewPicture(v, 99);
    v->ngRingCount[1] = 1;
    panel->setSource(SourceRecentNg);
    ModalScript::instance().clear();
    ModalScript::instance().queueAnswer(1);
    panel->SlotAddTemp();
    QCOMPARE(ModalScript::instance().shownRows(), QList<int> { 108 });
    QCOMPARE(set.present[2], uint8_t(1));
    QCOMPARE(set.count, 4);
    QCOMPARE(set.images[2].at<uchar>(5, 5), uchar(99));
    const QImage file(CammerWidget::TemplatePath(0, 1, 2));
    QCOMPARE(file.size(), QSize(64, 48));
    QCOMPARE(qGray(file.pixel(5, 5)), 99);
    QVERIFY(f->records().contains(LanStr(109).arg(1)));
}

void TestAlarmReview::resamplingKeepsOnlyTemplateZero()
{
    for (int c = 0; c < 2; ++c) {
        CammerWidget* v = f->view(c);
        for (int d = 0; d < 2; ++d) {
            TemplateSet& set = v->engine.templates[d];
            for (int k = 0; k < 3; ++k) {
                set.set(k, RoiViewPicture(v, 20 + k));
                QVERIFY(CammerWidget::WriteTemplateFile(c, d, k, set.images[size_t(k)]));
            }
            set.count = 3;
        }
    }
    // Names that sort before template0.bmp, or that are no template.
    QVERIFY(Touch(QStringLiteral("cammer12/template.bmp"), 1));
    QVERIFY(Touch(QStringLiteral("cammer12/template00.bmp"), 1));
    QVERIFY(Touch(QStringLiteral("cammer12/notes.txt"), 1));

    panel->SlotTempDeleteAll();
    for (int c = 0; c < 2; ++c) {
        for (int d = 0; d < 2; ++d) {
            const QString folder = QStringLiteral("cammer%1%2").arg(c + 1).arg(d + 1);
            QCOMPARE(TemplateFiles(folder), QStringList { "template0.bmp" });
            const TemplateSet& set = f->view(c)->engine.templates[d];
            QCOMPARE(set.count, 1);
            QCOMPARE(set.present[0], uint8_t(1));
            QCOMPARE(set.present[1], uint8_t(0));
        }
    }
    QVERIFY(QFile::exists(QStringLiteral("cammer12/notes.txt")));
    QCOMPARE(f->records().count(LanStr(71)), 1);
}

void TestAlarmReview::failedTemplateWriteChangesNothing()
{
    CammerWidget* v = f->view(0);
    TemplateSet& set = v->engine.templates[1];
    QVERIFY(CammerWidget::WriteTemplateFile(0, 1, 0, set.images[0]));
    // Slot 1's file cannot be written: a folder stands in its place.
    QVERIFY(QDir().mkpath(CammerWidget::TemplatePath(0, 1, 1)));
    const QByteArray before = [] {
        QFile file(CammerWidget::TemplatePath(0, 1, 0));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QVERIFY(!before.isEmpty());
    win->viewState = 3;
    win->curDetect = 1;
    win->curCamera = 0;
    panel->Reset(false);
    win->editDetect = 1;
    v->ngRing[1][0] = RoiViewPicture(v, 77);
    v->ngRingCount[1] = 1;
    panel->setSource(SourceRecentNg);
    const int records = f->records().size();

    ModalScript::instance().queueAnswer(1);
    panel->SlotAddTemp();
    QCOMPARE(ModalScript::instance().shown().size(), 2);
    QCOMPARE(
        ModalScript::instance().shown().last().text, LanStr(1130).arg(CammerWidget::TemplatePath(0, 1, 1)));
    QCOMPARE(set.count, 1);
    QCOMPARE(set.present[1], uint8_t(0));
    QVERIFY(!panel->retrain[0]);
    QCOMPARE(f->records().size(), records);
    QFile file(CammerWidget::TemplatePath(0, 1, 0));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    // No half-written file is left beside them.
    QCOMPARE(QDir(QStringLiteral("cammer12")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
        (QStringList { "template0.bmp", "template1.bmp" }));
}

void TestAlarmReview::addTemplateRefusals_data()
{
    QTest::addColumn<int>("templates");
    QTest::addColumn<int>("ownPassword");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<int>("row");

    QTest::newRow("one template only: refused before any question")
        << 1 << 1 << QList<int>() << QList<int> { ModalScript::Message } << 258;
    QTest::newRow("own password refused")
        << 5 << 1 << QList<int> { 0 } << QList<int> { ModalScript::Password } << -1;
    QTest::newRow("question answered no")
        << 5 << 0 << QList<int> { 0 } << QList<int> { ModalScript::Question } << 108;
}

void TestAlarmReview::addTemplateRefusals()
{
    QFETCH(int, templates);
    QFETCH(int, ownPassword);
    QFETCH(QList<int>, answers);
    QFETCH(QList<int>, kinds);
    QFETCH(int, row);

    latch(1);
    gTempNum = templates;
    gpWPara->template_pass_protect = ownPassword;
    win->curCamera = 1;
    const QStringList before = TemplateFiles(QStringLiteral("cammer22"));
    for (int a : answers)
        ModalScript::instance().queueAnswer(a);
    panel->SlotAddTemp();
    const QList<ModalScript::Shown> shown = ModalScript::instance().shown();
    QCOMPARE(shown.size(), kinds.size());
    for (int i = 0; i < kinds.size(); ++i)
        QCOMPARE(int(shown.at(i).kind), kinds.at(i));
    if (row >= 0)
        QCOMPARE(shown.last().row, row);
    QCOMPARE(TemplateFiles(QStringLiteral("cammer22")), before);
    QCOMPARE(f->view(1)->engine.templates[1].count, 1);
    QCOMPARE(win->viewState, 2);
    QVERIFY(!f->view(1)->alarmHandled[1]);
}

void TestAlarmReview::ignoreLimit_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("ignored");

    QTest::newRow("at the limit") << 2000 << true;
    QTest::newRow("above the limit") << 2001 << false;
}

void TestAlarmReview::ignoreLimit()
{
    QFETCH(int, value);
    QFETCH(bool, ignored);

    latch(0);
    win->curCamera = 0;
    CammerWidget* v = f->view(0);
    CammerSingleton& store = *v->engine.workStore;
    store.count[1] = 1;
    DetectResult& r = v->engine.result;
    r.roiOk[1][0] = 0;
    r.roiValue[1][0] = value;
    // The recorded box runs past the image's right and bottom edges.
    r.roiMarks[1][0].setBoxCount(1);
    r.roiMarks[1][0].setBox(1, 60, 40, 80, 70);
    r.alarmImage.setTo(0);
    r.alarmImage.at<uchar>(45, 62) = 255;
    r.alarmImage.at<uchar>(47, 63) = 255;
    r.alarmImage.at<uchar>(10, 10) = 255; // outside the box

    ModalScript::instance().queueAnswer(1);
    panel->SlotIgnoreAlarmPoint();
    const cv::Mat& mask = v->engine.ignorePoints[1];
    QCOMPARE(mask.at<uchar>(45, 62), uchar(ignored ? 255 : 0));
    QCOMPARE(mask.at<uchar>(47, 63), uchar(ignored ? 255 : 0));
    QCOMPARE(mask.at<uchar>(10, 10), uchar(0));
    QCOMPARE(cv::countNonZero(mask), ignored ? 2 : 0);
    if (ignored) {
        QCOMPARE(ModalScript::instance().shownRows(), QList<int> { 113 });
    } else {
        QCOMPARE(ModalScript::instance().shown().size(), 2);
        QCOMPARE(ModalScript::instance().shown().last().text, LanStr(115).arg(2000));
    }
    const QImage file(CammerWidget::IgnorePointPath(0, 1));
    QCOMPARE(file.size(), QSize(64, 48));
    QCOMPARE(qGray(file.pixel(62, 45)), ignored ? 255 : 0);
    QVERIFY(f->records().contains(LanStr(114).arg(1)));

    // Clearing empties the mask and its file.
    ModalScript::instance().clear();
    ModalScript::instance().queueAnswer(1);
    panel->SlotDeleteIgnorePoint();
    QCOMPARE(cv::countNonZero(mask), 0);
    QCOMPARE(qGray(QImage(CammerWidget::IgnorePointPath(0, 1)).pixel(62, 45)), 0);
    QVERIFY(f->records().contains(LanStr(117).arg(1)));
}

void TestAlarmReview::dontDetect_data()
{
    QTest::addColumn<int>("camera"); // 2: all cameras
    QTest::addColumn<int>("question");
    QTest::addColumn<int>("record");

    QTest::newRow("camera 2") << 1 << 105 << 106;
    QTest::newRow("all cameras") << 2 << 102 << 103;
}

void TestAlarmReview::dontDetect()
{
    QFETCH(int, camera);
    QFETCH(int, question);
    QFETCH(int, record);

    latch(1);
    if (camera == 2)
        win->imageState[0][1] = 3;
    panel->comboCamera->setCurrentIndex(camera);
    QCOMPARE(win->curCamera, camera);
    ModalScript::instance().queueAnswer(1);
    panel->SlotNoCheckCur();
    QCOMPARE(ModalScript::instance().shown().first().text,
        camera == 2 ? LanStr(question) : LanStr(question).arg(camera + 1));
    QVERIFY(f->records().contains(camera == 2 ? LanStr(record) : LanStr(record).arg(camera + 1)));
    QCOMPARE(f->view(1)->alarmHandled[1], camera == 1);
    // Nothing else fails: the alarm is released (the re-detection of the
    // other camera judges a picture taken after the answer, so the cycle runs
    // until it is in) and the panel closed.
    win->Run();
    QTRY_VERIFY_WITH_TIMEOUT(win->viewState != 2, 5000);
    QCOMPARE(gSource, SourceMonitoring);
    QVERIFY(panel->isHidden());
}

void TestAlarmReview::dontDetectNeedsTheAlarmCamera()
{
    latch(1);
    panel->comboCamera->setCurrentIndex(0);
    panel->SlotNoCheckCur();
    QCOMPARE(ModalScript::instance().shownRows(), QList<int> { 107 });
    QCOMPARE(win->viewState, 2);
    QCOMPARE(win->imageState[1][1], 3);
    QVERIFY(!f->view(0)->alarmHandled[1]);

    // With the door switch on, the safety door must have been opened first.
    gpWPara->enable_disarm_before_open = 1;
    panel->comboCamera->setCurrentIndex(1);
    ModalScript::instance().clear();
    panel->SlotNoCheckCur();
    QCOMPARE(ModalScript::instance().shownRows(), QList<int> { 195 });
    QCOMPARE(win->viewState, 2);
}

void TestAlarmReview::refusedTemplateLoginKeepsTheSource()
{
    CammerWidget* v = f->view(1);
    QVERIFY(CammerWidget::WriteTemplateFile(1, 1, 0, RoiViewPicture(v, 50)));
    latch(1);
    gpWPara->isPswUsed = 1;
    win->accessLevel = AccessUnlogged;
    ModalScript::instance().queueAnswer(0);
    panel->comboSource->setCurrentIndex(SourceTemplate);
    QCOMPARE(ModalScript::instance().shown().size(), 1);
    QCOMPARE(gSource, SourceLive);
    QCOMPARE(panel->comboSource->currentIndex(), int(SourceLive));
    QCOMPARE(TemplateFiles(QStringLiteral("cammer22")), QStringList { "template0.bmp" });
}

MONITOR_TEST_MAIN(TestAlarmReview)
#include "tst_alarmreview.moc"
