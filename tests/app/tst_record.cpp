// The operation log, its daily archive, and the counter files.

#include "app/counters.h"
#include "app/lanstr.h"
#include "app/processglobals.h"
#include "app/recordarchive.h"
#include "app/wizardpara.h"
#include "inspection/mojuwizard.h"
#include "platform/clock.h"
#include "statistics/resstatisticsparam.h"
#include "support/linkrecorder.h"
#include "support/mainconnections.h"
#include "support/programdir.h"
#include "support/resstatisticsdb.h"
#include "support/testmain.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <memory>
#include <thread>
#include <vector>

namespace {

const QDateTime kMorning(QDate(2026, 3, 5), QTime(10, 4, 5));

QStringList TodayRows()
{
    return MainConnections::rows(QStringLiteral("dbRecord"),
                                 QStringLiteral("select * from RECORD order by rowid"));
}

// The rows of a day file, "time|level|remark".
QStringList FileRows(const QString& path)
{
    QStringList rows;
    if (!QFile::exists(path))
        return {QStringLiteral("<no file>")};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(path);
        db.open();
        rows = MainConnections::rows(QStringLiteral("peek"),
                                     QStringLiteral("select * from RECORD order by rowid"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return rows;
}

QString Counters()
{
    QStringList s;
    for (int i = 0; i < 8; ++i)
        s << QString::number(gAllNum[i].load()) << QString::number(gFailNum[i].load());
    return s.join(QLatin1Char(' '));
}

}  // namespace

class TestRecord : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void insertRecord_data();
    void insertRecord();
    void sameSecondAndReopen();
    void withoutConnectionNothingHappens();
    void mirroredToLink_data();
    void mirroredToLink();
    void recordsFromOtherThreads();
    void clearKeepsArchives();

    void dayChange();
    void clockMovedBackMergesArchive();
    void startupArchivesEarlierDay();
    void damagedTimeFile_data();
    void damagedTimeFile();
    void failedArchiveKeepsTheDay();
    void archivedRowsMoveOnce();

    void imageCounterFile();
    void countRead_data();
    void countRead();
    void countWrite();
    void resultFinishedAfterCut_data();
    void resultFinishedAfterCut();

private:
    std::unique_ptr<ProgramDir> dir_;
    std::unique_ptr<MainConnections> db_;
    std::unique_ptr<ZuZeWizard> win_;
    WizardPara para_;
};

void TestRecord::initTestCase()
{
    InitLanStr();
}

void TestRecord::init()
{
    dir_ = std::make_unique<ProgramDir>();
    QCOMPARE(dir_->createRecordDb(), QString());
    QCOMPARE(dir_->createRecordDb(QStringLiteral("RECORDNULL.db")), QString());
    db_ = std::make_unique<MainConnections>();
    QVERIFY(db_->isOpen());
    win_ = std::make_unique<ZuZeWizard>(ZuZeWizard::Bare{});
    para_ = WizardPara();
    gpWPara = &para_;
    gLan = 1;
    Clock::setNow(kMorning);
    for (int i = 0; i < 8; ++i)
        gAllNum[i] = gFailNum[i] = 0;
}

void TestRecord::cleanup()
{
    win_.reset();
    gpWin = nullptr;
    gpWPara = nullptr;
    db_.reset();
    dir_.reset();
    gLan = 0;
}

void TestRecord::insertRecord_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("row");

    QTest::newRow("not logged in") << 0 << 1 << "Start detection" << "10.04.05|Unlogged|Start detection";
    QTest::newRow("user") << 1 << 1 << "x" << "10.04.05|Primary|x";
    QTest::newRow("master") << 2 << 1 << "x" << "10.04.05|Advanced|x";
    QTest::newRow("unknown level") << 7 << 1 << "x" << "10.04.05|Unlogged|x";
    QTest::newRow("Chinese") << 2 << 0 << "参数" << "10.04.05|高级用户|参数";
    QTest::newRow("quotes") << 0 << 1 << "it's \"ok\"'); DELETE FROM RECORD; --"
                            << "10.04.05|Unlogged|it's \"ok\"'); DELETE FROM RECORD; --";
}

