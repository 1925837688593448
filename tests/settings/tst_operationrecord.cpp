// The operation-record page of the settings screen: the days it lists, the
// rows it shows for today and for an archived day (newest on top), that it
// only reads (an archived day that is gone is not made again), and clearing
// today's log behind the advanced login, which keeps the archive.

#include "support/listwidgettexts.h"
#include "support/mainconnections.h"
#include "support/programdir.h"
#include "support/testmain.h"
#include "support/textfit.h"
#include "support/toolkitfixture.h"

#include "app/lanstr.h"
#include "inspection/mojuwizard.h"
#include "platform/clock.h"
#include "settings/recordbrowser.h"
#include "settings/wizardparawidget.h"
#include "widgets/colorbutton.h"
#include "widgets/modalscript.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

const QDateTime kMorning(QDate(2026, 3, 5), QTime(10, 4, 5));

// The rows of a day file, "time|level|remark", in rowid order.
QStringList FileRows(const QString& path)
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(path);
        db.open();
        rows = MainConnections::rows(QStringLiteral("peek"), QStringLiteral("select * from RECORD order by rowid"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return rows;
}

} // namespace

class TestOperationRecord : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void dayList_data();
    void dayList();
    void newestRowOnTop_data();
    void newestRowOnTop();
    void todayIsReadAgain();
    void archiveIsOnlyRead_data();
    void archiveIsOnlyRead();
    void clearToday_data();
    void clearToday();
    void columnsShowTheirTexts_data();
    void columnsShowTheirTexts();

private:
    // Writes remarks into today's log, one a minute from kMorning on.
    void WriteToday(const QStringList& remarks);
    // An archived day with the given rows "time|remark", in that order.
    void WriteArchive(const QString& day, const QStringList& rows);
    // The rows the page shows, "time|level|remark", top to bottom.
    QStringList Shown() const;

    std::unique_ptr<ProgramDir> dir_;
    std::unique_ptr<ToolkitFixture> toolkit_;
    std::unique_ptr<MainConnections> db_;
    std::unique_ptr<WizardParaWidget> screen_;
    WizardPara bak_;
};

void TestOperationRecord::init()
{
    dir_ = std::make_unique<ProgramDir>();
    QCOMPARE(dir_->createDatabases(), QString());
    db_ = std::make_unique<MainConnections>();
    QVERIFY(db_->isOpen());
    toolkit_ = std::make_unique<ToolkitFixture>(800, 600, 1);
    bak_ = toolkit_->para;
    gpWParaBak = &bak_;
    Clock::setNow(kMorning);
    toolkit_->win->InitRecord();
    screen_ = std::make_unique<WizardParaWidget>(toolkit_->win);
}

void TestOperationRecord::cleanup()
{
    screen_.reset();
    toolkit_.reset();
    gpWParaBak = nullptr;
    db_.reset();
    dir_.reset();
    Clock::reset();
}

void TestOperationRecord::WriteToday(const QStringList& remarks)
{
    for (int i = 0; i < remarks.size(); ++i) {
        Clock::setNow(kMorning.addSecs(60 * i));
        toolkit_->win->InsertRecord(remarks[i]);
    }
    Clock::setNow(kMorning);
}

