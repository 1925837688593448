// The panel is switched off by cutting its power, at any moment. The real
// program runs here as the start command runs it: on simulated cameras and
// the board simulator, with the demonstration's mould detection, pictures
// kept and statistics on, while a machine opens the mould again and again.
// It is killed (SIGKILL) at random moments, start-up included, and started
// again, many times. After every cut each database passes SQLite's
// integrity check (as the next opener finds it, journal and all), every
// state file parses, every picture is a whole JPEG, no counter has gone down
// and count.txt and the statistics agree on every result; and the next start
// answers the machine's mould-open edge.
//
// The run is bounded in time: MONITOR_POWERCUT_SECONDS (default 100) and
// MONITOR_POWERCUT_SEED (default: random, printed) change it.

#include "support/childprocess.h"
#include "support/demoprogram.h"
#include "support/programdir.h"
#include "support/resstatisticsdb.h"
#include "support/testmain.h"

#include "app/counters.h"
#include "app/wizardpara.h"
#include "inspection/controlport.h"
#include "tools/boardsim/boardsimulator.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString kProgram = QStringLiteral(MONITOR_PROGRAM_DIR "/mouldmonitor");

// The 16 numbers of count.txt; empty when the file does not parse.
QList<qint64> ParseCounters(const QByteArray& text)
{
    const QList<QByteArray> words = text.simplified().split(' ');
    QList<qint64> numbers;
    if (words.size() != 16)
        return numbers;
    for (const QByteArray& w : words) {
        bool ok = false;
        const qint64 n = w.toLongLong(&ok);
        if (!ok || n < 0)
            return {};
        numbers << n;
    }
    return numbers;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a cut left, as the next start finds it.
struct Found {
    QStringList faults;
    QList<qint64> counters; // count.txt
    qint64 statistics[8][2] = {}; // the day's OK and NG results of camera c
    QString day; // the production day's start (restime.txt)
    bool pending = false; // a result was being saved
    PendingResult pendingResult;
    int hotJournals = 0;
    int pictures = 0;
};

// The day's results of each camera in a statistics file, into found.
bool ReadStatistics(const QString& file, Found& found)
{
    const QMap<QString, ResStatisticsRow> rows = ReadResStatistics(file);
    if (rows.isEmpty())
        return false;
    for (int c = 0; c < 8; ++c) {
        const ResStatisticsRow row = rows.value(QStringLiteral("C%1_D8").arg(c));
        for (int h : ResHours(row.value1))
            found.statistics[c][0] += h;
        for (int h : ResHours(row.value2))
            found.statistics[c][1] += h;
    }
    return true;
}

// Looks at the program directory after a cut without changing it: each
// database is checked on a copy with its journal, so the copy is rolled back
// as the next start will roll back the file itself.
Found Inspect(const QString& dir)
{
    Found found;
    QTemporaryDir scratch;
    QDirIterator dbs(dir, { QStringLiteral("*.db") }, QDir::Files, QDirIterator::Subdirectories);
    int n = 0;
    while (dbs.hasNext()) {
        const QString file = dbs.next();
        const QString copy = scratch.filePath(QStringLiteral("db%1.db").arg(n++));
        QFile::copy(file, copy);
        if (QFile::exists(file + QStringLiteral("-journal"))) {
            QFile::copy(file + QStringLiteral("-journal"), copy + QStringLiteral("-journal"));
            if (QFileInfo(file + QStringLiteral("-journal")).size() > 0)
                ++found.hotJournals;
        }
        QString result;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("inspect"));
            db.setDatabaseName(copy);
            if (db.open()) {
                QSqlQuery q(db);
                result = q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next() ? q.value(0).toString()
                                                                                    : QStringLiteral("unreadable");
                q.finish();
                db.close();
            } else {
                result = QStringLiteral("does not open");
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("inspect"));
        if (result != QLatin1String("ok"))
            found.faults << QDir(dir).relativeFilePath(file) + QStringLiteral(": ") + result;
        if (QDir(dir).relativeFilePath(file) == QLatin1String("ResStatistics.db") && !ReadStatistics(copy, found))
            found.faults << QStringLiteral("ResStatistics.db: no rows");
    }

    // State files.
    const QByteArray count = ReadAll(dir + QStringLiteral("/count.txt"));
    found.counters = ParseCounters(count);
    if (QFile::exists(dir + QStringLiteral("/count.txt")) && found.counters.isEmpty())
        found.faults << QStringLiteral("count.txt: \"%1\"").arg(QString::fromLatin1(count));
    if (found.counters.isEmpty())
        found.counters = QList<qint64>(16, 0);
    if (QFile::exists(dir + QStringLiteral("/time.txt"))
        && !QDate::fromString(QString::fromLatin1(ReadAll(dir + QStringLiteral("/time.txt"))), QStringLiteral("yyyy-MM-dd"))
                .isValid())
        found.faults << QStringLiteral("time.txt does not parse");
    for (const char* name : { "saveImageCount.txt", "restime.txt" }) {
        const QString path = dir + QLatin1Char('/') + QLatin1String(name);
        bool ok = false;
        const QByteArray text = ReadAll(path);
        text.toULongLong(&ok);
        if (QFile::exists(path) && !ok)
            found.faults << QStringLiteral("%1: \"%2\"").arg(QLatin1String(name), QString::fromLatin1(text));
    }
    found.day = QString::fromLatin1(ReadAll(dir + QStringLiteral("/restime.txt")));
    const QString pendingPath = dir + QLatin1Char('/') + QLatin1String(kPendingResultFile);
    found.pending = QFile::exists(pendingPath);
    if (found.pending && !PendingResult::parse(ReadAll(pendingPath), found.pendingResult))
        found.faults << QStringLiteral("countpending.txt does not parse");

    // Pictures: only whole JPEG files carry the name.
    QDirIterator pictures(dir + QStringLiteral("/alarmimage"), { QStringLiteral("*.jpg") }, QDir::Files,
        QDirIterator::Subdirectories);
    while (pictures.hasNext()) {
        const QString file = pictures.next();
        const QByteArray bytes = ReadAll(file);
        ++found.pictures;
        if (!bytes.startsWith("\xFF\xD8") || !bytes.endsWith("\xFF\xD9") || QImage::fromData(bytes, "JPG").isNull())
            found.faults << QDir(dir).relativeFilePath(file) + QStringLiteral(": not a whole JPEG");
    }
    return found;
}

} // namespace

