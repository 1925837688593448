// The I/O thread's exchange with the board, driven loop by loop against the
// board simulator on a real pseudo-terminal: the frames on the line, the
// parsing of what the board sends, the outputs rewrite (once per word until a
// reply sent after the write shows another echo), the prompt write of a
// published word, the temperature round, and loss and recovery of the link.

#include "inspection/comlink.h"
#include "inspection/controlport.h"
#include "inspection/ioevents.h"
#include "inspection/iothread.h"
#include "inspection/posix_qextserialport.h"
#include "support/boardfixture.h"
#include "support/testmain.h"

#include <QCoreApplication>
#include <QStringList>
#include <memory>

namespace {

void SetWanted(int word)
{
    QMutexLocker lock(pMutexIO);
    gDataOut = word;
}

int InputWord()
{
    QMutexLocker lock(pMutexIO);
    return gDataIn;
}

QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(text);
}

} // namespace

class TestIOThread : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void setOutputsOnlyWhenEchoDiffers_data();
    void setOutputsOnlyWhenEchoDiffers();
    void wordPublishedAtTheLoopGoesInThatLoop();
    void replyFromBeforeTheWriteRewritesNothing();
    void parsesWhatTheBoardSends_data();
    void parsesWhatTheBoardSends();
    void backlogBeyondTheBufferWaits();
    void temperatureRound();
    void lostAfterTheGivenLoops_data();
    void lostAfterTheGivenLoops();
    void recoveryRecordsOnceAndRewritesOutputs();
    void runningThreadReadsSplitReplies();
    void betweenLoopsRepliesAndNewOutputsGoAtOnce();

private:
    // One loop; then waits until the board has answered it with replyBytes.
    bool Loop(int replyBytes);

    std::unique_ptr<BoardFixture> board_;
    std::unique_ptr<IOThread> thread_;
    QStringList records_;
};

void TestIOThread::init()
{
    IOMutexInit();
    SetWanted(0);
    {
        QMutexLocker lock(pMutexIO);
        gDataIn = 0;
    }
    gisLostCom = 0;
    records_.clear();
    IOSetRecordSink([this](const QString& remark) { records_.append(remark); });
    board_ = std::make_unique<BoardFixture>(3);
    QVERIFY(board_->isValid());
    ComInit();
    QVERIFY(gpCom->isOpen());
    QCOMPARE(gpCom->portName(), board_->sim.linkPath());
    thread_ = std::make_unique<IOThread>();
}

void TestIOThread::cleanup()
{
    thread_.reset();
    ComClose();
    board_.reset();
    IOSetRecordSink(nullptr);
}

bool TestIOThread::Loop(int replyBytes)
{
    const int sentBefore = board_->sim.repliesSent();
    thread_->PollOnce();
    if (replyBytes == 0)
        return true;
    // The board answers this loop's request; wait until the monitor's end
    // holds the whole answer.
    return BoardFixture::WaitForBytes(replyBytes) && board_->sim.repliesSent() > sentBefore;
}

void TestIOThread::setOutputsOnlyWhenEchoDiffers_data()
{
    QTest::addColumn<bool>("frozenEcho");
    QTest::addColumn<int>("setCommands");

    // Four loops: the first only polls. A board that takes the outputs needs
    // one command; one whose echo never follows gets it in every later loop.
    QTest::newRow("board follows") << false << 1;
    QTest::newRow("echo frozen") << true << 3;
}