void TestRecord::insertRecord()
{
    QFETCH(int, level);
    QFETCH(int, language);
    QFETCH(QString, remark);
    QFETCH(QString, row);

    win_->InsertRecord(QStringLiteral("earlier"));
    win_->accessLevel = level;
    gLan = language;
    win_->InsertRecord(remark);
    const QStringList rows = TodayRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1), row);
    // Rows written before keep the language and level of their time.
    QCOMPARE(rows.at(0), QStringLiteral("10.04.05|Unlogged|earlier"));
}

void TestRecord::sameSecondAndReopen()
{
    win_->InsertRecord(QStringLiteral("one"));
    QSqlDatabase::database(QStringLiteral("dbRecord"), false).close();
    win_->InsertRecord(QStringLiteral("two"));
    QCOMPARE(TodayRows(), (QStringList{QStringLiteral("10.04.05|Unlogged|one"),
                                       QStringLiteral("10.04.05|Unlogged|two")}));
}

void TestRecord::withoutConnectionNothingHappens()
{
    LinkRecorder link;
    link.ready = true;
    para_.cnt_net_enable = 1;
    db_.reset();  // removes the connections
    win_->InsertRecord(QStringLiteral("lost"));
    win_->ClearRecord();
    QCOMPARE(link.records(), QStringList());
}

void TestRecord::mirroredToLink_data()
{
    QTest::addColumn<int>("enabled");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<bool>("sent");

    QTest::newRow("on and ready") << 1 << true << true;
    QTest::newRow("not ready") << 1 << false << false;
    QTest::newRow("networking off") << 0 << true << false;
}

void TestRecord::mirroredToLink()
{
    QFETCH(int, enabled);
    QFETCH(bool, ready);
    QFETCH(bool, sent);

    LinkRecorder link;
    link.ready = ready;
    link.clientAlive = false;  // the record goes to the link's queue anyway
    para_.cnt_net_enable = enabled;
    win_->accessLevel = 1;
    win_->InsertRecord(QStringLiteral("a'b"));
    QCOMPARE(link.records(),
             sent ? QStringList{QStringLiteral("10.04.05|Primary|a'b")} : QStringList());
    QCOMPARE(TodayRows().size(), 1);
}

void TestRecord::recordsFromOtherThreads()
{
    LinkRecorder link;
    link.ready = true;
    para_.cnt_net_enable = 1;
    constexpr int kThreads = 4;
    constexpr int kEach = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kEach; ++i)
                win_->InsertRecord(QStringLiteral("t%1 #%2").arg(t).arg(i));
        });
    }
    for (auto& t : threads)
        t.join();
    // The clock moves on after the calls: rows carry the time of the call.
    Clock::setNow(kMorning.addSecs(3600));
    QTRY_COMPARE_WITH_TIMEOUT(TodayRows().size(), kThreads * kEach, 2000);
    const QStringList rows = TodayRows();
    for (const QString& r : rows)
        QVERIFY2(r.startsWith(QLatin1String("10.04.05|Unlogged|t")), qPrintable(r));
    QCOMPARE(link.records().size(), kThreads * kEach);
    // Each thread's records keep their order.
    QStringList firstThread = rows.filter(QStringLiteral("|t0 #"));
    QCOMPARE(firstThread.first(), QStringLiteral("10.04.05|Unlogged|t0 #0"));
    QCOMPARE(firstThread.last(), QStringLiteral("10.04.05|Unlogged|t0 #24"));
}

void TestRecord::clearKeepsArchives()
{
    win_->InitRecord();
    win_->InsertRecord(QStringLiteral("old day"));
    Clock::setNow(kMorning.addDays(1));
    win_->SlotCheckDate();
    win_->InsertRecord(QStringLiteral("new day"));
    win_->ClearRecord();
    QCOMPARE(TodayRows(), QStringList());
    QCOMPARE(FileRows(QStringLiteral("RECORD/2026-03-05.db")),
             QStringList{QStringLiteral("10.04.05|Unlogged|old day")});
}

