#include "inspection/iothread.h"

#include "inspection/comlink.h"
#include "inspection/controlport.h"
#include "inspection/ioevents.h"
#include "inspection/posix_qextserialport.h"

#include <QCoreApplication>
#include <cstring>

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

IOThread::IOThread(QObject* parent)
    : QThread(parent)
{
}

IOThread::~IOThread()
{
    Stop();
}

void IOThread::Stop()
{
    requestInterruption();
    wait();
}

void IOThread::run()
{
    while (!isInterruptionRequested()) {
        PollOnce();
        msleep(kLoopMs);
    }
}

void IOThread::PollOnce()
{
    int wanted;
    {
        QMutexLocker lock(pMutexIO);
        wanted = gDataOut;
    }

    // Take what the board sent, as much as the buffer holds; the rest waits
    // in the port for the next loop.
    bool valid = false;
    bool rewrite = false;
    const int waiting = gpCom ? gpCom->bytesAvailable() : 0;
    if (waiting > 0) {
        rxFill_ += gpCom->read(rxBuf_ + rxFill_, qMin(waiting, kBufferSize - rxFill_));
        valid = Parse(wanted, rewrite);
    }

    // Bytes alone do not keep the link up: a line that brings only noise is
    // as lost as a silent one.
    if (!valid && silentLoops_ <= kLostLoops && ++silentLoops_ > kLostLoops)
        gisLostCom = 1;

    if (rewrite)
        ComSend(kComSetOutputs, wanted);

    ++pollCount_;
    if (pollCount_ == kTempLowLoop) {
        tempIndex_ = 0;
        ComSend(kComTempLow, 0);
    } else if (pollCount_ == kTempHighLoop) {
        tempIndex_ = 8;
        pollCount_ = 0;
        ComSend(kComTempHigh, 0);
    } else {
        ComSend(kComPollInputs, 0);
    }
}

bool IOThread::Parse(int wanted, bool& rewrite)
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
            {
                QMutexLocker lock(pMutexIO);
                gDataInRise |= inputs & ~gDataIn;
                gDataIn = inputs;
                gDataInKnown = true;
            }
            if (echo != (wanted & kWordMask))
                rewrite = true;
            break;
        }
        case kReplyTempLow:
        case kReplyTempHigh: {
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
