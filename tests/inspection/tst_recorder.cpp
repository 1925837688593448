// The result-image recorder: file names, folder limits, numbering, counting,
// statistics, link reports and the hand-over queue.

#include "app/counters.h"
#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "inspection/failimage.h"
#include "inspection/mojuwizard.h"
#include "inspection/savefailimagethread.h"
#include "platform/clock.h"
#include "platform/kolv.h"
#include "statistics/resstatisticsparam.h"
#include "support/linkrecorder.h"
#include "support/programdir.h"
#include "support/resstatisticsdb.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMutex>
#include <QRegularExpression>

#include <memory>

namespace {

constexpr int kW = 32;
constexpr int kH = 24;

const QString kNgDir = QStringLiteral("alarmimage/camera2/detect2/NG");
const QString kOkDir = QStringLiteral("alarmimage/camera2/detect2/OK");

QStringList Pictures(const QString& folder)
{
    return QDir(folder).entryList(QStringList { QStringLiteral("*.jpg") }, QDir::Files, QDir::Name);
}

QString OldPicture(int number)
{
    return QStringLiteral("%1_2026-01-01_00.00.00.000.jpg").arg(number, 10, 10, QLatin1Char('0'));
}

// The running numbers of the pictures in a folder.
QList<int> Numbers(const QString& folder)
{
    QList<int> numbers;
    for (const QString& name : Pictures(folder))
        numbers << name.left(10).toInt();
    return numbers;
}

int Brightness(const QString& path)
{
    const QImage image(path);
    return image.isNull() ? -1 : qGray(image.pixel(image.width() / 2, image.height() / 2));
}

} // namespace

class TestRecorder : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fileNameWithFixedClock();
    void pruning_data();
    void pruning();
    void numberingContinuesAfterLostCounter();
    void counting_data();
    void counting();
    void linkReports_data();
    void linkReports();
    void unwritablePictureIsNotReported();
    void laterJudgementDoesNotReplaceWaitingPicture();
    void queueIsBounded();
    void burstFromEightCameras_data();
    void burstFromEightCameras();
    void threadSavesInBackground();

private:
    // Puts a picture of one grey level into the slot and hands it over.
    void handOver(bool ng, bool ok, int grey = 128);
    // Saves everything waiting, on this thread.
    void saveQueued();

    std::unique_ptr<ProgramDir> dir_;
    std::unique_ptr<ZuZeWizard> win_;
    std::unique_ptr<WizardPara> para_;
    std::unique_ptr<LinkRecorder> link_;
    std::unique_ptr<SaveFialImageThread> recorder_;
    QMutex sentMutex_;
    QStringList alarmPics_;
    QStringList statistics_;
    QList<int> pauses_;
};

void TestRecorder::init()
{
    dir_ = std::make_unique<ProgramDir>();
    QVERIFY(dir_->isValid());
    win_ = std::make_unique<ZuZeWizard>(ZuZeWizard::Bare {});
    para_ = std::make_unique<WizardPara>();
    para_->cnt_net_enable = 1;
    gpWPara = para_.get();
    link_ = std::make_unique<LinkRecorder>();
    link_->ready = true;
    link_->clientAlive = true;

    gImageW = kW;
    gImageH = kH;
    AllocFailImages(2);
    ClearFailImageQueue();
    win_->MakeResultDirs(2);
    win_->saveImageCount = 0;
    gPicNumNG = 50;
    gPicNumOK = 50;
    gDNum = 2;
    gisUseStatistics = 0;
    for (int i = 0; i < 8; ++i) {
        gAllNum[i] = 0;
        gFailNum[i] = 0;
    }

    alarmPics_.clear();
    statistics_.clear();
    pauses_.clear();
    recorder_ = std::make_unique<SaveFialImageThread>();
    recorder_->sendAlarmPic = [this](const QString& path) {
        QMutexLocker lock(&sentMutex_);
        alarmPics_ << path;
    };
    recorder_->sendStatistics = [this](const QString& path) {
        QMutexLocker lock(&sentMutex_);
        statistics_ << path;
    };
    recorder_->pause = [this](int ms) { pauses_ << ms; };
}

void TestRecorder::cleanup()
{
    recorder_.reset();
    ClearFailImageQueue();
    delete gpResStatisticsParam;
    gpResStatisticsParam = nullptr;
    gisUseStatistics = 0;
    link_.reset();
    gpWPara = nullptr;
    para_.reset();
    win_.reset();
    gpWin = nullptr;
    dir_.reset();
}

