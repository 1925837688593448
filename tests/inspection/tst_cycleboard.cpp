// The monitor end to end over the real serial code and the board simulator:
// the machine's inputs reach the cycle through the I/O thread, a camera with
// a trained engine judges an empty mould or a part left in it, and the
// outputs reach the board. A good cycle frees the machine; a part left in the
// mould re-detects, latches the alarm, sets the alarm output and logs it; the
// safety door with a clean image releases it. A pulse shorter than a pass
// still starts a cycle. In every case the board gets its outputs in its
// protocol's shape: each set-outputs frame followed by a request, and no
// frame repeating the word the board's echo already showed.

#include "app/lanstr.h"
#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "inspection/controlport.h"
#include "inspection/cyclecalls.h"
#include "inspection/cyclecamera.h"
#include "inspection/failimage.h"
#include "inspection/mojuwizard.h"
#include "platform/clock.h"
#include "support/boardfixture.h"
#include "support/cyclefixture.h"
#include "support/cyclescene.h"
#include "support/operationlog.h"
#include "support/enginefixture.h"
#include "support/programdir.h"
#include "support/testmain.h"

#include <QMutex>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <memory>

#include <opencv2/imgproc.hpp>

namespace {

constexpr int W = 160;
constexpr int H = 120;
const cv::Rect kPartArea(60, 40, 40, 40);

cv::Mat EmptyMould()
{
    return cv::Mat(H, W, CV_8UC1, cv::Scalar(200));
}

cv::Mat PartLeft()
{
    cv::Mat m = EmptyMould();
    cv::rectangle(m, cv::Rect(70, 50, 20, 20), cv::Scalar(20), cv::FILLED);
    return m;
}

// A camera slot over the engine fixture; the test is its capture side. It
// runs free: whenever the cycle looks, a new frame shows what the test last
// put before it.
class EngineCamera : public CaptureCamera {
public:
    explicit EngineCamera(EngineFixture& f)
    {
        slot = 0;
        view = f.view.get();
        recong = f.engine.get();
        AttachFrame(cv::Mat(H, W, CV_8UC1, cv::Scalar(0)));
    }
    bool TakeFrame() override
    {
        Deliver();
        return CaptureCamera::TakeFrame();
    }
};

// Real time for the I/O thread and the board simulator: generous, since a
// loaded machine running sanitised tests side by side starves them.
constexpr int kBoardWaitMs = 10000;

} // namespace

class TestCycleBoard : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void goodCycleFreesPartLeftLatchesDoorReleases();
    void shortPulseStartsCycle();
    void cyclesUnderBoardFaults_data();
    void cyclesUnderBoardFaults();

private:
    // Sets the machine's input on the board and waits until the I/O thread
    // has reported it.
    bool Machine(int input, bool on);
    // Passes of the cycle over ms milliseconds.
    void Passes(int ms);
    // Waits until the board shows the outputs (logical = physical here).
    bool BoardShows(int mask, int word);
    // The set-outputs frames the board got out of its protocol's shape.
    QString WritesOutOfShape() const;
    QStringList Records() const;

    std::unique_ptr<ProgramDir> dir_;
    std::unique_ptr<EngineFixture> engine_;
    std::unique_ptr<BoardFixture> board_;
    std::unique_ptr<ControlPort> port_;
    std::unique_ptr<ZuZeWizard> win_;
    std::unique_ptr<EngineCamera> camera_;
};