void TestIOThread::setOutputsOnlyWhenEchoDiffers()
{
    QFETCH(bool, frozenEcho);
    QFETCH(int, setCommands);
    BoardSimulator& sim = board_->sim;
    sim.setFrozenEcho(frozenEcho);
    SetWanted(0x105);

    for (int i = 0; i < 4; ++i)
        QVERIFY(Loop(8));
    QVERIFY(board_->WaitForRequests(4 + setCommands));

    const QList<BoardSimulator::Request> requests = sim.requests();
    QCOMPARE(requests.size(), 4 + setCommands);
    QCOMPARE(sim.countOf(kComSetOutputs), setCommands);
    QCOMPARE(sim.badBytes(), 0);
    // The first loop polls; the set-outputs frame goes out before the poll of
    // the loop that saw the difference.
    QCOMPARE(requests[0].bytes, Hex("5f02000061f5"));
    QCOMPARE(requests[1].bytes, Hex("5f01050166f5"));
    QCOMPARE(requests[2].bytes, Hex("5f02000061f5"));
    QCOMPARE(sim.outputs(), 0x105);
    QCOMPARE(gisLostCom.load(), 0);
}

void TestIOThread::wordPublishedAtTheLoopGoesInThatLoop()
{
    // The running thread takes a reply as it comes, with the word of that
    // moment: a word published just before the next loop reads it has no
    // reply left to show the difference, and the wake-up that tells of it
    // finds the word read already. It goes out in that loop, before the poll.
    BoardSimulator& sim = board_->sim;
    QVERIFY(Loop(8));
    sim.setSilent(true);
    thread_->PollOnce(); // takes the reply: echo 0 is the word wanted
    QVERIFY(board_->WaitForRequests(2));
    SetWanted(0x105);
    thread_->PollOnce();
    QVERIFY(board_->WaitForRequests(4));
    const QList<BoardSimulator::Request> requests = sim.requests();
    QCOMPARE(requests[2].bytes, Hex("5f01050166f5"));
    QCOMPARE(requests[3].bytes, Hex("5f02000061f5"));
    QCOMPARE(sim.outputs(), 0x105);
    // Once only: the next loops see no change.
    thread_->PollOnce();
    QVERIFY(board_->WaitForRequests(5));
    QCOMPARE(sim.countOf(kComSetOutputs), 1);
}

void TestIOThread::replyFromBeforeTheWriteRewritesNothing()
{
    // The board answers in order, and a reply may be on its way while the
    // outputs are written: it shows the outputs from before the write. Only
    // a reply to a request sent after the write tells whether the board took
    // it. The replies are the test's, one per request, as late as it likes.
    BoardSimulator& sim = board_->sim;
    sim.setSilent(true);
    const auto answer = [&](int echo) {
        sim.sendRaw(BoardSimulator::InputReply(0, echo));
        return BoardFixture::WaitForBytes(8);
    };
    thread_->PollOnce(); // poll A
    QVERIFY(answer(0)); // A: echo 0
    thread_->PollOnce(); // takes A; poll B
    SetWanted(0x105);
    thread_->PollOnce(); // set-outputs 0x105; poll C
    QVERIFY(answer(0)); // B, sent before the write
    thread_->PollOnce(); // no second write; poll D
    QVERIFY(answer(0)); // C, sent after the write: the board did not take it
    thread_->PollOnce(); // set-outputs 0x105 again; poll E
    QVERIFY(answer(0x105)); // D: taken
    thread_->PollOnce(); // poll F
    QVERIFY(answer(0x105)); // E
    thread_->PollOnce(); // poll G

    QVERIFY(board_->WaitForRequests(9));
    QList<int> commands;
    for (const BoardSimulator::Request& r : sim.requests())
        commands << r.command;
    QCOMPARE(commands, (QList<int> { 2, 2, 1, 2, 2, 1, 2, 2, 2 }));
    QCOMPARE(sim.requests()[2].value, 0x105);
    QCOMPARE(sim.requests()[5].value, 0x105);
}

