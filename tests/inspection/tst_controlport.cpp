// The digital-I/O front end against the board simulator: outputs with their
// inactive levels and the copy onto terminal 3 as the board shows them, input
// edges with the copy onto input 3, and the safety door clearing the alarm.

#include "app/wizardpara.h"
#include "inspection/comlink.h"
#include "inspection/controlport.h"
#include "support/boardfixture.h"
#include "support/testmain.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace {

int InputWord()
{
    QMutexLocker lock(pMutexIO);
    return gDataIn;
}

int PublishedWord()
{
    QMutexLocker lock(pMutexIO);
    return gDataOut;
}

// Applies "index=value" calls separated by blanks.
void SetOutputs(ControlPort& port, const QString& calls)
{
    for (const QString& call : calls.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = call.split(QLatin1Char('='));
        port.IOSetOut(parts[0].toInt(), parts[1].toInt());
    }
}

} // namespace

class TestControlPort : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startsWithOutputsInactive();
    void outputsWithInactiveLevelsAndSync_data();
    void outputsWithInactiveLevelsAndSync();
    void risingEdges_data();
    void risingEdges();
    void secondRiseWhileWaiting_data();
    void secondRiseWhileWaiting();
    void safetyDoorClearsAlarm_data();
    void safetyDoorClearsAlarm();
    void batchPublishesWhereItEnds_data();
    void batchPublishesWhereItEnds();

private:
    // The board raises exactly these inputs; returns once the I/O thread has
    // taken them in.
    bool BoardInputs(int word);
    void SetInactiveLevels(int mask);

    WizardPara para_;
    std::unique_ptr<BoardFixture> board_;
    std::unique_ptr<ControlPort> port_;
};

void TestControlPort::init()
{
    para_ = WizardPara {};
    gpWPara = &para_;
    gisSafeDoorOpen = false;
    board_ = std::make_unique<BoardFixture>(0);
    QVERIFY(board_->isValid());
}

void TestControlPort::cleanup()
{
    port_.reset();
    board_.reset();
    gpWPara = nullptr;
}

bool TestControlPort::BoardInputs(int word)
{
    board_->sim.setInputs(word);
    return QTest::qWaitFor([word] { return InputWord() == word; }, 2000);
}

void TestControlPort::SetInactiveLevels(int mask)
{
    for (int k = 0; k < 8; ++k)
        para_.outputInitState[k] = (mask >> k) & 1;
    para_.output8InitState = (mask >> 8) & 1;
}

void TestControlPort::startsWithOutputsInactive()
{
    // Outputs 1 (ejector) and 8 rest closed.
    SetInactiveLevels(0x102);
    port_ = std::make_unique<ControlPort>();
    QCOMPARE(port_->outWord, 0x102);
    QCOMPARE(PublishedWord(), 0x102);
    QTRY_COMPARE_WITH_TIMEOUT(board_->sim.outputs(), 0x102, 2000);
    QCOMPARE(gisLostCom.load(), 0);
}

void TestControlPort::outputsWithInactiveLevelsAndSync_data()
{
    QTest::addColumn<int>("inactiveClosed"); // outputs whose inactive level is 1
    QTest::addColumn<int>("outputSync");
    QTest::addColumn<QString>("calls");
    QTest::addColumn<int>("word");

    QTest::newRow("open level on") << 0 << 0 << "1=1" << 0x002;
    QTest::newRow("closed level on") << 0x002 << 0 << "1=1" << 0x000;
    QTest::newRow("closed level off") << 0x002 << 0 << "1=1 1=0" << 0x002;
    QTest::newRow("ninth output open level") << 0 << 0 << "8=1" << 0x100;
    QTest::newRow("ninth output closed level") << 0x100 << 0 << "8=1" << 0x000;
    QTest::newRow("NG outputs") << 0x0A0 << 0 << "4=1 5=1 6=1" << 0x0D0;
    QTest::newRow("3 follows Thim on") << 0 << 2 << "1=1" << 0x00A;
    QTest::newRow("3 follows Thim off") << 0 << 2 << "1=1 1=0" << 0x000;
    QTest::newRow("3 follows closed Thim on") << 0x002 << 2 << "1=1" << 0x000;
    QTest::newRow("3 follows closed Thim off") << 0x002 << 2 << "1=1 1=0" << 0x00A;
    QTest::newRow("3 follows Clmp") << 0 << 1 << "0=1" << 0x009;
    QTest::newRow("3 follows Alrm") << 0 << 3 << "2=1" << 0x00C;
    QTest::newRow("3 does not follow another") << 0 << 3 << "1=1" << 0x002;
    QTest::newRow("3 written directly keeps its level") << 0x008 << 2 << "1=1 3=1" << 0x002;
    QTest::newRow("no such output") << 0 << 0 << "9=1 -1=1 16=1" << 0x000;
}