void TestRecord::dayChange()
{
    win_->InitRecord();
    QVERIFY(QDir(QStringLiteral("RECORD")).exists());
    QCOMPARE(win_->recordDate, QStringLiteral("2026-03-05"));
    QCOMPARE(dir_->readFile(QStringLiteral("time.txt")), QByteArray("2026-03-05"));
    QVERIFY(win_->timerCheckDate != nullptr);
    QCOMPARE(win_->timerCheckDate->interval(), 60000);

    win_->InsertRecord(QStringLiteral("a"));
    Clock::setNow(QDateTime(QDate(2026, 3, 5), QTime(23, 59, 59)));
    win_->SlotCheckDate();
    QCOMPARE(QDir(QStringLiteral("RECORD")).entryList(QDir::Files), QStringList());

    Clock::setNow(QDateTime(QDate(2026, 3, 6), QTime(0, 0, 30)));
    win_->SlotCheckDate();
    QCOMPARE(win_->recordDate, QStringLiteral("2026-03-06"));
    QCOMPARE(dir_->readFile(QStringLiteral("time.txt")), QByteArray("2026-03-06"));
    QCOMPARE(FileRows(QStringLiteral("RECORD/2026-03-05.db")),
             QStringList{QStringLiteral("10.04.05|Unlogged|a")});

    win_->InsertRecord(QStringLiteral("b"));
    QCOMPARE(TodayRows(), QStringList{QStringLiteral("00.00.30|Unlogged|b")});
}

void TestRecord::clockMovedBackMergesArchive()
{
    // Yesterday was archived already; the clock is set back to yesterday,
    // then forward again: no day's rows are lost.
    win_->InitRecord();
    win_->InsertRecord(QStringLiteral("5th, first"));
    Clock::setNow(kMorning.addDays(1));
    win_->SlotCheckDate();
    win_->InsertRecord(QStringLiteral("6th"));

    Clock::setNow(kMorning.addSecs(60));
    win_->SlotCheckDate();
    QCOMPARE(win_->recordDate, QStringLiteral("2026-03-05"));
    QCOMPARE(FileRows(QStringLiteral("RECORD/2026-03-06.db")),
             QStringList{QStringLiteral("10.04.05|Unlogged|6th")});
    win_->InsertRecord(QStringLiteral("5th, second"));

    Clock::setNow(kMorning.addDays(1).addSecs(120));
    win_->SlotCheckDate();
    QCOMPARE(FileRows(QStringLiteral("RECORD/2026-03-05.db")),
             (QStringList{QStringLiteral("10.04.05|Unlogged|5th, first"),
                          QStringLiteral("10.05.05|Unlogged|5th, second")}));
    QCOMPARE(TodayRows(), QStringList());
    QCOMPARE(QDir(QStringLiteral("RECORD")).entryList(QDir::Files),
             (QStringList{QStringLiteral("2026-03-05.db"), QStringLiteral("2026-03-06.db")}));
}

void TestRecord::startupArchivesEarlierDay()
{
    QVERIFY(dir_->writeFile(QStringLiteral("time.txt"), "2026-03-01 trailing"));
    win_->InsertRecord(QStringLiteral("opening cameras"));
    win_->InitRecord();
    QCOMPARE(win_->recordDate, QStringLiteral("2026-03-05"));
    QCOMPARE(FileRows(QStringLiteral("RECORD/2026-03-01.db")),
             QStringList{QStringLiteral("10.04.05|Unlogged|opening cameras")});
    QCOMPARE(TodayRows(), QStringList());
}

void TestRecord::damagedTimeFile_data()
{
    QTest::addColumn<QByteArray>("timeTxt");
    QTest::addColumn<int>("fileAgeDays");
    QTest::addColumn<QString>("archive");  // empty: none

    QTest::newRow("empty, file from two days ago") << QByteArray("") << 2 << "RECORD/2026-03-03.db";
    QTest::newRow("garbage, file from yesterday") << QByteArray("\x01zz") << 1 << "RECORD/2026-03-04.db";
    QTest::newRow("not a date, file of today") << QByteArray("2026-13-45") << 0 << "";
}

