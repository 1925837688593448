// The statistics workbook: the cells of a sheet, the days it lists and their
// labels, the workbook file as written and read back, and the export to the
// USB drive with its failures.

#include "app/findau.h"
#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "platform/clock.h"
#include "platform/commandrunner.h"
#include "statistics/myxls.h"
#include "statistics/resstatisticsparam.h"
#include "support/programdir.h"
#include "support/resstatisticsdb.h"
#include "support/testmain.h"
#include "support/xlsxfile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <memory>

namespace {

QDateTime At(int month, int day, int h, int m = 0)
{
    return QDateTime(QDate(2024, month, day), QTime(h, m));
}

QList<int> Hour(int hour, int count)
{
    QList<int> hours(24, 0);
    hours[hour] = count;
    return hours;
}

QList<int> Zeros()
{
    return QList<int>(24, 0);
}

QStringList ColumnZero(const XlsxSheet& sheet)
{
    QStringList labels;
    for (int r = 1; r < sheet.cells.size(); ++r)
        labels << sheet.cells.at(r).value(0).toString();
    return labels;
}

QStringList LabelsOf(const QStringList& days)
{
    QStringList labels;
    for (const QString& day : days)
        labels << day + QStringLiteral("-ok") << day + QStringLiteral("-ng");
    return labels;
}

bool DeleteRow(const QString& path, const QString& name)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rowDelete"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("delete from resstatistics where name = :name"));
            q.bindValue(QStringLiteral(":name"), name);
            ok = q.exec();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("rowDelete"));
    return ok;
}

} // namespace

class TestMyxls : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void sheetGrid_data();
    void sheetGrid();
    void daysAndLabels_data();
    void daysAndLabels();
    void countsReadBackFromTheFile();
    void vanishedDayIsNotCreated();
    void everyExportStartsAfresh();
    void exportToDrive_data();
    void exportToDrive();

private:
    void openStore(const QDateTime& at, int cameras);

    std::unique_ptr<ProgramDir> dir_;
    QByteArray usbBefore_;
};

void TestMyxls::init()
{
    dir_ = std::make_unique<ProgramDir>();
    QVERIFY(dir_->isValid());
    QCOMPARE(CreateResStatisticsDb(), QString());
    QVERIFY(QDir().mkpath(QStringLiteral("ResStatistics")));
    gDNum = 2;
    gisUseStatistics = 1;
    gpResStatisticsParam = nullptr;
    usbBefore_ = qgetenv(kUsbDirVariable);
    CommandRunner::instance().resetScript();
    CommandRunner::instance().clearRecorded();
    // A connection used on a thread that did not open it, or left behind.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("belong|duplicate connection|still in use")));
}

void TestMyxls::cleanup()
{
    delete gpResStatisticsParam;
    gpResStatisticsParam = nullptr;
    Clock::reset();
    if (usbBefore_.isNull())
        qunsetenv(kUsbDirVariable);
    else
        qputenv(kUsbDirVariable, usbBefore_);
    dir_.reset();
}

void TestMyxls::openStore(const QDateTime& at, int cameras)
{
    Clock::setNow(at);
    gpResStatisticsParam = new ResStatisticsParam(cameras);
    QVERIFY(gpResStatisticsParam->isOpen());
}

// One day's counts of detections 0 and 1 at one hour, and the column that
// hour heads.
void TestMyxls::sheetGrid_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("ok0");
    QTest::addColumn<int>("ok1");
    QTest::addColumn<int>("ng0");
    QTest::addColumn<int>("ng1");
    QTest::addColumn<int>("column");

    QTest::newRow("hour 8 opens the day") << 8 << 4 << 0 << 1 << 0 << 1;
    QTest::newRow("hour 23") << 23 << 0 << 6 << 0 << 0 << 16;
    QTest::newRow("hour 0 after midnight") << 0 << 7 << 0 << 0 << 2 << 17;
    QTest::newRow("hour 7 closes the day") << 7 << 1 << 1 << 1 << 1 << 24;
    QTest::newRow("detections 0 and 1 add up") << 9 << 3 << 2 << 5 << 6 << 2;
}