void TestCycleBoard::init()
{
    cleanup(); // what a failed init left (its cleanup does not run)
    InitLanStr();
    gLan = 1;
    dir_ = std::make_unique<ProgramDir>(); // returns the clocks to real time
    Clock::freezeMonotonic(); // the cycle's time moves only by the passes
    QCOMPARE(dir_->createDatabases(), QString());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dbRecord"));
    db.setDatabaseName(dir_->filePath(QStringLiteral("RECORD.db")));
    QVERIFY(db.open());

    engine_ = std::make_unique<EngineFixture>(W, H);
    WizardPara& p = engine_->para; // the live block
    p.sys_fun = 0;
    p.enable_prod_detect = 1;
    p.trigInDelay[0] = 2;
    p.trigInDelay[1] = 3;
    p.mold_redetect_times = 1;
    p.DeriveDetections();
    for (int d = 0; d < 2; ++d) {
        engine_->setTemplate(d, 0, EmptyMould());
        engine_->addRect(d, kPartArea, 4, 0, 60, 100); // black area: at most 100 dark pixels
    }
    engine_->setLive(EmptyMould());
    engine_->build();
    gPicNumOK = gPicNumNG = 10;
    AllocFailImages(1);
    ClearFailImageQueue();

    board_ = std::make_unique<BoardFixture>(0);
    QVERIFY(board_->isValid());
    port_ = std::make_unique<ControlPort>();
    gpControlIO = port_.get();
    win_ = std::make_unique<ZuZeWizard>(ZuZeWizard::Bare {});
    FakeCycleScreens();
    camera_ = std::make_unique<EngineCamera>(*engine_);
    win_->cycleCameras << camera_.get();
    win_->InitCycle();
    QVERIFY(BoardFixture::WaitForFirstReport(kBoardWaitMs));
    win_->StartDetect();
    win_->Run();
    QVERIFY(BoardShows(0x7, 0));
}

void TestCycleBoard::cleanup()
{
    win_.reset();
    gpWin = nullptr;
    port_.reset();
    gpControlIO = nullptr;
    board_.reset();
    camera_.reset();
    engine_.reset();
    ClearFailImageQueue();
    ResetCycleLink();
    QSqlDatabase::database(QStringLiteral("dbRecord"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("dbRecord"));
    dir_.reset();
    Clock::reset();
}

bool TestCycleBoard::Machine(int input, bool on)
{
    return board_->SetInputSeen(input, on, kBoardWaitMs);
}

void TestCycleBoard::Passes(int ms)
{
    for (int gone = 0; gone < ms; gone += 10) {
        Clock::advance(10);
        win_->Run();
    }
}

bool TestCycleBoard::BoardShows(int mask, int word)
{
    if (board_->WaitForOutputs(mask, word, kBoardWaitMs))
        return true;
    qWarning("the board shows %#x, expected %#x under %#x; records: %s", unsigned(board_->sim.outputs()),
        unsigned(word), unsigned(mask), qPrintable(Records().join(QStringLiteral(" | "))));
    return false;
}

QString TestCycleBoard::WritesOutOfShape() const
{
    return board_->sim.writesOutOfShape().join(QStringLiteral("; "));
}

QStringList TestCycleBoard::Records() const
{
    return OperationLogRemarks();
}

void TestCycleBoard::goodCycleFreesPartLeftLatchesDoorReleases()
{
    // A good cycle: mould open blocks clamping and ejection, the product
    // detection frees the ejector, the mould detection frees clamping.
    camera_->Deliver(EmptyMould());
    QVERIFY(Machine(kInOpen, true));
    Passes(10);
    QVERIFY(BoardShows(0x7, 0x3));
    Passes(200);
    QVERIFY(BoardShows(0x7, 0x1));
    Passes(300);
    QVERIFY(BoardShows(0x7, 0x0));
    QCOMPARE(win_->viewState, 1);
    QVERIFY(engine_->result().detectOk);
    QVERIFY(Machine(kInOpen, false));
    Passes(2000); // the result display ends

    // A part left in the mould: the product detection passes (its own
    // image), the mould detection fails, re-detects once and latches.
    QVERIFY(Machine(kInOpen, true));
    Passes(10);
    Passes(200);
    QVERIFY(BoardShows(0x7, 0x1));
    camera_->Deliver(PartLeft());
    Passes(320); // the re-detection judges a frame taken after the NG
    QCOMPARE(win_->viewState, 2);
    QCOMPARE(win_->runState, 3);
    QVERIFY(BoardShows(0x7, 0x5)); // clamping blocked, alarm on
    QCOMPARE(Records().count(QStringLiteral("Camera 1Alarm")), 2);
    QCOMPARE(camera_->ngRingCount[1], 1);

    // The door with the part still there: one more re-detection, still NG.
    QVERIFY(Machine(kInSafety, true));
    Passes(20); // a frame taken after the door opened
    QCOMPARE(win_->viewState, 2);
    QVERIFY(Machine(kInSafety, false));
    Passes(10);

    // The part removed: the door's re-detection is OK and releases the
    // machine; the NG and OK pictures go to the recorder.
    const int jobs = QueuedFailImageJobs();
    camera_->Deliver(EmptyMould());
    Passes(10);
    QVERIFY(Machine(kInSafety, true));
    Passes(20);
    QCOMPARE(win_->viewState, 1);
    QCOMPARE(win_->runState, 1);
    QVERIFY(BoardShows(0x7, 0x0));
    QCOMPARE(QueuedFailImageJobs(), jobs + 1);
    FailImageJob job;
    FailImageJob last;
    while (TakeFailImageJob(job, 0))
        last = job;
    QCOMPARE(last.detection, 1);
    QVERIFY(last.wantNg && last.wantOk); // the NG picture and the re-detection's OK picture
    QVERIFY(!last.ng.isNull() && !last.ok.isNull());
    QCOMPARE(WritesOutOfShape(), QString());
}

void TestCycleBoard::shortPulseStartsCycle()
{
    camera_->Deliver(EmptyMould());
    // The pulse comes and goes between two passes.
    QVERIFY(Machine(kInOpen, true));
    QVERIFY(Machine(kInOpen, false));
    Passes(10);
    QVERIFY(BoardShows(0x7, 0x3));
    Passes(600);
    QVERIFY(BoardShows(0x7, 0x0));
    QCOMPARE(WritesOutOfShape(), QString());
}

void TestCycleBoard::cyclesUnderBoardFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("noise around replies") << "around";
    QTest::newRow("replies in pieces") << "pieces";
    QTest::newRow("late replies in bursts") << "bursts";
    QTest::newRow("every second sum wrong") << "halfbad";
    QTest::newRow("floods of noise") << "flood";
    QTest::newRow("unused bits set") << "unused";
}

