// The statistics screen: the tabs it builds for the cameras and detections,
// the totals, NG rate and charts of a day, the day list and the choice of an
// archived day, the refresh after a count, the bars of a chart, the export
// from the screen and the screen's place on the display.

#include "app/findau.h"
#include "app/lanstr.h"
#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "camera/cameraframe.h"
#include "platform/clock.h"
#include "platform/commandrunner.h"
#include "statistics/histogram.h"
#include "statistics/myxls.h"
#include "statistics/resstatisticsparam.h"
#include "statistics/statisticswidget.h"
#include "support/listwidgettexts.h"
#include "support/programdir.h"
#include "support/resstatisticsdb.h"
#include "support/testmain.h"
#include "support/toolkitfixture.h"
#include "widgets/colorbutton.h"
#include "widgets/modalscript.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QSignalSpy>
#include <QThread>

#include <memory>

namespace {

const QDateTime kNow(QDate(2024, 5, 6), QTime(10, 15));

QList<int> Hour(int hour, int count)
{
    QList<int> hours(24, 0);
    hours[hour] = count;
    return hours;
}

QStringList TabTexts(const QTabWidget* tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    return texts;
}

// Counts one result on a thread of its own, as the result-image recorder
// does.
void AddFromRecorder(int hour, bool ok, int camera, int detection)
{
    QThread* recorder = QThread::create([=] { gpResStatisticsParam->Add(hour, ok, camera, detection); });
    recorder->start();
    recorder->wait();
    delete recorder;
}

bool IsGreen(QRgb p)
{
    return qGreen(p) > 200 && qRed(p) < 120 && qBlue(p) < 120;
}

bool IsRed(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) < 120 && qBlue(p) < 120;
}

// The heights of the bars of one colour, left to right: each bar is found
// on the row it stands on and reaches up to its highest pixel of that
// colour below the legend (its count is written inside its top).
QList<int> BarHeights(const QImage& image, int baseRow, bool (*colour)(QRgb))
{
    QList<int> heights;
    int x = 0;
    while (x < image.width()) {
        if (!colour(image.pixel(x, baseRow))) {
            ++x;
            continue;
        }
        int top = baseRow;
        for (; x < image.width() && colour(image.pixel(x, baseRow)); ++x) {
            for (int y = 40; y < top; ++y) {
                if (colour(image.pixel(x, y))) {
                    top = y;
                    break;
                }
            }
        }
        heights << baseRow - top + 1;
    }
    return heights;
}

int CountPixels(const QImage& image, const QRect& area, bool (*colour)(QRgb))
{
    int found = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            found += colour(image.pixel(x, y)) ? 1 : 0;
    }
    return found;
}

} // namespace

class TestStatisticsWidget : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void ngRateText_data();
    void ngRateText();
    void tabTexts_data();
    void tabTexts();
    void pageShowsTheDay();
    void dayListNewestFirst();
    void choosingADay();
    void barHeights_data();
    void barHeights();
    void exportFromTheScreen_data();
    void exportFromTheScreen();
    void screenOnTheDisplay_data();
    void screenOnTheDisplay();

private:
    // The toolkit on a display of the given size, the statistics store of
    // the given cameras and detections, the exporter.
    void build(int showW, int showH, int language, int cameras, int detections, int mode = 0);

    std::unique_ptr<ProgramDir> dir_;
    std::unique_ptr<ToolkitFixture> toolkit_;
    std::unique_ptr<StatisticsWidget> screen_;
    QByteArray usbBefore_;
};

void TestStatisticsWidget::init()
{
    dir_ = std::make_unique<ProgramDir>();
    QVERIFY(dir_->isValid());
    QCOMPARE(CreateResStatisticsDb(), QString());
    QVERIFY(QDir().mkpath(QStringLiteral("ResStatistics")));
    usbBefore_ = qgetenv(kUsbDirVariable);
    CommandRunner::instance().resetScript();
    CommandRunner::instance().clearRecorded();
    Clock::setNow(kNow);
}

