// The statistics store: counting, the production day, the archive and the
// database repair.

#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "platform/clock.h"
#include "platform/commandrunner.h"
#include "statistics/resstatisticsparam.h"
#include "support/programdir.h"
#include "support/resstatisticsdb.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>

#include <atomic>
#include <memory>
#include <numeric>

namespace {

const QDate kDay(2026, 3, 2); // day D of the tables

QDateTime At(int dayOffset, int h, int m = 0, int s = 0)
{
    return QDateTime(kDay.addDays(dayOffset), QTime(h, m, s));
}

QByteArray StartText(int dayOffset)
{
    return QByteArray::number(ResStatisticsParam::DayStartOf(kDay.addDays(dayOffset)));
}

QString Label(int dayOffset)
{
    return kDay.addDays(dayOffset).toString(QStringLiteral("yyyy-MM-dd"));
}

QStringList Archives()
{
    return QDir(QStringLiteral("ResStatistics"))
        .entryList(QStringList { QStringLiteral("*.db") }, QDir::Files, QDir::Name);
}

} // namespace

class TestResStatistics : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void productionDay_data();
    void productionDay();
    void oneResultCountedEverywhere();
    void onlyRowsInUseWritten();
    void shiftLists_data();
    void shiftLists();
    void rowTextsOfOtherLengths();
    void archivedDayIsNeverOverwritten();
    void damagedDatabaseRestoredOnce();
    void unusableDatabaseSwitchesStatisticsOff();
    void addFromRecorderThreadWhileGuiReads();

private:
    std::unique_ptr<ProgramDir> dir_;
};

void TestResStatistics::init()
{
    dir_ = std::make_unique<ProgramDir>();
    QVERIFY(dir_->isValid());
    QCOMPARE(CreateResStatisticsDb(), QString());
    QDir().mkpath(QStringLiteral("ResStatistics"));
    gDNum = 2;
    gisUseStatistics = 1;
    gpResStatisticsParam = nullptr;
    // Qt refuses a connection used on a thread that did not open it.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("belong|duplicate connection")));
}

void TestResStatistics::cleanup()
{
    delete gpResStatisticsParam;
    gpResStatisticsParam = nullptr;
    dir_.reset();
}

// restime: content of restime.txt ("-" none); dbFromDay: day offset of the
// last change of ResStatistics.db; startup and count: the clock at start-up
// and at one NG result; then the archives, the label and the start after the
// count, and the hour whose NG count is 1 in the current file.
void TestResStatistics::productionDay_data()
{
    QTest::addColumn<QByteArray>("restime");
    QTest::addColumn<QDateTime>("startup");
    QTest::addColumn<QDateTime>("count");
    QTest::addColumn<QStringList>("archives");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QByteArray>("start");

    QTest::newRow("07:59:59 is still the night of the day before")
        << StartText(0) << At(0, 9) << At(1, 7, 59, 59) << QStringList() << Label(0) << StartText(0);
    QTest::newRow("08:00:00 closes the day") << StartText(0) << At(0, 9) << At(1, 8)
                                             << QStringList { Label(0) + ".db" } << Label(1) << StartText(1);
    QTest::newRow("start-up days later before 08:00")
        << StartText(0) << At(3, 6) << At(3, 6, 5) << QStringList { Label(0) + ".db" } << Label(2)
        << StartText(2);
    QTest::newRow("clock set back before the start")
        << StartText(0) << At(0, 9) << At(0, 7) << QStringList { Label(0) + ".db" } << Label(-1)
        << StartText(-1);
    QTest::newRow("restime.txt missing, before 08:00")
        << QByteArray("-") << At(0, 6) << At(0, 6, 30) << QStringList() << Label(-1) << StartText(-1);
    QTest::newRow("restime.txt missing, after 08:00")
        << QByteArray("-") << At(0, 9) << At(0, 10) << QStringList() << Label(0) << StartText(0);
    QTest::newRow("restime.txt without a number: the file's own day")
        << QByteArray("garbage") << At(1, 9) << At(1, 10) << QStringList { Label(0) + ".db" } << Label(1)
        << StartText(1);
    QTest::newRow("restime.txt empty, same day")
        << QByteArray("") << At(0, 12) << At(0, 13) << QStringList() << Label(0) << StartText(0);
    QTest::newRow("restime.txt tomorrow: the clock was set back a day")
        << StartText(1) << At(0, 12) << At(0, 13) << QStringList { Label(1) + ".db" } << Label(0)
        << StartText(0);
    QTest::newRow("restime.txt the day after tomorrow: the file's own day")
        << StartText(2) << At(0, 12) << At(0, 13) << QStringList() << Label(0) << StartText(0);
    QTest::newRow("restime.txt in 2100: the file's own day")
        << QByteArray::number(ResStatisticsParam::DayStartOf(QDate(2100, 1, 1))) << At(0, 12) << At(0, 13)
        << QStringList() << Label(0) << StartText(0);
}

