#include "inspection/controlport.h"

#include "app/wizardpara.h"
#include "inspection/comlink.h"
#include "inspection/iothread.h"

ControlPort* gpControlIO = nullptr;
std::atomic<int> gDataIn { 0 };
bool gDataInKnown = false;
std::atomic<int> gDataOut { 0 };
std::atomic<int> gDataInRise { 0 };
std::atomic<int> gDataInRiseAgain { 0 };
QMutex* pMutexIO = nullptr;
std::atomic<int> gisLostCom { 0 };
std::atomic<int> gFTemp[16] {};
bool gisSafeDoorOpen = false;

namespace {

// Machine modes in which the safety door does not clear the alarm.
constexpr int kModeTwoColour = 1;
constexpr int kModeTurntable = 2;

const WizardPara& Para()
{
    // Looked at several times for every input and output of every pass: the
    // parameters are there but in tests without them.
    if (gpWPara)
        return *gpWPara;
    static const WizardPara none {};
    return none;
}

// The level output index has while it is inactive.
bool InactiveLevel(int index)
{
    const WizardPara& p = Para();
    return index == kOutNinth ? p.output8InitState != 0 : p.outputInitState[index] != 0;
}

void SetBit(int& word, int bit, bool on)
{
    if (on)
        word |= 1 << bit;
    else
        word &= ~(1 << bit);
}

} // namespace

void IOMutexInit()
{
    if (!pMutexIO)
        pMutexIO = new QMutex;
}

ControlPort::ControlPort()
{
    IOMutexInit();
    {
        QMutexLocker lock(pMutexIO);
        gDataIn = 0;
        gDataInKnown = false;
        gDataInRise = 0;
        gDataInRiseAgain = 0;
    }
    gisLostCom = 0;
    ioThread = new IOThread;
    inWord = 0;
    ComInit();
    IOResetAllOut();
    IOFlashOut();
    ioThread->start(QThread::InheritPriority);
}

ControlPort::~ControlPort()
{
    delete ioThread; // stops and joins the thread
    ComClose();
}

void ControlPort::IOSetOut(int index, int value)
{
    if (index < 0 || index >= kOutCount)
        return;
    const bool physical = InactiveLevel(index) ? !value : value != 0;
    const int sync = Para().output4_sync;
    if (sync >= 1 && sync <= 3 && index == sync - 1)
        SetBit(outWord, kOutReserve, physical);
    SetBit(outWord, index, physical);
}

void ControlPort::IOResetAllOut()
{
    for (int i = 0; i < kOutCount; ++i)
        IOSetOut(i, 0);
}

void ControlPort::IOFlashOut()
{
    if (batchDepth_ > 0) {
        publishOwed_ = true;
        return;
    }
    Publish(outWord);
}

void ControlPort::IOHoldNow(int index)
{
    if (index < 0 || index >= kOutCount)
        return;
    IOSetOut(index, 1);
    if (batchDepth_ == 0) {
        Publish(outWord);
        return;
    }
    publishOwed_ = true;
    int held = 1 << index;
    const int sync = Para().output4_sync;
    if (sync >= 1 && sync <= 3 && index == sync - 1)
        held |= 1 << kOutReserve;
    Publish((gDataOut.load(std::memory_order_relaxed) & ~held) | (outWord & held));
}

ControlPort::OutputBatch::OutputBatch(ControlPort* port)
    : port_(port)
{
    if (port_)
        ++port_->batchDepth_;
}

ControlPort::OutputBatch::~OutputBatch()
{
    if (!port_ || --port_->batchDepth_ > 0)
        return;
    if (port_->publishOwed_) {
        port_->publishOwed_ = false;
        port_->Publish(port_->outWord);
    }
    std::vector<std::function<void()>> after;
    after.swap(port_->afterOutputs_);
    for (const std::function<void()>& work : after)
        work();
}

void ControlPort::AfterOutputs(std::function<void()> work)
{
    if (!work)
        return;
    if (batchDepth_ > 0)
        afterOutputs_.push_back(std::move(work));
    else
        work();
}