void TestStatisticsWidget::cleanup()
{
    screen_.reset();
    delete gpMyxls;
    gpMyxls = nullptr;
    delete gpResStatisticsParam;
    gpResStatisticsParam = nullptr;
    toolkit_.reset();
    Clock::reset();
    if (usbBefore_.isNull())
        qunsetenv(kUsbDirVariable);
    else
        qputenv(kUsbDirVariable, usbBefore_);
    numCamera = 0;
    dir_.reset();
}

void TestStatisticsWidget::build(int showW, int showH, int language, int cameras, int detections, int mode)
{
    toolkit_ = std::make_unique<ToolkitFixture>(showW, showH, language);
    gpWPara->sys_fun = mode;
    numCamera = cameras;
    gDNum = detections;
    gisUseStatistics = 1;
    gpResStatisticsParam = new ResStatisticsParam(cameras);
    QVERIFY(gpResStatisticsParam->isOpen());
    gpMyxls = new Myxls;
}

void TestStatisticsWidget::ngRateText_data()
{
    QTest::addColumn<int>("ok");
    QTest::addColumn<int>("ng");
    QTest::addColumn<QString>("text");

    QTest::newRow("NG 1 of 3") << 2 << 1 << "33.33%";
    QTest::newRow("NG 0 of 5") << 5 << 0 << "0%";
    QTest::newRow("NG 2 of 2") << 0 << 2 << "100%";
    QTest::newRow("no results") << 0 << 0 << "0%";
    QTest::newRow("NG 1 of 7") << 6 << 1 << "14.29%";
    QTest::newRow("NG 1 of 20000") << 19999 << 1 << "0.005%";
}

void TestStatisticsWidget::ngRateText()
{
    QFETCH(int, ok);
    QFETCH(int, ng);
    QFETCH(QString, text);
    QCOMPARE(NgRateText(ok, ng), text);
}

// The camera tabs, and the detection tabs of the first camera, by machine
// mode, detections in use and language.
void TestStatisticsWidget::tabTexts_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("detections");
    QTest::addColumn<int>("cameras");
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("cameraTabs");
    QTest::addColumn<QStringList>("detectionTabs");

    QTest::newRow("mode 0, two cameras")
        << 0 << 2 << 2 << int(LanZhCN) << QStringList { "所有相机", "1号相机 ", "2号相机 " }
        << QStringList { "所有检测", "产品检测", "模腔检测" };
    QTest::newRow("mode 3, English") << 3 << 2 << 1 << int(LanEnglish)
                                     << QStringList { "所有相机", "1号相机 " }
                                     << QStringList { "所有检测", "Prod", "Mold" };
    QTest::newRow("mode 1, traditional Chinese")
        << 1 << 4 << 1 << int(LanZhTW) << QStringList { "所有相机", "1号相机 " }
        << QStringList { "所有检测", "左產品檢測", "左模腔檢測", "右產品檢測", "右模腔檢測" };
    QTest::newRow("mode 2, English") << 2 << 4 << 1 << int(LanEnglish)
                                     << QStringList { "所有相机", "1号相机 " }
                                     << QStringList { "所有检测", "Left prod", "Left mold", "Right prod",
                                            "Right mold" };
    QTest::newRow("mode 4, three detections")
        << 4 << 3 << 3 << int(LanEnglish) << QStringList { "所有相机", "1号相机 ", "2号相机 ", "3号相机 " }
        << QStringList { "所有检测", "1st", "2nd", "3rd" };
}

void TestStatisticsWidget::tabTexts()
{
    QFETCH(int, mode);
    QFETCH(int, detections);
    QFETCH(int, cameras);
    QFETCH(int, language);
    QFETCH(QStringList, cameraTabs);
    QFETCH(QStringList, detectionTabs);

    build(1920, 1080, language, cameras, detections, mode);
    screen_ = std::make_unique<StatisticsWidget>();

    QCOMPARE(TabTexts(screen_->cameraTabs), cameraTabs);
    QCOMPARE(screen_->tabs.size(), cameras + 1);
    for (int i = 0; i <= cameras; ++i) {
        CamereaTabWidget* tab = screen_->tabs.at(i);
        QCOMPARE(tab->camera, i == 0 ? 8 : i - 1);
        QCOMPARE(TabTexts(tab), detectionTabs);
        for (int d = 0; d < tab->pages.size(); ++d) {
            QCOMPARE(tab->pages.at(d)->camera, tab->camera);
            QCOMPARE(tab->pages.at(d)->detection, d == 0 ? 8 : d - 1);
        }
    }
}