void TestCycleBoard::cyclesUnderBoardFaults()
{
    QFETCH(QString, fault);
    BoardSimulator& sim = board_->sim;
    const auto setFault = [&](bool on) {
        if (fault == "around")
            sim.setGarbageAround(on);
        else if (fault == "pieces")
            sim.setPieces(on);
        else if (fault == "bursts")
            sim.setLateBursts(on);
        else if (fault == "halfbad")
            sim.setHalfBadChecksums(on);
        else if (fault == "flood")
            sim.setFlood(on);
        else
            sim.setUnusedBits(on);
    };
    QMutex mutex;
    QList<int> words; // every output word the board was given
    sim.setOutputsListener([&](int word) {
        QMutexLocker lock(&mutex);
        words << word;
    });
    setFault(true);
    constexpr int kCycles = 4;
    for (int i = 0; i < kCycles; ++i) {
        camera_->Deliver(EmptyMould());
        QVERIFY(Machine(kInOpen, true));
        Passes(10);
        QVERIFY(BoardShows(0x7, 0x3));
        Passes(600);
        QVERIFY(BoardShows(0x7, 0x0));
        QVERIFY(Machine(kInOpen, false));
        Passes(2100);
    }
    setFault(false);
    sim.setOutputsListener(nullptr);
    QMutexLocker lock(&mutex);
    // Counted at the board: each mould-open edge blocked the machine once
    // (its cycle started) and freed it again; the product's word in
    // between may be overtaken by the mould's. No other word reached it
    // (outputs 4 to 7 keep their inactive level).
    int blocked = 0;
    for (int word : words) {
        QCOMPARE(word & ~0x7, words.first() & ~0x7);
        QVERIFY2((word & 0x7) == 0x3 || (word & 0x7) == 0x1 || (word & 0x7) == 0x0, qPrintable(QString::number(word)));
        blocked += (word & 0x7) == 0x3;
    }
    QCOMPARE(blocked, kCycles);
    QCOMPARE(words.last() & 0x7, 0x0);
    QCOMPARE(gisLostCom.load(), 0);
    QCOMPARE(WritesOutOfShape(), QString());
}

MONITOR_TEST_MAIN(TestCycleBoard)
#include "tst_cycleboard.moc"