void TestIOThread::parsesWhatTheBoardSends_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QList<int>>("inputsAfter");

    const QByteArray in5 = BoardSimulator::InputReply(0x005, 0);
    const QByteArray in3 = BoardSimulator::InputReply(0x003, 0);
    QByteArray badSum = BoardSimulator::InputReply(0x002, 0);
    badSum[6] = char(badSum[6] + 1);
    QByteArray badTail = BoardSimulator::InputReply(0x002, 0);
    badTail[7] = 0;

    QTest::newRow("leading stray byte")
        << QList<QByteArray> { Hex("005f020100000062f5") } << QList<int> { 0x001 };
    QTest::newRow("stray head byte") << QList<QByteArray> { "\x5f" + in5 } << QList<int> { 0x005 };
    QTest::newRow("bad checksum skipped") << QList<QByteArray> { badSum + in3 } << QList<int> { 0x003 };
    QTest::newRow("bad checksum alone") << QList<QByteArray> { badSum } << QList<int> { 0 };
    QTest::newRow("bad tail skipped") << QList<QByteArray> { badTail + in5 } << QList<int> { 0x005 };
    QTest::newRow("split in two reads")
        << QList<QByteArray> { in5.left(5), in5.mid(5) } << QList<int> { 0, 0x005 };
    QTest::newRow("split in three reads")
        << QList<QByteArray> { in3.left(1), in3.mid(1, 6), in3.mid(7) } << QList<int> { 0, 0, 0x003 };
    QTest::newRow("reply and a half")
        << QList<QByteArray> { in5 + in3.left(4), in3.mid(4) } << QList<int> { 0x005, 0x003 };
    QTest::newRow("only ten input bits")
        << QList<QByteArray> { BoardSimulator::ReplyFrame(2, 0xFFFF) } << QList<int> { 0x3FF };
    QTest::newRow("unknown type carries nothing")
        << QList<QByteArray> { BoardSimulator::ReplyFrame(7, 0x0001), BoardSimulator::ReplyFrame(2, 0x0002) }
        << QList<int> { 0, 0x002 };
}

void TestIOThread::parsesWhatTheBoardSends()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QList<int>, inputsAfter);
    BoardSimulator& sim = board_->sim;
    sim.setSilent(true); // only the bytes of the table reach the monitor

    for (int i = 0; i < chunks.size(); ++i) {
        sim.sendRaw(chunks[i]);
        QVERIFY(BoardFixture::WaitForBytes(int(chunks[i].size())));
        thread_->PollOnce();
        QCOMPARE(InputWord(), inputsAfter[i]);
    }
    QCOMPARE(gpCom->bytesAvailable(), 0);
    // Every reply carried echo 0, the word the monitor wants: no rewrite.
    QVERIFY(board_->WaitForRequests(int(chunks.size())));
    QCOMPARE(sim.countOf(kComSetOutputs), 0);
}

void TestIOThread::backlogBeyondTheBufferWaits()
{
    // Half a reply waits in the receive buffer when more than the rest of
    // the buffer arrives at once: the bytes that do not fit stay in the port
    // for the next loop instead of being thrown away with the newest reply.
    BoardSimulator& sim = board_->sim;
    sim.setSilent(true);
    const QByteArray first = BoardSimulator::InputReply(0x001, 0);
    sim.sendRaw(first.left(4));
    QVERIFY(BoardFixture::WaitForBytes(4));
    thread_->PollOnce();
    QCOMPARE(InputWord(), 0);

    QByteArray backlog = first.mid(4);
    for (int i = 0; i < 127; ++i)
        backlog += BoardSimulator::InputReply(0x001, 0);
    backlog += BoardSimulator::InputReply(0x2AA, 0);
    QVERIFY(4 + backlog.size() > IOThread::kBufferSize);
    sim.sendRaw(backlog);
    QVERIFY(BoardFixture::WaitForBytes(int(backlog.size())));

    thread_->PollOnce();
    QCOMPARE(InputWord(), 0x001);
    thread_->PollOnce();
    QCOMPARE(InputWord(), 0x2AA);
    QCOMPARE(gpCom->bytesAvailable(), 0);
}

