#include "statistics/statisticswidget.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cameraframe.h"
#include "platform/kolv.h"
#include "roi/editorstate.h"
#include "statistics/histogram.h"
#include "statistics/myxls.h"
#include "statistics/resstatisticsparam.h"
#include "widgets/choosebox.h"
#include "widgets/colorbutton.h"
#include "widgets/toolkitstyle.h"
#include "widgets/warnbox.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const char* const kConnection = "dbListRes";
const char* const kArchiveDir = "./ResStatistics";

// The screen is laid out for 1,920 x 1,080 pixels, centred on the display.
// On a smaller display it takes the display's size instead, so that the day
// list and the buttons stay within reach; the camera tabs and the charts
// shrink with it.
struct ScreenSizes {
    QRect geometry;
    QSize tabs; // the camera tab widget
    int tabWidth;
    int tabHeight;
    int tabFontPx;
    int chartHeight;
    QSize button;
};

// A block of counts: its title, then rows of a caption and its value.
constexpr int kTitleH = 50;
constexpr int kRowH = 40;
constexpr int kBlockSpacing = 5;

int BlockHeight(int rows)
{
    return kTitleH + rows * (kBlockSpacing + kRowH);
}

ScreenSizes Sizes()
{
    ScreenSizes s;
    const int w = qMin(1920, gShowW);
    const int h = qMin(1080, gShowH);
    s.geometry = QRect(gShowW / 2 - w / 2, gShowH / 2 - h / 2, w, h);
    s.tabs = QSize(w - 182, h - 100);
    const bool large = IsLargeScreen();
    s.tabWidth = large ? 150 : 110;
    s.tabHeight = large ? 50 : 40;
    s.tabFontPx = large ? 25 : 18;
    // Return and Export side by side under the tabs.
    s.button = large ? QSize(300, 50) : QSize(200, 45);
    // The page under both tab bars holds the two charts one under another.
    // Beside the night chart the night and the day counts stand one under
    // the other, so the chart leaves the page room for them too (the page's
    // margins, the grid's spacing and the tab widgets' frames besides).
    const int page = s.tabs.height() - 2 * s.tabHeight;
    const int besideNight = BlockHeight(2) + BlockHeight(3) + 1;
    s.chartHeight = std::min({ 420, (page - 40) / 2, page - 20 - besideNight - 16 });
    return s;
}

QString TabStyle(const ScreenSizes& s)
{
    return QStringLiteral("QTabBar::tab{width: %1px; height: %2px; font-size: %3px;}")
        .arg(s.tabWidth)
        .arg(s.tabHeight)
        .arg(s.tabFontPx);
}

QFont LabelFont()
{
    QFont font = UiFont(15);
    font.setPointSize(10);
    return font;
}

QLabel* MakeLabel(const QString& text, const QSize& size, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(LabelFont());
    label->setFixedSize(size);
    return label;
}

// A caption and its value side by side, both aligned right.
QLabel* AddValueRow(QVBoxLayout* block, const QString& caption, const char* colour, QWidget* parent)
{
    const QSize size(120, kRowH);
    auto* row = new QHBoxLayout;
    row->addWidget(MakeLabel(caption, size, parent));
    QLabel* value = MakeLabel(QStringLiteral("0"), size, parent);
    value->setStyleSheet(QString::fromLatin1(colour));
    row->addWidget(value);
    for (int i = 0; i < row->count(); ++i)
        static_cast<QLabel*>(row->itemAt(i)->widget())->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    block->addLayout(row);
    return value;
}

QVBoxLayout* Block(const QString& title, QWidget* parent)
{
    auto* block = new QVBoxLayout;
    block->setSpacing(kBlockSpacing);
    block->addWidget(MakeLabel(title, QSize(150, kTitleH), parent));
    return block;
}

int Count(ShiftType shift, bool ok, int camera, int detection)
{
    return gpResStatisticsParam ? gpResStatisticsParam->getCount(shift, ok, camera, detection) : 0;
}

QList<int> Res(ShiftType shift, bool ok, int camera, int detection)
{
    return gpResStatisticsParam ? gpResStatisticsParam->getRes(shift, ok, camera, detection)
                                : QList<int>(ShiftHours(shift).size(), 0);
}

} // namespace

QString NgRateText(int ok, int ng)
{
    const int total = ok + ng;
    if (total == 0)
        return QStringLiteral("0%");
    return QString::number(ng * 100.0 / total, 'g', 4) + QLatin1Char('%');
}