void TestRecorder::handOver(bool ng, bool ok, int grey)
{
    QImage picture(kW, kH, QImage::Format_RGB32);
    picture.fill(qRgb(grey, grey, grey));
    if (ng)
        QVERIFY(StoreFailImage(1, 1, 0, picture));
    if (ok)
        QVERIFY(StoreFailImage(1, 1, 1, picture));
    QVERIFY(HandOverFailImages(1, 1, ng, ok));
}

void TestRecorder::saveQueued()
{
    FailImageJob job;
    while (TakeFailImageJob(job, 0))
        recorder_->SaveJob(job);
}

void TestRecorder::fileNameWithFixedClock()
{
    win_->saveImageCount = 42;
    Clock::setNow(QDateTime(QDate(2026, 3, 3), QTime(14, 5, 9, 7)));
    handOver(true, false);
    saveQueued();

    const QString name = QStringLiteral("0000000042_2026-03-03_14.05.09.007.jpg");
    QCOMPARE(Pictures(kNgDir), QStringList { name });
    QCOMPARE(win_->saveImageCount, qint64(43));
    QCOMPARE(dir_->readFile(QStringLiteral("saveImageCount.txt")), QByteArray("43"));
    QImageReader reader(kNgDir + QLatin1Char('/') + name);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.size(), QSize(kW, kH));
}

void TestRecorder::pruning_data()
{
    QTest::addColumn<int>("existing");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QList<int>>("kept");
    QTest::newRow("at the limit: the lowest number goes") << 5 << 5 << QList<int> { 2, 3, 4, 5, 100 };
    QTest::newRow("below the limit") << 3 << 5 << QList<int> { 1, 2, 3, 100 };
    QTest::newRow("above the limit") << 7 << 5 << QList<int> { 4, 5, 6, 7, 100 };
    QTest::newRow("limit one") << 2 << 1 << QList<int> { 100 };
}

void TestRecorder::pruning()
{
    QFETCH(int, existing);
    QFETCH(int, limit);
    QFETCH(QList<int>, kept);
    for (int i = 1; i <= existing; ++i)
        QVERIFY(dir_->writeFile(kNgDir + QLatin1Char('/') + OldPicture(i), "old"));
    // Other files are not pictures and stay.
    QVERIFY(dir_->writeFile(kNgDir + QStringLiteral("/notes.txt"), "keep"));
    gPicNumNG = limit;
    win_->saveImageCount = 100;
    handOver(true, false);
    saveQueued();
    QCOMPARE(Numbers(kNgDir), kept);
    QVERIFY(QFile::exists(kNgDir + QStringLiteral("/notes.txt")));
}

void TestRecorder::numberingContinuesAfterLostCounter()
{
    // saveImageCount.txt was lost: the counter starts from 0 again.
    QVERIFY(dir_->writeFile(kNgDir + QLatin1Char('/') + OldPicture(99), "old"));
    QVERIFY(dir_->writeFile(kNgDir + QLatin1Char('/') + OldPicture(100), "old"));
    gPicNumNG = 2;
    win_->saveImageCount = 0;
    handOver(true, false);
    saveQueued();
    QCOMPARE(Numbers(kNgDir), (QList<int> { 100, 101 }));
    QCOMPARE(win_->saveImageCount, qint64(102));
    QCOMPARE(dir_->readFile(QStringLiteral("saveImageCount.txt")), QByteArray("102"));
}

void TestRecorder::counting_data()
{
    QTest::addColumn<bool>("ng");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("fails");
    QTest::addColumn<QList<int>>("ngFolder");
    QTest::addColumn<QList<int>>("okFolder");
    QTest::addColumn<QList<int>>("pauses");
    // No pause after a picture: eight cameras hand over two judgements a cycle.
    QTest::newRow("NG") << true << false << 1 << QList<int> { 0 } << QList<int>() << QList<int>();
    QTest::newRow("OK") << false << true << 0 << QList<int>() << QList<int> { 0 } << QList<int>();
    // An alarm cleared by a successful re-detection: one NG result, both
    // pictures in the NG folder with consecutive numbers, a second apart.
    QTest::newRow("re-detected alarm")
        << true << true << 1 << QList<int> { 0, 1 } << QList<int>() << QList<int> { 1000 };
}