void ControlPort::Publish(int word)
{
    // Only this thread writes the word: when it stands as wanted there is
    // nothing to publish (the cycle flashes its outputs many times a pass).
    if (gDataOut.load(std::memory_order_relaxed) == word)
        return;
    bool changed;
    {
        QMutexLocker lock(pMutexIO);
        changed = gDataOut != word;
        gDataOut = word;
    }
    // A new word goes to the board at once, not at the I/O thread's next loop.
    if (changed && ioThread)
        ioThread->OutputsChanged();
}

int ControlPort::IOState(int kind, int index)
{
    if (index < 0 || index >= 16)
        return 0;
    const int word = kind ? outWord : inWord;
    return (word >> index) & 1;
}

bool ControlPort::IORiseWaiting(int input) const
{
    if (input < 0 || input >= 16)
        return false;
    int word;
    int rises;
    {
        QMutexLocker lock(pMutexIO);
        word = gDataIn;
        rises = gDataInRise;
    }
    const int sync = Para().input4_sync;
    if (sync >= 1 && sync <= 3) {
        SetBit(word, kInReserve, (word >> (sync - 1)) & 1);
        SetBit(rises, kInReserve, (rises >> (sync - 1)) & 1);
    }
    const bool now = (word >> input) & 1;
    return ((risePending | rises) >> input) & 1 || (!lastLevel[input] && now);
}

bool ControlPort::IOOutActive(int index) const
{
    if (index < 0 || index >= kOutCount)
        return false;
    return ((outWord >> index) & 1) != int(InactiveLevel(index));
}

int ControlPort::IOInTrigger(int input, bool keepNext)
{
    // Nothing is new since the last take (the same word, no rise latched):
    // a take under the lock would find what it found then. The word is read
    // first: the I/O thread latches a rise before it stores the word, and
    // only this thread clears the rises, so a new word read here shows its
    // rise, and no rise at all means the word read was the word of the moment.
    int rises = 0;
    int again = 0;
    if (inTaken_ && gDataIn.load(std::memory_order_acquire) == takenIn_
        && gDataInRise.load(std::memory_order_acquire) == 0) {
        inWord = takenIn_;
    } else {
        QMutexLocker lock(pMutexIO);
        inWord = takenIn_ = gDataIn;
        inTaken_ = true;
        rises = gDataInRise;
        again = gDataInRiseAgain;
        gDataInRise = 0;
        gDataInRiseAgain = 0;
    }
    const int sync = Para().input4_sync;
    if (sync >= 1 && sync <= 3) {
        SetBit(inWord, kInReserve, (inWord >> (sync - 1)) & 1);
        SetBit(rises, kInReserve, (rises >> (sync - 1)) & 1);
        SetBit(again, kInReserve, (again >> (sync - 1)) & 1);
    }
    // A rise on an input whose last one is still latched is a second one.
    riseAgain |= again | (risePending & rises);
    risePending |= rises;

    // The door has opened since the last test of input 1: an alarm that is on
    // goes off. The alarm is tested by its logical state, so that an alarm
    // output with a closed inactive level is cleared as well.
    const int mode = Para().sys_fun;
    if (mode != kModeTwoColour && mode != kModeTurntable && !((inWord >> kInSafety) & 1)
        && lastLevel[kInSafety]) {
        const bool alarmOn = ((outWord >> kOutAlarm) & 1) != int(InactiveLevel(kOutAlarm));
        if (alarmOn)
            IOSetOut(kOutAlarm, 0);
        IOFlashOut();
        gisSafeDoorOpen = true;
    }

    if (input < 0 || input >= 16)
        return 0;
    const bool now = (inWord >> input) & 1;
    const bool latched = (risePending >> input) & 1;
    const bool next = latched && ((riseAgain >> input) & 1);
    risePending &= ~(1 << input);
    riseAgain &= ~(1 << input);
    if (next && keepNext)
        risePending |= 1 << input;
    const int rose = (!lastLevel[input] && now) || latched ? 1 : 0;
    lastLevel[input] = now;
    return rose;
}