class TestPowerCut : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cutAtRandomMoments();
    void cleanupTestCase();

private:
    bool prepare();
    void startMonitor();
    // Kills the running program as a power cut would.
    void cut();
    // Waits until the program polls the board with closing free, raises the
    // mould-open input and waits for the program to block closing.
    bool answersMouldOpen(int timeoutMs);
    // Checks what a cut left against what the cut before left.
    void checkAfterCut(const Found& found, bool final);

    std::unique_ptr<ProgramDir> dir_;
    QTemporaryDir serialDir_;
    std::unique_ptr<BoardSimulator> sim_;
    QProcess monitor_;
    QTimer machine_;
    QList<qint64> lastCounters_ = QList<qint64>(16, 0);
    qint64 lastStatistics_[8][2] = {};
    QString statisticsDay_;
    int starts_ = 0;
};

void TestPowerCut::initTestCase()
{
    QVERIFY2(QFile::exists(kProgram), qPrintable(kProgram));
    dir_ = std::make_unique<ProgramDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(prepare());
    sim_ = std::make_unique<BoardSimulator>();
    QVERIFY(sim_->isValid());
    QVERIFY(serialDir_.isValid());
    QVERIFY(sim_->linkAs(serialDir_.path(), 0));

    monitor_.setProcessEnvironment(MonitorEnvironment(serialDir_.path(), dir_->path()));
    monitor_.setProgram(kProgram);
    monitor_.setWorkingDirectory(dir_->path());
    EndsWithTest(monitor_);
    monitor_.setStandardOutputFile(QProcess::nullDevice());
    monitor_.setStandardErrorFile(dir_->filePath(QStringLiteral("monitor.err")), QIODevice::Append);

    // The machine: the mould opens every 1.2 s for 0.6 s.
    machine_.setInterval(600);
    connect(&machine_, &QTimer::timeout, this, [this] { sim_->setInput(kInOpen, !(sim_->inputs() & 1)); });
}

