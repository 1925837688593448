#include "inspection/iothread.h"

#include "inspection/comlink.h"
#include "inspection/controlport.h"
#include "inspection/ioevents.h"
#include "inspection/posix_qextserialport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

constexpr int kReplyInputs = 2;
constexpr int kReplyTempLow = 3;
constexpr int kReplyTempHigh = 4;
constexpr int kWordMask = 0x3FF; // ten input bits, ten echo bits

// The operation log lives on the GUI thread: the record goes there queued.
void RecordReconnect()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app, [] { IOInsertRecord(QStringLiteral("IO通讯重新连接")); }, Qt::QueuedConnection);
}

} // namespace

IOThread::IOThread(QObject* parent, int loopMs)
    : QThread(parent)
    , loopMs_(loopMs)
    , wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

IOThread::~IOThread()
{
    Stop();
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

void IOThread::Stop()
{
    requestInterruption();
    OutputsChanged(); // ends the wait between two loops
    wait();
    // The join inside wait() is Qt's own and invisible to the thread
    // sanitizer: the loop's last store, read here, orders everything the
    // loop did before what the caller does next (closing the wake-up,
    // freeing the thread).
    (void)loopEnded_.load(std::memory_order_acquire);
}

void IOThread::OutputsChanged()
{
    if (wakeFd_ < 0)
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t put = ::write(wakeFd_, &one, sizeof one);
}

void IOThread::run()
{
    while (!isInterruptionRequested()) {
        PollOnce();
        AwaitNextLoop();
    }
    loopEnded_.store(true, std::memory_order_release);
}

void IOThread::AwaitNextLoop()
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const qint64 left = loopMs_ - waited.elapsed();
        if (left <= 0 || isInterruptionRequested())
            return;
        pollfd fds[2] = { { wakeFd_, POLLIN, 0 }, { gpCom ? gpCom->handle() : -1, POLLIN, 0 } };
        const int ready = ::poll(fds, 2, int(left));
        if (ready < 0 && errno != EINTR) {
            msleep(quint32(left)); // nothing to wait on: a plain loop
            return;
        }
        if (ready <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            uint64_t count;
            [[maybe_unused]] const ssize_t got = ::read(wakeFd_, &count, sizeof count);
        }
        const bool took = (fds[1].revents & POLLIN) && TakeReplies() > 0;
        if (!took && (fds[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
            // A line that hangs up, or says it has bytes and gives none,
            // stays "ready": wait out the loop instead.
            msleep(quint32(qMax<qint64>(0, loopMs_ - waited.elapsed())));
            return;
        }
        int wanted;
        {
            QMutexLocker lock(pMutexIO);
            wanted = gDataOut;
        }
        // A word the cycle has published since the thread last looked goes
        // to the board now, unless the board shows it already, followed by
        // the poll whose reply confirms it. The loop's own requests keep
        // their schedule.
        if (wanted != lastWanted_) {
            lastWanted_ = wanted;
            if (boardWord_ >= 0 && boardWord_ != (wanted & kWordMask)) {
                WriteOutputs(wanted);
                Request(kComPollInputs);
            }
        }
    }
}

int IOThread::TakeReplies()
{
    // Take what the board sent, as much as the buffer holds; the rest waits
    // in the port for the next loop.
    const int waiting = gpCom ? gpCom->bytesAvailable() : 0;
    if (waiting <= 0)
        return 0;
    const int got = gpCom->read(rxBuf_ + rxFill_, qMin(waiting, kBufferSize - rxFill_));
    rxFill_ += got;
    if (Parse())
        validSinceLoop_ = true;
    return got;
}

void IOThread::PollOnce()
{
    TakeReplies();
    int wanted;
    {
        QMutexLocker lock(pMutexIO);
        wanted = gDataOut;
    }
    lastWanted_ = wanted;
    const bool valid = validSinceLoop_;
    validSinceLoop_ = false;
    ++loops_;

    // Bytes alone do not keep the link up: a line that brings only noise is
    // as lost as a silent one.
    if (!valid && silentLoops_ <= kLostLoops && ++silentLoops_ > kLostLoops)
        gisLostCom = 1;

    // The board shows another word than the one wanted: by the echo of a
    // reply sent after the last write, or by no write yet of a word
    // published since. Until the board's first echo the loop only polls.
    if (boardWord_ >= 0 && boardWord_ != (wanted & kWordMask))
        WriteOutputs(wanted);

    ++pollCount_;
    if (pollCount_ == kTempLowLoop) {
        tempIndex_ = 0;
        Request(kComTempLow);
    } else if (pollCount_ == kTempHighLoop) {
        tempIndex_ = 8;
        pollCount_ = 0;
        Request(kComTempHigh);
    } else {
        Request(kComPollInputs);
    }
}

void IOThread::Request(int command)
{
    ComSend(command, 0);
    // Bounded however long the board stays silent: the oldest are long
    // given up.
    if (pending_.size() >= 4 * kReplyWaitLoops)
        pending_.pop_front();
    pending_.push_back({ command, loops_, writes_ });
}

void IOThread::WriteOutputs(int word)
{
    ComSend(kComSetOutputs, word);
    ++writes_;
    lastWriteLoop_ = loops_;
    boardWord_ = word & kWordMask;
}

bool IOThread::AnswersAfterWrite(int type)
{
    // A request the board has not answered for a while has lost its reply.
    while (!pending_.empty() && loops_ - pending_.front().loop > kReplyWaitLoops)
        pending_.pop_front();
    // The board answers in order: requests before the one of this reply's
    // type lost their replies (a temperature request's eight replies end
    // with the next input report).
    while (!pending_.empty() && pending_.front().command != type)
        pending_.pop_front();
    if (pending_.empty()) {
        // The reply of a request given up: it is older than any write of
        // the last kReplyWaitLoops loops.
        return loops_ - lastWriteLoop_ > kReplyWaitLoops;
    }
    const bool afterWrite = pending_.front().writes == writes_;
    if (type == kReplyInputs)
        pending_.pop_front();
    return afterWrite;
}

bool IOThread::Parse()
{
    bool valid = false;
    int pos = 0;
    while (rxFill_ - pos >= kComReplyLen) {
        const unsigned char* f = rxBuf_ + pos;
        if (f[0] != kComHead || f[6] != calcLRC(f, 6) || f[7] != kComTail) {
            ++pos; // not a reply here: resynchronise byte by byte
            continue;
        }
        valid = true;
        silentLoops_ = 0;
        if (gisLostCom.exchange(0) == 1)
            RecordReconnect();
        switch (f[1]) {
        case kReplyInputs: {
            const int inputs = (f[2] | (f[3] << 8)) & kWordMask;
            const int echo = (f[4] | (f[5] << 8)) & kWordMask;
            bool changed;
            {
                QMutexLocker lock(pMutexIO);
                changed = inputs != gDataIn || !gDataInKnown;
                gDataInRiseAgain |= gDataInRise & inputs & ~gDataIn;
                gDataInRise |= inputs & ~gDataIn;
                gDataIn = inputs;
                gDataInKnown = true;
            }
            if (changed)
                emit inputsChanged();
            // A reply to a request sent before the last write shows the
            // outputs before it.
            if (AnswersAfterWrite(kReplyInputs))
                boardWord_ = echo;
            break;
        }
        case kReplyTempLow:
        case kReplyTempHigh: {
            AnswersAfterWrite(f[1]);
            const uint32_t raw
                = uint32_t(f[2]) | uint32_t(f[3]) << 8 | uint32_t(f[4]) << 16 | uint32_t(f[5]) << 24;
            if (tempIndex_ < 16)
                gFTemp[tempIndex_++] = int32_t(raw);
            break;
        }
        default:
            break; // valid, but carries nothing
        }
        pos += kComReplyLen;
    }
    std::memmove(rxBuf_, rxBuf_ + pos, size_t(rxFill_ - pos));
    rxFill_ -= pos;
    return valid;
}