void TestOperationRecord::WriteArchive(const QString& day, const QStringList& rows)
{
    const QString file = QStringLiteral("RECORD/%1.db").arg(day);
    QCOMPARE(dir_->createRecordDb(file), QString());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(dir_->filePath(file));
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const QString& row : rows) {
            const QStringList parts = row.split(QLatin1Char('|'));
            q.prepare(QStringLiteral("insert into RECORD values(:t, 'Primary', :r)"));
            q.bindValue(QStringLiteral(":t"), parts.at(0));
            q.bindValue(QStringLiteral(":r"), parts.at(1));
            QVERIFY(q.exec());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

QStringList TestOperationRecord::Shown() const
{
    QStringList rows;
    const QAbstractItemModel* model = screen_->recordTable->model();
    if (model == nullptr)
        return { QStringLiteral("<no model>") };
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

void TestOperationRecord::dayList_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("days");

    QTest::newRow("empty record folder") << QStringList() << QStringList() << QStringList { "2026-03-05" };
    QTest::newRow("newest first")
        << QStringList { "2026-02-28.db", "2025-12-31.db", "2026-03-04.db", "2026-03-01.db" } << QStringList()
        << QStringList { "2026-03-05", "2026-03-04", "2026-03-01", "2026-02-28", "2025-12-31" };
    QTest::newRow("other files are not days")
        << QStringList { "2026-03-01.db", "notes.txt", "2026-03-02.db-journal", "2026-03-03.db.txt" }
        << QStringList() << QStringList { "2026-03-05", "2026-03-01" };
    QTest::newRow("a folder named as a day is listed")
        << QStringList { "2026-03-01.db" } << QStringList { "2026-03-02.db", "old" }
        << QStringList { "2026-03-05", "2026-03-02", "2026-03-01" };
    QTest::newRow("every .db is taken out of the name")
        << QStringList { "2026-03-01.db.db", "b.dbx.db" } << QStringList() << QStringList { "2026-03-05", "bx", "2026-03-01" };
}

void TestOperationRecord::dayList()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(QStringList, days);

    for (const QString& file : files)
        QVERIFY(dir_->writeFile(QStringLiteral("RECORD/") + file, QByteArray()));
    for (const QString& folder : folders)
        QVERIFY(QDir().mkpath(dir_->filePath(QStringLiteral("RECORD/") + folder)));

    // The button of the advanced page opens the page on today.
    screen_->currentPage = WizardParaWidget::PageAdvanced;
    screen_->show();
    QVERIFY(screen_->recordButton->isEnabled());
    screen_->recordButton->click();
    QCOMPARE(screen_->currentPage, int(WizardParaWidget::PageRecord));
    QVERIFY(!screen_->recordList->isHidden());
    QVERIFY(!screen_->recordTable->isHidden());
    QCOMPARE(ListWidgetTexts(screen_->recordList), days);
    QCOMPARE(screen_->recordList->currentRow(), 0);

    // Entering the page again only counts from another page.
    QVERIFY(dir_->writeFile(QStringLiteral("RECORD/2027-01-01.db"), QByteArray()));
    screen_->SlotToRecord();
    QCOMPARE(ListWidgetTexts(screen_->recordList), days);
    screen_->SlotToCommon();
    screen_->SlotToRecord();
    QCOMPARE(ListWidgetTexts(screen_->recordList).size(), days.size() + 1);
    QVERIFY(ListWidgetTexts(screen_->recordList).contains(QStringLiteral("2027-01-01")));
}

void TestOperationRecord::newestRowOnTop_data()
{
    QTest::addColumn<bool>("archived");
    QTest::addColumn<int>("width");

    QTest::newRow("today, small screen") << false << 800;
    QTest::newRow("archived day, small screen") << true << 800;
    QTest::newRow("today, wide screen") << false << 1920;
    QTest::newRow("archived day, wide screen") << true << 1920;
}