void TestPowerCut::cleanupTestCase()
{
    machine_.stop();
    if (monitor_.state() != QProcess::NotRunning)
        cut();
    sim_.reset();
    dir_.reset();
}

bool TestPowerCut::prepare()
{
    // The program directory of a fresh installation, as the start command
    // makes it, with the demonstration put in: both cameras see the empty
    // mould, so every cycle is good and counted.
    if (!LayOutDemoInstallation(dir_->path()))
        return false;

    // Pictures kept, statistics on, a short detection delay.
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dbIn"));
        db.setDatabaseName(dir_->filePath(QStringLiteral("PARAM.db")));
        if (db.open()) {
            WizardPara para {};
            para.LoadRows();
            para.ApplyClamps();
            para.use_statistics = 1;
            para.ok_record_max_num = 15;
            para.ng_max_num = 15;
            for (int32_t& delay : para.trigInDelay)
                delay = 1;
            ok = para.SaveDatatoFile();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("dbIn"));
    return ok;
}

void TestPowerCut::startMonitor()
{
    sim_->clearRequests();
    monitor_.start();
    ++starts_;
}

void TestPowerCut::cut()
{
    monitor_.kill();
    monitor_.waitForFinished(10000);
}

bool TestPowerCut::answersMouldOpen(int timeoutMs)
{
    constexpr int kClamp = 1 << kOutClamp;
    sim_->setInput(kInOpen, false);
    QElapsedTimer timer;
    timer.start();
    // Polling, closing free, for a while: the start-up is over.
    QElapsedTimer freeFor;
    bool free = false;
    while (timer.elapsed() < timeoutMs) {
        if (monitor_.state() != QProcess::Running)
            return false;
        const bool nowFree = sim_->requestCount() > 0 && !(sim_->outputs() & kClamp);
        if (nowFree && !free)
            freeFor.start();
        free = nowFree;
        if (free && freeFor.elapsed() > 500)
            break;
        QTest::qWait(20);
    }
    if (!free)
        return false;
    sim_->setInput(kInOpen, true);
    return QTest::qWaitFor([this] { return (sim_->outputs() & kClamp) != 0; }, timeoutMs - int(timer.elapsed()));
}

void TestPowerCut::checkAfterCut(const Found& found, bool final)
{
    QVERIFY2(found.faults.isEmpty(), qPrintable(found.faults.join(QLatin1Char('\n'))));
    for (int i = 0; i < 16; ++i) {
        QVERIFY2(found.counters[i] >= lastCounters_[i],
            qPrintable(QStringLiteral("counter %1 went down from %2 to %3").arg(i).arg(lastCounters_[i]).arg(found.counters[i])));
    }
    lastCounters_ = found.counters;

    // The statistics of one production day, started with this run.
    if (statisticsDay_.isEmpty())
        statisticsDay_ = found.day;
    if (found.day != statisticsDay_)
        return; // a new production day began (08:00): its counts start again
    for (int c = 0; c < 8; ++c) {
        for (int k = 0; k < 2; ++k) {
            QVERIFY(found.statistics[c][k] >= lastStatistics_[c][k]);
            lastStatistics_[c][k] = found.statistics[c][k];
        }
        // count.txt and the statistics count the same results, except the
        // one a cut left pending, which the next start finishes.
        const qint64 total = found.counters[2 * c];
        const qint64 ng = found.counters[2 * c + 1];
        const qint64 counted = found.statistics[c][0] + found.statistics[c][1];
        const bool pendingHere = found.pending && found.pendingResult.camera == c;
        const QString where = QStringLiteral("camera %1: count.txt %2 (%3 NG), statistics %4 (%5 NG)%6")
                                  .arg(c + 1)
                                  .arg(total)
                                  .arg(ng)
                                  .arg(counted)
                                  .arg(found.statistics[c][1])
                                  .arg(pendingHere ? QStringLiteral(", one pending") : QString());
        if (pendingHere && !final) {
            QVERIFY2(qAbs(total - counted) <= 1 && qAbs(ng - found.statistics[c][1]) <= 1, qPrintable(where));
        } else {
            QVERIFY2(total == counted && ng == found.statistics[c][1], qPrintable(where));
        }
    }
}

