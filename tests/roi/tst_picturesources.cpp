// The pictures the ROI editing panel shows on a camera view: templates with
// their file times, the three most recent NG pictures and the saved result
// pictures, each paged through with previous and next.

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cameraframe.h"
#include "camera/cammerwidget.h"
#include "inspection/cyclecalls.h"
#include "inspection/mojuwizard.h"
#include "roi/drawroiwidget.h"
#include "roi/editorstate.h"
#include "support/roipictures.h"
#include "support/testmain.h"
#include "support/viewfixture.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>

#include <cstring>
#include <memory>

namespace {

// The grey value the display buffer holds everywhere, or -1 when it is not
// one value.
int Shown(const CammerWidget* v)
{
    const unsigned char* b = v->frameShow;
    for (int i = 1; i < v->frameBytes; ++i) {
        if (b[i] != b[0])
            return -1;
    }
    return b[0];
}

} // namespace

class TestPictureSources : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void templatesSkipEmptySlots();
    void recentNgPages_data();
    void recentNgPages();
    void recordsNewestFirst();
    void recordsOfAllCamerasAreCameraOnes();
    void emptyRecordFolder();

private:
    std::unique_ptr<ViewFixture> f;
    DrawROIWidget* panel = nullptr;
    CammerWidget* v0 = nullptr;

    void open(int source);
};

void TestPictureSources::init()
{
    f = std::make_unique<ViewFixture>(2, 5);
    QVERIFY(f->simulate(TwoSmallRoiCameras()));
    f->win()->MakeResultDirs(numCamera);
    f->win()->CreateRoiEditor();
    panel = f->win()->drawROIWidget;
    v0 = f->view(0);
}

void TestPictureSources::cleanup()
{
    panel = nullptr;
    f.reset();
    ResetCycleLink();
}

void TestPictureSources::open(int source)
{
    ZuZeWizard* win = f->win();
    win->viewState = 3;
    win->curDetect = 1;
    win->curCamera = 0;
    panel->Reset(false);
    panel->setSource(source);
    QCOMPARE(gSource, source);
}

void TestPictureSources::templatesSkipEmptySlots()
{
    TemplateSet& set = v0->engine.templates[1];
    set.set(1, RoiViewPicture(v0, 11));
    set.set(3, RoiViewPicture(v0, 33));
    QVERIFY(QDir().mkpath(QStringLiteral("cammer12")));
    {
        QFile file(CammerWidget::TemplatePath(0, 1, 3));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(
            QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)), QFileDevice::FileModificationTime));
    }
    open(SourceTemplate);
    QCOMPARE(v0->engine.templateIndex, 0);
    QCOMPARE(panel->buttonNext->text(), LanStr(560));

    v0->engine.templateIndex = 1;
    panel->SlotTempNext();
    QCOMPARE(v0->engine.templateIndex, 3);
    QCOMPARE(Shown(v0), 33);
    QCOMPARE(gTempTime, QStringLiteral("2026-03-04 05.06.07"));
    panel->SlotTempNext();
    QCOMPARE(v0->engine.templateIndex, 0);
    QCOMPARE(gTempTime, QString()); // template 0 has no file
    panel->SlotTempLast();
    QCOMPARE(v0->engine.templateIndex, 3);
    panel->SlotTempLast();
    QCOMPARE(v0->engine.templateIndex, 1);
    QCOMPARE(Shown(v0), 11);
}

void TestPictureSources::recentNgPages_data()
{
    QTest::addColumn<int>("recorded");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("to");
    QTest::newRow("five: previous from 0") << 5 << 0 << -1 << 2;
    QTest::newRow("five: next from 2") << 5 << 2 << 1 << 0;
    QTest::newRow("two: next from 1") << 2 << 1 << 1 << 0;
    QTest::newRow("two: previous from 0") << 2 << 0 << -1 << 1;
    QTest::newRow("none: next") << 0 << 0 << 1 << 0;
    QTest::newRow("none: previous") << 0 << 0 << -1 << 0;
}

void TestPictureSources::recentNgPages()
{
    QFETCH(int, recorded);
    QFETCH(int, from);
    QFETCH(int, step);
    QFETCH(int, to);
    for (int k = 0; k < 3; ++k)
        v0->ngRing[1][k] = recorded > k ? RoiViewPicture(v0, 100 + k) : RoiViewPicture(v0, 0);
    v0->ngRingCount[1] = recorded;
    open(SourceRecentNg);
    QCOMPARE(v0->ngShown, 0);
    QCOMPARE(Shown(v0), recorded > 0 ? 100 : 0);

    v0->ngShown = from;
    if (step < 0)
        panel->SlotTempLast();
    else
        panel->SlotTempNext();
    QCOMPARE(v0->ngShown, to);
    QCOMPARE(Shown(v0), recorded > 0 ? 100 + to : 0);
}

void TestPictureSources::recordsNewestFirst()
{
    const QDir folder = f->win()->resultDir[0][1][1];
    const QDateTime start(QDate(2026, 1, 1), QTime(8, 0));
    for (int i = 0; i < 12; ++i) {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(qRgb(i * 20, 0, 0));
        const QString path = folder.filePath(QStringLiteral("ok%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        QVERIFY(picture.save(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(start.addSecs(i * 60), QFileDevice::FileModificationTime));
    }
    QFile(folder.filePath(QStringLiteral("notes.txt"))).open(QIODevice::WriteOnly);

    open(SourceOkRecord);
    QCOMPARE(panel->okFolder, 1);
    QCOMPARE(panel->recordCount, 12);
    QCOMPARE(panel->recordCamera, 0);
    QCOMPARE(panel->recordDetect, 1);
    QCOMPARE(panel->recordName, QStringLiteral("ok11"));
    QCOMPARE(panel->recordPicture.size(), QSize(8, 8));

    panel->SlotTempNext();
    QCOMPARE(panel->recordName, QStringLiteral("ok10"));
    panel->recordIndex = 11;
    panel->SlotTempNext();
    QCOMPARE(panel->recordIndex, 0);
    QCOMPARE(panel->recordName, QStringLiteral("ok11"));
    panel->SlotTempLast();
    QCOMPARE(panel->recordIndex, 11);
    QCOMPARE(panel->recordName, QStringLiteral("ok00"));
}

void TestPictureSources::recordsOfAllCamerasAreCameraOnes()
{
    const QDir folder = f->win()->resultDir[0][1][0];
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(folder.filePath(QStringLiteral("ng.jpg"))));

    open(SourceLive);
    panel->comboCamera->setCurrentIndex(2); // "All Camera"
    QCOMPARE(f->win()->curCamera, 2);
    panel->setSource(SourceNgRecord);
    QCOMPARE(f->win()->curCamera, 0);
    QCOMPARE(panel->comboCamera->currentIndex(), 0);
    QCOMPARE(panel->recordCamera, 0);
    QCOMPARE(panel->okFolder, 0);
    QCOMPARE(panel->recordName, QStringLiteral("ng"));
}

void TestPictureSources::emptyRecordFolder()
{
    open(SourceOkRecord);
    QCOMPARE(panel->recordCount, 0);
    QVERIFY(panel->recordName.isEmpty());
    panel->SlotTempNext();
    panel->SlotTempLast();
    QCOMPARE(panel->recordIndex, 0);
}

MONITOR_TEST_MAIN(TestPictureSources)
#include "tst_picturesources.moc"