void TestResStatistics::productionDay()
{
    QFETCH(QByteArray, restime);
    QFETCH(QDateTime, startup);
    QFETCH(QDateTime, count);
    QFETCH(QStringList, archives);
    QFETCH(QString, label);
    QFETCH(QByteArray, start);

    // The file holds counts of day D, last written at 10:00 of D.
    QVERIFY(QFile::copy(QStringLiteral("ResStatisticsNULL.db"), QStringLiteral("ResStatistics.db")));
    QVERIFY(
        FillResStatistics(QStringLiteral("ResStatistics.db"), QStringLiteral("5 "), QStringLiteral("0 ")));
    {
        QFile db(QStringLiteral("ResStatistics.db"));
        QVERIFY(db.open(QIODevice::ReadWrite));
        QVERIFY(db.setFileTime(At(0, 10), QFileDevice::FileModificationTime));
    }
    if (restime != "-")
        QVERIFY(dir_->writeFile(QStringLiteral("restime.txt"), restime));

    Clock::setNow(startup);
    ResStatisticsParam store(2);
    QVERIFY(store.isOpen());
    Clock::setNow(count);
    store.Add(count.time().hour(), false, 1, 0);

    QCOMPARE(Archives(), archives);
    QCOMPARE(store.dayLabel(), label);
    QCOMPARE(QByteArray::number(store.dayStart()), start);
    QCOMPARE(dir_->readFile(QStringLiteral("restime.txt")), start);

    // The closed day is archived with its counts; the current file holds
    // the old counts when the day went on, else only the new result.
    const bool closed = !archives.isEmpty();
    if (closed) {
        const auto old = ReadResStatistics(QStringLiteral("ResStatistics/") + archives.first());
        QCOMPARE(ResHours(old.value(QStringLiteral("C1_D0")).value1).at(0), 5);
    }
    const auto now = ReadResStatistics();
    QCOMPARE(ResHours(now.value(QStringLiteral("C1_D0")).value1).at(0), closed ? 0 : 5);
    QCOMPARE(ResHours(now.value(QStringLiteral("C1_D0")).value2).at(count.time().hour()), 1);
    QCOMPARE(ResHours(now.value(QStringLiteral("C8_D8")).value2).at(count.time().hour()), 1);
}

void TestResStatistics::oneResultCountedEverywhere()
{
    Clock::setNow(At(0, 9));
    ResStatisticsParam store(2);
    QSignalSpy changed(&store, &ResStatisticsParam::countChanged);

    Clock::setNow(At(0, 14, 20));
    store.Add(14, true, 0, 1);
    Clock::setNow(At(0, 21, 5));
    store.Add(21, false, 0, 1);
    QCOMPARE(changed.count(), 2);

    const auto rows = ReadResStatistics();
    for (const char* name : { "C0_D1", "C0_D8", "C8_D1", "C8_D8" }) {
        const QList<int> ok = ResHours(rows.value(QLatin1String(name)).value1);
        const QList<int> ng = ResHours(rows.value(QLatin1String(name)).value2);
        QCOMPARE(ok.at(14), 1);
        QCOMPARE(ng.at(21), 1);
        QCOMPARE(std::accumulate(ok.begin(), ok.end(), 0), 1);
        QCOMPARE(std::accumulate(ng.begin(), ng.end(), 0), 1);
    }
    for (const char* name : { "C0_D0", "C1_D1", "C1_D8", "C8_D0" })
        QCOMPARE(rows.value(QLatin1String(name)).value1, QString("0 ").repeated(24));

    // The display record is the day shown; it follows the live day on request.
    QCOMPARE(store.getCount(WholeDay, true, 8, 8), 0);
    store.setFindCount();
    for (int camera : { 0, 8 }) {
        for (int detection : { 1, 8 }) {
            QCOMPARE(store.getCount(MorningShift, true, camera, detection), 1);
            QCOMPARE(store.getCount(NightShift, true, camera, detection), 0);
            QCOMPARE(store.getCount(MorningShift, false, camera, detection), 0);
            QCOMPARE(store.getCount(NightShift, false, camera, detection), 1);
            QCOMPARE(store.getCount(WholeDay, true, camera, detection), 1);
            QCOMPARE(store.getCount(WholeDay, false, camera, detection), 1);
        }
    }
    QCOMPARE(store.getCount(WholeDay, true, 1, 8), 0);
    QCOMPARE(store.getCount(static_cast<ShiftType>(3), true, 8, 8), 0);

    CountAllCamera onDisk;
    QVERIFY(store.loadCount(onDisk));
    QCOMPARE(onDisk.cameras.at(0).detects.at(1).okCount.at(14), 1);
    QCOMPARE(onDisk.okCount.at(14), 1);

    // A restart reads the counts back.
    ResStatisticsParam again(2);
    again.setFindCount();
    QCOMPARE(again.getCount(WholeDay, false, 0, 1), 1);
    QCOMPARE(again.getCount(WholeDay, true, 8, 8), 1);
}