void TestMyxls::sheetGrid()
{
    QFETCH(int, hour);
    QFETCH(int, ok0);
    QFETCH(int, ok1);
    QFETCH(int, ng0);
    QFETCH(int, ng1);
    QFETCH(int, column);

    const XlsDay day { QStringLiteral("2024-05-06"), { Hour(hour, ng0), Hour(hour, ok0) },
        { Hour(hour, ng1), Hour(hour, ok1) } };
    const XlsGrid grid = Myxls::SheetGrid({ day });

    QCOMPARE(grid.size(), 3);
    QCOMPARE(grid.at(0).value(0).toString(), QStringLiteral("日期"));
    QCOMPARE(grid.at(0).value(column).toString(), QStringLiteral("%1:00").arg(hour));
    QCOMPARE(grid.at(1).value(0).toString(), QStringLiteral("2024-05-06-ok"));
    QCOMPARE(grid.at(2).value(0).toString(), QStringLiteral("2024-05-06-ng"));
    for (int r = 0; r < 3; ++r)
        QCOMPARE(grid.at(r).size(), 25);
    for (int c = 1; c <= 24; ++c) {
        QCOMPARE(grid.at(1).at(c).toInt(), c == column ? ok0 + ok1 : 0);
        QCOMPARE(grid.at(2).at(c).toInt(), c == column ? ng0 + ng1 : 0);
        QCOMPARE(grid.at(1).at(c).typeId(), QMetaType::Int);
    }
}

// storeAt: when the statistics store started (invalid: statistics off);
// exportAt: the clock at the export; archives: the archive files, in the
// order they are made; days: the days of the sheet rows, in order.
void TestMyxls::daysAndLabels_data()
{
    QTest::addColumn<QDateTime>("storeAt");
    QTest::addColumn<QDateTime>("exportAt");
    QTest::addColumn<int>("cameras");
    QTest::addColumn<QStringList>("archives");
    QTest::addColumn<QStringList>("days");

    QTest::newRow("10:15, no archives")
        << At(5, 6, 9) << At(5, 6, 10, 15) << 1 << QStringList() << QStringList { "2024-05-06" };
    QTest::newRow("07:30 is the day before")
        << At(5, 6, 7) << At(5, 6, 7, 30) << 1 << QStringList() << QStringList { "2024-05-05" };
    QTest::newRow("the store's day, not the wall clock")
        << At(5, 6, 7, 30) << At(5, 6, 10, 15) << 1 << QStringList() << QStringList { "2024-05-05" };
    QTest::newRow("without a store: the clock's production day")
        << QDateTime() << At(5, 6, 7, 30) << 1 << QStringList() << QStringList { "2024-05-05" };
    QTest::newRow("archives by date after the live day")
        << At(5, 4, 12) << At(5, 4, 12) << 1 << QStringList { "2024-05-03", "2024-05-01" }
        << QStringList { "2024-05-04", "2024-05-01", "2024-05-03" };
    QTest::newRow("one sheet per camera") << At(5, 4, 12) << At(5, 4, 12) << 3 << QStringList { "2024-05-03" }
                                          << QStringList { "2024-05-04", "2024-05-03" };
}

