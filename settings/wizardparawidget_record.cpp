// Page 5 of the settings screen, the operation record: the list of days on
// the left and the records of the chosen day beside it. It is opened from
// the advanced page and only reads: today's rows through the log's own
// connection "dbRecord", an archived day through the connection "dbList",
// opened read-only on that day's file.

#include "settings/wizardparawidget.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QListWidget>
#include <QScrollBar>
#include <QSqlTableModel>
#include <QTableView>

#include "app/lanstr.h"
#include "inspection/mojuwizard.h"
#include "platform/clock.h"
#include "platform/kolv.h"
#include "settings/recordbrowser.h"
#include "settings/settingslayout.h"
#include "widgets/choosebox.h"
#include "widgets/colorbutton.h"
#include "widgets/toolkitstyle.h"

namespace {

const char* const kListConnection = "dbList";
// The list item's role that holds the archive's entry in the record folder.
constexpr int kFileRole = Qt::UserRole;

} // namespace

void WizardParaWidget::BuildRecordPage(const SettingsMetrics& m)
{
    const int top = m.y(0);
    const int height = m.tabY() - m.gap - top;
    const int listW = m.width / 4;

    recordList = Add(PageRecord, new QListWidget(this), "recordList");
    recordList->setFont(UiFont(14));
    recordList->setGeometry(10, top, listW, height);
    connect(recordList, &QListWidget::itemClicked, this, &WizardParaWidget::UpdateRecord);

    recordTable = Add(PageRecord, new QTableView(this), "recordTable");
    recordTable->setFont(UiFont(14));
    recordTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    recordTable->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{width:30px;background:transparent;background-color:rgb(246, 248, 248);"
        "margin:2px,2px,2px,2px;padding-top:30px;padding-bottom:30px;}"
        "QScrollBar::handle{background:lightgray; border:2px solid transparent; border-radius:5px;}"));
    recordTable->setGeometry(10 + listW + m.gap, top, m.width - listW - m.gap - 20, height);

    recordDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kListConnection));

    connect(recordButton, &QPushButton::clicked, this, &WizardParaWidget::SlotToRecord);
    inactive_.removeAll(recordButton);
    recordButton->setEnabled(true);
}

void WizardParaWidget::ShowRecordPage()
{
    recordTable->show();
    recordList->show();
}

void WizardParaWidget::CloseRecordBrowser()
{
    delete recordModel;
    recordModel = nullptr;
    recordDb.close();
    recordDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(QLatin1String(kListConnection));
}

void WizardParaWidget::SlotToRecord()
{
    if (currentPage == PageRecord)
        return;
    // Archives made while the page is open are listed when it is entered
    // again.
    const QDir folder = win_ != nullptr ? win_->recordDir : QDir(QStringLiteral("./RECORD"));
    recordList->clear();
    for (const RecordDay& day : RecordDays(folder, Clock::now().date())) {
        auto* item = new QListWidgetItem(day.text, recordList);
        item->setData(kFileRole, day.file);
    }
    recordList->setCurrentRow(0);
    UpdateRecord(recordList->item(0));
    currentPage = PageRecord;
    DoChangePage();
}

void WizardParaWidget::UpdateRecord(QListWidgetItem* item)
{
    recordTable->setModel(nullptr);
    delete recordModel;
    recordModel = nullptr;

    QSqlDatabase db;
    if (item != nullptr && recordList->row(item) != 0) {
        const QDir folder = win_ != nullptr ? win_->recordDir : QDir(QStringLiteral("./RECORD"));
        const QString path = folder.absoluteFilePath(item->data(kFileRole).toString());
        recordDb.close();
        recordDb.setDatabaseName(path);
        // Read-only, and only what is there: a day whose file has gone is
        // not made again as an empty database.
        recordDb.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!QFileInfo::exists(path) || !recordDb.open())
            return;
        db = recordDb;
    } else {
        db = QSqlDatabase::database(QStringLiteral("dbRecord"));
    }

    recordModel = new QSqlTableModel(this, db);
    recordModel->setEditStrategy(QSqlTableModel::OnManualSubmit);
    recordModel->setTable(QStringLiteral("RECORD"));
    // The times of day "hh.mm.ss" sort as text: the newest row on top.
    recordModel->setSort(0, Qt::DescendingOrder);
    recordModel->select();
    recordModel->setHeaderData(0, Qt::Horizontal, LanStr(288));
    recordModel->setHeaderData(1, Qt::Horizontal, LanStr(289));
    recordModel->setHeaderData(2, Qt::Horizontal, LanStr(290));

    recordTable->setModel(recordModel);
    recordTable->verticalHeader()->hide();
    FitRecordColumns();
}

void WizardParaWidget::FitRecordColumns()
{
    // The time and the access level are as wide as their texts need (a
    // day's rows may hold the level in any of the languages), at least the
    // usual 70 and 65 (120 and 125) pixels; the content takes the rest of
    // the table, so that no column runs past its edge.
    const bool large = gShowW > 1024;
    const QFontMetrics cells(recordTable->font());
    const QFontMetrics header(recordTable->horizontalHeader()->font());
    const int padding = 12;
    int timeW = qMax(large ? 120 : 70, cells.horizontalAdvance(QStringLiteral("88.88.88")) + padding);
    timeW = qMax(timeW, header.horizontalAdvance(LanStr(288)) + padding);
    int levelW = qMax(large ? 125 : 65, header.horizontalAdvance(LanStr(289)) + padding);
    for (int row : { 154, 155, 156 }) {
        for (int language = 0; language < 3; ++language)
            levelW = qMax(levelW, cells.horizontalAdvance(LanStr(row, language)) + padding);
    }
    recordTable->setColumnWidth(0, timeW);
    recordTable->setColumnWidth(1, levelW);
    recordTable->horizontalHeader()->setStretchLastSection(true);
}

void WizardParaWidget::SlotClearRecord()
{
    if (win_ == nullptr || win_->CheckRoot() != 1)
        return;
    if (!AskYes(LanStr(297)))
        return;
    if (win_->CheckRoot() != 1)
        return;
    win_->ClearRecord();
    win_->InsertRecord(LanStr(298));
}