void TestResStatistics::onlyRowsInUseWritten()
{
    QVERIFY(
        FillResStatistics(QStringLiteral("ResStatisticsNULL.db"), QStringLiteral("x"), QStringLiteral("x")));
    Clock::setNow(At(0, 9));
    ResStatisticsParam store(2);
    store.Add(9, true, 1, 1);

    QStringList written;
    const auto rows = ReadResStatistics();
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        if (it.value().value1 != QLatin1String("x"))
            written << it.key();
    }
    QCOMPARE(written,
        (QStringList { "C0_D0", "C0_D1", "C0_D8", "C1_D0", "C1_D1", "C1_D8", "C8_D0", "C8_D1", "C8_D8" }));
}

void TestResStatistics::shiftLists_data()
{
    QTest::addColumn<int>("shift");
    QTest::addColumn<QList<int>>("hours");
    QList<int> night { 20, 21, 22, 23, 0, 1, 2, 3, 4, 5, 6, 7 };
    QList<int> morning { 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19 };
    QList<int> day;
    for (int h = 0; h < 24; ++h)
        day << h;
    QTest::newRow("morning") << 0 << morning;
    QTest::newRow("night") << 1 << night;
    QTest::newRow("whole day") << 2 << day;
    QTest::newRow("unknown") << 5 << QList<int>();
}

void TestResStatistics::shiftLists()
{
    QFETCH(int, shift);
    QFETCH(QList<int>, hours);
    // Hour h holds h + 1 results, so each value names its hour.
    QString text;
    for (int h = 0; h < 24; ++h)
        text += QStringLiteral("%1 ").arg(h + 1);
    QVERIFY(QFile::copy(QStringLiteral("ResStatisticsNULL.db"), QStringLiteral("ResStatistics.db")));
    QVERIFY(FillResStatistics(QStringLiteral("ResStatistics.db"), text, QStringLiteral("0 ")));
    Clock::setNow(At(0, 9));
    dir_->writeFile(QStringLiteral("restime.txt"), StartText(0));
    ResStatisticsParam store(1);
    store.setFindCount();

    QList<int> expected;
    for (int h : hours)
        expected << h + 1;
    QCOMPARE(store.getRes(static_cast<ShiftType>(shift), true, 0, 0), expected);
    QCOMPARE(store.getRes(static_cast<ShiftType>(shift), false, 0, 0), QList<int>(hours.size(), 0));
}

void TestResStatistics::rowTextsOfOtherLengths()
{
    QVERIFY(QFile::copy(QStringLiteral("ResStatisticsNULL.db"), QStringLiteral("ResStatistics.db")));
    // value1 too short, value2 too long: missing hours are 0, extras ignored.
    QString longText;
    for (int h = 0; h < 30; ++h)
        longText += QStringLiteral("%1 ").arg(h);
    QVERIFY(FillResStatistics(QStringLiteral("ResStatistics.db"), QStringLiteral("4 5 6"), longText));
    Clock::setNow(At(0, 9));
    dir_->writeFile(QStringLiteral("restime.txt"), StartText(0));
    ResStatisticsParam store(1);
    gDNum = 1;
    store.setFindCount();
    QCOMPARE(store.getCount(WholeDay, true, 0, 0), 15);
    QCOMPARE(store.getCount(WholeDay, false, 0, 0), 276); // 0 + 1 + ... + 23
    QCOMPARE(store.getRes(WholeDay, false, 0, 0).size(), 24);
}

void TestResStatistics::archivedDayIsNeverOverwritten()
{
    // Day D-1 was archived with 3 OK at hour 9; then the clock went back into
    // D-1 and 2 more OK were counted there before the day closed again.
    QVERIFY(CreateResStatisticsDb(QStringLiteral("ResStatistics/") + Label(-1) + ".db").isEmpty());
    QVERIFY(FillResStatistics(QStringLiteral("ResStatistics/") + Label(-1) + ".db",
        QStringLiteral("0 0 0 0 0 0 0 0 0 3 "), QStringLiteral("0 ")));
    dir_->writeFile(QStringLiteral("restime.txt"), StartText(-1));
    Clock::setNow(At(-1, 9));
    ResStatisticsParam store(1);
    gDNum = 1;
    store.Add(9, true, 0, 0);
    store.Add(9, true, 0, 0);
    QSignalSpy days(&store, &ResStatisticsParam::dayListChanged);
    Clock::setNow(At(0, 8));
    store.Add(8, false, 0, 0);
    QCOMPARE(days.count(), 1);

    QCOMPARE(Archives(), QStringList { Label(-1) + ".db" });
    const auto archived = ReadResStatistics(QStringLiteral("ResStatistics/") + Label(-1) + ".db");
    QCOMPARE(ResHours(archived.value(QStringLiteral("C0_D0")).value1).at(9), 5);
    QCOMPARE(ResHours(archived.value(QStringLiteral("C8_D8")).value1).at(9), 5);
    QCOMPARE(ResHours(ReadResStatistics().value(QStringLiteral("C0_D0")).value2).at(8), 1);
}