void TestMyxls::daysAndLabels()
{
    QFETCH(QDateTime, storeAt);
    QFETCH(QDateTime, exportAt);
    QFETCH(int, cameras);
    QFETCH(QStringList, archives);
    QFETCH(QStringList, days);

    for (const QString& day : archives)
        QCOMPARE(CreateResStatisticsDb(QStringLiteral("ResStatistics/%1.db").arg(day)), QString());
    if (storeAt.isValid())
        openStore(storeAt, cameras);
    else
        QVERIFY(QFile::copy(QStringLiteral("ResStatisticsNULL.db"), QStringLiteral("ResStatistics.db")));
    Clock::setNow(exportAt);

    Myxls xls;
    QVERIFY(xls.ImportRes(QStringLiteral("book"), cameras, exportAt));
    QString error;
    const QList<XlsxSheet> sheets = ReadXlsx(QStringLiteral("book"), &error);
    QCOMPARE(error, QString());
    QCOMPARE(sheets.size(), cameras);
    for (int c = 0; c < cameras; ++c) {
        QCOMPARE(sheets.at(c).name, QStringLiteral("Camera%1").arg(c));
        QCOMPARE(ColumnZero(sheets.at(c)), LabelsOf(days));
        QCOMPARE(sheets.at(c).cells.value(0).value(0).toString(), QStringLiteral("日期"));
        QCOMPARE(sheets.at(c).cells.value(0).value(1).toString(), QStringLiteral("8:00"));
        QCOMPARE(sheets.at(c).cells.value(0).value(24).toString(), QStringLiteral("7:00"));
    }
}

void TestMyxls::countsReadBackFromTheFile()
{
    openStore(At(5, 6, 10, 15), 2);
    const QString live = QStringLiteral("ResStatistics.db");
    // Camera 0 at 09:xx: 3 OK in detection 0, 2 in detection 1, 4 in
    // detection 2 (not exported); 7 NG at 00:xx.
    QVERIFY(SetResStatisticsRow(live, QStringLiteral("C0_D0"), Hour(9, 3), Hour(0, 7)));
    QVERIFY(SetResStatisticsRow(live, QStringLiteral("C0_D1"), Hour(9, 2), Zeros()));
    QVERIFY(SetResStatisticsRow(live, QStringLiteral("C0_D2"), Hour(9, 4), Zeros()));
    QVERIFY(SetResStatisticsRow(live, QStringLiteral("C0_D8"), Hour(9, 9), Hour(0, 7)));
    QVERIFY(SetResStatisticsRow(live, QStringLiteral("C1_D1"), Hour(23, 6), Zeros()));
    // An archive whose row of detection 1 is missing.
    const QString archive = QStringLiteral("ResStatistics/2024-05-01.db");
    QCOMPARE(CreateResStatisticsDb(archive), QString());
    QVERIFY(SetResStatisticsRow(archive, QStringLiteral("C0_D0"), Hour(8, 11), Hour(7, 1)));
    QVERIFY(DeleteRow(archive, QStringLiteral("C0_D1")));

    Myxls xls;
    QVERIFY(xls.ImportRes(QStringLiteral("book"), 2, Clock::now()));
    QString error;
    const QList<XlsxSheet> sheets = ReadXlsx(QStringLiteral("book"), &error);
    QCOMPARE(error, QString());
    QCOMPARE(sheets.size(), 2);

    const auto& camera0 = sheets.at(0).cells;
    QCOMPARE(camera0.value(1).value(2), QVariant(5.0)); // hour 9
    QCOMPARE(camera0.value(2).value(17), QVariant(7.0)); // hour 0
    QCOMPARE(camera0.value(3).value(1), QVariant(11.0)); // the archive, hour 8
    QCOMPARE(camera0.value(4).value(24), QVariant(1.0)); // the archive, hour 7
    double sum = 0;
    for (int r = 1; r < camera0.size(); ++r) {
        QCOMPARE(camera0.at(r).size(), 25);
        for (int c = 1; c <= 24; ++c)
            sum += camera0.at(r).at(c).toDouble();
    }
    QCOMPARE(sum, 5.0 + 7.0 + 11.0 + 1.0);
    QCOMPARE(sheets.at(1).cells.value(1).value(16), QVariant(6.0)); // camera 1, hour 23

    // Counts are number cells, labels text cells.
    QVERIFY(sheets.at(0).xml.contains(R"(<c r="C2"><v>5</v></c>)"));
    QVERIFY(sheets.at(0).xml.contains(R"(<c r="A2" t="s">)"));
}