CameraStatisticsWidget::CameraStatisticsWidget(int cameraIndex, int detectionIndex, QWidget* parent)
    : QWidget(parent)
    , detection(detectionIndex)
    , camera(cameraIndex)
{
    const ScreenSizes sizes = Sizes();

    QVBoxLayout* morning = Block(LanStr(545), this);
    morningOk = AddValueRow(morning, LanStr(542), "color:green;", this);
    morningNg = AddValueRow(morning, LanStr(543), "color:red;", this);
    QVBoxLayout* night = Block(LanStr(546), this);
    nightOk = AddValueRow(night, LanStr(542), "color:green;", this);
    nightNg = AddValueRow(night, LanStr(543), "color:red;", this);
    QVBoxLayout* day = Block(LanStr(567), this);
    dayTotal = AddValueRow(day, LanStr(547), "color:green;", this);
    dayNg = AddValueRow(day, LanStr(543), "color:red;", this);
    ngRate = AddValueRow(day, QStringLiteral("NG率"), "color:red;", this);

    QList<int> morningHours = ShiftHours(MorningShift);
    QList<int> nightHours = ShiftHours(NightShift);
    morningChart = new Histogram(
        this, morningHours, QList<int>(morningHours.size(), 0), QList<int>(morningHours.size(), 0));
    nightChart
        = new Histogram(this, nightHours, QList<int>(nightHours.size(), 0), QList<int>(nightHours.size(), 0));
    for (Histogram* chart : { morningChart, nightChart })
        chart->setFixedHeight(sizes.chartHeight);

    auto* grid = new QGridLayout(this);
    grid->setSpacing(1);
    grid->setContentsMargins(30, 10, 30, 10);
    // Each shift's counts beside its own chart, the day's under the night's.
    grid->addLayout(morning, 0, 0, 7, 1, Qt::AlignTop);
    grid->addLayout(night, 7, 0, 4, 1, Qt::AlignTop);
    grid->addLayout(day, 11, 0, 3, 1, Qt::AlignBottom);
    grid->addWidget(morningChart, 0, 2, 7, 8, Qt::AlignTop);
    grid->addWidget(nightChart, 7, 2, 7, 8, Qt::AlignTop);
    grid->setRowStretch(14, 1);

    updateData();
}

void CameraStatisticsWidget::updateData()
{
    const int okDay = Count(WholeDay, true, camera, detection);
    const int ngDay = Count(WholeDay, false, camera, detection);
    morningOk->setText(QString::number(Count(MorningShift, true, camera, detection)));
    morningNg->setText(QString::number(Count(MorningShift, false, camera, detection)));
    nightOk->setText(QString::number(Count(NightShift, true, camera, detection)));
    nightNg->setText(QString::number(Count(NightShift, false, camera, detection)));
    dayTotal->setText(QString::number(okDay + ngDay));
    dayNg->setText(QString::number(ngDay));
    ngRate->setText(NgRateText(okDay, ngDay));
    morningChart->modifyDataAxisY(
        Res(MorningShift, true, camera, detection), Res(MorningShift, false, camera, detection));
    nightChart->modifyDataAxisY(
        Res(NightShift, true, camera, detection), Res(NightShift, false, camera, detection));
    update();
}

void CameraStatisticsWidget::showEvent(QShowEvent* event)
{
    updateData();
    QWidget::showEvent(event);
}

CamereaTabWidget::CamereaTabWidget(int cameraIndex, QWidget* parent)
    : QTabWidget(parent)
    , camera(cameraIndex)
{
    setStyleSheet(TabStyle(Sizes()));
    for (int i = 0; i <= qBound(0, gDNum, kResDetections); ++i) {
        auto* page = new CameraStatisticsWidget(camera, (i + 8) % 9, this);
        pages << page;
        addTab(page, i == 0 ? QStringLiteral("所有检测") : LanStr(1005).arg(DetectionName(i - 1)));
    }
}

void CamereaTabWidget::updateData()
{
    if (CameraStatisticsWidget* page = pages.value(currentIndex()))
        page->updateData();
}