void TestRecord::damagedTimeFile()
{
    QFETCH(QByteArray, timeTxt);
    QFETCH(int, fileAgeDays);
    QFETCH(QString, archive);

    QVERIFY(dir_->writeFile(QStringLiteral("time.txt"), timeTxt));
    win_->InsertRecord(QStringLiteral("kept"));
    QSqlDatabase::database(QStringLiteral("dbRecord"), false).close();
    {
        QFile f(QStringLiteral("RECORD.db"));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime(kMorning.date().addDays(-fileAgeDays), QTime(12, 0)),
                              QFileDevice::FileModificationTime));
    }
    win_->InitRecord();
    QCOMPARE(win_->recordDate, QStringLiteral("2026-03-05"));
    QVERIFY(!QFile::exists(QStringLiteral("RECORD/.db")));
    const QStringList kept{QStringLiteral("10.04.05|Unlogged|kept")};
    if (archive.isEmpty()) {
        QCOMPARE(QDir(QStringLiteral("RECORD")).entryList(QDir::Files), QStringList());
        QCOMPARE(TodayRows(), kept);
    } else {
        QCOMPARE(FileRows(archive), kept);
        QCOMPARE(TodayRows(), QStringList());
    }
}

void TestRecord::failedArchiveKeepsTheDay()
{
    win_->InitRecord();
    win_->InsertRecord(QStringLiteral("a"));
    QVERIFY(QFile::rename(QStringLiteral("RECORDNULL.db"), QStringLiteral("RECORDNULL.away")));

    Clock::setNow(kMorning.addDays(1));
    win_->SlotCheckDate();
    QCOMPARE(win_->recordDate, QStringLiteral("2026-03-05"));
    QCOMPARE(dir_->readFile(QStringLiteral("time.txt")), QByteArray("2026-03-05"));
    QCOMPARE(QDir(QStringLiteral("RECORD")).entryList(QDir::Files), QStringList());
    QCOMPARE(TodayRows(), QStringList{QStringLiteral("10.04.05|Unlogged|a")});

    // The next check, with the template back, archives the day.
    QVERIFY(QFile::rename(QStringLiteral("RECORDNULL.away"), QStringLiteral("RECORDNULL.db")));
    win_->SlotCheckDate();
    QCOMPARE(win_->recordDate, QStringLiteral("2026-03-06"));
    QCOMPARE(FileRows(QStringLiteral("RECORD/2026-03-05.db")),
             QStringList{QStringLiteral("10.04.05|Unlogged|a")});
}

void TestRecord::archivedRowsMoveOnce()
{
    // A day archived already gets the rows of a second file for the same
    // day. When that file cannot be removed afterwards, the next day check
    // archives it again: its rows must not arrive twice.
    QCOMPARE(dir_->createRecordDb(QStringLiteral("RECORD/2026-03-05.db")), QString());
    win_->InitRecord();
    win_->InsertRecord(QStringLiteral("first"));
    win_->InsertRecord(QStringLiteral("second"));
    QSqlDatabase::database(QStringLiteral("dbRecord"), false).close();

    const QString archive = QStringLiteral("RECORD/2026-03-05.db");
    const QString source = QFileInfo(QStringLiteral("RECORD.db")).absoluteFilePath();
    const QStringList moved { QStringLiteral("10.04.05|Unlogged|first"),
        QStringLiteral("10.04.05|Unlogged|second") };
    QVERIFY(MoveRecordRows(archive, source));
    QCOMPARE(FileRows(archive), moved);
    QCOMPARE(FileRows(source), QStringList());
    // The file is still there, as after a failed removal, and is archived
    // again.
    QVERIFY(MoveRecordRows(archive, source));
    QCOMPARE(FileRows(archive), moved);

    // A file without the table moves nothing and changes nothing.
    QVERIFY(dir_->writeFile(QStringLiteral("broken.db"), QByteArray()));
    QVERIFY(!MoveRecordRows(archive, QFileInfo(QStringLiteral("broken.db")).absoluteFilePath()));
    QCOMPARE(FileRows(archive), moved);
}