void TestStatisticsWidget::pageShowsTheDay()
{
    build(1920, 1080, LanEnglish, 2, 2);
    ResStatisticsParam& store = *gpResStatisticsParam;
    for (int i = 0; i < 3; ++i)
        store.Add(9, true, 0, 0);
    store.Add(10, false, 0, 0);
    store.Add(21, true, 0, 0);
    store.Add(2, true, 0, 0);
    store.Add(2, false, 0, 1);
    screen_ = std::make_unique<StatisticsWidget>();
    screen_->show();

    // Camera 0 detection 0, camera 0 all detections, all cameras.
    struct Expected {
        int cameraTab, detectionTab;
        QStringList values; // morning OK, NG; night OK, NG; day total, NG; NG rate
    };
    const Expected pages[] = {
        { 1, 1, { "3", "1", "2", "0", "6", "1", "16.67%" } },
        { 1, 0, { "3", "1", "2", "1", "7", "2", "28.57%" } },
        { 0, 0, { "3", "1", "2", "1", "7", "2", "28.57%" } },
        { 2, 0, { "0", "0", "0", "0", "0", "0", "0%" } },
    };
    for (const Expected& e : pages) {
        screen_->cameraTabs->setCurrentIndex(e.cameraTab);
        screen_->tabs.at(e.cameraTab)->setCurrentIndex(e.detectionTab);
        CameraStatisticsWidget* page = screen_->tabs.at(e.cameraTab)->pages.at(e.detectionTab);
        const QStringList shown { page->morningOk->text(), page->morningNg->text(), page->nightOk->text(),
            page->nightNg->text(), page->dayTotal->text(), page->dayNg->text(), page->ngRate->text() };
        QCOMPARE(shown, e.values);
    }

    // The night chart runs from 20:00 to 07:00: 21:xx is its second pair,
    // 02:xx its seventh; the morning chart's second pair is 09:xx.
    CameraStatisticsWidget* page = screen_->tabs.at(1)->pages.at(1);
    QCOMPARE(page->nightChart->labels(), (QList<int> { 20, 21, 22, 23, 0, 1, 2, 3, 4, 5, 6, 7 }));
    QCOMPARE(page->nightChart->okValues(), (QList<int> { 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0 }));
    QCOMPARE(page->morningChart->labels(), (QList<int> { 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19 }));
    QCOMPARE(page->morningChart->okValues(), (QList<int> { 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
    QCOMPARE(page->morningChart->ngValues(), (QList<int> { 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
}

void TestStatisticsWidget::dayListNewestFirst()
{
    for (const char* day : { "2024-03-01", "2024-03-03", "2024-03-02" })
        QCOMPARE(
            CreateResStatisticsDb(QStringLiteral("ResStatistics/%1.db").arg(QLatin1String(day))), QString());
    build(1920, 1080, LanEnglish, 1, 2);
    screen_ = std::make_unique<StatisticsWidget>();
    screen_->show();

    QCOMPARE(ListWidgetTexts(screen_->dayList),
        (QStringList { "2024-05-06", "2024-03-03", "2024-03-02", "2024-03-01" }));
    QCOMPARE(screen_->dayList->currentRow(), 0);
}

void TestStatisticsWidget::choosingADay()
{
    const QString archive = QStringLiteral("ResStatistics/2024-05-01.db");
    QCOMPARE(CreateResStatisticsDb(archive), QString());
    QVERIFY(SetResStatisticsRow(archive, QStringLiteral("C0_D0"), Hour(8, 4), Hour(8, 0)));
    build(1920, 1080, LanEnglish, 1, 2);
    gpResStatisticsParam->Add(9, true, 0, 0);
    screen_ = std::make_unique<StatisticsWidget>();
    screen_->show();
    screen_->cameraTabs->setCurrentIndex(1);
    screen_->tabs.at(1)->setCurrentIndex(1);
    const QLabel* morningOk = screen_->tabs.at(1)->pages.at(1)->morningOk;
    QCOMPARE(morningOk->text(), QStringLiteral("1"));

    const auto select = [this](int row) {
        screen_->dayList->setCurrentRow(row);
        screen_->UpdateRecord(screen_->dayList->item(row));
    };
    select(1);
    QCOMPARE(morningOk->text(), QStringLiteral("4"));

    // A result counted while an archive is shown leaves the screen alone.
    AddFromRecorder(9, true, 0, 0);
    QCoreApplication::processEvents();
    QCOMPARE(morningOk->text(), QStringLiteral("4"));
    select(0);
    QCOMPARE(morningOk->text(), QStringLiteral("2"));

    // While the live day is shown, a count reaches the screen.
    AddFromRecorder(10, true, 0, 0);
    QTRY_COMPARE(morningOk->text(), QStringLiteral("3"));

    // An archive that vanished: the day shown stays, nothing is created.
    QVERIFY(QFile::remove(archive));
    select(1);
    QCOMPARE(morningOk->text(), QStringLiteral("3"));
    QVERIFY(!QFile::exists(archive));

    // A closed day rebuilds the list and shows the live day.
    screen_->dayList->setCurrentRow(1);
    Clock::setNow(kNow.addDays(1));
    AddFromRecorder(11, false, 0, 0);
    QTRY_COMPARE(ListWidgetTexts(screen_->dayList), (QStringList { "2024-05-07", "2024-05-06" }));
    QTRY_COMPARE(screen_->tabs.at(1)->pages.at(1)->morningNg->text(), QStringLiteral("1"));
    QCOMPARE(morningOk->text(), QStringLiteral("0"));
}

// A chart of 600 x 420 pixels: its bars stand on row 399; the tallest bar
// is 360 pixels high.
void TestStatisticsWidget::barHeights_data()
{
    QTest::addColumn<QList<int>>("ok");
    QTest::addColumn<QList<int>>("ng");
    QTest::addColumn<QList<int>>("okHeights");
    QTest::addColumn<QList<int>>("ngHeights");

    QTest::newRow("the largest count fills the chart") << QList<int> { 10, 5, 0 } << QList<int> { 0, 2, 10 }
                                                       << QList<int> { 360, 180 } << QList<int> { 72, 360 };
    QTest::newRow("an NG count above every OK count")
        << QList<int> { 1, 3 } << QList<int> { 4, 0 } << QList<int> { 90, 270 } << QList<int> { 360 };
    QTest::newRow("no counts: no bars")
        << QList<int> { 0, 0 } << QList<int> { 0, 0 } << QList<int>() << QList<int>();
}

void TestStatisticsWidget::barHeights()
{
    QFETCH(QList<int>, ok);
    QFETCH(QList<int>, ng);
    QFETCH(QList<int>, okHeights);
    QFETCH(QList<int>, ngHeights);

    QList<int> labels;
    for (int i = 0; i < ok.size(); ++i)
        labels << 8 + i;
    // Twelve pairs, as a shift has; the counts fill the first ones.
    while (labels.size() < 12) {
        labels << 8 + labels.size();
        ok << 0;
        ng << 0;
    }
    Histogram chart(nullptr, labels, ok, ng);
    chart.resize(600, 420);
    QImage image(600, 420, QImage::Format_ARGB32);
    image.fill(Qt::white);
    chart.render(&image);

    QCOMPARE(BarHeights(image, 399, IsGreen), okHeights);
    QCOMPARE(BarHeights(image, 399, IsRed), ngHeights);
    // Nothing below the line the bars stand on.
    QCOMPARE(CountPixels(image, QRect(0, 400, 600, 20), IsGreen)
            + CountPixels(image, QRect(0, 400, 600, 20), IsRed),
        0);
    // The legend's swatches in the top right corner.
    QVERIFY(CountPixels(image, QRect(300, 5, 300, 30), IsGreen) > 0);
    QVERIFY(CountPixels(image, QRect(300, 5, 300, 30), IsRed) > 0);
}

// drive: the USB folder exists or not; blocker: a folder stands where the
// workbook goes on the drive; answers: of the yes/no boxes; rows: the boxes
// shown; result: of the export, -1 none.
void TestStatisticsWidget::exportFromTheScreen_data()
{
    QTest::addColumn<bool>("drive");
    QTest::addColumn<bool>("blocker");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("written");

    QTest::newRow("not wanted") << true << false << QList<int> { 0 } << QList<int> { 324 } << true << -1
                                << false;
    QTest::newRow("exported") << true << false << QList<int> { 1 } << QList<int> { 324, 147 } << true
                              << int(XlsExport::Done) << true;
    QTest::newRow("no drive, given up") << false << false << QList<int> { 1, 0 } << QList<int> { 324, 320 }
                                        << false << int(XlsExport::NoDrive) << false;
    QTest::newRow("no drive, tried again, given up")
        << false << false << QList<int> { 1, 1, 0 } << QList<int> { 324, 320, 320 } << false
        << int(XlsExport::NoDrive) << false;
    QTest::newRow("the drive takes no file") << true << true << QList<int> { 1 } << QList<int> { 324, 1071 }
                                             << true << int(XlsExport::NotCopied) << false;
}

void TestStatisticsWidget::exportFromTheScreen()
{
    QFETCH(bool, drive);
    QFETCH(bool, blocker);
    QFETCH(QList<int>, answers);
    QFETCH(QList<int>, rows);
    QFETCH(bool, shown);
    QFETCH(int, result);
    QFETCH(bool, written);

    build(1024, 768, LanEnglish, 1, 2);
    gpResStatisticsParam->Add(9, true, 0, 0);
    const QString usb = dir_->filePath(QStringLiteral("usb"));
    const QString file = usb + QStringLiteral("/2024-05-06_10.15.00.xlsx");
    if (drive)
        QVERIFY(QDir().mkpath(usb));
    if (blocker)
        QVERIFY(QDir().mkpath(file));
    qputenv(kUsbDirVariable, usb.toLocal8Bit());
    screen_ = std::make_unique<StatisticsWidget>();
    screen_->show();
    for (int answer : answers)
        ModalScript::instance().queueAnswer(answer);
    QSignalSpy finished(screen_.get(), &StatisticsWidget::exportFinished);

    screen_->SlotExportData();
    // The workbook is made on the worker: the screen's thread is free at once.
    QCOMPARE(screen_->isExporting(), result >= 0);
    if (result >= 0) {
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(int(finished.at(0).at(0).value<XlsExport>()), result);
    } else {
        QCOMPARE(finished.count(), 0);
    }

    QCOMPARE(ModalScript::instance().shownRows(), rows);
    QCOMPARE(screen_->isVisible(), shown);
    QVERIFY(!screen_->isExporting());
    QVERIFY(screen_->exportButton->isEnabled());
    QCOMPARE(QFileInfo(file).isFile(), written);
    QCOMPARE(ModalScript::instance().pendingAnswers(), 0);
}

// A day of counts on displays of both screen classes and in the three
// languages: the screen lies on the display with its buttons, and the
// morning chart shows its bars. With MONITOR_SCREENSHOT_DIR set, the screen
// is saved there.
void TestStatisticsWidget::screenOnTheDisplay_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("language");
    QTest::addColumn<QRect>("geometry");

    QTest::newRow("1024x768, Chinese") << 1024 << 768 << int(LanZhCN) << QRect(0, 0, 1024, 768);
    QTest::newRow("1024x768, English") << 1024 << 768 << int(LanEnglish) << QRect(0, 0, 1024, 768);
    QTest::newRow("1280x1024, traditional Chinese")
        << 1280 << 1024 << int(LanZhTW) << QRect(0, 0, 1280, 1024);
    QTest::newRow("1920x1080, English") << 1920 << 1080 << int(LanEnglish) << QRect(0, 0, 1920, 1080);
    QTest::newRow("2560x1440, Chinese") << 2560 << 1440 << int(LanZhCN) << QRect(320, 180, 1920, 1080);
}

void TestStatisticsWidget::screenOnTheDisplay()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, language);
    QFETCH(QRect, geometry);

    build(width, height, language, 2, 2);
    const int okPerHour[] = { 40, 52, 47, 0, 61, 58, 55, 49, 50, 44, 60, 57 };
    for (int i = 0; i < 12; ++i) {
        for (int n = 0; n < okPerHour[i] / 10; ++n)
            gpResStatisticsParam->Add(8 + i, true, 0, n % 2);
        if (i % 4 == 1)
            gpResStatisticsParam->Add(8 + i, false, 1, 0);
    }
    gpResStatisticsParam->Add(21, true, 1, 1);
    screen_ = std::make_unique<StatisticsWidget>();
    screen_->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen_.get()));

    const QImage shot = screen_->grab().toImage();
    const QString folder = qEnvironmentVariable("MONITOR_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        shot.save(
            QStringLiteral("%1/statistics-%2x%3-%4.png").arg(folder).arg(width).arg(height).arg(language));
    }
    QCOMPARE(screen_->geometry(), geometry);
    // Everything the operator touches lies on the display.
    const QRect display(0, 0, width, height);
    const QWidget* parts[]
        = { screen_->returnButton, screen_->exportButton, screen_->dayList, screen_->cameraTabs };
    for (const QWidget* part : parts) {
        const QRect onDisplay(part->mapToGlobal(QPoint(0, 0)), part->size());
        QVERIFY2(display.contains(onDisplay),
            qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                           .arg(QLatin1String(part->metaObject()->className()))
                           .arg(onDisplay.x())
                           .arg(onDisplay.y())
                           .arg(onDisplay.width())
                           .arg(onDisplay.height())));
    }
    QVERIFY(!screen_->returnButton->geometry().intersects(screen_->exportButton->geometry()));

    const Histogram* chart = screen_->tabs.at(0)->pages.at(0)->morningChart;
    const QRect chartArea(chart->mapTo(screen_.get(), QPoint(0, 0)), chart->size());
    QVERIFY(chart->height() > 200);
    QVERIFY(CountPixels(shot, chartArea.adjusted(0, 40, 0, 0), IsGreen) > 1000);
    QVERIFY(CountPixels(shot, chartArea.adjusted(0, 40, 0, 0), IsRed) > 100);

    // Each shift's counts stand beside the chart of that shift.
    const CameraStatisticsWidget* page = screen_->tabs.at(0)->pages.at(0);
    auto rows = [&](const QWidget* w) {
        const int top = w->mapTo(screen_.get(), QPoint(0, 0)).y();
        return qMakePair(top, top + w->height());
    };
    for (const auto& [count, shiftChart] : { qMakePair<const QWidget*, const QWidget*>(page->morningOk, page->morningChart),
             qMakePair<const QWidget*, const QWidget*>(page->nightOk, page->nightChart),
             qMakePair<const QWidget*, const QWidget*>(page->nightNg, page->nightChart) }) {
        const auto label = rows(count);
        const auto span = rows(shiftChart);
        QVERIFY2(label.first >= span.first && label.second <= span.second,
            qPrintable(QStringLiteral("count at y %1-%2, its chart at y %3-%4")
                           .arg(label.first)
                           .arg(label.second)
                           .arg(span.first)
                           .arg(span.second)));
    }
    // The day's totals follow the night shift's.
    QVERIFY(rows(page->dayTotal).first >= rows(page->nightNg).second);
}

MONITOR_TEST_MAIN(TestStatisticsWidget)
#include "tst_statisticswidget.moc"
