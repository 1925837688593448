#pragma once
// The digital-I/O front end, used on the GUI thread: it keeps the wanted
// output word with each output's inactive level, lets terminal 3 follow
// another terminal, detects rising edges on the inputs and publishes the
// output word to the I/O thread, which exchanges it with the serial board.

#include <QMutex>
#include <atomic>
#include <functional>
#include <vector>

class IOThread;

// Outputs: bit i of the output word is output i.
enum OutputChannel {
    kOutClamp = 0, // "Clmp": 1 = the mould may not close
    kOutEjector = 1, // "Thim": 1 = the ejector may not move
    kOutAlarm = 2, // "Alrm"
    kOutReserve = 3, // "RSV", or a copy of output 0, 1 or 2
    kOutNG1 = 4, // NG outputs 1 to 4: outputs 4 to 7
    kOutNinth = 8, // detection output of multi-detection mode
    kOutCount = 9,
};

// Inputs: bit i of the input word is input i; an input is active at 1.
enum InputChannel {
    kInOpen = 0, // "Open": mould open complete
    kInSafety = 1, // "Safety": safety door
    kInBack = 2, // "Back": ejector back
    kInReserve = 3, // "RSV", or a copy of input 0, 1 or 2
    kInFree = 4, // free inputs 4 to 9
    kInCount = 10,
};

class ControlPort {
public:
    // Opens the board's port, sets every output inactive, publishes them and
    // starts the I/O thread.
    ControlPort();
    // The system keeps its port for the life of the process; destroying one
    // (tests do) stops the I/O thread and closes the port.
    ~ControlPort();
    ControlPort(const ControlPort&) = delete;
    ControlPort& operator=(const ControlPort&) = delete;

    // Sets output index (0-8) to value (0 or 1) after its inactive level;
    // nothing reaches the board before IOFlashOut.
    void IOSetOut(int index, int value);
    // Every output inactive, 0 to 8 in this order.
    void IOResetAllOut();
    // Publishes the wanted output word to the I/O thread; inside an
    // OutputBatch, at the batch's end.
    void IOFlashOut();
    // Sets output index (0-8) active and publishes that at once, also inside
    // an OutputBatch: a hold goes to the board before whatever the pass
    // does next that takes time (closing cameras, a box, a file). Inside a
    // batch the word published is the one last published with only this
    // output (and output 3 where it follows it) changed; the rest of the
    // pass's word waits for the batch's end.
    void IOHoldNow(int index);

    // While one lives, the words published are held back and only the last
    // goes to the I/O thread when the outermost batch ends. One decision of
    // the cycle may free an output and hold it again before it is done (a
    // release, then an opening seen meanwhile); the board must see only
    // where the decision ended, never the free in between.
    class OutputBatch {
    public:
        explicit OutputBatch(ControlPort* port);
        ~OutputBatch();
        OutputBatch(const OutputBatch&) = delete;
        OutputBatch& operator=(const OutputBatch&) = delete;

    private:
        ControlPort* port_;
    };
    // Runs work once the word of the open batch has gone to the I/O thread
    // (at the outermost batch's end; without a batch at once), so that what
    // the cycle does beside deciding its outputs (a file it writes) never
    // holds a decided output back from the board.
    void AfterOutputs(std::function<void()> work);
    // kind nonzero: the physical state of output index; kind 0: the level of
    // input index as the last edge test saw it.
    int IOState(int kind, int index);
    // 1 when input has risen from 0 to 1 since the previous call for it (seen
    // in the levels, or latched by the I/O thread for a pulse that has gone
    // again); also takes a fresh input word and watches the safety door.
    // keepNext: where the input rose twice while its first rise waited to be
    // tested, the second stays latched for the next call (else both go).
    int IOInTrigger(int input, bool keepNext = false);
    // What IOInTrigger(input) would answer now, without taking the edge: a
    // rise waits to be looked at.
    bool IORiseWaiting(int input) const;
    // The output index is active (after its inactive level).
    bool IOOutActive(int index) const;

    bool lastLevel[16] = {}; // per input, the level at its previous edge test
    int risePending = 0; // rises latched by the I/O thread, not yet tested
    int riseAgain = 0; // latched inputs that rose again before their rise was tested
    int outWord = 0; // wanted output word in physical levels
    int inWord = 0; // input word of the last edge test
    IOThread* ioThread = nullptr;

private:
    void Publish(int word);

    int takenIn_ = 0; // gDataIn as IOInTrigger last took it
    bool inTaken_ = false;
    int batchDepth_ = 0;
    bool publishOwed_ = false;
    std::vector<std::function<void()>> afterOutputs_; // for the batch's end
};

extern ControlPort* gpControlIO;

// Shared with the I/O thread, always changed under pMutexIO, held only for a
// copy. The words are atomic so that the cycle, which looks at them many
// times a pass, can see without the lock that nothing is new since it last
// took them under it.
extern std::atomic<int> gDataIn; // input word last received, bit i = raw level of input i
// The board has reported its inputs since the port was opened: until then
// gDataIn is no reading of the machine.
extern bool gDataInKnown;
extern std::atomic<int> gDataOut; // output word the board must show, physical levels
// Inputs that rose in a board reply since the GUI thread last took them, so
// that a pulse shorter than one pass of the cycle still makes an edge.
extern std::atomic<int> gDataInRise;
// Inputs that rose again in a board reply while gDataInRise still held an
// earlier rise of theirs: two signals of the machine, not one.
extern std::atomic<int> gDataInRiseAgain;
extern QMutex* pMutexIO;
// Creates pMutexIO unless the process start has done so.
void IOMutexInit();

// 1 while the board has stopped answering; written by the I/O thread.
extern std::atomic<int> gisLostCom;
// Temperature channels 0-15 as last reported; written by the I/O thread.
extern std::atomic<int> gFTemp[16];
// The safety door has been opened since the last cycle start.
extern bool gisSafeDoorOpen;