void TestRecord::imageCounterFile()
{
    win_->saveImageCount = 99;
    win_->InitRecord();
    QCOMPARE(win_->saveImageCount, 0);
    QCOMPARE(dir_->readFile(QStringLiteral("saveImageCount.txt")), QByteArray("0"));

    QVERIFY(dir_->writeFile(QStringLiteral("saveImageCount.txt"), "8589934592"));
    win_->InitRecord();
    QCOMPARE(win_->saveImageCount, Q_INT64_C(8589934592));
    ++win_->saveImageCount;
    win_->SaveCountWrite();
    QCOMPARE(dir_->readFile(QStringLiteral("saveImageCount.txt")), QByteArray("8589934593"));
}

void TestRecord::countRead_data()
{
    QTest::addColumn<QByteArray>("content");  // "-": no file
    QTest::addColumn<QString>("counters");

    QTest::newRow("no file") << QByteArray("-") << "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
    QTest::newRow("all sixteen")
        << QByteArray("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 ")
        << "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16";
    QTest::newRow("limit kept") << QByteArray("100000000 100000000 ")
                                << "100000000 100000000 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
    QTest::newRow("above limit") << QByteArray("100000001 5 7 100000001")
                                 << "0 5 7 0 0 0 0 0 0 0 0 0 0 0 0 0";
    QTest::newRow("negative") << QByteArray("-1 -2 3 4") << "0 0 3 4 0 0 0 0 0 0 0 0 0 0 0 0";
    QTest::newRow("beyond 32 bits") << QByteArray("4294967297 1") << "0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
    QTest::newRow("fewer numbers") << QByteArray("9 8 7") << "9 8 7 0 0 0 0 0 0 0 0 0 0 0 0 0";
    QTest::newRow("unreadable number") << QByteArray("9 x 7 6\n") << "9 0 7 6 0 0 0 0 0 0 0 0 0 0 0 0";
    QTest::newRow("empty") << QByteArray("") << "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
}

void TestRecord::countRead()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, counters);

    if (content != "-")
        QVERIFY(dir_->writeFile(QStringLiteral("count.txt"), content));
    for (int i = 0; i < 8; ++i)
        gAllNum[i] = gFailNum[i] = 55;
    win_->CountRead();
    QCOMPARE(Counters(), counters);
    if (content == "-")
        QVERIFY(!QFile::exists(QStringLiteral("count.txt")));
}

void TestRecord::countWrite()
{
    for (int i = 0; i < 8; ++i) {
        gAllNum[i] = 10 * i + 1;
        gFailNum[i] = i;
    }
    win_->CountWrite();
    QCOMPARE(dir_->readFile(QStringLiteral("count.txt")),
             QByteArray("1 0 11 1 21 2 31 3 41 4 51 5 61 6 71 7 "));

    // From the result-image thread: the last write holds the counters as
    // they are by then.
    std::thread recorder([this] {
        for (int n = 0; n < 1000; ++n) {
            ++gAllNum[0];
            win_->CountWrite();
        }
    });
    recorder.join();
    QTRY_COMPARE_WITH_TIMEOUT(dir_->readFile(QStringLiteral("count.txt")).left(5), QByteArray("1001 "), 2000);
    win_->CountRead();
    QCOMPARE(gAllNum[0].load(), 1001);
}

namespace {

// The day's OK and NG results of (camera, detection) in a statistics file.
QPair<int, int> DayResults(const QString& file, int camera, int detection)
{
    const ResStatisticsRow row
        = ReadResStatistics(file).value(QStringLiteral("C%1_D%2").arg(camera).arg(detection));
    int ok = 0;
    int ng = 0;
    for (int h : ResHours(row.value1))
        ok += h;
    for (int h : ResHours(row.value2))
        ng += h;
    return { ok, ng };
}

} // namespace

// One result cut off at each point of its saving: the next start counts it
// once in count.txt and once in the statistics, never in one of them only.
void TestRecord::resultFinishedAfterCut_data()
{
    QTest::addColumn<QString>("cut"); // how far the saving came
    QTest::addColumn<int>("hour"); // of the result, on 2026-03-05 (day starts 08:00)
    QTest::addColumn<int>("counted"); // results in count.txt and in the statistics afterwards

    // The result: camera 2, detection 1, NG; before it 5 results, 1 NG.
    QTest::newRow("not begun") << "none" << 10 << 0;
    QTest::newRow("pending file only") << "pending" << 10 << 1;
    QTest::newRow("statistics saved") << "statistics" << 10 << 1;
    QTest::newRow("count.txt written") << "count.txt" << 10 << 1;
    QTest::newRow("finished") << "finished" << 10 << 1;
    QTest::newRow("pending file torn") << "torn" << 10 << 0;
    // Cut off at 07:59, started again after 08:00: the result belongs to the
    // day before, which the start archives.
    QTest::newRow("day over: pending file only") << "pending" << 7 << 1;
    QTest::newRow("day over: statistics saved") << "statistics" << 7 << 1;
}