void TestIOThread::temperatureRound()
{
    BoardSimulator& sim = board_->sim;
    for (int ch = 0; ch < 16; ++ch) {
        gFTemp[ch] = -999;
        sim.setTemperature(ch, ch == 3 ? -25 : ch == 15 ? 0x12345678 : 100 + ch);
    }

    // Loops 1-199 poll; the board stays silent so that they go quickly.
    sim.setSilent(true);
    for (int i = 1; i < IOThread::kTempLowLoop; ++i)
        thread_->PollOnce();
    QVERIFY(board_->WaitForRequests(199));
    sim.setSilent(false);

    QVERIFY(Loop(64)); // loop 200: channels 0-7
    for (int i = IOThread::kTempLowLoop + 1; i < IOThread::kTempHighLoop; ++i) {
        QVERIFY(Loop(8));
        if (i == IOThread::kTempLowLoop + 1) {
            for (int ch = 0; ch < 8; ++ch)
                QCOMPARE(gFTemp[ch].load(), ch == 3 ? -25 : 100 + ch);
            QCOMPARE(gFTemp[8].load(), -999);
        }
    }
    QVERIFY(Loop(64)); // loop 210: channels 8-15
    QVERIFY(Loop(8)); // loop 211 takes them in and polls again
    for (int ch = 8; ch < 16; ++ch)
        QCOMPARE(gFTemp[ch].load(), ch == 15 ? 0x12345678 : 100 + ch);

    // A ninth reply of the round has no channel left.
    sim.setSilent(true);
    thread_->PollOnce();
    sim.sendRaw(BoardSimulator::ReplyFrame(4, 7));
    QVERIFY(BoardFixture::WaitForBytes(8));
    thread_->PollOnce();
    QCOMPARE(gFTemp[15].load(), 0x12345678);
    QCOMPARE(gFTemp[0].load(), 100);

    QVERIFY(board_->WaitForRequests(213));
    const QList<BoardSimulator::Request> requests = sim.requests();
    QCOMPARE(requests.size(), 213);
    for (int i = 0; i < requests.size(); ++i) {
        const int loop = i + 1;
        const int expected = loop == 200 ? kComTempLow : loop == 210 ? kComTempHigh : kComPollInputs;
        QCOMPARE(requests[i].command, expected);
        QCOMPARE(requests[i].value, 0);
    }
}

void TestIOThread::lostAfterTheGivenLoops_data()
{
    QTest::addColumn<QString>("line");

    QTest::newRow("silent board") << "silent";
    QTest::newRow("noise only") << "noise";
    QTest::newRow("no device") << "missing";
}

void TestIOThread::lostAfterTheGivenLoops()
{
    QFETCH(QString, line);
    BoardSimulator& sim = board_->sim;
    if (line == QLatin1String("silent")) {
        sim.setSilent(true);
    } else if (line == QLatin1String("noise")) {
        sim.setGarbage(true);
    } else {
        ComClose();
        qputenv("MONITOR_SERIAL_DIR", QByteArray("/nonexistent-serial-folder"));
        ComInit();
        QVERIFY(!gpCom->isOpen());
    }

    for (int loop = 1; loop <= IOThread::kLostLoops; ++loop) {
        if (line == QLatin1String("noise")) {
            // Every loop after the first finds bytes on the line; the
            // temperature requests bring eight blocks of noise.
            const int phase = loop % IOThread::kTempHighLoop;
            QVERIFY(Loop(phase == IOThread::kTempLowLoop || phase == 0 ? 64 : 8));
        } else {
            thread_->PollOnce();
        }
    }
    QCOMPARE(gisLostCom.load(), 0);
    thread_->PollOnce();
    QCOMPARE(gisLostCom.load(), 1);
    if (line == QLatin1String("noise"))
        QVERIFY(sim.repliesSent() >= IOThread::kLostLoops);
    QCoreApplication::processEvents();
    QVERIFY(records_.isEmpty());
}