void TestControlPort::outputsWithInactiveLevelsAndSync()
{
    QFETCH(int, inactiveClosed);
    QFETCH(int, outputSync);
    QFETCH(QString, calls);
    QFETCH(int, word);
    SetInactiveLevels(inactiveClosed);
    para_.output4_sync = outputSync;
    port_ = std::make_unique<ControlPort>();
    QTRY_COMPARE_WITH_TIMEOUT(board_->sim.outputs(), port_->outWord, 2000);
    const int before = port_->outWord;

    SetOutputs(*port_, calls);
    QCOMPARE(port_->outWord, word);
    for (int i = 0; i < 9; ++i)
        QCOMPARE(port_->IOState(1, i), (word >> i) & 1);
    // Nothing reaches the board before the word is published.
    QCOMPARE(PublishedWord(), before);
    port_->IOFlashOut();
    QTRY_COMPARE_WITH_TIMEOUT(board_->sim.outputs(), word, 2000);

    // Resetting brings every output back to its inactive level.
    port_->IOResetAllOut();
    QCOMPARE(port_->outWord, inactiveClosed);
}

void TestControlPort::risingEdges_data()
{
    QTest::addColumn<int>("inputSync");
    QTest::addColumn<int>("input");
    QTest::addColumn<QList<int>>("boardWords");
    QTest::addColumn<QList<int>>("edges");

    QTest::newRow("rise once, then again after a fall")
        << 0 << 0 << QList<int> { 0, 1, 1, 0, 1 } << QList<int> { 0, 1, 0, 0, 1 };
    QTest::newRow("high at the first test") << 0 << 2 << QList<int> { 4, 4 } << QList<int> { 1, 0 };
    QTest::newRow("other inputs do not count") << 0 << 1 << QList<int> { 0, 0x3FD } << QList<int> { 0, 0 };
    QTest::newRow("free input 9") << 0 << 9 << QList<int> { 0, 0x200, 0 } << QList<int> { 0, 1, 0 };
    QTest::newRow("3 follows Open") << 1 << 3 << QList<int> { 0, 1, 1, 0, 1 } << QList<int> { 0, 1, 0, 0, 1 };
    QTest::newRow("3 follows Back") << 3 << 3 << QList<int> { 0, 4 } << QList<int> { 0, 1 };
    QTest::newRow("3 following ignores its own terminal")
        << 1 << 3 << QList<int> { 0, 8 } << QList<int> { 0, 0 };
    QTest::newRow("3 on its own") << 0 << 3 << QList<int> { 1, 8 } << QList<int> { 0, 1 };
}

void TestControlPort::risingEdges()
{
    QFETCH(int, inputSync);
    QFETCH(int, input);
    QFETCH(QList<int>, boardWords);
    QFETCH(QList<int>, edges);
    para_.input4_sync = inputSync;
    port_ = std::make_unique<ControlPort>();

    for (int i = 0; i < boardWords.size(); ++i) {
        QVERIFY(BoardInputs(boardWords[i]));
        QCOMPARE(port_->IOInTrigger(input), edges[i]);
        int level = (boardWords[i] >> input) & 1;
        if (inputSync && input == 3)
            level = (boardWords[i] >> (inputSync - 1)) & 1;
        QCOMPARE(port_->IOState(0, input), level);
    }
}

void TestControlPort::secondRiseWhileWaiting_data()
{
    QTest::addColumn<bool>("keepNext");
    // Another input's test takes the board's rises between the two pulses.
    QTest::addColumn<bool>("otherBetween");
    QTest::addColumn<QList<int>>("edges"); // successive tests of the input

    QTest::newRow("both taken as one") << false << false << QList<int> { 1, 0 };
    QTest::newRow("both taken as one, latched between") << false << true << QList<int> { 1, 0 };
    QTest::newRow("second kept") << true << false << QList<int> { 1, 1, 0 };
    QTest::newRow("second kept, latched between") << true << true << QList<int> { 1, 1, 0 };
}

void TestControlPort::secondRiseWhileWaiting()
{
    // Input 3 pulses twice while nothing tests it (the cycle counting down).
    QFETCH(bool, keepNext);
    QFETCH(bool, otherBetween);
    QFETCH(QList<int>, edges);
    port_ = std::make_unique<ControlPort>();
    QCOMPARE(port_->IOInTrigger(3), 0);
    QVERIFY(BoardInputs(8));
    QVERIFY(BoardInputs(0));
    if (otherBetween)
        QCOMPARE(port_->IOInTrigger(kInOpen), 0);
    QVERIFY(BoardInputs(8));
    QVERIFY(BoardInputs(0));
    for (int edge : edges)
        QCOMPARE(port_->IOInTrigger(3, keepNext), edge);
}

void TestControlPort::safetyDoorClearsAlarm_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("alarmClosed"); // inactive level of the alarm output
    QTest::addColumn<bool>("alarmOn");
    QTest::addColumn<bool>("cleared");

    QTest::newRow("standard") << 0 << 0 << true << true;
    QTest::newRow("standard, closed alarm level") << 0 << 1 << true << true;
    QTest::newRow("standard, alarm already off") << 0 << 0 << false << true;
    QTest::newRow("closed alarm level, already off") << 0 << 1 << false << true;
    QTest::newRow("auto parts") << 3 << 0 << true << true;
    QTest::newRow("multi-detection") << 4 << 1 << true << true;
    QTest::newRow("two-colour") << 1 << 0 << true << false;
    QTest::newRow("turntable") << 2 << 1 << true << false;
}

