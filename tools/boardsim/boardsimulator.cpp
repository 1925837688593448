#include "tools/boardsim/boardsimulator.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr unsigned char kHead = 0x5F;
constexpr unsigned char kTail = 0xF5;
constexpr int kRequestLen = 6;

unsigned char Sum(const QByteArray& bytes, int len)
{
    unsigned char sum = 0;
    for (int i = 0; i < len; ++i)
        sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(bytes[i]));
    return sum;
}

} // namespace

BoardSimulator::BoardSimulator()
{
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        master_ = slave_ = -1;
        return;
    }
    device_ = QString::fromLocal8Bit(name);
    // No line discipline on the board's side: bytes pass as they are. The
    // simulator keeps the terminal open itself so that the monitor may close
    // and reopen its end.
    termios tio {};
    if (::tcgetattr(slave_, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(slave_, TCSANOW, &tio);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    thread_ = std::thread([this] { serve(); });
}

BoardSimulator::~BoardSimulator()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (!link_.isEmpty())
        QFile::remove(link_);
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
}

bool BoardSimulator::linkAs(const QString& dir, int port)
{
    if (!isValid())
        return false;
    if (!link_.isEmpty())
        QFile::remove(link_);
    QDir().mkpath(dir);
    link_ = QDir(dir).filePath(QStringLiteral("ttyS%1").arg(port));
    QFile::remove(link_);
    return QFile::link(device_, link_);
}

void BoardSimulator::setInput(int index, bool on)
{
    if (index < 0 || index >= kInputCount)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (on)
        inputs_ |= 1 << index;
    else
        inputs_ &= ~(1 << index);
}

void BoardSimulator::setInputs(int word)
{
    std::lock_guard<std::mutex> lock(mutex_);
    inputs_ = word & kWordMask;
}

int BoardSimulator::inputs() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return inputs_;
}

void BoardSimulator::setTemperature(int channel, int32_t value)
{
    if (channel < 0 || channel >= 16)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    temps_[channel] = value;
}

int BoardSimulator::outputs() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return outputs_;
}

int BoardSimulator::echo() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return frozen_ ? frozenEcho_ : outputs_;
}

void BoardSimulator::setOutputsListener(std::function<void(int)> listener)
{
    std::lock_guard<std::mutex> lock(mutex_);
    listener_ = std::move(listener);
}

void BoardSimulator::setSilent(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    silent_ = on;
}

void BoardSimulator::setGarbage(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    garbage_ = on;
}

void BoardSimulator::setSplit(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    split_ = on;
}

void BoardSimulator::setBadChecksum(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    badChecksum_ = on;
}

void BoardSimulator::setGarbageAround(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    garbageAround_ = on;
}

void BoardSimulator::setPieces(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    pieces_ = on;
}

void BoardSimulator::setLateBursts(bool on)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lateBursts_ = on;
    }
    if (!on)
        releaseHeld(true);
}

void BoardSimulator::setHalfBadChecksums(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    halfBad_ = on;
}

void BoardSimulator::setFlood(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    flood_ = on;
}

void BoardSimulator::setUnusedBits(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    unusedBits_ = on;
}

QByteArray BoardSimulator::noise(int count)
{
    // Head bytes among the noise make the monitor resynchronise; the tail
    // byte never comes, so that noise cannot pass for a reply of its own.
    QByteArray bytes(count, '\0');
    for (char& c : bytes) {
        noiseSeed_ = noiseSeed_ * 1103515245u + 12345u;
        const unsigned char b = static_cast<unsigned char>(noiseSeed_ >> 16);
        c = char(b == kTail ? kHead : b);
    }
    return bytes;
}

void BoardSimulator::releaseHeld(bool force)
{
    QByteArray burst;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (held_.isEmpty())
            return;
        const bool old = std::chrono::steady_clock::now() - heldSince_ >= std::chrono::milliseconds(kBurstHoldMs);
        if (!force && heldReplies_ < kBurstReplies && !old)
            return;
        burst.swap(held_);
        heldReplies_ = 0;
    }
    writeAll(burst);
}

void BoardSimulator::setFrozenEcho(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (on && !frozen_)
        frozenEcho_ = outputs_;
    frozen_ = on;
}

void BoardSimulator::sendRaw(const QByteArray& bytes)
{
    writeAll(bytes);
}

QStringList BoardSimulator::writesOutOfShape() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    QStringList faults;
    for (int i = 0; i < requests_.size(); ++i) {
        const Request& r = requests_[i];
        if (r.command != 1)
            continue;
        const QString word = QStringLiteral("0x%1").arg(r.value, 3, 16, QLatin1Char('0'));
        if (i > 0 && requests_[i - 1].command == 1)
            faults << QStringLiteral("frame %1: set-outputs %2 right after set-outputs").arg(i).arg(word);
        if ((r.value & kWordMask) == r.echo)
            faults << QStringLiteral("frame %1: set-outputs %2 repeats the echo").arg(i).arg(word);
    }
    return faults;
}

QList<BoardSimulator::Request> BoardSimulator::requests() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

int BoardSimulator::requestCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return int(requests_.size());
}

int BoardSimulator::countOf(int command) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const Request& r : requests_)
        n += r.command == command ? 1 : 0;
    return n;
}

void BoardSimulator::clearRequests()
{
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
    badBytes_ = 0;
}

int BoardSimulator::badBytes() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return badBytes_;
}

int BoardSimulator::repliesSent() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return repliesSent_;
}

QByteArray BoardSimulator::RequestFrame(int command, int value)
{
    QByteArray f(kRequestLen, 0);
    f[0] = char(kHead);
    f[1] = char(command & 0xFF);
    f[2] = char(value & 0xFF);
    f[3] = char((value >> 8) & 0xFF);
    f[4] = char(Sum(f, 4));
    f[5] = char(kTail);
    return f;
}