void TestRecord::resultFinishedAfterCut()
{
    QFETCH(QString, cut);
    QFETCH(int, hour);
    QFETCH(int, counted);

    QCOMPARE(CreateResStatisticsDb(), QString());
    QVERIFY(QFile::copy(QStringLiteral("ResStatisticsNULL.db"), QStringLiteral("ResStatistics.db")));
    const QDateTime resultTime(kMorning.date(), QTime(hour, 59, 30));
    const QDateTime restart = resultTime.addSecs(60);
    gDNum = 2;
    gisUseStatistics = 1;
    Clock::setNow(resultTime);
    gAllNum[1] = 5;
    gFailNum[1] = 1;
    win_->CountWrite();
    gpResStatisticsParam = new ResStatisticsParam(2);
    QVERIFY(gpResStatisticsParam->isOpen());

    PendingResult pending;
    pending.tag = 4000000001u;
    pending.time = resultTime.toSecsSinceEpoch();
    pending.camera = 1;
    pending.detection = 1;
    pending.ng = true;
    pending.counters = "0 0 6 2 0 0 0 0 0 0 0 0 0 0 0 0 ";
    if (cut == QLatin1String("finished")) {
        CountResult(1, 1, true);
    } else if (cut == QLatin1String("torn")) {
        QVERIFY(dir_->writeFile(QString::fromLatin1(kPendingResultFile), pending.text().left(30)));
    } else if (cut != QLatin1String("none")) {
        QVERIFY(dir_->writeFile(QString::fromLatin1(kPendingResultFile), pending.text()));
        if (cut != QLatin1String("pending"))
            QVERIFY(gpResStatisticsParam->CountOnce(resultTime, false, 1, 1, pending.tag));
        if (cut == QLatin1String("count.txt"))
            QVERIFY(dir_->writeFile(QStringLiteral("count.txt"), pending.counters));
    }

    // The next start: the store, then the counters.
    delete gpResStatisticsParam;
    gpResStatisticsParam = nullptr;
    Clock::setNow(restart);
    gAllNum[1] = gFailNum[1] = 0;
    gpResStatisticsParam = new ResStatisticsParam(2);
    win_->CountRead();
    delete gpResStatisticsParam;
    gpResStatisticsParam = nullptr;
    gisUseStatistics = 0;

    QCOMPARE(gAllNum[1].load(), 5 + counted);
    QCOMPARE(gFailNum[1].load(), 1 + counted);
    QVERIFY(!QFile::exists(QString::fromLatin1(kPendingResultFile)));
    const QString dayFile = hour < 8 ? QStringLiteral("ResStatistics/2026-03-04.db") : QStringLiteral("ResStatistics.db");
    for (const QPair<int, int>& record : { qMakePair(1, 1), qMakePair(1, 8), qMakePair(8, 1), qMakePair(8, 8) })
        QCOMPARE(DayResults(dayFile, record.first, record.second), qMakePair(0, counted));
    if (hour < 8)
        QCOMPARE(DayResults(QStringLiteral("ResStatistics.db"), 8, 8), qMakePair(0, 0));

    // Started once more: nothing is counted twice.
    gpResStatisticsParam = new ResStatisticsParam(2);
    gisUseStatistics = 1;
    win_->CountRead();
    delete gpResStatisticsParam;
    gpResStatisticsParam = nullptr;
    gisUseStatistics = 0;
    QCOMPARE(gAllNum[1].load(), 5 + counted);
    QCOMPARE(DayResults(dayFile, 8, 8), qMakePair(0, counted));
}

MONITOR_TEST_MAIN(TestRecord)
#include "tst_record.moc"