void TestPowerCut::cutAtRandomMoments()
{
    bool seeded = false;
    const int seed = qEnvironmentVariableIntValue("MONITOR_POWERCUT_SEED", &seeded);
    const quint32 usedSeed = seeded ? quint32(seed) : quint32(QRandomGenerator::global()->bounded(1, 1000000000));
    QRandomGenerator random(usedSeed);
    bool timed = false;
    const int seconds = qEnvironmentVariableIntValue("MONITOR_POWERCUT_SECONDS", &timed);
    const qint64 budgetMs = 1000LL * (timed && seconds > 0 ? seconds : 100);
    qInfo("power cuts: seed %u, %lld s", usedSeed, budgetMs / 1000);

    QElapsedTimer run;
    run.start();
    int cuts = 0;
    int startupCuts = 0;
    int hotJournals = 0;
    bool verifyNext = true; // the next start must show that it answers
    while (run.elapsed() < budgetMs && cuts < 60) {
        startMonitor();
        QVERIFY2(monitor_.waitForStarted(10000), "the program does not start");
        if (verifyNext) {
            const bool answered = answersMouldOpen(60000);
            QVERIFY2(answered,
                qPrintable(QStringLiteral("start %1 after %2 cuts does not answer the mould opening").arg(starts_).arg(cuts)));
            sim_->setInput(kInOpen, false);
            machine_.start();
            // Cut while the machine cycles: results are being counted.
            QTest::qWait(int(random.bounded(300, 4000)));
        } else {
            // Cut anywhere from the first instant of the start-up on.
            QTest::qWait(int(random.bounded(0, 3000)));
            ++startupCuts;
        }
        QVERIFY2(monitor_.state() == QProcess::Running,
            qPrintable(QStringLiteral("the program ended by itself: %1").arg(monitor_.exitCode())));
        cut();
        machine_.stop();
        ++cuts;
        verifyNext = !verifyNext || random.bounded(2) == 0;

        const Found found = Inspect(dir_->path());
        hotJournals += found.hotJournals;
        checkAfterCut(found, false);
        if (QTest::currentTestFailed())
            return;
    }

    // The last start after a cut answers too; left alone it finishes what
    // it was doing, and then the counters and the statistics agree exactly.
    startMonitor();
    QVERIFY(monitor_.waitForStarted(10000));
    QVERIFY2(answersMouldOpen(60000), "the last start does not answer the mould opening");
    sim_->setInput(kInOpen, false);
    // A quiet time for the result of the last opening to begin, then as long
    // as a slow machine needs to finish it.
    QTest::qWait(3000);
    const QString pendingPath = dir_->filePath(QLatin1String(kPendingResultFile));
    const bool settled = QTest::qWaitFor([&] { return !QFile::exists(pendingPath); }, 30000);
    cut();
    const Found found = Inspect(dir_->path());
    checkAfterCut(found, true);
    QVERIFY2(settled && !found.pending, "a result is still pending after a quiet time");
    qint64 results = 0;
    for (int c = 0; c < 8; ++c)
        results += found.counters[2 * c];
    qInfo("power cuts: %d cuts (%d in the start-up) in %lld s, %lld results counted, %d pictures, %d hot journals "
          "found",
        cuts, startupCuts, run.elapsed() / 1000, results, found.pictures, hotJournals);
    QVERIFY2(results > 0, "no result was counted: the cuts did not meet the counting");
}

MONITOR_TEST_MAIN(TestPowerCut)
#include "tst_powercut.moc"