void TestControlPort::safetyDoorClearsAlarm()
{
    QFETCH(int, mode);
    QFETCH(int, alarmClosed);
    QFETCH(bool, alarmOn);
    QFETCH(bool, cleared);
    para_.sys_fun = mode;
    para_.outputInitState[kOutAlarm] = alarmClosed;
    para_.output4_sync = 3; // terminal 3 repeats the alarm
    port_ = std::make_unique<ControlPort>();
    port_->IOSetOut(kOutAlarm, alarmOn ? 1 : 0);
    port_->IOSetOut(kOutClamp, 1);
    port_->IOFlashOut();
    const int alarmWord = port_->outWord;
    QTRY_COMPARE_WITH_TIMEOUT(board_->sim.outputs(), alarmWord, 2000);

    // The door is closed, then opens; the edge test of any input sees it.
    QVERIFY(BoardInputs(1 << kInSafety));
    QCOMPARE(port_->IOInTrigger(kInSafety), 1);
    QVERIFY(!gisSafeDoorOpen);
    QVERIFY(BoardInputs(0));
    QCOMPARE(port_->IOInTrigger(kInOpen), 0);

    const int offWord = alarmClosed ? 0x00D : 0x001; // clamp on, alarm and its copy off
    const int expected = cleared ? offWord : alarmWord;
    QCOMPARE(port_->outWord, expected);
    QCOMPARE(gisSafeDoorOpen, cleared);
    QCOMPARE(PublishedWord(), expected);
    QTRY_COMPARE_WITH_TIMEOUT(board_->sim.outputs(), expected, 2000);
}

void TestControlPort::batchPublishesWhereItEnds_data()
{
    // Steps: "i=v" sets output i, "F" publishes, "[" opens a batch, "]"
    // ends the newest one, "W" asks for work after the outputs. published:
    // the words the I/O thread was handed, in order; worked: the word the
    // I/O thread had when each work ran.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QList<int>>("published");
    QTest::addColumn<QList<int>>("worked");

    QTest::newRow("without a batch every word goes out")
        << "0=1 F 0=0 F" << QList<int> { 0x001, 0x000 } << QList<int> {};
    QTest::newRow("a free held again within a batch never goes out")
        << "0=1 F [ 0=0 F 1=1 F 0=1 F ]" << QList<int> { 0x001, 0x003 } << QList<int> {};
    QTest::newRow("a batch hands over its last word at its end")
        << "[ 0=1 F 1=1 F ]" << QList<int> { 0x003 } << QList<int> {};
    QTest::newRow("an inner batch's end hands over nothing")
        << "[ [ 0=1 F ] 0=0 F 1=1 F ]" << QList<int> { 0x002 } << QList<int> {};
    QTest::newRow("a word set but not published stays back")
        << "[ 0=1 ]" << QList<int> {} << QList<int> {};
    QTest::newRow("the same word again is no new word")
        << "0=1 F [ 0=0 F 0=1 F ]" << QList<int> { 0x001 } << QList<int> {};
    QTest::newRow("work outside a batch runs at once")
        << "0=1 F W 0=0 F" << QList<int> { 0x001, 0x000 } << QList<int> { 0x001 };
    QTest::newRow("work in a batch runs after the batch's word went out")
        << "[ 0=1 F W 1=1 F ]" << QList<int> { 0x003 } << QList<int> { 0x003 };
    QTest::newRow("work in an inner batch waits for the outermost")
        << "[ [ 0=1 F W ] 1=1 F ]" << QList<int> { 0x003 } << QList<int> { 0x003 };
    QTest::newRow("work runs at a batch's end that hands over nothing")
        << "0=1 F [ W ] 0=0 F" << QList<int> { 0x001, 0x000 } << QList<int> { 0x001 };
}

void TestControlPort::batchPublishesWhereItEnds()
{
    QFETCH(QString, steps);
    QFETCH(QList<int>, published);
    QFETCH(QList<int>, worked);
    port_ = std::make_unique<ControlPort>();
    QTRY_COMPARE_WITH_TIMEOUT(board_->sim.outputs(), 0, 2000);

    QList<int> seen;
    QList<int> ran;
    int last = PublishedWord();
    std::vector<std::unique_ptr<ControlPort::OutputBatch>> batches;
    for (const QString& step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("F"))
            port_->IOFlashOut();
        else if (step == QLatin1String("["))
            batches.push_back(std::make_unique<ControlPort::OutputBatch>(port_.get()));
        else if (step == QLatin1String("]"))
            batches.pop_back();
        else if (step == QLatin1String("W"))
            port_->AfterOutputs([&ran] { ran << PublishedWord(); });
        else
            SetOutputs(*port_, step);
        if (PublishedWord() != last) {
            last = PublishedWord();
            seen << last;
        }
    }
    QCOMPARE(seen, published);
    QCOMPARE(ran, worked);
    QTRY_COMPARE_WITH_TIMEOUT(board_->sim.outputs(), last, 2000);
}

MONITOR_TEST_MAIN(TestControlPort)
#include "tst_controlport.moc"