void TestResStatistics::damagedDatabaseRestoredOnce()
{
    QVERIFY(dir_->writeFile(QStringLiteral("ResStatistics.db"), "this is not a database"));
    Clock::setNow(At(0, 9));
    ResStatisticsParam store(1);
    QVERIFY(store.isOpen());
    QCOMPARE(dir_->readFile(QStringLiteral("ResStatistics.db.bad")), QByteArray("this is not a database"));
    store.Add(9, true, 0, 0);
    QCOMPARE(ResHours(ReadResStatistics().value(QStringLiteral("C0_D0")).value1).at(9), 1);
    QVERIFY(CommandRunner::instance().recordedLines().isEmpty());
}

void TestResStatistics::unusableDatabaseSwitchesStatisticsOff()
{
    // No usable template either: statistics go off with a message, no reboot.
    QVERIFY(QFile::remove(QStringLiteral("ResStatisticsNULL.db")));
    QVERIFY(dir_->writeFile(QStringLiteral("ResStatisticsNULL.db"), "broken"));
    QVERIFY(dir_->writeFile(QStringLiteral("ResStatistics.db"), "broken too"));
    QList<int> shown;
    QCOMPARE(OpenResStatistics(1, [&shown](int row) { shown << row; }), nullptr);
    QCOMPARE(shown, QList<int> { 544 });
    QCOMPARE(gpResStatisticsParam, nullptr);
    QCOMPARE(gisUseStatistics, 0);
    QVERIFY(CommandRunner::instance().recordedLines().isEmpty());
    // The first damaged file is kept.
    QCOMPARE(dir_->readFile(QStringLiteral("ResStatistics.db.bad")), QByteArray("broken too"));

    // A good file opens as before.
    gisUseStatistics = 1;
    QVERIFY(QFile::remove(QStringLiteral("ResStatisticsNULL.db")));
    QCOMPARE(CreateResStatisticsDb(), QString());
    shown.clear();
    QVERIFY(OpenResStatistics(1, [&shown](int row) { shown << row; }) != nullptr);
    QVERIFY(shown.isEmpty());
    QCOMPARE(gisUseStatistics, 1);
}

void TestResStatistics::addFromRecorderThreadWhileGuiReads()
{
    Clock::setNow(At(0, 9));
    ResStatisticsParam store(2);
    // Counted on this (the GUI) thread: the refresh requests arrive queued.
    int refreshes = 0;
    QObject screen;
    connect(&store, &ResStatisticsParam::countChanged, &screen, [&refreshes, &screen] {
        QCOMPARE(QThread::currentThread(), screen.thread());
        ++refreshes;
    });
    constexpr int kCount = 24;
    std::atomic<bool> done { false };
    std::unique_ptr<QThread> recorder(QThread::create([&store, &done] {
        for (int i = 0; i < kCount; ++i)
            store.Add(9 + i % 3, i % 4 != 0, i % 2, (i / 2) % 2);
        done = true;
    }));
    recorder->start();
    int reads = 0;
    while (!done) {
        store.setFindCount();
        const int total = store.getCount(WholeDay, true, 8, 8) + store.getCount(WholeDay, false, 8, 8);
        QVERIFY(total >= 0 && total <= kCount);
        ++reads;
    }
    QVERIFY(recorder->wait(10000));
    QVERIFY(reads > 0);

    // The refresh requests reach the GUI thread as queued calls.
    QTRY_COMPARE_WITH_TIMEOUT(refreshes, kCount, 2000);
    store.setFindCount();
    QCOMPARE(store.getCount(WholeDay, true, 8, 8), kCount - kCount / 4);
    QCOMPARE(store.getCount(WholeDay, false, 8, 8), kCount / 4);
    const auto rows = ReadResStatistics();
    const QList<int> ok = ResHours(rows.value(QStringLiteral("C8_D8")).value1);
    const QList<int> ng = ResHours(rows.value(QStringLiteral("C8_D8")).value2);
    QCOMPARE(std::accumulate(ok.begin(), ok.end(), 0), kCount - kCount / 4);
    QCOMPARE(std::accumulate(ng.begin(), ng.end(), 0), kCount / 4);
}

MONITOR_TEST_MAIN(TestResStatistics)
#include "tst_resstatistics.moc"
