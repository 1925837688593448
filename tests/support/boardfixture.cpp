#include "support/boardfixture.h"

#include "inspection/comlink.h"
#include "inspection/controlport.h"
#include "inspection/posix_qextserialport.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>

namespace {
constexpr const char* kDirVariable = "MONITOR_SERIAL_DIR";

template <typename Done> bool WaitUntil(Done done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::usleep(200);
    }
    return true;
}
} // namespace

BoardFixture::BoardFixture(int port)
    : previousDir_(qgetenv(kDirVariable))
    , hadDir_(qEnvironmentVariableIsSet(kDirVariable))
    , previousPort_(gisCOM)
{
    valid_ = dir_.isValid() && sim.isValid() && sim.linkAs(dir_.path(), port);
    qputenv(kDirVariable, dir_.path().toLocal8Bit());
    gisCOM = port;
}

BoardFixture::~BoardFixture()
{
    if (hadDir_)
        qputenv(kDirVariable, previousDir_);
    else
        qunsetenv(kDirVariable);
    gisCOM = previousPort_;
}

bool BoardFixture::WaitForBytes(int n, int timeoutMs)
{
    return WaitUntil([n] { return gpCom && gpCom->bytesAvailable() >= n; }, timeoutMs);
}

bool BoardFixture::WaitForRequests(int n, int timeoutMs) const
{
    return WaitUntil([this, n] { return sim.requestCount() >= n; }, timeoutMs);
}

bool BoardFixture::SetInputSeen(int input, bool on, int timeoutMs)
{
    sim.setInput(input, on);
    return WaitUntil(
        [input, on] {
            QMutexLocker lock(pMutexIO);
            return ((gDataIn >> input) & 1) == int(on);
        },
        timeoutMs);
}

bool BoardFixture::WaitForFirstReport(int timeoutMs)
{
    return WaitUntil(
        [] {
            QMutexLocker lock(pMutexIO);
            return gDataInKnown;
        },
        timeoutMs);
}

bool BoardFixture::WaitForOutputs(int mask, int word, int timeoutMs) const
{
    return WaitUntil([this, mask, word] { return (sim.outputs() & mask) == word; }, timeoutMs);
}