StatisticsWidget::StatisticsWidget(QWidget* parent)
    : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    const ScreenSizes sizes = Sizes();
    setGeometry(sizes.geometry);
    exportWorker.setMaxThreadCount(1);

    cameraTabs = new QTabWidget(this);
    cameraTabs->setFixedSize(sizes.tabs);
    cameraTabs->setStyleSheet(TabStyle(sizes));
    for (int i = 0; i <= qBound(0, numCamera, kResCameras); ++i) {
        auto* tab = new CamereaTabWidget((i + 8) % 9, cameraTabs);
        tabs << tab;
        cameraTabs->addTab(tab, i == 0 ? QStringLiteral("所有相机") : QStringLiteral("%1号相机 ").arg(i));
    }
    connect(cameraTabs, &QTabWidget::currentChanged, this, [this] {
        if (CamereaTabWidget* tab = currentTab())
            tab->updateData();
    });

    dayList = new QListWidget(this);
    dayList->setFixedHeight(sizes.tabs.height());
    dayList->setFont(LabelFont());
    connect(dayList, &QListWidget::itemClicked, this, &StatisticsWidget::UpdateRecord);

    returnButton = new ColorButton(LanStr(58), this, 3);
    returnButton->setFixedSize(sizes.button);
    connect(returnButton, &QPushButton::clicked, this, &StatisticsWidget::SlotConfirm);
    exportButton = new ColorButton(LanStr(326), this, 3);
    exportButton->setFixedSize(sizes.button);
    connect(exportButton, &QPushButton::clicked, this, &StatisticsWidget::SlotExportData);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->addWidget(dayList, 0, 0, 15, 1, Qt::AlignTop);
    grid->addWidget(cameraTabs, 0, 1, 15, 10, Qt::AlignTop);
    grid->addWidget(exportButton, 15, 0, 1, 11, Qt::AlignRight);
    grid->addWidget(returnButton, 15, 1, 1, 11, Qt::AlignCenter);

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kConnection));
    // Read-only: an archive that vanished is not made anew, empty.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));

    // The store asks from the recorder thread; the screen answers here.
    if (gpResStatisticsParam != nullptr) {
        connect(gpResStatisticsParam, &ResStatisticsParam::countChanged, this, &StatisticsWidget::checkUpdate,
            Qt::QueuedConnection);
        connect(gpResStatisticsParam, &ResStatisticsParam::dayListChanged, this,
            &StatisticsWidget::updateList, Qt::QueuedConnection);
    }
}

StatisticsWidget::~StatisticsWidget()
{
    exportWorker.waitForDone();
    QSqlDatabase::database(QLatin1String(kConnection), false).close();
    QSqlDatabase::removeDatabase(QLatin1String(kConnection));
}

CamereaTabWidget* StatisticsWidget::currentTab() const
{
    return tabs.value(cameraTabs->currentIndex());
}

void StatisticsWidget::showEvent(QShowEvent* event)
{
    updateList();
    QWidget::showEvent(event);
}

void StatisticsWidget::updateList()
{
    dayList->clear();
    dayList->addItem(gpResStatisticsParam ? gpResStatisticsParam->dayLabel() : QString());
    const QStringList days = Myxls::ArchivedDays();
    for (auto day = days.crbegin(); day != days.crend(); ++day)
        dayList->addItem(*day);
    dayList->setCurrentRow(0);
    UpdateRecord(dayList->item(0));
}

void StatisticsWidget::UpdateRecord(QListWidgetItem* item)
{
    if (gpResStatisticsParam == nullptr || item == nullptr)
        return;
    if (dayList->currentRow() == 0) {
        gpResStatisticsParam->setFindCount();
    } else {
        QSqlDatabase db = QSqlDatabase::database(QLatin1String(kConnection), false);
        db.close();
        db.setDatabaseName(
            QDir(QLatin1String(kArchiveDir)).absoluteFilePath(item->text() + QStringLiteral(".db")));
        if (!db.open())
            return;
        gpResStatisticsParam->setFindCount(QSqlQuery(db));
    }
    if (CamereaTabWidget* tab = currentTab())
        tab->updateData();
}

void StatisticsWidget::checkUpdate()
{
    // A hidden screen shows the live day anew when it is shown.
    if (!isVisible() || dayList->currentRow() != 0 || gpResStatisticsParam == nullptr)
        return;
    gpResStatisticsParam->setFindCount();
    if (CamereaTabWidget* tab = currentTab())
        tab->updateData();
}

void StatisticsWidget::SlotConfirm()
{
    hide();
}

void StatisticsWidget::SlotExportData()
{
    if (exporting)
        return;
    hide();
    if (!AskYes(LanStr(324))) {
        show();
        return;
    }
    startExport();
}

void StatisticsWidget::startExport()
{
    exporting = true;
    exportButton->setEnabled(false);
    Myxls* exporter = gpMyxls;
    const int cameras = numCamera;
    exportWorker.start([this, exporter, cameras] {
        const XlsExport result = exporter ? exporter->ExportToDrive(cameras) : XlsExport::NotWritten;
        QMetaObject::invokeMethod(
            this, [this, result] { finishExport(result); }, Qt::QueuedConnection);
    });
}

void StatisticsWidget::finishExport(XlsExport result)
{
    if (result == XlsExport::NoDrive) {
        if (AskYes(LanStr(320))) {
            startExport();
            return;
        }
        // Declined: the operator is back at the main window.
        exporting = false;
        exportButton->setEnabled(true);
        emit exportFinished(result);
        return;
    }
    const int row = result == XlsExport::Done ? 147 : result == XlsExport::NotWritten ? 1070 : 1071;
    ShowWarning(LanStr(row));
    exporting = false;
    exportButton->setEnabled(true);
    show();
    emit exportFinished(result);
}