void TestOperationRecord::newestRowOnTop()
{
    QFETCH(bool, archived);
    QFETCH(int, width);
    if (width > 1024) {
        screen_.reset();
        toolkit_.reset();
        toolkit_ = std::make_unique<ToolkitFixture>(width, 1080, 1);
        toolkit_->win->InitRecord();
        screen_ = std::make_unique<WizardParaWidget>(toolkit_->win);
    }

    // Written out of order, and with hours of one and two digits.
    WriteArchive(QStringLiteral("2026-03-01"),
        { "09.59.59|nine", "10.00.00|ten", "08.00.00|eight", "23.59.59|late", "00.00.01|early" });
    WriteToday({ "first", "second", "third" });
    screen_->SlotToRecord();
    if (archived) {
        QCOMPARE(screen_->recordList->item(1)->text(), QStringLiteral("2026-03-01"));
        screen_->recordList->setCurrentRow(1);
        screen_->UpdateRecord(screen_->recordList->item(1));
        QCOMPARE(Shown(),
            (QStringList { "23.59.59|Primary|late", "10.00.00|Primary|ten", "09.59.59|Primary|nine",
                "08.00.00|Primary|eight", "00.00.01|Primary|early" }));
    } else {
        QCOMPARE(Shown(),
            (QStringList { "10.06.05|Unlogged|third", "10.05.05|Unlogged|second", "10.04.05|Unlogged|first" }));
    }

    const QAbstractItemModel* model = screen_->recordTable->model();
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), LanStr(288));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), LanStr(289));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), LanStr(290));
    // At least the usual widths for time and level; the content fills the
    // rest of the table.
    const bool large = width > 1024;
    QVERIFY(screen_->recordTable->columnWidth(0) >= (large ? 120 : 70));
    QVERIFY(screen_->recordTable->columnWidth(1) >= (large ? 125 : 65));
    QVERIFY(screen_->recordTable->horizontalHeader()->stretchLastSection());
    QCOMPARE(screen_->recordTable->editTriggers(), QAbstractItemView::NoEditTriggers);
    // One model at a time.
    QCOMPARE(screen_->findChildren<QSqlTableModel*>().size(), 1);
}

void TestOperationRecord::todayIsReadAgain()
{
    WriteToday({ "first" });
    screen_->SlotToRecord();
    QCOMPARE(Shown(), QStringList { "10.04.05|Unlogged|first" });
    Clock::setNow(kMorning.addSecs(3600));
    toolkit_->win->InsertRecord(QStringLiteral("later"));
    QCOMPARE(Shown().size(), 1);
    screen_->UpdateRecord(screen_->recordList->item(0));
    QCOMPARE(Shown(), (QStringList { "11.04.05|Unlogged|later", "10.04.05|Unlogged|first" }));
    QCOMPARE(screen_->findChildren<QSqlTableModel*>().size(), 1);
}

void TestOperationRecord::archiveIsOnlyRead_data()
{
    QTest::addColumn<QString>("change");

    QTest::newRow("file removed after listing") << "remove";
    QTest::newRow("folder named as a day") << "folder";
    QTest::newRow("not a database") << "garbage";
}