void TestIOThread::recoveryRecordsOnceAndRewritesOutputs()
{
    BoardSimulator& sim = board_->sim;
    sim.setSilent(true);
    for (int loop = 1; loop <= IOThread::kLostLoops + 1; ++loop) {
        thread_->PollOnce();
        QVERIFY(board_->WaitForRequests(loop)); // no request left for later
    }
    QCOMPARE(gisLostCom.load(), 1);

    // While the link is down the system wants other outputs.
    SetWanted(0x004);
    sim.setSilent(false);
    // The board answers again; a valid reply follows within a loop or two.
    for (int loop = 0; loop < 10 && gisLostCom.load() == 1; ++loop)
        QVERIFY(Loop(8));
    QCOMPARE(gisLostCom.load(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(records_, QStringList { QStringLiteral("IO通讯重新连接") }, 1000);

    QVERIFY(Loop(8));
    QVERIFY(Loop(8));
    QCoreApplication::processEvents();
    QCOMPARE(records_.size(), 1);
    QCOMPARE(sim.outputs(), 0x004);
    QCOMPARE(sim.countOf(kComSetOutputs), 1);
}

void TestIOThread::runningThreadReadsSplitReplies()
{
    BoardSimulator& sim = board_->sim;
    sim.setSplit(true); // each reply's second part comes after the next loop's read
    sim.setInputs(0x155);
    SetWanted(0x081);
    thread_->start();
    QTRY_COMPARE_WITH_TIMEOUT(InputWord(), 0x155, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(sim.outputs(), 0x081, 2000);
    sim.setInput(0, false);
    QTRY_COMPARE_WITH_TIMEOUT(InputWord(), 0x154, 2000);
    QCOMPARE(gisLostCom.load(), 0);
    thread_.reset();
    QCOMPARE(sim.badBytes(), 0);
}

void TestIOThread::betweenLoopsRepliesAndNewOutputsGoAtOnce()
{
    // One loop a minute: whatever happens here happens between the first
    // loop and the second.
    BoardSimulator& sim = board_->sim;
    sim.setInputs(0x005);
    thread_ = std::make_unique<IOThread>(nullptr, 60000);
    // Told as the cycle is told: queued to this thread.
    QObject receiver;
    int told = 0;
    connect(thread_.get(), &IOThread::inputsChanged, &receiver, [&told] { ++told; }, Qt::QueuedConnection);
    thread_->start();
    // The reply to the first poll is taken when it comes, and told.
    QTRY_COMPARE_WITH_TIMEOUT(InputWord(), 0x005, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(told, 1, 5000);
    // A word the cycle publishes goes to the board at once, in the board's
    // shape: the set-outputs frame, then the poll that confirms it.
    SetWanted(0x103);
    thread_->OutputsChanged();
    QTRY_COMPARE_WITH_TIMEOUT(sim.outputs(), 0x103, 5000);
    QVERIFY(board_->WaitForRequests(3));
    // Another word published before that poll's reply came or after it: the
    // board shows 0x103 either way, and gets the new word at once.
    SetWanted(0x101);
    thread_->OutputsChanged();
    QTRY_COMPARE_WITH_TIMEOUT(sim.outputs(), 0x101, 5000);
    QVERIFY(board_->WaitForRequests(5));
    QList<int> commands;
    QList<int> values;
    for (const BoardSimulator::Request& r : sim.requests()) {
        commands << r.command;
        values << r.value;
    }
    QCOMPARE(commands, (QList<int> { 2, 1, 2, 1, 2 }));
    QCOMPARE(values, (QList<int> { 0, 0x103, 0, 0x101, 0 }));
    QCOMPARE(board_->sim.writesOutOfShape(), QStringList());
    // Stopping ends the wait.
    thread_.reset();
    QCOMPARE(sim.requestCount(), 5);
    QCOMPARE(gisLostCom.load(), 0);
}

MONITOR_TEST_MAIN(TestIOThread)
#include "tst_iothread.moc"