void TestRecorder::counting()
{
    QFETCH(bool, ng);
    QFETCH(bool, ok);
    QFETCH(int, fails);
    QFETCH(QList<int>, ngFolder);
    QFETCH(QList<int>, okFolder);
    QFETCH(QList<int>, pauses);
    QCOMPARE(CreateResStatisticsDb(), QString());
    Clock::setNow(QDateTime(QDate(2026, 3, 3), QTime(15, 30)));
    gisUseStatistics = 1;
    QVERIFY(OpenResStatistics(2, {}) != nullptr);
    gAllNum[1] = 10;
    gFailNum[1] = 4;

    handOver(ng, ok);
    saveQueued();

    QCOMPARE(gAllNum[1].load(), 11);
    QCOMPARE(gFailNum[1].load(), 4 + fails);
    QCOMPARE(gAllNum[0].load(), 0);
    const QList<QByteArray> counts = dir_->readFile(QStringLiteral("count.txt")).split(' ');
    QCOMPARE(counts.value(2), QByteArray("11"));
    QCOMPARE(counts.value(3), QByteArray::number(4 + fails));
    QCOMPARE(Numbers(kNgDir), ngFolder);
    QCOMPARE(Numbers(kOkDir), okFolder);
    QCOMPARE(pauses_, pauses);

    // Counted once in the statistics, at the hour of saving.
    gpResStatisticsParam->setFindCount();
    QCOMPARE(gpResStatisticsParam->getCount(WholeDay, false, 1, 1), fails);
    QCOMPARE(gpResStatisticsParam->getCount(WholeDay, true, 1, 1), 1 - fails);
    const auto rows = ReadResStatistics();
    QCOMPARE(ResHours(rows.value(QStringLiteral("C1_D1")).value2).at(15), fails);
    QCOMPARE(ResHours(rows.value(QStringLiteral("C1_D1")).value1).at(15), 1 - fails);
}

void TestRecorder::linkReports_data()
{
    QTest::addColumn<int>("enabled");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<bool>("alive");
    QTest::addColumn<bool>("reported");
    QTest::newRow("link up") << 1 << true << true << true;
    QTest::newRow("networking off") << 0 << true << true << false;
    QTest::newRow("link not ready") << 1 << false << true << false;
    QTest::newRow("no client") << 1 << true << false << false;
}

void TestRecorder::linkReports()
{
    QFETCH(int, enabled);
    QFETCH(bool, ready);
    QFETCH(bool, alive);
    QFETCH(bool, reported);
    para_->cnt_net_enable = enabled;
    link_->ready = ready;
    link_->clientAlive = alive;
    handOver(false, true);
    saveQueued();

    // The picture is saved and counted whether reported or not.
    const QStringList saved = Pictures(kOkDir);
    QCOMPARE(saved.size(), 1);
    QCOMPARE(gAllNum[1].load(), 1);
    if (!reported) {
        QVERIFY(alarmPics_.isEmpty());
        QVERIFY(statistics_.isEmpty());
        return;
    }
    QCOMPARE(alarmPics_, QStringList { QDir(kOkDir).absoluteFilePath(saved.first()) });
    QCOMPARE(statistics_, QStringList { QStringLiteral("./") + kOkDir + QLatin1Char('/') + saved.first() });
}