void TestOperationRecord::archiveIsOnlyRead()
{
    QFETCH(QString, change);

    WriteArchive(QStringLiteral("2026-03-02"), { "10.00.00|kept" });
    const QString day = dir_->filePath(QStringLiteral("RECORD/2026-03-03.db"));
    if (change == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(day));
    else
        WriteArchive(QStringLiteral("2026-03-03"), { "11.00.00|gone" });
    screen_->SlotToRecord();
    QCOMPARE(ListWidgetTexts(screen_->recordList),
        (QStringList { "2026-03-05", "2026-03-03", "2026-03-02" }));

    // A good day first, so that the connection is open on a file.
    screen_->UpdateRecord(screen_->recordList->item(2));
    QCOMPARE(Shown(), QStringList { "10.00.00|Primary|kept" });

    QByteArray garbage(4096, 'x');
    if (change == QLatin1String("remove"))
        QVERIFY(QFile::remove(day));
    else if (change == QLatin1String("garbage"))
        QVERIFY(dir_->writeFile(QStringLiteral("RECORD/2026-03-03.db"), garbage));
    screen_->UpdateRecord(screen_->recordList->item(1));
    const QAbstractItemModel* model = screen_->recordTable->model();
    QVERIFY(model == nullptr || model->rowCount() == 0);

    // Nothing was made or changed in the record folder.
    if (change == QLatin1String("remove"))
        QVERIFY(!QFileInfo::exists(day));
    else if (change == QLatin1String("folder"))
        QVERIFY(QFileInfo(day).isDir());
    else
        QCOMPARE(dir_->readFile(QStringLiteral("RECORD/2026-03-03.db")), garbage);
    QStringList left { "2026-03-02.db" };
    if (change != QLatin1String("remove"))
        left << "2026-03-03.db";
    QCOMPARE(QDir(dir_->filePath(QStringLiteral("RECORD"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        left);
    // The good day still shows.
    screen_->UpdateRecord(screen_->recordList->item(2));
    QCOMPARE(Shown(), QStringList { "10.00.00|Primary|kept" });
}

void TestOperationRecord::clearToday_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("passwords"); // typed into the password boxes, in order
    QTest::addColumn<int>("yes");
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<QList<int>>("rows"); // boxes shown

    QTest::newRow("advanced login, yes") << 2 << QStringList() << 1 << true << QList<int> { 297 };
    QTest::newRow("advanced login, no") << 2 << QStringList() << 0 << false << QList<int> { 297 };
    QTest::newRow("no login, master password, yes")
        << 0 << QStringList { "7391" } << 1 << true << QList<int> { 356, 297 };
    QTest::newRow("no login, refused") << 0 << QStringList() << -1 << false << QList<int> { 356 };
    QTest::newRow("user login is not enough") << 1 << QStringList() << -1 << false << QList<int> { 356 };
}

void TestOperationRecord::clearToday()
{
    QFETCH(int, level);
    QFETCH(QStringList, passwords);
    QFETCH(int, yes);
    QFETCH(bool, cleared);
    QFETCH(QList<int>, rows);

    WriteArchive(QStringLiteral("2026-03-04"), { "10.00.00|yesterday" });
    WriteToday({ "first", "second" });
    toolkit_->win->accessLevel = level;
    ModalScript& script = ModalScript::instance();
    script.clear();
    for (const QString& typed : passwords)
        script.queueEntry(typed);
    if (yes >= 0)
        script.queueAnswer(yes);

    screen_->SlotClearRecord();

    const QStringList today = MainConnections::rows(
        QStringLiteral("dbRecord"), QStringLiteral("select recordtime, remarks from RECORD order by rowid"));
    if (cleared)
        QCOMPARE(today, QStringList { QStringLiteral("10.04.05|") + LanStr(298) });
    else
        QCOMPARE(today, (QStringList { "10.04.05|first", "10.05.05|second" }));
    QCOMPARE(FileRows(dir_->filePath(QStringLiteral("RECORD/2026-03-04.db"))),
        QStringList { "10.00.00|Primary|yesterday" });
    QList<int> shown;
    for (const ModalScript::Shown& box : script.shown())
        shown << box.row;
    QCOMPARE(shown, rows);
}

void TestOperationRecord::columnsShowTheirTexts_data()
{
    AddScreenLanguageRows();
}

// The level column shows "Unlogged" and its translations whole, and the
// three columns together end at the table's edge.
void TestOperationRecord::columnsShowTheirTexts()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, language);
    screen_.reset();
    toolkit_.reset();
    toolkit_ = std::make_unique<ToolkitFixture>(width, height, language);
    toolkit_->win->InitRecord();
    screen_ = std::make_unique<WizardParaWidget>(toolkit_->win);
    WriteToday({ "first", "second" });
    screen_->SlotToRecord();
    QTableView* table = screen_->recordTable;
    toolkit_->win->show();
    screen_->show();
    QVERIFY(table->isVisible());
    QHeaderView* header = table->horizontalHeader();
    const QFontMetrics metrics(table->font());
    for (int row : { 154, 155, 156 }) {
        for (int lan = 0; lan < 3; ++lan) {
            const QString text = LanStr(row, lan);
            QVERIFY2(metrics.horizontalAdvance(text) + 6 <= header->sectionSize(1),
                qPrintable(QStringLiteral("'%1' needs %2 px in %3")
                               .arg(text)
                               .arg(metrics.horizontalAdvance(text) + 6)
                               .arg(header->sectionSize(1))));
        }
    }
    QVERIFY(metrics.horizontalAdvance(QStringLiteral("10.06.05")) + 6 <= header->sectionSize(0));
    const int columns = header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2);
    QVERIFY2(columns <= table->viewport()->width(),
        qPrintable(QStringLiteral("the columns need %1 px, the table shows %2").arg(columns).arg(table->viewport()->width())));
    QVERIFY(header->sectionSize(2) > header->sectionSize(0));
}

MONITOR_TEST_MAIN(TestOperationRecord)

#include "tst_operationrecord.moc"
