#pragma once
// The detection cycle on a bare main window, without widgets: the live
// parameters, the real ControlPort words (no I/O thread: the test is the
// board and sets the input word itself), fake cameras whose verdicts the test
// scripts, the result-image slots and the operation log in RECORD.db. Time
// moves with Clock::advance; each step runs one pass of Run().

#include "app/wizardpara.h"
#include "detection/cammersingleton.h"
#include "detection/engineview.h"
#include "inspection/controlport.h"
#include "inspection/cyclecamera.h"
#include "inspection/mojuwizard.h"
#include "support/programdir.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// "key=value" settings of the cycle's parameters, blank-separated: d0, d1
// (delays), deb, ext, semi, prod, redetect, skip, tsafe, timeout, okng,
// esna, mncp, mpulse, tpulse, cutoff, noeject, cutontime, cutthimble,
// alarmcutclamp, alarmcutejector, sep,
// precut, mode, station, count, notseq, and the lists rows, inputs, cut
// and delays ("delays=2,3").
void ApplyCycleSettings(WizardPara& p, const QString& settings);

// Fills every call of CycleLink() with a stand-in: no screen open, the
// operator may edit, no box shows, no camera lost.
void FakeCycleScreens();

// A camera whose verdicts come from a script: each detection takes the next
// entry of verdicts (true OK), or `ok` when the script is empty. A failing
// verdict fails ROI 0, whose NG output number is ngOutput.
class FakeCamera : public CycleCamera {
public:
    FakeCamera(int cameraSlot, int width, int height);

    // A free-running camera has a new frame whenever the cycle looks;
    // freeRun false, or a camera in hardware-trigger mode: only the frames
    // the test delivers (frameReady).
    bool TakeFrame() override;
    // The camera delivers a frame now (as its capture side does: stamped
    // with the time and its trigger-mode count).
    void Deliver();
    void Detect(int d) override;
    void SaveFailImage(int d, int ok) override;

    EngineView record;
    CammerSingleton store;
    bool ok = true;
    QList<bool> verdicts;
    QList<int> detected; // detection numbers, in order
    QStringList saved; // "d:ok" of every SaveFailImage
    QList<int> wordAtSave; // the output word published at each SaveFailImage
    QMutex mutex;
    QByteArray in;
    int ngOutput = 0;
    bool freeRun = true;
};

class CycleFixture {
public:
    CycleFixture();
    ~CycleFixture();
    CycleFixture(const CycleFixture&) = delete;
    CycleFixture& operator=(const CycleFixture&) = delete;

    // Derives the detections of the parameters, adds `cameras` fake cameras
    // and starts the cycle as the start-up does (InitCycle, StartDetect).
    void Start(int cameras = 1);

    // The board: sets the input word (bit i = input i).
    void SetInputs(int word);
    void SetInput(int input, bool on);
    // The outputs as published, logical (1 = active), bit i = output i.
    int Outputs() const;
    bool Out(int index) const { return (Outputs() >> index) & 1; }
    // One pass of Run after moving the clock by ms.
    void Pass(int ms = 3);
    // Passes 10 ms apart (the last one after what is left) until ms have
    // gone by; the timers keep their exact deadlines.
    void Wait(int ms);
    // The operation log's remarks of today, oldest first.
    QStringList Records() const;
    // Hands every record the cycle writes to `watch` as it is written (as
    // the network link's report of records sees it; no link is open).
    void WatchRecords(std::function<void(const QString&)> watch);

    ProgramDir dir;
    WizardPara para;
    std::unique_ptr<ControlPort> port;
    std::unique_ptr<ZuZeWizard> win;
    QList<FakeCamera*> cameras;

private:
    QTemporaryDir noSerial_;
    QByteArray previousSerial_;
    bool hadSerial_ = false;
    int previousDNum_ = 2;
    bool watchingRecords_ = false;
};