void TestRecorder::unwritablePictureIsNotReported()
{
    // Where the NG folder should be there is a file: nothing can be written.
    QVERIFY(QDir(kNgDir).removeRecursively());
    QVERIFY(dir_->writeFile(kNgDir, "in the way"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot write")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("result not counted")));
    handOver(true, false);
    saveQueued();
    QVERIFY(alarmPics_.isEmpty());
    QVERIFY(statistics_.isEmpty());
    // A result whose picture is lost is not counted (and logged).
    QCOMPARE(gAllNum[1].load(), 0);
    QCOMPARE(gFailNum[1].load(), 0);
}

void TestRecorder::laterJudgementDoesNotReplaceWaitingPicture()
{
    // Two judgements of the same slot before the recorder gets to them.
    handOver(true, false, 0);
    handOver(true, false, 255);
    QCOMPARE(QueuedFailImageJobs(), 2);
    saveQueued();
    const QStringList saved = Pictures(kNgDir);
    QCOMPARE(saved.size(), 2);
    QVERIFY(Brightness(kNgDir + QLatin1Char('/') + saved.at(0)) < 30);
    QVERIFY(Brightness(kNgDir + QLatin1Char('/') + saved.at(1)) > 225);
    QCOMPARE(gAllNum[1].load(), 2);
    QCOMPARE(gFailNum[1].load(), 2);
}

void TestRecorder::queueIsBounded()
{
    constexpr int kExtra = 3;
    for (int i = 0; i < kExtra; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not kept")));
    int refused = 0;
    QImage picture(kW, kH, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    for (int i = 0; i < kMaxQueuedPictures + kExtra; ++i) {
        QVERIFY(StoreFailImage(1, 1, 0, picture));
        refused += HandOverFailImages(1, 1, true, false) ? 0 : 1;
    }
    QCOMPARE(refused, kExtra);
    QCOMPARE(QueuedFailImagePictures(), kMaxQueuedPictures);
    QCOMPARE(QueuedFailImageJobs(), kMaxQueuedPictures);
    saveQueued();
    QCOMPARE(QueuedFailImagePictures(), 0);
    // What gave way is not counted: the counters hold the saved pictures.
    QCOMPARE(gAllNum[1].load(), kMaxQueuedPictures);
    QCOMPARE(gFailNum[1].load(), kMaxQueuedPictures);
    QCOMPARE(Pictures(kNgDir).size(), kMaxQueuedPictures);
    QCOMPARE(alarmPics_.size(), kMaxQueuedPictures);
}

void TestRecorder::burstFromEightCameras_data()
{
    QTest::addColumn<int>("rounds");
    QTest::addColumn<bool>("threaded");
    // Two detections of eight cameras fit; a third round before the
    // recorder ran gives way.
    QTest::newRow("two rounds, recorder running") << 2 << true;
    QTest::newRow("three rounds, recorder held") << 3 << false;
}

void TestRecorder::burstFromEightCameras()
{
    QFETCH(int, rounds);
    QFETCH(bool, threaded);
    AllocFailImages(8);
    win_->MakeResultDirs(8);
    if (threaded)
        recorder_->start();
    QImage picture(kW, kH, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    int handed = 0;
    for (int r = 0; r < rounds; ++r) {
        for (int c = 0; c < 8; ++c) {
            const bool ng = (c + r) % 3 == 0;
            QVERIFY(StoreFailImage(c, r % 2, ng ? 0 : 1, picture));
            if (!threaded && handed >= kMaxQueuedPictures)
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not counted")));
            handed += HandOverFailImages(c, r % 2, ng, !ng) ? 1 : 0;
        }
    }
    if (threaded) {
        QTRY_COMPARE_WITH_TIMEOUT(QueuedFailImageJobs(), 0, 5000);
        recorder_->stop();
        QCOMPARE(handed, 8 * rounds);
    } else {
        QCOMPARE(handed, kMaxQueuedPictures);
        saveQueued();
    }
    // Every camera counts exactly the pictures on its disk.
    int total = 0;
    for (int c = 0; c < 8; ++c) {
        int ngFiles = 0;
        int files = 0;
        for (int d = 0; d < 2; ++d) {
            ngFiles += Pictures(win_->resultDir[c][d][0].path()).size();
            files += Pictures(win_->resultDir[c][d][1].path()).size();
        }
        files += ngFiles;
        QCOMPARE(gAllNum[c].load(), files);
        QCOMPARE(gFailNum[c].load(), ngFiles);
        total += files;
    }
    QCOMPARE(total, handed);
}

void TestRecorder::threadSavesInBackground()
{
    recorder_->start();
    handOver(true, false);
    handOver(false, true);
    QTRY_COMPARE_WITH_TIMEOUT(Pictures(kNgDir).size() + Pictures(kOkDir).size(), 2, 3000);
    // count.txt is written on the main window's thread.
    QTRY_COMPARE_WITH_TIMEOUT(
        dir_->readFile(QStringLiteral("count.txt")).split(' ').value(2), QByteArray("2"), 2000);
    recorder_->stop();
    QVERIFY(recorder_->isFinished());
    QCOMPARE(gFailNum[1].load(), 1);
}

MONITOR_TEST_MAIN(TestRecorder)
#include "tst_recorder.moc"