QByteArray BoardSimulator::ReplyFrame(int type, uint32_t value)
{
    QByteArray f(8, 0);
    f[0] = char(kHead);
    f[1] = char(type & 0xFF);
    for (int i = 0; i < 4; ++i)
        f[2 + i] = char((value >> (8 * i)) & 0xFF);
    f[6] = char(Sum(f, 6));
    f[7] = char(kTail);
    return f;
}

QByteArray BoardSimulator::InputReply(int inputs, int echo)
{
    return ReplyFrame(2, uint32_t(inputs & kWordMask) | uint32_t(echo & kWordMask) << 16);
}

void BoardSimulator::serve()
{
    QByteArray rx;
    char buf[512];
    while (!stop_) {
        pollfd p { master_, POLLIN, 0 };
        if (::poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN)) {
            releaseHeld(false);
            continue;
        }
        releaseHeld(false);
        const ssize_t got = ::read(master_, buf, sizeof buf);
        if (got <= 0)
            continue;
        rx.append(buf, int(got));
        while (rx.size() >= kRequestLen) {
            if (static_cast<unsigned char>(rx[0]) == kHead && static_cast<unsigned char>(rx[4]) == Sum(rx, 4)
                && static_cast<unsigned char>(rx[5]) == kTail) {
                handle(rx.left(kRequestLen));
                rx.remove(0, kRequestLen);
            } else {
                rx.remove(0, 1);
                std::lock_guard<std::mutex> lock(mutex_);
                ++badBytes_;
            }
        }
    }
}

void BoardSimulator::handle(const QByteArray& frame)
{
    const int command = static_cast<unsigned char>(frame[1]);
    const int value = static_cast<unsigned char>(frame[2]) | static_cast<unsigned char>(frame[3]) << 8;
    QList<QByteArray> replies;
    std::function<void(int)> notify;
    int newOutputs = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.append(Request { command, value, frame, frozen_ ? frozenEcho_ : outputs_ });
        switch (command) {
        case 1:
            newOutputs = value & kWordMask;
            if (newOutputs != outputs_ && listener_)
                notify = listener_;
            outputs_ = newOutputs;
            break;
        case 2:
            replies.append(InputReply(inputs_, frozen_ ? frozenEcho_ : outputs_));
            break;
        case 3:
        case 4:
            for (int i = 0; i < 8; ++i)
                replies.append(ReplyFrame(command, uint32_t(temps_[(command - 3) * 8 + i])));
            break;
        default:
            break;
        }
        if (silent_)
            replies.clear();
    }
    if (notify)
        notify(newOutputs);
    for (const QByteArray& r : replies)
        reply(r);
}

void BoardSimulator::reply(QByteArray frame)
{
    bool split;
    bool pieces;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++repliesSent_;
        ++replyCount_;
        if (unusedBits_ && static_cast<unsigned char>(frame[1]) == 2) {
            frame[3] = char(static_cast<unsigned char>(frame[3]) | 0xFC);
            frame[5] = char(static_cast<unsigned char>(frame[5]) | 0xFC);
            frame[6] = char(Sum(frame, 6));
        }
        if (halfBad_ && replyCount_ % 2 == 0)
            frame[6] = char(static_cast<unsigned char>(frame[6]) ^ 0x01);
        if (garbage_) {
            // Noise never holds the head byte, so it can never pass for a reply.
            for (char& c : frame) {
                noiseSeed_ = noiseSeed_ * 1103515245u + 12345u;
                unsigned char b = static_cast<unsigned char>(noiseSeed_ >> 16);
                c = char(b == kHead ? 0x00 : b);
            }
        } else if (badChecksum_) {
            frame[6] = char(static_cast<unsigned char>(frame[6]) ^ 0x01);
        }
        split = split_;
        pieces = pieces_;
        if (garbageAround_)
            frame = noise(1 + int(noiseSeed_ >> 20) % 5) + frame + noise(1 + int(noiseSeed_ >> 21) % 5);
        if (flood_)
            frame += noise(kFloodBytes);
        if (lateBursts_) {
            if (held_.isEmpty())
                heldSince_ = std::chrono::steady_clock::now();
            held_ += frame;
            ++heldReplies_;
            split = pieces = false;
            frame.clear();
        }
    }
    if (frame.isEmpty()) {
        releaseHeld(false);
        return;
    }
    if (pieces) {
        // Three pieces (one byte, three, the rest), a moment apart: less
        // than the line itself needs for a reply, so the board keeps pace.
        writeAll(frame.left(1));
        std::this_thread::sleep_for(std::chrono::microseconds(150));
        writeAll(frame.mid(1, 3));
        std::this_thread::sleep_for(std::chrono::microseconds(150));
        writeAll(frame.mid(4));
        return;
    }
    if (!split) {
        writeAll(frame);
        return;
    }
    writeAll(frame.left(3));
    std::this_thread::sleep_for(std::chrono::milliseconds(kSplitPauseMs));
    writeAll(frame.mid(3));
}

void BoardSimulator::writeAll(const QByteArray& bytes)
{
    std::lock_guard<std::mutex> lock(writeMutex_);
    int done = 0;
    int stalls = 0;
    while (done < bytes.size() && master_ >= 0) {
        const ssize_t put = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
        if (put > 0) {
            done += int(put);
            continue;
        }
        if (put < 0 && errno == EINTR)
            continue;
        // The monitor does not read: wait a little, then give the bytes up
        // rather than hang.
        if (put < 0 && errno == EAGAIN && ++stalls < 20) {
            pollfd p { master_, POLLOUT, 0 };
            ::poll(&p, 1, 10);
            continue;
        }
        break;
    }
}