void TestMyxls::vanishedDayIsNotCreated()
{
    const QString path
        = QDir(QStringLiteral("ResStatistics")).absoluteFilePath(QStringLiteral("2024-05-02.db"));
    const QList<XlsDay> days = Myxls::ReadDay(path, QStringLiteral("2024-05-02"), 2);
    QCOMPARE(days.size(), 2);
    for (const XlsDay& day : days) {
        QCOMPARE(day.label, QStringLiteral("2024-05-02"));
        for (const XlsRecord& r : { day.detect0, day.detect1 }) {
            QCOMPARE(r.ok, Zeros());
            QCOMPARE(r.ng, Zeros());
        }
    }
    QVERIFY(!QFile::exists(path));
}

void TestMyxls::everyExportStartsAfresh()
{
    openStore(At(5, 6, 10), 2);
    Myxls xls;
    QString error;
    for (const char* name : { "first", "second" }) {
        QVERIFY(xls.ImportRes(QLatin1String(name), 2, Clock::now()));
        const QList<XlsxSheet> sheets = ReadXlsx(QLatin1String(name), &error);
        QCOMPARE(error, QString());
        QCOMPARE(sheets.size(), 2);
        QCOMPARE(sheets.at(0).cells.size(), 3);
    }
}

// drive: "folder" a folder that exists, "missing" one that does not;
// blocker: a folder standing where the workbook goes, "" none.
void TestMyxls::exportToDrive_data()
{
    QTest::addColumn<QString>("drive");
    QTest::addColumn<QString>("blocker");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("onDrive");
    QTest::addColumn<QStringList>("commands");

    const QString name = QStringLiteral("2024-05-06_10.15.00");
    QTest::newRow("copied to the drive and checked")
        << "folder"
        << "" << int(XlsExport::Done) << QStringList { name + ".xlsx" } << QStringList { "sync" };
    QTest::newRow("no drive") << "missing"
                              << "" << int(XlsExport::NoDrive) << QStringList() << QStringList();
    QTest::newRow("the drive takes no file")
        << "folder"
        << "drive" << int(XlsExport::NotCopied) << QStringList { name + ".xlsx" } << QStringList { "sync" };
    QTest::newRow("the workbook cannot be written")
        << "folder"
        << "program" << int(XlsExport::NotWritten) << QStringList() << QStringList { "sync" };
}

void TestMyxls::exportToDrive()
{
    QFETCH(QString, drive);
    QFETCH(QString, blocker);
    QFETCH(int, result);
    QFETCH(QStringList, onDrive);
    QFETCH(QStringList, commands);

    openStore(At(5, 6, 10, 15), 1);
    gpResStatisticsParam->Add(9, true, 0, 0);
    const QString name = QStringLiteral("2024-05-06_10.15.00");
    const QString usb = dir_->filePath(QStringLiteral("usb"));
    if (drive == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(usb));
    if (blocker == QLatin1String("drive"))
        QVERIFY(QDir().mkpath(usb + QStringLiteral("/") + name + QStringLiteral(".xlsx")));
    if (blocker == QLatin1String("program"))
        QVERIFY(QDir().mkpath(name));
    qputenv(kUsbDirVariable, usb.toLocal8Bit());
    const QStringList before = QDir::current().entryList(QDir::Files);
    CommandRunner::instance().clearRecorded();

    Myxls xls;
    QCOMPARE(int(xls.ExportToDrive(1)), result);

    QCOMPARE(QDir(usb).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), onDrive);
    // Nothing is left behind in the program directory.
    QCOMPARE(QDir::current().entryList(QDir::Files), before);
    QCOMPARE(CommandRunner::instance().recordedLines(), commands);
    if (result == int(XlsExport::Done)) {
        QString error;
        const QList<XlsxSheet> sheets = ReadXlsx(usb + QStringLiteral("/") + onDrive.first(), &error);
        QCOMPARE(error, QString());
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets.at(0).cells.value(1).value(2), QVariant(1.0));
    }
}

MONITOR_TEST_MAIN(TestMyxls)
#include "tst_myxls.moc"
