// The detection cycle from an input timeline to the output word: debounce,
// delays, semi-automatic, skipping, re-detection and the latched alarm with
// its release, the safety-door lock-out, pulses and the multi-detection
// sequence; and the output truth table of the verdict over mode, detection,
// verdict and options.
//
// A timeline is a list of steps:
//   iN / !iN      input N on / off
//   +MS           let MS milliseconds pass, one cycle pass every 3 ms
//   v:OON         verdicts of camera 0 for its next detections (O ok, N ng)
//   =CEA          outputs clamp, ejector and alarm (1 active)
//   o=K:V,...     output K is V
//   #N            camera 0 has run N detections
//   det=A,B,...   camera 0 has run detections A, B, ... in this order
//   latched / free  the alarm is latched (view 2, stopped) or not
//   log=TEXT      the operation log holds TEXT ("_" for blanks)
//   logs=N        the operation log holds N records
//   jobs=N        N judgements wait for the recorder
//   skipon        the operator starts skipping
//   snapN         the operator asks for a manual snapshot of detection N
//   stop / start  the operator stops or starts detection
//   t             the machine triggers the camera (external trigger)
//   late:MS       camera 0 delivers a frame it took MS milliseconds ago
//   gone / back   a camera loss begins, or ends with every camera back
//   unknown / report  the board has not reported its inputs yet, or has
//   dead          camera 0 delivers only the frames the steps give it (t)
//   live          camera 0 delivers frames again as it runs
//   lost=N        the cycle has taken a camera as lost N times (CameraCheck)

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cameraframe.h"
#include "camera/cameraloss.h"
#include "camera/cameraprobe.h"
#include "inspection/cyclecalls.h"
#include "inspection/cycleio.h"
#include "inspection/failimage.h"
#include "platform/clock.h"
#include "support/cyclefixture.h"
#include "support/testmain.h"

#include <QTest>
#include <QThread>

namespace {

// A camera loss under way (the steps "gone" and "back").
bool gCameraGone = false;
// The cameras the cycle took as lost (the step "lost=N").
int gCameraChecks = 0;

// Runs a timeline; the first failing expectation is reported with its step.
void Play(CycleFixture& f, const QString& timeline)
{
    FakeCamera& cam = *f.cameras.first();
    gCameraGone = false;
    gCameraChecks = 0;
    CycleLink().cameraGone = [] { return gCameraGone; };
    CycleLink().cameraCheck = [](int) { ++gCameraChecks; };
    const QStringList steps = timeline.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < steps.size(); ++i) {
        const QString s = steps[i];
        const QString where = QStringLiteral("step %1 \"%2\" of: %3").arg(i + 1).arg(s, timeline);
        if (s.startsWith(QLatin1String("!i"))) {
            f.SetInput(s.mid(2).toInt(), false);
        } else if (s.startsWith(QLatin1Char('i'))) {
            f.SetInput(s.mid(1).toInt(), true);
        } else if (s.startsWith(QLatin1Char('+'))) {
            f.Wait(s.mid(1).toInt());
        } else if (s.startsWith(QLatin1String("v:"))) {
            for (QChar c : s.mid(2))
                cam.verdicts << (c == QLatin1Char('O'));
        } else if (s.startsWith(QLatin1Char('='))) {
            const QString want = s.mid(1);
            const QString got
                = QStringLiteral("%1%2%3").arg(int(f.Out(0))).arg(int(f.Out(1))).arg(int(f.Out(2)));
            QVERIFY2(got == want, qPrintable(where + QStringLiteral(" -> outputs ") + got));
        } else if (s.startsWith(QLatin1String("o="))) {
            for (const QString& kv : s.mid(2).split(QLatin1Char(','))) {
                const int k = kv.section(QLatin1Char(':'), 0, 0).toInt();
                const int v = kv.section(QLatin1Char(':'), 1).toInt();
                QVERIFY2(int(f.Out(k)) == v,
                    qPrintable(where + QStringLiteral(" -> output %1 is %2").arg(k).arg(int(f.Out(k)))));
            }
        } else if (s.startsWith(QLatin1Char('#'))) {
            QVERIFY2(cam.detected.size() == s.mid(1).toInt(),
                qPrintable(where + QStringLiteral(" -> %1 detections").arg(cam.detected.size())));
        } else if (s == QLatin1String("latched")) {
            QVERIFY2(f.win->viewState == 2 && f.win->runState == 3, qPrintable(where));
        } else if (s == QLatin1String("free")) {
            QVERIFY2(f.win->viewState != 2 && f.win->runState == 1, qPrintable(where));
        } else if (s.startsWith(QLatin1String("det="))) {
            QStringList got;
            for (int d : cam.detected)
                got << QString::number(d);
            QVERIFY2(got.join(QLatin1Char(',')) == s.mid(4),
                qPrintable(where + QStringLiteral(" -> detections ") + got.join(QLatin1Char(','))));
        } else if (s.startsWith(QLatin1String("log="))) {
            const QString text = s.mid(4).replace(QLatin1Char('_'), QLatin1Char(' '));
            QVERIFY2(f.Records().contains(text),
                qPrintable(where + QStringLiteral(" -> ") + f.Records().join('|')));
        } else if (s.startsWith(QLatin1String("logs="))) {
            QVERIFY2(f.Records().size() == s.mid(5).toInt(),
                qPrintable(where + QStringLiteral(" -> ") + f.Records().join('|')));
        } else if (s.startsWith(QLatin1String("jobs="))) {
            QVERIFY2(QueuedFailImageJobs() == s.mid(5).toInt(),
                qPrintable(where + QStringLiteral(" -> %1 jobs").arg(QueuedFailImageJobs())));
        } else if (s.startsWith(QLatin1String("snap"))) {
            f.win->manualReq = s.mid(4).toInt();
        } else if (s == QLatin1String("stop")) {
            f.win->StopDetect();
        } else if (s == QLatin1String("start")) {
            f.win->StartDetect();
        } else if (s == QLatin1String("t")) {
            cam.Deliver();
        } else if (s.startsWith(QLatin1String("late:"))) {
            cam.Deliver();
            QMutexLocker lock(&cam.mutex);
            cam.frameInShotMs -= s.mid(5).toInt();
        } else if (s == QLatin1String("gone")) {
            gCameraGone = true;
        } else if (s == QLatin1String("back")) {
            gCameraGone = false;
            f.win->FinishCameraRestart(1);
        } else if (s == QLatin1String("unknown") || s == QLatin1String("report")) {
            QMutexLocker lock(pMutexIO);
            gDataInKnown = s == QLatin1String("report");
        } else if (s == QLatin1String("dead")) {
            cam.freeRun = false;
        } else if (s == QLatin1String("live")) {
            cam.freeRun = true;
        } else if (s.startsWith(QLatin1String("lost="))) {
            QVERIFY2(gCameraChecks == s.mid(5).toInt(),
                qPrintable(where + QStringLiteral(" -> taken as lost %1 times").arg(gCameraChecks)));
        } else if (s == QLatin1String("resample")) {
            // The operator resamples the templates of the enabled detections
            // and comes back from the editing.
            f.win->runState = 2;
            for (int d = 0; d < 8; ++d)
                cam.owesTemplate[d] = f.para.detect_enable[d] != 0;
            for (int d = 0; d < 8; ++d) {
                if (f.para.detect_enable[d])
                    f.win->RunAlgorithm(cam.slot, d);
            }
            f.win->BackTrain();
            f.win->gisReTrain = false; // the display's retraining is done
        } else if (s == QLatin1String("skipon")) {
            f.win->skipActive = true;
            f.win->skipCount = 0;
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + where));
        }
    }
}

} // namespace

class TestCycle : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InitLanStr();
        gLan = 1;
    }
    void timeline_data();
    void timeline();
    void multiDetection_data();
    void multiDetection();
    void checkNG_data();
    void checkNG();
    void alarmRecordNamesEveryNgCamera();
    void resultDisplayAdvancesDetection_data();
    void resultDisplayAdvancesDetection();
    void lostCameraHoldsMachine();
    void lostLinkRecordedOncePerLoss();
    void silentCameraReportedAfterSixSeconds();
    void lostCameraHoldsClampOnlyWhileDetecting_data();
    void lostCameraHoldsClampOnlyWhileDetecting();
    void heldUpLoopDoesNotLoseHealthyCamera();
    void lossNamesTheSilentCamera_data();
    void lossNamesTheSilentCamera();
    void publishedFrameRunsThePassAtOnce_data();
    void publishedFrameRunsThePassAtOnce();
    void outputsGoOutBeforeThePictures_data();
    void outputsGoOutBeforeThePictures();
    void judgesOnlyNewPictures_data();
    void judgesOnlyNewPictures();
    void doorLeavesDetectionInputAlone();
    void doorTakesPicturesOfTriggeredCameras_data();
    void doorTakesPicturesOfTriggeredCameras();
    void judgementTakesItsPicture_data();
    void judgementTakesItsPicture();
    void stopEndsTheWaitForPictures();
    void doorDuringCountdownJudgesTheDoorsPicture();
    void everyEndOfAWaitRestoresTheTrigger_data();
    void everyEndOfAWaitRestoresTheTrigger();
    void sideJudgementAroundAnOpening_data();
    void sideJudgementAroundAnOpening();
    void lossDeclaredInsideAPassEndsNoLaterThanIt();
    void bothStationsJudgeTheOpeningsPicture_data();
    void bothStationsJudgeTheOpeningsPicture();
    void strayPictureCountsForNoOpening();
    void lossLeavesNoDetectionUnjudged_data();
    void lossLeavesNoDetectionUnjudged();
    void resamplingTakesNewTemplates();
};

void TestCycle::timeline_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("steps");

    QTest::newRow("delays: product after 1.0 s, mould 0.5 s later")
        << "d0=10 d1=5"
        << "i0 +3 =110 #0 +940 =110 +100 =100 #1 +400 =100 +100 =000 #2";
    QTest::newRow("semi-automatic: the mould detection waits for ejector back")
        << "d0=10 d1=5 semi=1"
        << "i0 +3 =110 +1040 =100 #1 +1000 =100 #1 i2 +3 =100 +440 #1 +100 =000 #2";
    QTest::newRow("delay 0 runs both detections in the accepting pass") << ""
                                                                        << "i0 +3 #2 =000";
    QTest::newRow("debounce: a pulse shorter than the debounce starts nothing")
        << "deb=5"
        << "i0 +3 +200 !i0 +500 #0 =000";
    QTest::newRow("debounce: an input held past the debounce starts the cycle")
        << "deb=5 d0=10"
        << "i0 +3 =000 +450 =000 +100 =110";
    QTest::newRow("an input arriving while a delay counts waits for its end")
        << "d0=10 d1=10 semi=1"
        << "i0 +3 +100 i2 +3 =110 #0 +950 #1 =100 +3 =100 +1000 #2 =000";
    QTest::newRow("skip: two cycles skipped with a record each, the third runs")
        << "skip=2"
        << "skipon i0 +3 #0 log=skip_1_Detect !i0 +3 i0 +3 #0 log=skip_2_Detect !i0 +3 i0 +3 #2";
    QTest::newRow("mould NG: two re-detections, then the alarm latches")
        << "redetect=2"
        << "v:ONNN i0 +3 =100 #2 free +3 +3 #3 =100 free +3 +3 #4 =101 latched logs=2 log=Camera_1Alarm";
    QTest::newRow("mould NG: the first re-detection OK frees clamping, no alarm")
        << "redetect=2"
        << "v:ONO i0 +3 =100 +3 +3 #3 =000 free logs=0 +3 #3";
    QTest::newRow("product NG latches at once with two records")
        << "d1=5"
        << "v:N i0 +3 =111 latched #1 +1000 #1 logs=2";
    QTest::newRow("safety door: one re-detection, OK clears, mould follows")
        << "d1=5"
        << "v:NOO i0 +3 =111 latched !i0 +3 i1 +3 +3 #2 free =100 +3 +490 #2 +100 #3 =000";
    QTest::newRow("safety door: an NG re-detection keeps the alarm, each edge one re-detection")
        << ""
        << "v:ONNNO i0 +3 =101 latched i1 +3 +3 #3 latched +3 +3 #3 !i1 +3 i1 +3 +3 #4 latched "
           "!i1 +3 i1 +3 +3 #5 free =000";
    QTest::newRow("door triggers the mould detection at once, once in 2 s")
        << "tsafe=1"
        << "i1 +3 +3 #1 !i1 +3 i1 +3 #1 !i1 +2000 i1 +3 +3 #2";
    QTest::newRow("input time-out blocks clamping and warns")
        << "timeout=2"
        << "i0 +3 =000 +1900 =000 +200 =100 log=Warnning:_No_Input_Signal";
    QTest::newRow("input time-out: the cycle start that ends a warning arms it again")
        << "timeout=2"
        << "i0 +3 =000 +2100 =100 logs=1 !i0 +3 i0 +3 =000 +1900 =000 +200 =100 logs=2";
    QTest::newRow("input time-out: a stop just before it runs out holds nothing, warns of nothing")
        << "timeout=2"
        << "i0 +3 =000 +1995 stop +10 =000 +1000 =000 logs=0";
    // The time-out waits while an alarm is latched, and counts again from
    // its release; a re-check belongs to the cycle it checks.
    QTest::newRow("input time-out: the door's release of a latched alarm arms it again")
        << "timeout=2"
        << "v:ONO i0 +3 =101 latched +2500 =101 i1 +3 +3 free =000 +1900 =000 +200 =100 "
           "log=Warnning:_No_Input_Signal";
    QTest::newRow("input time-out: a re-check of the mould detection leaves it counting from the cycle's start")
        << "timeout=2 redetect=1"
        << "v:ONO i0 +3 +200 #3 =000 +1700 =000 +200 =100 log=Warnning:_No_Input_Signal";
    QTest::newRow("OK with is_cut_ontime: clamping blocked again after 3.0 s")
        << "cutontime=1 mpulse=30"
        << "i0 +3 =000 +2950 =000 +100 =100";
    QTest::newRow("product OK with is_cut_ontime_thimble: ejector blocked again after 2.0 s")
        << "cutthimble=1 tpulse=20 d1=50"
        << "i0 +3 =100 +1950 =100 +100 =110";
    QTest::newRow("mould OK with mold_cutoff blocks the ejector") << "cutoff=1"
                                                                  << "i0 +3 =010";
    QTest::newRow("ok_ng_pulse OK: 0/1/0 for the clamp time, then all free")
        << "okng=1 mpulse=10"
        << "v:OO i0 +3 =010 +950 =010 +100 =000 free";
    QTest::newRow("ok_ng_pulse NG: 1/0/1 without latch or re-detection")
        << "okng=1 mpulse=10 redetect=3"
        << "v:NN i0 +3 =101 #2 free +950 =101 +100 =000 #2";
    QTest::newRow("product NG without alarm: NG output and ejector pulse, image saved")
        << "esna=1 tpulse=20"
        << "v:NO i0 +3 o=0:0,1:1,2:0,6:1 free jobs=2 +1950 o=1:1 +100 o=1:0,6:0";
    QTest::newRow("product NG without alarm, a pulse of no length: the NG output, no ejector hold that nothing "
                  "would end")
        << "esna=1"
        << "v:NO i0 +3 o=0:0,1:0,2:0,6:1 +5000 o=0:0,1:0,2:0,6:1";
    QTest::newRow("mould NG clamp pulse: clamp pulse, NG image still handed over")
        << "mncp=1 mpulse=10"
        << "v:ON i0 +3 =100 free jobs=2 +950 =100 +100 =000";
    QTest::newRow("clamp pulse on a mould NG: a product snapshot's alarm latched during the pulse holds closing "
                  "after the pulse, until its release")
        << "mncp=1 mpulse=10 d0=2 d1=3"
        << "v:ONNO i0 +3 =010 +600 #2 =100 snap0 +3 +3 #3 latched =111 +1000 =111 i1 +3 +3 #4 free =000";
    QTest::newRow("manual snapshot OK runs the detection at once") << "d1=50"
                                                                   << "v:O snap1 +3 +3 #1 =000 free logs=0";
    QTest::newRow("manual snapshot NG latches, the record names the snapshot")
        << ""
        << "v:N snap1 +3 +3 #1 =101 latched logs=2 log=手动抓拍导致Camera_1Alarm";
    QTest::newRow("pre-cut blocks clamping before the mould detection")
        << "precut=3 d0=10"
        << "i0 +3 =010 +740 =010 +100 =110 +200 =000";
    QTest::newRow("pre-cut with the clamp pulse on a mould NG: no clamp pulse before the mould detection")
        << "precut=3 d0=10 mncp=1 mpulse=3"
        << "i0 +3 =010 +740 =010 +100 =010 +200 =000";
    QTest::newRow("camera lost and back while a product alarm is latched: the release goes on with the mould")
        << "d0=2 d1=3"
        << "v:NOO i0 +3 +200 =111 latched gone +3 +3 back +3 +100 i1 +3 +3 #2 free =100 +400 #3 =000";
    QTest::newRow("semi-automatic: a product alarm stops the mould's countdown, the release starts it again")
        << "semi=1 d0=5 d1=3"
        << "v:NOO i0 +3 +100 i2 +3 +400 =111 latched #1 i1 +3 +3 #2 free +400 #3 =000";
    QTest::newRow("external trigger: triggered while stopped, a start with the mould closed starts nothing")
        << "ext=1 d1=3"
        << "stop i0 t +3 +100 !i0 +100 start +3 +1000 #0 =000";
    QTest::newRow("external trigger: a start with the mould open judges it at once")
        << "ext=1"
        << "stop i0 t +3 +100 start =100 +3 +100 #2 =000";
    QTest::newRow("a snapshot asked for while stopped is not taken at the start")
        << ""
        << "stop snap1 +3 +100 start +3 +500 #0 =000";
    QTest::newRow("a start before the board reports holds closing, then judges the open mould")
        << ""
        << "unknown start =100 +100 =100 #0 i0 report +3 +3 #2 =000";
    QTest::newRow("a start before the board reports holds closing, then frees the closed mould")
        << ""
        << "unknown start =100 +100 =100 report +3 =000 #0";
    QTest::newRow("semi-automatic: a start with the mould open after the ejection judges the mould too")
        << "semi=1 d0=2 d1=3"
        << "stop i0 +3 i2 +3 !i2 +3 start =100 +3 +250 #1 +400 #2 =000";
    // The mould-open input may be a pulse: a later signal that rose while
    // the opening owed the detection it triggers is that opening's, however
    // long it waited.
    QTest::newRow("separate detection signal: ejector back behind the product's countdown holds closing at once "
                  "and is the opening's, also once the mould-open input has fallen")
        << "semi=1 sep=1 d0=5 d1=0"
        << "i0 +3 =010 +100 i2 +3 =110 !i2 !i0 +3 =110 +450 #2 =000 +100 #2 =000";
    // An opening always holds at once, and a side judgement takes nothing
    // the opening needs.
    QTest::newRow("an opening while a snapshot waits for its pictures holds closing at once")
        << "ext=1 d0=2 d1=3"
        << "dead snap1 +3 +100 i0 +3 =110 #0";
    QTest::newRow("a snapshot during the product's countdown frees nothing the opening owes")
        << "d0=5 d1=10"
        << "i0 +3 =110 +100 snap0 +3 +3 #1 =110 +400 #2 =100 +1000 #3 =000";
    QTest::newRow("a snapshot of the product detection during its countdown latches: the release counts the "
                  "opening's product detection down again")
        << "d0=5 d1=10"
        << "v:NOOO i0 +3 =110 +100 snap0 +3 +3 #1 latched =111 i1 +3 +3 #2 free =110 +600 #3 =100 +1000 #4 =000";
    QTest::newRow("a camera loss: a snapshot's alarm while the door judges what the loss left; after the "
                  "release the door judges the product detection before closing is freed")
        << "d0=2 d1=3"
        << "v:NOOO i0 +3 +100 gone +3 +3 back +3 =110 dead snap1 +3 +3 i1 +3 late:4 +3 #1 latched =111 "
           "!i1 +3 i1 +3 +3 t +3 #2 free =110 +3 t +3 #3 =100 +3 t +3 #4 =000";
    QTest::newRow("external trigger: the mould detection whose countdown ends while the product detection "
                  "still waits for its own picture frees no closing before it")
        << "ext=1 d0=2 d1=3"
        << "i0 t +3 +600 #2 =000 !i0 +100 dead i0 +3 =110 +250 snap1 +3 +3 late:150 +3 #2 =110 +300 #2 =110 "
           "+3 t +3 #4 +3 t +3 #5 =000";
    QTest::newRow("external trigger: a snapshot shortly before an opening leaves the wait for the machine's "
                  "picture at half the machine's cycle: a trigger 1.5 s late loses no camera")
        << "ext=1 d0=2 d1=3"
        << "i0 t +3 +600 #2 =000 !i0 +9400 i0 t +3 +600 #4 =000 !i0 +9000 snap1 +3 +3 #5 +400 dead i0 +3 =110 "
           "+1500 t +3 +3 +600 #7 =000 lost=0";
    QTest::newRow("external trigger: the pictures start the opening's cycle, its input confirmed after the "
                  "debounce during the countdown and the mould closed meanwhile starts no second cycle")
        << "ext=1 deb=2 d0=3 d1=4 tsafe=1"
        << "i0 t +3 +800 #2 =000 !i0 +100 dead i0 +3 t +3 +400 !i0 +3 +600 #4 =000 +10500 #4 =000 lost=0";
    QTest::newRow("external trigger: the next opening's picture, taken just before the last judgement of this "
                  "one and come after it, is that opening's")
        << "ext=1 d0=2 d1=3"
        << "i0 t +3 +800 #2 =000 !i0 +100 dead i0 t +3 +250 !i0 +3 +254 #4 late:20 +3 i0 +3 +200 #5 +300 #6 =000 "
           "+1500 lost=0";
    QTest::newRow("external trigger: a picture the machine took once the mould had closed, come after the "
                  "opening was judged, stands for no opening")
        << "ext=1 d0=2 d1=3"
        << "i0 t +3 +800 #2 =000 !i0 +100 dead i0 t +3 +800 #4 =000 !i0 +1000 late:500 +3 +3 =000 +3000 #4 =000 "
           "lost=0";
    QTest::newRow("external trigger: a late trigger's picture taken while the mould stood open, come just after "
                  "it closed, stands for no opening, and the next opening waits for its own")
        << "ext=1 d0=2 d1=3"
        << "i0 t +3 +800 #2 =000 !i0 +100 dead i0 t +3 +800 #4 =000 +50 !i0 +3 late:60 +3 +3 =000 +100 i0 +3 +400 #4 "
           "t +3 +800 #6 =000 lost=0";
    QTest::newRow("the door shortly before the deadline of a wait the camera brought pictures in: the wait goes "
                  "on for one taken after the door, no camera is lost")
        << "tsafe=1 d0=2 d1=3"
        << "dead i0 +3 +250 t +3 #1 +3200 lost=0 i1 +3 late:10 +3 +150 lost=0 t +3 +3 #2 =000 lost=0";
    QTest::newRow("external trigger: a trigger lost, the mould closes and opens again: the camera is lost with "
                  "the next opening's picture, which is not the last one's")
        << "ext=1 d0=2 d1=3"
        << "i0 t +3 +800 #2 =000 !i0 +100 dead i0 +3 +600 #2 !i0 +100 lost=0 i0 +3 +3 lost=0 t +3 +3 lost=1 +3 "
           "lost=1";
    QTest::newRow("external trigger: the opening's picture still on its way when the mould closes and opens "
                  "again is judged, no camera is lost")
        << "ext=1 d0=2 d1=3"
        << "i0 t +3 +800 #2 =000 !i0 +100 dead i0 +3 +250 #2 !i0 +3 +100 i0 +3 +3 lost=0 late:350 +3 +3 #3 "
           "lost=0";
    QTest::newRow("external trigger: a late trigger's picture, taken less than the board's lag before the mould "
                  "was seen closed and come after it opened again, is still the opening's")
        << "ext=1 d0=2 d1=3"
        << "i0 t +3 +800 #2 =000 !i0 +100 dead i0 +3 +300 !i0 +3 +100 i0 +3 +3 lost=0 late:150 +3 +3 #3 lost=0";
    QTest::newRow("external trigger, two colours: a late trigger's picture, come after the station's signal had "
                  "the mould judged OK and before the mould closed, starts no cycle that holds closing again")
        << "ext=1 mode=1 station=3 prod=0 delays=1,3,1,3"
        << "i0 +3 +3 =100 i2 +3 !i2 +3 +400 #1 =000 t +3 +3 =000 +1000 #1 =000 !i0 +100 i0 +3 =100";
    QTest::newRow("external trigger: a late trigger's picture, taken once the mould was seen closed and shortly "
                  "before the board reported it open again, is not a missed trigger")
        << "ext=1 d0=2 d1=3"
        << "i0 t +3 +800 #2 =000 !i0 +100 dead i0 +3 +250 !i0 +3 +100 i0 +3 +3 late:50 +3 +3 lost=0 t +3 +3 live "
           "+400 #5 lost=0";
    QTest::newRow("external trigger: the opening's picture in before the board reported the opening, the "
                  "second detection still waiting when the mould opens again: no camera is lost")
        << "ext=1 d0=2 d1=3"
        << "i0 t +3 +800 #2 =000 !i0 +100 dead t +3 +3 i0 +3 +250 #3 !i0 +3 +100 i0 +3 t +3 +3 lost=0 live +400 "
           "#4 lost=0";
    QTest::newRow("external trigger: the opening whose pictures latched the alarm, its input confirmed while "
                  "latched, is not judged again after the release")
        << "ext=1 prod=0 deb=3 d1=2"
        << "v:NOO t +3 i0 +3 +250 #1 latched +400 !i0 +3 +400 latched i1 +3 +3 #2 free +600 #2";
    QTest::newRow("external trigger: a picture the machine took once the mould was seen closed counts only "
                  "once the board had time to report the next opening, then as a late trigger's")
        << "ext=1 d0=2 d1=3"
        << "i0 t +3 +800 #2 =000 !i0 +100 dead i0 +3 +600 #2 !i0 +100 lost=0 t +3 #2 +150 #2 +100 #4 =000 lost=0";
    QTest::newRow("external trigger, skipping: the opening's picture that comes after its input was taken "
                  "stands for no second opening")
        << "ext=1 skip=2 d0=2 d1=3"
        << "skipon i0 +3 #0 late:5 +3 !i0 +100 i0 t +3 =000 log=skip_2_Detect !i0 +100 i0 t +3 =110";
    QTest::newRow("external trigger: a picture taken while stopped that comes after the start stands for no "
                  "opening")
        << "ext=1 d0=2 d1=3"
        << "stop +100 start +3 late:50 +3 +3 =000 +600 #0 =000";
    QTest::newRow("external trigger, skipping: a picture taken before the skip's start that comes after it "
                  "counts no skipped cycle")
        << "ext=1 skip=2 d0=2 d1=3"
        << "stop +100 skipon start +3 late:50 +3 +3 logs=0 i0 t +3 log=skip_1_Detect logs=1";
    QTest::newRow("external trigger, skipping: the picture of a skipped opening whose trigger comes late "
                  "stands for no opening of its own")
        << "ext=1 skip=2 d0=2 d1=3"
        << "skipon i0 +3 #0 +300 t +3 +3 #0 !i0 +100 i0 t +3 =000 log=skip_2_Detect !i0 +100 i0 t +3 =110";
    QTest::newRow("a camera loss after the opening was judged in full: the return judges the mould again and "
                  "its OK frees closing")
        << "d0=2 d1=3"
        << "i0 +3 =110 +600 #2 =000 gone +3 +3 =100 back +3 +3 #3 =000";
    QTest::newRow("a camera loss after the opening was judged in full: the return's mould NG latches")
        << "d0=2 d1=3"
        << "v:OON i0 +3 +600 #2 =000 gone +3 +3 =100 back +3 +3 #3 =101 latched";
    QTest::newRow("clamp pulse on a mould NG: a camera loss after the opening was judged in full: the return "
                  "judges the mould again and its OK frees closing")
        << "mncp=1 mpulse=10 d0=2 d1=3"
        << "i0 +3 =010 +600 #2 =000 gone +3 +3 =100 back +3 +3 #3 =000";
    QTest::newRow("clamp pulse on a mould NG: a product snapshot's alarm after the opening was judged in full: "
                  "after the release the mould detection is judged again and its OK frees closing")
        << "mncp=1 mpulse=10 d0=2 d1=3"
        << "v:OONOO i0 +3 +600 #2 =000 snap0 +3 +3 #3 latched =111 i1 +3 +3 #4 free =100 +400 #5 =000";
    QTest::newRow("a camera loss while the mould is closed: the return judges nothing, the next opening does")
        << "d0=2 d1=3"
        << "i0 +3 +600 #2 !i0 +100 gone +3 +3 =100 back +3 +3 #2 =100 i0 +3 =110 +600 #4 =000";
    QTest::newRow("a product snapshot's alarm after the opening was judged in full: after the release the "
                  "mould detection is judged again and its OK frees closing")
        << "d0=2 d1=3"
        << "v:OONOO i0 +3 +600 #2 =000 snap0 +3 +3 #3 latched =111 i1 +3 +3 #4 free =100 +400 #5 =000";
    QTest::newRow("a product snapshot's alarm after the opening was judged in full, the mould closed: closing "
                  "stays held until the next opening is judged")
        << "d0=2 d1=3"
        << "v:OONO i0 +3 +600 #2 =000 !i0 +100 snap0 +3 +3 #3 latched =111 i1 +3 +3 #4 free =100 +400 #4 =100 "
           "i0 +3 =110 +600 #6 =000";
    QTest::newRow("skipping with the ejector cut-off: a start with the mould closed holds no ejector through the "
                  "skipped opening")
        << "skip=2 cutoff=1 d0=2 d1=3"
        << "skipon stop +3 start +3 =000 i0 +3 #0 log=skip_1_Detect =000 +400 #0 =000";
    QTest::newRow("the ejector time with the ejector not controlled: its end holds no ejector that no judgement "
                  "would free")
        << "noeject=1 tpulse=5 cutthimble=1 d0=2 d1=3"
        << "i0 +3 =100 +1000 =000 !i0 +100 i0 +3 =100 +1000 =000";
    QTest::newRow("the ejector time with the ejector not controlled: a start with the separate signal holds no "
                  "ejector")
        << "noeject=1 tpulse=5 cutthimble=1 semi=1 sep=1 d0=2 d1=3"
        << "stop +3 start +3 =000";
    QTest::newRow("semi-automatic: a camera loss takes the open mould a start found, with its ejector back given "
                  "while stopped: the next opening's mould detection waits for its own ejector back")
        << "semi=1 d0=1 d1=2"
        << "stop +3 i0 +3 i2 +3 !i2 +3 start gone +3 +3 back +3 i1 +3 +3 +300 !i1 det=0,1 !i0 +100 i0 +3 +500 det=0,1,0 "
           "i2 +3 !i2 +400 det=0,1,0,1";
    QTest::newRow("semi-automatic: after a camera loss, a door that joins the mould detection's countdown (its "
                  "ejector back) leaves the product the loss cut off to be judged after it")
        << "semi=1 sep=1 tsafe=1 d0=5 d1=2"
        << "stop +3 i0 +3 gone +3 start +3 +3 back +3 +3 i2 +3 +3 !i2 +3 i1 +3 +3 !i1 +400 +400 +400 det=1,0,1 =000";
    QTest::newRow("two colours: a camera loss over a start's open mould forgets no station signal of that opening: "
                  "the next start judges its mould after its own delay")
        << "mode=1 station=0 delays=1,2,1,2"
        << "stop +3 i0 +3 i2 +3 !i2 +3 start gone +3 +3 back +3 stop +3 start +3 +150 det=0 +400 det=0,1";
    QTest::newRow("the ejector cut-off: the door's mould OK while the opening still owes its mould detection holds "
                  "no ejector (the machine has still to eject, and to give ejector back)")
        << "semi=1 tsafe=1 cutoff=1 d0=2 d1=3"
        << "i0 +3 =110 +250 #1 =100 i1 +3 +3 #2 =100 !i1 +100 i2 +3 !i2 +400 #3 =010";
    QTest::newRow("the ejector cut-off: a skipped opening frees the ejector the last mould's OK held, no product "
                  "judgement coming to free it")
        << "skip=2 cutoff=1 d0=2 d1=3"
        << "i0 +3 =110 +600 #2 =010 !i0 +100 skipon i0 +3 #2 =000 !i0 +100 i0 +3 #2 =000 +600 =000";
    QTest::newRow("the ejector cut-off while skipping: a snapshot's mould OK holds no ejector that no product "
                  "judgement would free")
        << "skip=1 cutoff=1 d0=2 d1=3"
        << "skipon stop +3 start +3 =000 snap1 +3 +3 #1 =000";
    QTest::newRow("the ejector time: a skipped opening frees the ejector its end held")
        << "skip=1 cutthimble=1 tpulse=2 d0=2 d1=3"
        << "i0 +3 =110 +600 #2 =010 !i0 +100 skipon i0 +3 #2 =000 +600 =000";
    QTest::newRow("the ejector cut-off without the product detection: a start holds no ejector that no judgement "
                  "would free")
        << "cutoff=1 prod=0 d0=2 d1=3"
        << "stop +3 start +3 =000 i0 +3 =100 +400 #1 =000";
    QTest::newRow("skipping: a camera loss holds no closing, nothing being judged")
        << "skip=2 d0=2 d1=3"
        << "skipon i0 +3 #0 =000 gone +3 +3 =000 back +3 +3 =000 !i0 +100 i0 +3 #0 =000";
    QTest::newRow("skipping: after the release of a snapshot's alarm the mould detection's OK frees closing")
        << "skip=2 d0=2 d1=3"
        << "v:NOO skipon i0 +3 #0 snap0 +3 +3 #1 latched =111 i1 +3 +3 #2 free =100 +400 #3 =000";
    QTest::newRow("door triggers detection: a door during the opening's countdown, after a door's judgement a "
                  "camera loss cut off, frees closing with the mould's OK")
        << "tsafe=1 d0=2 d1=3"
        << "dead i1 +3 +3 #0 gone +3 +3 back +3 live !i1 +2000 i0 +3 =110 +100 i1 +3 +500 #2 =000";
    QTest::newRow("a snapshot's alarm, the mould opens while latched: the release judges the whole opening")
        << "d0=2 d1=3"
        << "v:N snap1 +3 +3 latched =101 i0 +3 +100 i1 +3 +3 free =110 +600 #4 =000";
    QTest::newRow("stop during the re-checks: nothing is judged or held until the start")
        << "redetect=2"
        << "v:ONNNN i0 +3 #2 =100 stop +3 +3 +100 #2 =000 i1 +3 +3 #2 =000";
    QTest::newRow("door triggers detection: the release of a product alarm inside the door's lock-out "
                  "counts the mould detection down again")
        << "tsafe=1 d0=2 d1=3"
        << "v:NOO i0 +3 +100 i1 +3 !i1 +3 +100 =111 latched i1 +3 +3 free =100 +600 #3 =000";
    QTest::newRow("door triggers detection: a door found open in the board's first report is no cause")
        << "tsafe=1"
        << "unknown start =100 i1 report +3 +3 +100 #0 =000";
    QTest::newRow("separate detection signal: a second ejector back during the mould's countdown, the "
                  "mould-open input falling meanwhile, held closing: its cycle judges the mould again")
        << "semi=1 sep=1 d0=2 d1=2"
        << "i0 +3 +250 i2 +3 =100 !i2 +50 i2 +3 !i0 +3 =100 +400 #3 =000";
    QTest::newRow("separate detection signal, debounce: a second ejector back during the mould's countdown "
                  "confirmed after the mould's OK, the mould-open input fallen meanwhile, held closing: its cycle "
                  "judges the mould again")
        << "semi=1 sep=1 deb=3 d0=5 d1=2"
        << "i0 +310 =010 +50 i2 +350 =110 !i2 +150 #1 =100 +50 i2 +3 !i0 +150 #2 =100 +200 =100 +300 #3 =000";
    QTest::newRow("debounce: a later signal confirmed after the mould-open input has fallen is the opening's")
        << "semi=1 sep=1 deb=2 d0=5 d1=0"
        << "i0 +300 =010 +100 i2 +50 !i0 +1000 #2 =000";
    QTest::newRow("two colours: an opening while the door's alarm is latched is judged at the station its signal gave")
        << "mode=1 station=3 tsafe=1 delays=1,3,1,3"
        << "v:OONOOO i0 +3 +150 i3 +3 !i3 +400 !i0 +3 =000 i1 +3 +100 latched !i1 +3 i0 +3 i2 +3 !i2 +3 i1 +3 +3 free +600 det=0,3,3,3,0,1 =000";
    QTest::newRow("two colours: a snapshot's alarm at the right station, the left station's signal while latched: "
                  "the release judges the left station's mould")
        << "mode=1 station=3 delays=5,1,5,1"
        << "v:OONOOO i0 +3 i3 +3 !i3 +700 !i0 +3 det=0,3 =000 i0 +3 =110 +100 snap1 +3 +3 latched i2 +3 !i2 +3 "
           "i1 +3 +3 free !i1 +800 det=0,3,3,3,1,0 =000";
    QTest::newRow("two colours, skipping: a snapshot's alarm at the right station, the mould opens and the left "
                  "station's signal comes while latched: the release judges the left station's mould")
        << "mode=1 station=3 skip=2 delays=5,1,5,1"
        << "v:OONOO i0 +3 i3 +3 !i3 +700 !i0 +3 det=0,3 =000 skipon snap1 +3 +3 latched i0 +3 i2 +3 !i2 +3 "
           "i1 +3 +3 free !i1 +500 det=0,3,3,3,1";
    QTest::newRow("debounce: an opening confirmed during its cycle's countdown is no signal after a stop and start")
        << "ext=1 deb=2 d0=2 d1=5"
        << "i0 t +3 =110 +300 #1 stop +3 !i0 +100 start +3 +1000 #1 =000";
    QTest::newRow("debounce: an opening confirmed during its pictures' countdown that falls before the countdown "
                  "ends starts no second cycle (the door, which triggers detection, takes the inputs each pass)")
        << "ext=1 deb=2 tsafe=1 d0=2 d1=5"
        << "i0 t +3 =110 +300 #1 !i0 +3 +600 #2 =000 +1500 #2 =000";
    QTest::newRow("external trigger: pictures that start a cycle after the opening's pulse has gone leave the next "
                  "opening's input its own: it holds closing at once")
        << "ext=1 semi=1 d0=2 d1=3"
        << "stop i0 t +3 !i0 +100 start +3 t +3 =110 +250 #1 =100 det=0 i2 +3 !i2 +400 det=0,1 =000 "
           "+1000 i0 +3 =110 +3 t +3 +250 #3 =100";
    QTest::newRow("two colours: a start with the mould open after the station's signal, during a camera loss: "
                  "the loss's door judges the mould, the next opening counts down nothing of it")
        << "mode=1 station=3 prod=0 delays=1,3,1,3"
        << "stop i0 +3 i2 +3 !i2 +3 gone start +3 +3 back +3 i1 +3 +3 #1 !i1 +3 =000 !i0 +100 i0 +3 +1000 #1";
    QTest::newRow("turntable: the other station's opening confirmed behind a countdown is dropped by a camera loss: "
                  "it starts no cycle at the return")
        << "mode=2 station=3 deb=1 delays=5,5,5,5"
        << "i0 +150 =110 i3 +150 gone +3 +3 !i0 !i3 +3 back +3 +1000 #0 =110";
    QTest::newRow("semi-automatic, a mould-open pulse: ejector back still triggers the mould detection")
        << "semi=1 d0=2 d1=3"
        << "i0 +3 =110 +300 !i0 +100 #1 =100 i2 +3 +400 #2 =000";
    // Where the opening holds no closing, ejector back after the mould-open
    // pulse has gone is still the opening's: it owes the mould detection.
    QTest::newRow("semi-automatic, a mould-open pulse, pre-cut: ejector back still triggers the mould detection")
        << "semi=1 precut=2 d0=2 d1=3"
        << "i0 +3 =010 +300 !i0 +100 #1 =000 i2 +3 +200 =100 +200 #2 =000";
    QTest::newRow("semi-automatic, a mould-open pulse, separate detection signal: ejector back still triggers "
                  "the mould detection")
        << "semi=1 sep=1 d0=2 d1=3"
        << "i0 +3 =010 +300 !i0 +100 #1 =000 i2 +3 =100 +400 #2 =000";
    QTest::newRow("semi-automatic, a mould-open pulse, clamp pulse on a mould NG: ejector back still triggers "
                  "the mould detection, its NG pulses the clamp")
        << "semi=1 mncp=1 mpulse=10 d0=2 d1=3"
        << "v:ON i0 +3 =010 +300 !i0 +100 #1 =000 i2 +3 +400 #2 =100 +1000 =000";
    QTest::newRow("a camera loss: a door that waited behind the countdown is no answer to the loss")
        << "d0=2 d1=3"
        << "i0 +3 +100 i1 +3 !i1 gone +3 +3 back +3 +3 +1000 #0 =110 i1 +3 +3 +600 #2 =000";
    QTest::newRow("door triggers detection: a camera loss drops the door's judgement under way: the next door, "
                  "within the lock-out of the dropped one, judges what the loss left")
        << "tsafe=1 d0=2 d1=3"
        << "i0 +3 +100 i1 +3 !i1 +3 #0 gone +3 +3 =110 back +3 +3 +600 #0 =110 i1 +3 +3 +3 +3 #2 =000";
    QTest::newRow("semi-automatic: a camera loss while stopped, the opening's rise confirmed before the stop: "
                  "the start judges the mould too, its ejector back given while stopped")
        << "semi=1 deb=2 d0=2 d1=0"
        << "i0 +3 +100 stop +200 i2 +3 !i2 +3 gone +3 +3 back +3 start +3 +600 #2 =000";
    QTest::newRow("a camera loss: an opening while the cameras are out is judged in full at the door")
        << "d0=2 d1=3"
        << "gone +3 i0 +3 +3 =110 back +3 !i0 +3 +1000 #0 =110 i1 +3 +3 +3 +3 #2 =000";
    // What an opening owes outlives the judgements that come before its
    // cycle starts.
    QTest::newRow("door triggers detection: a start with the mould open and the door in one pass judges the "
                  "whole opening")
        << "tsafe=1 d0=2 d1=3"
        << "stop +3 i0 +3 start i1 +3 +3 +3 #1 =110 !i1 +3 +3 +3 =110 +200 #2 =100 +300 #3 =000";
    QTest::newRow("debounce: an opening whose debounce ends while a snapshot's alarm is latched holds closing "
                  "through the release and is judged in full")
        << "deb=2 d0=2 d1=3"
        << "v:NO i0 +3 snap1 +3 +3 latched +300 i1 +3 +3 #2 =110 !i1 +300 #3 =100 +300 #4 =000";
    QTest::newRow("debounce: an opening under its debounce when a camera is lost is judged in full at the door")
        << "deb=1 d0=2 d1=3"
        << "i0 +3 +30 gone +3 +3 =110 !i0 +200 back +3 +3 +1000 #0 =110 i1 +3 +3 +3 +3 #2 =000";
    QTest::newRow("debounce: the door's judgement after a camera loss frees no closing while an opening is "
                  "under its debounce")
        << "deb=1 d0=2 d1=3"
        << "gone +3 +3 back +3 =100 i1 i0 +3 +3 +3 +3 #1 =100 +100 =110 +200 #2 =100 +300 #3 =000";
    QTest::newRow("debounce: what a verdict left held for a rise under its debounce goes free when the "
                  "debounce finds no opening")
        << "deb=1 d0=2 d1=3"
        << "gone +3 +3 back +3 =100 i1 i0 +3 +3 +3 +3 #1 =100 !i0 +100 #1 =000";
    QTest::newRow("separate detection signal: a product alarm that a door closing during the countdown "
                  "silences still holds closing")
        << "semi=1 sep=1 d0=2 d1=3"
        << "i1 +3 +100 v:NN i0 +3 =010 !i1 +3 +300 #1 latched o=0:1 i1 +3 +3 #2 o=0:1,2:1";
    QTest::newRow("a door that closed during the countdown, before the NG, does not silence the alarm it latches")
        << "d0=2 d1=3"
        << "i1 +3 +100 v:NN i0 +3 !i1 +3 +300 #1 latched o=0:1,2:1 i1 +3 +3 #2 o=0:1,2:1";
    QTest::newRow("turntable: a start with the mould open and the other station's signal in one pass judges each "
                  "station's own detections")
        << "mode=2 station=3 delays=1,3,1,3"
        << "stop i0 +3 start i3 +3 +1500 det=0,1,2,3 =000";
    // With one station the other's detections are off: the mould closed
    // (input 0 low) is no cause to judge them.
    QTest::newRow("turntable with the left station only: a snapshot, the door and the door's release with the "
                  "mould closed judge the left station's detections")
        << "mode=2 station=0 tsafe=1 delays=5,1,5,1"
        << "snap0 +3 +3 det=0 +2100 i1 +3 +3 det=0,1 !i1 v:N +2100 snap1 +3 +3 latched i3 +3 i1 +3 +3 free "
           "det=0,1,1,1 =000";
    QTest::newRow("turntable: a snapshot's alarm while the mould detection waits for its re-check: the release "
                  "judges the mould detection again before closing is freed")
        << "mode=2 station=3 redetect=1 delays=5,1,5,1"
        << "v:NNOOO i0 +3 =110 +100 #1 dead snap0 +3 +3 t +3 #2 latched =111 live i1 +3 +3 #3 free =110 "
           "+600 #5 =000";
    QTest::newRow("turntable: a mould snapshot's alarm after the mould was judged, the product still counting "
                  "down: the release judges the mould again and frees closing")
        << "mode=2 station=3 delays=5,1,5,1"
        << "i3 +3 =110 +150 det=3 v:NOO snap1 +3 +3 latched i1 +3 +3 free +800 det=3,3,3,3,2 =000";
    QTest::newRow("turntable: a snapshot's alarm at the station open meanwhile: the release goes on with the "
                  "opening's countdown at the opening's own station")
        << "mode=2 station=3 delays=5,1,5,1"
        << "i0 +3 +800 det=1,0 =000 i3 +3 =110 +100 v:NOOO snap1 +3 +3 latched i1 +3 +3 free +800 "
           "det=1,0,3,1,1,3,2 =000";
    QTest::newRow("clamp pulse, a mould-open pulse: the release of a product alarm that latched during the mould "
                  "NG's pulse frees closing")
        << "mode=2 station=0 mncp=1 mpulse=10 delays=5,1,5,1"
        << "v:NNO i0 +3 +150 #1 o=0:1 !i0 +400 #2 latched o=0:1 +1000 o=0:1 i1 +3 +3 #3 free o=0:0,2:0";
    QTest::newRow("clamp pulse, a mould-open pulse: the release of a product alarm that latched after the mould "
                  "NG's pulse frees closing")
        << "mode=2 station=0 mncp=1 mpulse=2 delays=5,1,5,1"
        << "v:NNO i0 +3 +150 #1 o=0:1 +200 o=0:0 !i0 +300 #2 latched o=0:1 +1000 o=0:1 i1 +3 +3 #3 free o=0:0,2:0";
    QTest::newRow("turntable: the other station's opening while an alarm is latched is judged after the "
                  "release, closing held until then")
        << "mode=2 station=2 delays=1,1,1,1"
        << "v:ONOOOO i0 +3 +150 latched =101 !i0 +3 i3 +3 !i3 +3 +500 i1 +3 +3 free =110 +1000 det=0,1,1,2,3 =000";
    QTest::newRow("turntable, semi-automatic: the other station's opening and ejector back while an alarm is "
                  "latched, ejector back releasing it: the station's mould detection counts down after the release")
        << "mode=2 station=2 prod=0 semi=1 delays=1,1,1,1"
        << "v:NOO i0 +3 +3 i2 +3 !i2 +150 latched !i0 +3 i3 +3 !i3 +3 +500 i2 +3 +3 free !i2 =100 +1000 det=1,1,3 =000";
    // The inputs go in ascending order: ejector back, which came after the
    // other station's opening, is taken before it.
    QTest::newRow("turntable, semi-automatic: ejector back after the other station's opening, both behind a "
                  "countdown: that station's mould detection counts down without another signal")
        << "mode=2 station=2 prod=0 semi=1 delays=5,5,5,5"
        << "i0 +3 =100 i2 +3 !i2 +100 i3 +3 =100 i2 +3 !i2 +3 +500 det=1 =100 +600 det=1,3 =000";
    // The other station's opening holds at once, also behind a countdown,
    // and with a debounce once the debounce confirms it.
    QTest::newRow("turntable: the other station's opening during the first station's countdown holds closing "
                  "at once")
        << "mode=2 station=3 delays=5,1,5,1"
        << "i0 +3 =110 +200 =010 i3 +3 =110 +300 det=1,0 =110 +1000 det=1,0,3,2 =000";
    QTest::newRow("turntable, debounce: the other station's opening during the first station's countdown holds "
                  "closing once its debounce confirms it")
        << "mode=2 station=3 deb=2 delays=5,1,5,1"
        << "i0 +300 +100 =010 i3 +100 =010 +150 =110 +1000 det=1,0,3,2 =000";
    QTest::newRow("auto parts, semi-automatic, debounce: ejector back during the product's countdown is "
                  "debounced as it comes and triggers the mould detection")
        << "mode=3 semi=1 deb=3 d0=1 d1=3"
        << "i0 +320 i2 +350 !i2 +600 #2 =000";
    QTest::newRow("debounce, door triggers detection: an opening while the door's judgement waits for its "
                  "pictures holds closing once its debounce confirms it")
        << "tsafe=1 deb=2 d0=2 d1=3"
        << "dead i1 +3 +3 i0 +100 =000 +150 =110 t +3 +3 #1 =110 live +600 #3 =000";
    QTest::newRow("turntable, door triggers detection: a door during the other station's countdown judges that "
                  "station's detections")
        << "mode=2 station=3 tsafe=1 delays=5,1,5,1"
        << "i0 +3 +100 i3 +3 +450 det=1,0 +3 i1 +3 +3 +3 +600 det=1,0,3,2 =000";
    QTest::newRow("separate detection signal: an opening during a camera loss, the release of a mould alarm "
                  "keeps closing held until the product detection is judged")
        << "semi=1 sep=1 d0=2 d1=3"
        << "v:NOOO gone +3 i0 +3 +3 back +3 i2 +3 !i2 +3 +400 #1 latched i2 +3 +3 #2 o=0:1 +3 #3 o=0:1 !i2 +100 #4 =000";
    // Resampling restarts detection as a start does: what a camera loss left
    // (its hold and the detections it left for the door) is over, and the
    // same opening's separate detection signal is judged on its own.
    QTest::newRow("separate detection signal: resampling after an opening during a camera loss leaves no "
                  "detection of the loss owed: the signal's mould OK frees closing")
        << "semi=1 sep=1 d0=2 d1=3"
        << "v:O gone +3 i0 +3 +3 back +3 +100 resample =000 #0 i2 +3 =100 +400 #1 =000";
    // The separate detection signal: the opening's product detection holds
    // only the ejector, yet closing is freed only once it was judged OK.
    QTest::newRow("separate detection signal: a snapshot's mould alarm, the mould opens while latched: the "
                  "release's mould OK keeps closing held until the opening's product detection is judged")
        << "semi=1 sep=1 d0=2 d1=3"
        << "v:NOOO snap1 +3 +3 latched =101 i0 +3 +100 i1 +3 +3 free =110 +300 #3 =100 i2 +3 +400 #4 =000";
    QTest::newRow("separate detection signal: a snapshot's product alarm, the mould opens while latched: the "
                  "release frees no closing the alarm held")
        << "semi=1 sep=1 d0=2 d1=3"
        << "v:NOOO snap0 +3 +3 latched =111 i0 +3 +100 i1 +3 +3 free =110 +300 #3 =100 i2 +3 +400 #4 =000";
    QTest::newRow("separate detection signal: a snapshot's alarm during the product's countdown, the release "
                  "counts the product detection down again")
        << "semi=1 sep=1 d0=5 d1=3"
        << "v:NOOO i0 +3 =010 +100 snap0 +3 +3 latched =111 i1 +3 +3 free =110 "
           "+600 #3 =100 i2 +3 +400 #4 =000";
    QTest::newRow("separate detection signal: the mould opens while the loss's door judges the mould: its OK "
                  "keeps closing held for the opening's product detection")
        << "semi=1 sep=1 d0=2 d1=3"
        << "v:OOO gone +3 +3 back +3 +3 dead i1 +3 +3 i0 +3 +3 =110 t +3 +3 #1 =110 "
           "+300 t +3 +3 #2 =100 i2 +3 +400 t +3 +3 #3 =000";
    QTest::newRow("separate detection signal: a snapshot's alarm while the loss's door judges: the release "
                  "goes on with every detection the loss left")
        << "semi=1 sep=1 d0=2 d1=3"
        << "v:NOOO i0 +3 +100 gone +3 +3 back +3 +3 +1000 #0 =110 "
           "dead snap1 +3 +3 i1 +3 +3 late:4 +3 #1 latched "
           "!i1 +3 i1 +3 +3 t +3 +3 #2 free =110 +3 t +3 +3 #3 =100 +3 t +3 +3 #4 =000";
    QTest::newRow("separate detection signal, external trigger: a start with the mould open and the signal "
                  "in one pass judges the product on pictures taken after the start")
        << "ext=1 semi=1 sep=1 d0=2 d1=3"
        << "stop +3 i0 t +3 +3 dead start i2 +3 +3 +300 #0 =110 t +3 +3 #2 =000";
    QTest::newRow("separate detection signal: a start with the mould open after the signal judges the mould "
                  "after the product, and frees closing")
        << "semi=1 sep=1 d0=5 d1=3"
        << "stop +3 i0 +3 i2 +3 !i2 +3 start +3 +400 #0 =110 +200 #2 =000";
    QTest::newRow("separate detection signal, the door's judgement waiting for pictures: a pulsed opening "
                  "that waits behind it owns the signal confirmed after the pulse, which holds closing")
        << "tsafe=1 semi=1 sep=1 deb=2 d0=2 d1=3"
        << "dead i1 +3 +3 i0 +250 =010 !i0 +3 i2 +250 =110 !i2 +3 =110";
    QTest::newRow("separate detection signal: a snapshot's product alarm with the mould closed: the release "
                  "keeps closing held until the next opening's mould detection")
        << "semi=1 sep=1 d0=2 d1=3"
        << "v:NOOO snap0 +3 +3 latched =111 i1 +3 +3 free =100 !i1 +3 i0 +3 =110 +300 #3 =100 i2 +3 +400 #4 "
           "=000";
}

void TestCycle::timeline()
{
    QFETCH(QString, settings);
    QFETCH(QString, steps);
    CycleFixture f;
    ApplyCycleSettings(f.para, settings);
    f.Start(1);
    f.cameras.first()->ngOutput = 2;
    Play(f, steps);
}

void TestCycle::multiDetection_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("steps");

    const QString three = "mode=4 count=3 rows=0,1,2 inputs=0,1,2 ";
    QTest::newRow("Cut All over three groups")
        << three + "cut=0,0,0"
        << "i0 +3 o=0:1,1:0,3:1 #1 !i0 i2 +3 o=0:1,3:0 #2 i3 +3 o=0:0 #3";
    QTest::newRow("Cut self sets only the detection's own group") << three + "cut=1,1,1"
                                                                  << "i0 +3 o=0:0,1:0,3:0 #1";
    QTest::newRow("Not Cut sets nothing") << three + "cut=2,2,2"
                                          << "i0 +3 o=0:0,1:0,3:0";
    QTest::newRow("an input of a later detection than the next one is ignored")
        << three + "cut=0,0,0"
        << "i0 +3 #1 !i0 i3 +3 #1 i2 +3 #2";
    QTest::newRow("two detections of one group: the second follows the first's OK")
        << "mode=4 count=2 rows=0,0 inputs=0"
        << "i0 +3 #1 +3 #2";
    QTest::newRow("Self delay: the cut output comes back after the clamp time")
        << "mode=4 count=2 rows=0,1 inputs=0,1 cut=3,3 mpulse=10"
        << "i0 +3 o=1:0 +950 o=1:0 +100 o=1:1";
    QTest::newRow("All delay: the last detection's re-cut uses its own output 0")
        << "mode=4 count=2 rows=0,1 inputs=0,1 cut=4,4 mpulse=10"
        << "i0 +3 !i0 i2 +3 #2 o=0:0 +950 o=0:0,3:0 +100 o=0:1,3:0";
    QTest::newRow("external trigger, debounce: the opening's own pulse, confirmed while the sequence its "
                  "pictures started runs, starts no second cycle once it has fallen")
        << "ext=1 deb=3 mode=4 count=2 rows=0,1 inputs=0,1 cut=2,2"
        << "i0 t +3 +3 #1 +350 !i0 +3 +100 i2 +3 +400 #2 !i2 +3 +1000 #2";
    QTest::newRow("input 0 while the last detection is pending starts no new cycle")
        << "mode=4 count=2 rows=0,1 inputs=0,1 cut=0,0"
        << "i0 +3 #1 !i0 +3 i0 +3 #1 i2 +3 #2";
    QTest::newRow("Not Cut: an opening during the sequence's next step on the same input starts its own cycle "
                  "once the sequence is over")
        << "mode=4 count=3 rows=0,0,0 inputs=0 cut=2 delays=2,2,2"
        << "i0 +3 +250 #1 !i0 +3 i0 +3 +250 #2 +250 +250 +250 +250 +250 det=0,1,2,0,1,2";
    QTest::newRow("door triggers detection: the mould opens in the pass the door opens, closing is held at once")
        << "mode=4 count=3 rows=0,1,1 inputs=0,1 cut=0,0 prod=0 delays=2,1,0 tsafe=1"
        << "i1 i0 +3 o=0:1,3:1";
    QTest::newRow("door triggers detection: the mould opens while the door's judgement waits, closing is held at "
                  "once")
        << "mode=4 count=3 rows=0,1,1 inputs=0,1 cut=0,0 prod=0 delays=2,1,0 tsafe=1"
        << "dead i1 +3 i0 +3 o=0:1,3:1";
    QTest::newRow("door triggers detection: the door's judgement of the last detection, queued behind a latch, "
                  "ends the sequence: the next opening starts a cycle and holds closing")
        << "mode=4 count=3 rows=0,1,1 inputs=0,1 cut=0,0 prod=0 delays=2,1,0 tsafe=1"
        << "v:NOOO i0 +3 !i0 dead i2 +3 +150 i1 +3 +3 +3 +3 live +3 +3 +3 latched !i2 !i1 +300 i1 +3 +3 +3 +3 +3 "
           "+3 +3 free +100 !i1 +300 det=1,1,2 o=0:0 i0 +3 o=0:1,3:1";
    QTest::newRow("door triggers detection: the door's judgement of the last detection while the mould's opening "
                  "is under its debounce frees no closing before the opening is judged")
        << "mode=4 count=2 rows=0,0 inputs=0 cut=3 delays=0,0 deb=3 tsafe=1 mpulse=5"
        << "i0 +3 +3 +350 det=0,1 o=0:0 !i0 +600 o=0:1 i1 i0 +3 +3 +3 +100 det=0,1,1 o=0:1 +300 det=0,1,1,0,1 "
           "o=0:0";
    QTest::newRow("Not Cut: an opening while the last detection waits for its input starts its own cycle once "
                  "the sequence is over")
        << "mode=4 count=2 rows=0,1 inputs=0,1 cut=2,2"
        << "i0 +3 #1 !i0 +3 i0 +3 #1 i2 +3 +3 +3 +3 det=0,1,0";
    QTest::newRow("Not Cut: the next step's signal of an opening that waits for the sequence before it goes on "
                  "with that opening's sequence")
        << "mode=4 count=3 rows=0,1,2 inputs=0,1,2 cut=2,2,2"
        << "i0 +3 #1 !i0 +3 i0 +3 #1 i2 +3 #2 !i2 +3 i2 +3 #2 !i2 +3 i3 +3 +3 +3 +3 det=0,1,2,0,1";
    QTest::newRow("the last detection judged while the mould opens again ends the sequence: the opening starts "
                  "the next cycle")
        << "mode=4 count=3 rows=0,1,1 inputs=0,1 cut=0,0 delays=0,0,0"
        << "i0 +3 #1 i2 +3 #2 dead +3 +3 !i2 !i0 +3 i0 +3 +3 live +3 +3 +3 +3 +3 det=0,1,2,0";
    QTest::newRow("Not Cut: a step's signal that waited behind the countdown while the mould closed and opened "
                  "again, and came again for the next opening, is judged for both openings")
        << "mode=4 count=2 rows=0,1 inputs=0,1 cut=2,2 delays=2,2"
        << "i0 +3 +30 i2 +30 !i2 +30 !i0 +30 i0 +30 i2 +30 !i2 +1500 det=0,1,0,1";
    QTest::newRow("detection 0 unused without the product detection")
        << "mode=4 count=2 rows=0,1 inputs=0,1 cut=0,0 prod=0"
        << "i0 +3 #0 o=1:0,0:1 i2 +3 #1 o=0:0";
    QTest::newRow("the first detection's NG pulse without alarm, the ejector not controlled: the pulse's end "
                  "frees its cut output")
        << "mode=4 count=2 rows=0,0 inputs=0 cut=0 esna=1 noeject=1 tpulse=7"
        << "v:NO i0 +3 +3 #2 o=0:0,1:1,2:0 +800 o=0:0,1:0,2:0";
    QTest::newRow("the first detection's NG pulse without alarm and with no pulse length holds its cut output "
                  "not at all: the next step comes")
        << "mode=4 count=2 rows=0,1 inputs=0,1 cut=0,0 esna=1"
        << "v:NO i0 +3 +3 #1 o=0:1,1:0,2:0 +800 o=1:0 i2 +3 +3 #2 o=0:0,1:0,2:0";
    QTest::newRow("a start with the mould open while a camera is lost keeps the steps the machine gave while "
                  "detection stood: the next start goes on with them")
        << "mode=4 count=2 rows=0,1 inputs=0,1 cut=0,0"
        << "stop +3 i0 +3 i2 +3 !i2 +3 gone start +3 +3 back +3 stop +3 start +3 +3 +3 +3 +3 +3 #2 o=0:0";
    QTest::newRow("Self delay: a snapshot's OK between cycles sets nothing again that it did not free")
        << "mode=4 count=2 rows=0,0 inputs=0 cut=3 mpulse=5"
        << "snap0 +3 +3 #1 o=0:0,1:0 +600 o=0:0,1:0 snap1 +3 +3 #2 +600 o=0:0,1:0 i0 +3 +3 +3 #4 o=0:0,1:0 "
           "+600 o=0:1";
    QTest::newRow("OK/NG pulses: one group, each verdict goes on with the next detection; the next opening "
                  "starts at detection 0")
        << "mode=4 count=2 rows=0,0 inputs=0 cut=0 okng=1"
        << "v:NOOO i0 +3 +3 +3 #2 !i0 +300 i0 +3 +3 +3 det=0,1,0,1";
    QTest::newRow("detection 0 unused: a start with the mould open goes on with the step the machine gave while "
                  "detection stood")
        << "mode=4 count=2 rows=0,1 inputs=0,1 cut=0,0 prod=0"
        << "stop +3 i0 +3 i2 +3 !i2 +3 start o=0:1 +3 +3 +3 +3 #1 o=0:0";
    QTest::newRow("not in sequence: the last detection's input comes while latched, the group's second one's "
                  "after it: the release judges every one, the group's in turn")
        << "mode=4 count=3 rows=0,0,1 inputs=0,1 cut=0,0 notseq=1 delays=2,2,0"
        << "v:NOOO i0 +3 +300 latched i2 +3 !i2 +3 i1 +3 +3 +3 +3 +3 free +300 +300 det=0,0,1,2 o=0:0,1:0,3:0";
    QTest::newRow("the first detection's NG pulse without alarm: the pulse's end frees no later step's cut output "
                  "that is an NG output too")
        << "mode=4 count=4 rows=0,1,2,2 inputs=0,1,2 cut=0,3,5 delays=0,3,2,1 esna=1 noeject=1 tpulse=8"
        << "v:NO i0 +3 +3 o=0:1,1:1,3:1,4:1 +900 o=0:1,1:0,3:1,4:1";
    QTest::newRow("OK/NG pulses: an opening holds no cut output, whose rise the machine would take for a pulse")
        << "mode=4 count=2 rows=0,1 inputs=0,1 cut=3,1 okng=1 delays=2,0"
        << "i0 +3 +3 o=0:0,1:0";
    QTest::newRow("the first detection's NG pulse without alarm leaves the NG output that is a later detection's "
                  "cut output to that detection")
        << "mode=4 count=4 rows=0,0,0,0 inputs=0 cut=0 esna=1 tpulse=7 delays=0,0,10,0"
        << "v:NOOO i0 +3 +3 #2 o=4:1 +800 o=1:0,4:1 +300 #4 o=4:0,0:0";
    QTest::newRow("an NG of a middle detection latches the alarm, the door re-detects")
        << three + "cut=0,0,0"
        << "v:ONO i0 +3 jobs=1 !i0 i2 +3 o=2:1,3:1 latched logs=2 jobs=1 i1 +3 +3 o=2:0,3:0 free jobs=2";
    QTest::newRow("debounce: the next step's signal that rises during the countdown triggers it once confirmed")
        << "mode=4 count=2 rows=0,1 inputs=0,1 cut=0,0 deb=2 delays=2,0"
        << "i0 +303 i2 +150 #1 o=1:0,0:1 +100 #2 o=0:0";
    QTest::newRow("debounce: the next step's signal shorter than the debounce during the countdown triggers nothing")
        << "mode=4 count=2 rows=0,1 inputs=0,1 cut=0,0 deb=2 delays=2,0"
        << "i0 +303 i2 +50 !i2 +400 #1 o=0:1";
    QTest::newRow("debounce: the next step's signal confirmed during the countdown triggers it once: after the "
                  "release the opening while latched waits for its own")
        << "mode=4 count=2 rows=0,1 inputs=0,1 cut=0,0 deb=2 delays=4,2"
        << "v:ONOOO i0 +303 i2 +600 #2 latched !i2 !i0 +100 i0 +300 i1 +3 +3 +3 !i1 +1000 #4 o=0:1 i2 +500 #5 "
           "o=0:0";
    QTest::newRow("an opening confirmed while a step latched, a step still owed after it: its cycle starts once "
                  "the released sequence is over")
        << "mode=4 count=4 rows=0,1,2,2 inputs=0,1,2 cut=0,0,0 deb=2 delays=0,0,4,0"
        << "v:OONOOOO i0 +250 #1 !i0 i2 +250 #2 !i2 i3 +250 !i3 i0 +250 !i0 +250 #3 latched i1 +3 +3 +3 !i1 "
           "+300 #6 free det=0,1,2,2,3,0";
    QTest::newRow("debounce: the next step's signal on input 4 that comes and goes while latched triggers it "
                  "after the release")
        << "mode=4 count=4 rows=0,1,2,3 inputs=0,1,2,3 cut=0,0,0,0 deb=2"
        << "v:OONOO i0 +250 #1 i2 +250 #2 i3 +250 #3 latched !i2 !i3 i4 +300 !i4 +3 i1 +3 +3 #4 free +300 #5 "
           "o=0:0";
    QTest::newRow("skipping: the release of a snapshot's alarm over the closed mould judges the last detection "
                  "again, and its OK frees the closing the alarm held")
        << "mode=4 count=2 rows=0,0 inputs=0 cut=1 skip=3"
        << "skipon v:NOO snap0 +3 +3 latched o=0:1 i1 +3 +3 #2 free +300 #3 o=0:0,1:0";
    QTest::newRow("a camera loss's hold over the mould closed by the board's word: the door that releases a "
                  "snapshot's alarm has the last detection judged, and its OK ends the hold")
        << three + "cut=0,0,0"
        << "v:NOO gone +3 +3 back +3 +3 o=0:1 snap1 +3 +3 #1 latched i1 +3 +3 #2 free +300 #3 o=0:0,3:0";
    QTest::newRow("a detection's delay counts from its input")
        << "mode=4 count=2 rows=0,1 inputs=0,1 cut=0,0 delays=5,0"
        << "i0 +3 #0 +400 #0 +150 #1";
    QTest::newRow("a snapshot between cycles keeps the sequence's place")
        << three + "cut=0,0,0"
        << "snap0 +3 +3 #1 i0 +3 +3 #2 o=0:1,1:0,3:1 !i0 i2 +3 #3 i3 +3 #4 o=0:0";
    QTest::newRow(
        "external trigger: the opening group's second detection follows a cycle started by pictures")
        << "ext=1 mode=4 count=2 rows=0,0 inputs=0 cut=1,1"
        << "t +3 +3 +3 #2 o=0:0 i0 +3 +3 #2";
    QTest::newRow("NG cut self sets the cut output of the failing detection")
        << three + "cut=5,5,5"
        << "v:N i0 +3 o=1:1,2:1 latched";
    QTest::newRow("the release of a snapshot's alarm of the last detection keeps closing held for the middle one")
        << three + "cut=0,0,0"
        << "v:ON i0 +3 #1 o=0:1,3:1 snap2 +3 +3 #2 latched i1 +3 +3 #3 free o=0:1,3:1 i2 +3 #4 o=3:0,0:1 "
           "i3 +3 #5 o=0:0";
    QTest::newRow("one group: a snapshot's alarm during d0's countdown, the release counts d0 down again")
        << "mode=4 count=2 rows=0,0 inputs=0 cut=0,0 delays=5,0"
        << "v:NOO i0 +3 +100 snap1 +3 +3 #1 latched i1 +3 +3 #2 free o=0:1 +600 #4 o=0:0";
    QTest::newRow("door triggers detection: the door's judgement of the last detection keeps closing held "
                  "for the middle one")
        << three + "cut=0,0,0 tsafe=1"
        << "i0 +3 #1 o=0:1,3:1 i1 +3 +3 +3 #2 o=0:1,1:0,3:1 !i1 i2 +3 #3 o=3:0,0:1,1:0 i3 +3 #4 o=0:0";
    QTest::newRow("door triggers detection: the release's OK of the last detection during the first's "
                  "countdown keeps closing held until the sequence reaches it")
        << three + "cut=0,0,0 tsafe=1 delays=5,0,0"
        << "v:NOOOO i0 +3 +100 i1 +3 +3 +3 #1 latched !i1 +3 i1 +3 +3 +3 #2 free o=0:1,3:1 +600 #3 o=0:1,1:0,3:1 "
           "i2 +3 #4 o=0:1,3:0 i3 +3 #5 o=0:0";
    QTest::newRow("not in sequence: a group of two on one input judges each of its detections once")
        << "mode=4 count=3 rows=0,1,1 inputs=0,1 cut=0,0 notseq=1"
        << "i2 +3 +3 +3 +3 +3 det=1,2 o=0:0";
    QTest::newRow("not in sequence, skipping: the safety door is no cycle and counts no skipped one")
        << three + "cut=0,0,0 notseq=1 skip=2"
        << "skipon i0 +3 #0 log=skip_1_Detect !i0 i1 +3 !i1 +3 logs=1 i2 +3 +3 #0 log=skip_2_Detect !i2 +3 "
           "i3 +3 +3 #1";
    QTest::newRow("not in sequence: the opening holds what its detection's cut mode cuts until it is judged")
        << three + "cut=0,0,0 notseq=1 delays=2,2,2"
        << "i0 +3 o=0:1,1:1,3:1 +100 o=0:1,1:1 +200 #1 o=0:1,1:0,3:1";
    QTest::newRow("not in sequence: a later step after a camera loss frees no closing while what the loss left "
                  "of the opening waits for the door")
        << three + "cut=0,0,0 notseq=1 delays=2,2,2"
        << "i0 +3 gone +3 +3 back +3 +3 i3 +3 +300 #1 o=0:1 i1 +3 +3 +3 +3 +3 +3 #4 o=0:0";
    QTest::newRow("not in sequence: another step's input right after a group's first OK waits for the group's "
                  "next detection on the same input")
        << "mode=4 count=4 rows=0,1,2,2 inputs=0,1,2 cut=0,0,0 notseq=1 delays=0,0,0,0"
        << "i0 +3 #1 !i0 +3 i3 +3 #2 i2 +3 +3 +3 +3 det=0,2,3,1 o=0:0,1:0,3:0,4:0";
    QTest::newRow("not in sequence: the door judges what a camera loss left of the opening while a later "
                  "step's cycle has the last detection owed")
        << three + "cut=0,0,0 notseq=1 delays=2,2,2"
        << "i0 +3 gone +3 +3 back +3 +3 i3 +3 +300 #1 !i3 +3 i2 +3 +300 #2 o=0:1,1:1 !i2 +3 i1 +3 +3 +3 +300 "
           "+300 det=2,1,0,2 o=0:0,1:0";
    QTest::newRow("not in sequence: a camera loss's hold over the closed mould, a later step's cycle owes the last "
                  "detection: the door has the last detection judged, and its OK ends the hold")
        << three + "cut=0,0,0 notseq=1"
        << "gone +3 +3 back +3 +3 o=0:1 i2 +3 +3 #1 !i2 +3 o=0:1 i1 +3 +3 +3 +300 det=1,2 o=0:0";
    QTest::newRow("not in sequence: after a later step's cycle the door still judges what a camera loss left of "
                  "the opening")
        << three + "cut=0,0,0 notseq=1 delays=2,2,2"
        << "i0 +3 gone +3 +3 back +3 +3 i2 +3 +300 #1 o=0:1,1:1 !i2 i1 +3 +3 +3 +3 +3 +3 #3 o=0:0,1:0";
    QTest::newRow("not in sequence: the inputs that came while the alarm was latched count after the release")
        << three + "cut=0,0,0 notseq=1"
        << "v:NO i0 +3 #1 latched i2 i3 +3 !i2 !i3 +3 #1 i1 +3 +3 #2 free +3 +3 #4 o=0:0";
    QTest::newRow("a snapshot's alarm of the first detection after closing was freed: the release frees the "
                  "closing the alarm alone held")
        << three + "cut=0,0,0"
        << "i0 +3 #1 i2 +3 #2 i3 +3 #3 o=0:0 v:NO snap0 +3 +3 #4 latched o=0:1,2:1 i1 +3 +3 #5 free o=0:0,2:0";
    QTest::newRow("not in sequence: a start with the mould open judges the detection whose input came while "
                  "detection stood")
        << three + "cut=0,0,0 notseq=1 delays=2,2,2"
        << "stop i0 +3 i3 +3 !i3 +3 start o=0:1 +3 +250 #1 o=0:1 +300 #2 o=0:0";
    QTest::newRow("not in sequence: the mould opens during another detection's countdown that latches, the "
                  "release judges the opening")
        << three + "cut=0,0,0 notseq=1 delays=2,2,2"
        << "v:NOOO i2 +3 +100 i0 +3 o=0:1,1:1 +150 #1 latched i1 +3 +3 #2 free o=0:1,1:1 +300 #3 o=0:1,1:0 "
           "!i2 i3 +3 +250 #4 o=0:0";
    QTest::newRow("not in sequence: the mould opens while latched and the latched detection's input comes again, "
                  "the release judges both after it")
        << three + "cut=0,0,0 notseq=1 delays=2,2,2"
        << "v:NOOO i3 +3 +250 #1 latched !i3 +3 i0 +3 i3 +3 !i3 +3 i1 +3 +3 #2 free o=0:1,1:1 +300 #4 o=0:0,1:0";
    QTest::newRow("not in sequence, debounce: the latched detection's input confirmed while latched is judged once "
                  "after the release")
        << three + "cut=0,0,0 notseq=1 deb=1 delays=3,3,3"
        << "v:NOOOO i3 +150 !i3 dead +400 #0 i0 +3 i3 +3 t +3 #1 latched live +150 !i3 i1 +3 +3 #2 free !i1 "
           "+1200 det=2,2,0,2";
    QTest::newRow("not in sequence: the mould opens as a snapshot's alarm latches and a later step's input "
                  "comes meanwhile: the later steps judged at the release free no closing before the opening's "
                  "own detection")
        << "mode=4 count=3 rows=0,1,1 inputs=0,1 cut=4,4 notseq=1 delays=3,0,0 tsafe=1"
        << "v:NOOOOOOO snap1 i0 +3 +3 +3 latched !i0 +3 i2 +3 !i2 +3 i1 +3 +3 +3 +3 free o=0:1 +3 +3 o=0:1 "
           "+350 o=0:0,1:0,3:0";
    QTest::newRow("not in sequence: a start with the mould open judges the opening's group in full before the "
                  "later step whose input came while detection stood")
        << "mode=4 count=4 rows=0,0,1,1 inputs=0,1 cut=0,1 notseq=1 delays=1,0,1,3"
        << "stop i0 +3 i2 +3 !i2 +3 start o=0:1 +3 +150 det=0,1 o=0:1,1:0,3:0 +150 det=0,1,2 o=0:1 +350 "
           "det=0,1,2,3 o=0:0";
    QTest::newRow("not in sequence: the first detection's NG pulse without alarm, a later step's input during "
                  "its countdown: the opening group's next detection is judged before the later step")
        << "mode=4 count=3 rows=0,0,1 inputs=0,1 cut=4,0 notseq=1 delays=2,1,0 esna=1"
        << "v:NOO i0 +3 +100 i2 +3 !i2 +3 +150 det=0 +150 det=0,1,2";
    QTest::newRow("not in sequence, detection 0 off: a start with the mould open holds closing and judges the "
                  "steps whose inputs came while detection stood")
        << "mode=4 count=3 rows=0,1,2 inputs=0,1,2 cut=0,4,3 notseq=1 prod=0 delays=2,1,1"
        << "stop i0 +3 i2 +3 !i2 i3 +3 !i3 +3 start o=0:1 +3 +3 +50 o=0:1 +200 det=1,2 o=0:0";
    QTest::newRow("external trigger, not in sequence: an opening soon after a judgement that ran the cameras free "
                  "takes its own picture, no camera is lost")
        << "ext=1 " + three + "cut=0,0,0 notseq=1 delays=0,0,2"
        << "i3 +3 !i3 +250 #1 i0 +3 +3 +3 +3 #2 +1500 #2 logs=0";
    QTest::newRow("a camera loss that cut a cycle off: the next opening's sequence starts at d0")
        << three + "cut=0,0,0"
        << "i0 +3 #1 !i0 i2 +3 #2 gone +3 +3 back +3 !i2 +3 i0 +3 +3 #3";
    QTest::newRow("door triggers detection: a second door while the loss's door judgement waits keeps the rest "
                  "of what the loss left")
        << "ext=1 mode=4 count=3 rows=0,0,0 inputs=0 cut=0 tsafe=1 delays=2,0,2"
        << "i0 t +3 +3 o=0:1 gone +3 +3 back +3 dead +100 i1 +3 +3 #0 !i1 +2000 i1 +3 +3 #0 "
           "t +3 +3 #1 o=0:1,3:1 t +3 +3 #2 o=0:1,3:0 t +3 +3 #3 o=0:0";
    QTest::newRow("one group: a camera loss after the sequence was judged in full, the return judges the last "
                  "detection again and its OK frees closing")
        << "mode=4 count=3 rows=0,0,0 inputs=0 cut=1 delays=2,0,2"
        << "i0 +3 +600 #3 o=0:0 gone +3 +3 o=0:1 back +3 +3 #4 o=0:0";
    QTest::newRow("one group: a start with the mould open and a snapshot in one pass judges the snapshot "
                  "and the whole sequence")
        << "mode=4 count=3 rows=0,0,0 inputs=0 cut=1 delays=2,0,2"
        << "stop i0 +3 snap1 start o=0:1 +3 +3 +600 #4 o=0:0";
    QTest::newRow("one group: a start with the mould open and a snapshot NG in one pass: the release "
                  "judges the whole sequence")
        << "mode=4 count=3 rows=0,0,0 inputs=0 cut=1 delays=2,0,2"
        << "v:NOOOOO stop i0 +3 snap1 start o=0:1 +3 +3 latched i1 +3 +3 free +600 #5 o=0:0";
}

void TestCycle::multiDetection()
{
    timeline();
}

void TestCycle::checkNG_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<int>("slot"); // RunAlgorithm's slot
    QTest::addColumn<int>("left"); // leftStation
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("before"); // logical outputs before
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("view");

    // Outputs: bit 0 clamp, 1 ejector, 2 alarm, 4-7 NG outputs.
    QTest::newRow("standard product OK frees the ejector") << "" << 0 << 1 << true << 0x3 << 0x1 << 1;
    QTest::newRow("standard product OK, ejector not controlled")
        << "noeject=1" << 0 << 1 << true << 0x3 << 0x3 << 1;
    QTest::newRow("standard product OK, NG pulse option keeps the ejector")
        << "esna=1" << 0 << 1 << true << 0x3 << 0x3 << 1;
    QTest::newRow("standard mould OK frees clamping") << "" << 1 << 1 << true << 0x3 << 0x2 << 1;
    QTest::newRow("standard mould OK with mold_cutoff blocks the ejector")
        << "cutoff=1" << 1 << 1 << true << 0x1 << 0x2 << 1;
    // The clamp pulse tells the machine of a mould NG: an OK gives none.
    QTest::newRow("standard mould OK with the clamp pulse on a mould NG frees clamping, no pulse")
        << "mncp=1" << 1 << 1 << true << 0x1 << 0x0 << 1;
    QTest::newRow("standard mould NG with the clamp pulse on a mould NG: the pulse, no alarm")
        << "mncp=1" << 1 << 1 << false << 0x0 << 0x1 << 1;
    QTest::newRow("multi: the last detection's NG with the clamp pulse: the pulse, no alarm, no latch")
        << "mode=4 count=3 rows=0,1,2 inputs=0,1,2 mncp=1" << 2 << 1 << false << 0x0 << 0x1 << 1;
    QTest::newRow("standard product NG latches: clamp, ejector, alarm")
        << "" << 0 << 1 << false << 0x0 << 0x7 << 2;
    // The alarm output on holds closing, whatever held it before.
    QTest::newRow("standard product NG, separate signals: the alarm holds clamping too")
        << "sep=1" << 0 << 1 << false << 0x0 << 0x7 << 2;
    QTest::newRow("standard mould NG latches: clamp and alarm") << "" << 1 << 1 << false << 0x0 << 0x5 << 2;
    QTest::newRow("standard mould NG with re-detections left: clamp only")
        << "redetect=1" << 1 << 1 << false << 0x0 << 0x1 << 0;
    QTest::newRow("standard mould NG with pre-cut and re-detections: nothing")
        << "redetect=1 precut=5" << 1 << 1 << false << 0x0 << 0x0 << 0;
    QTest::newRow("product NG without alarm: NG output 6 and ejector")
        << "esna=1 tpulse=20" << 0 << 1 << false << 0x0 << 0x42 << 1;
    QTest::newRow("ok_ng_pulse OK") << "okng=1" << 1 << 1 << true << 0x5 << 0x2 << 1;
    QTest::newRow("ok_ng_pulse NG") << "okng=1" << 1 << 1 << false << 0x2 << 0x5 << 1;
    QTest::newRow("two-colour right product NG takes the NG outputs of detection 2")
        << "mode=1 station=2 esna=1 tpulse=20" << 0 << 0 << false << 0x0 << 0x42 << 1;
    QTest::newRow("two-colour right mould OK frees clamping")
        << "mode=1 station=2" << 1 << 0 << true << 0x1 << 0x0 << 1;
    QTest::newRow("multi: the last detection's OK frees output 0")
        << "mode=4 count=3 rows=0,1,2 inputs=0,1,2" << 2 << 1 << true << 0x1B << 0x1A << 1;
    QTest::newRow("multi: a middle detection's OK frees output 3")
        << "mode=4 count=3 rows=0,1,2 inputs=0,1,2" << 1 << 1 << true << 0x1B << 0x13 << 1;
    QTest::newRow("multi: a middle detection's NG latches with the alarm")
        << "mode=4 count=3 rows=0,1,2 inputs=0,1,2" << 1 << 1 << false << 0x0 << 0x5 << 2;
    QTest::newRow("multi: NG cut self sets the cut output")
        << "mode=4 count=3 rows=0,1,2 inputs=0,1,2 cut=5,5,5" << 1 << 1 << false << 0x0 << 0xD << 2;
}

void TestCycle::checkNG()
{
    QFETCH(QString, settings);
    QFETCH(int, slot);
    QFETCH(int, left);
    QFETCH(bool, ok);
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(int, view);

    CycleFixture f;
    ApplyCycleSettings(f.para, settings);
    f.Start(1);
    FakeCamera& cam = *f.cameras.first();
    cam.ngOutput = 2;
    cam.verdicts << ok;
    for (int k = 0; k < 8; ++k)
        f.port->IOSetOut(k, (before >> k) & 1);
    f.port->IOFlashOut();
    f.win->leftStation = left;
    f.win->multiDetIdx = slot;
    if (f.para.sys_fun != 4)
        f.win->reCheckLeft[1] = f.para.mold_redetect_times;
    f.win->RunAlgorithm(0, slot);
    f.win->CheckNG();
    QCOMPARE(f.Outputs() & 0xFF, after);
    QCOMPARE(f.win->viewState, view);
}

void TestCycle::alarmRecordNamesEveryNgCamera()
{
    CycleFixture f;
    f.Start(3);
    f.cameras[0]->verdicts << false;
    f.cameras[2]->verdicts << false;
    f.SetInput(0, true);
    f.Pass();
    QCOMPARE(f.win->viewState, 2);
    QCOMPARE(f.Records(), QStringList({ "Camera 1 Camera 3Alarm", "Camera 1 Camera 3Alarm" }));
}

void TestCycle::resultDisplayAdvancesDetection_data()
{
    QTest::addColumn<int>("prod");
    QTest::addColumn<int>("delay1"); // mould delay, tenths
    QTest::addColumn<QList<int>>("shown"); // curDetect after each display

    QTest::newRow("product, then mould, then back to product") << 1 << 30 << QList<int> { 1, 0 };
    QTest::newRow("without the product detection it stays on the mould") << 0 << 0 << QList<int> { 1 };
}

void TestCycle::resultDisplayAdvancesDetection()
{
    QFETCH(int, prod);
    QFETCH(int, delay1);
    QFETCH(QList<int>, shown);
    CycleFixture f;
    f.para.enable_prod_detect = prod;
    f.para.trigInDelay[1] = delay1;
    f.Start(1);
    f.SetInput(0, true);
    f.Pass();
    for (int expected : shown) {
        QCOMPARE(f.win->viewState, 1);
        f.Wait(2000);
        QCOMPARE(f.win->curDetect, expected);
        if (delay1)
            f.Wait(1000); // the mould detection runs 3.0 s after the start
    }
    QCOMPARE(f.win->countdownState, 3);
}

void TestCycle::lostCameraHoldsMachine()
{
    CycleFixture f;
    f.Start(1);
    bool gone = true;
    int restarts = 0;
    CycleLink().cameraGone = [&] { return gone; };
    CycleLink().cameraRestart = [&] { ++restarts; };
    f.SetInput(0, true);
    f.Pass();
    QVERIFY(f.Out(0));
    QCOMPARE(f.cameras.first()->detected.size(), 0); // no input is looked at
    QCOMPARE(restarts, 1);
    QCOMPARE(f.win->timerRun->interval(), 3000);
    gone = false;
    f.Pass();
    // The opening came while the camera was out: its rise is no cause once
    // the camera is back; closing stays held and the door judges the
    // opening in full.
    QCOMPARE(f.cameras.first()->detected.size(), 0);
    QVERIFY(f.Out(0));
    QCOMPARE(f.win->timerRun->interval(), 3);
    f.SetInput(1, true);
    f.Wait(50);
    QCOMPARE(f.cameras.first()->detected.size(), 2);
    QVERIFY(!f.Out(0));
}

void TestCycle::lostLinkRecordedOncePerLoss()
{
    CycleFixture f;
    f.para.io_lost_notice = 1;
    f.Start(1);
    // The box: shown by the cycle, closed by the operator.
    QList<int> shown;
    bool visible = false;
    CycleLink().lostLinkVisible = [&] { return visible; };
    CycleLink().showLostLink = [&](int row) {
        shown << row;
        visible = true;
    };
    gisLostCom = 1;
    f.Wait(100);
    gisLostCom = 0;
    f.Wait(100);
    QCOMPARE(shown, QList<int>({ 589, 590 }));
    QCOMPARE(f.Records().count(QStringLiteral("IO通讯异常")), 1);

    // Lost again while the box still tells of the reconnection.
    gisLostCom = 1;
    f.Wait(100);
    QCOMPARE(shown, QList<int>({ 589, 590, 589 }));
    QCOMPARE(f.Records().count(QStringLiteral("IO通讯异常")), 2);

    // Back, the operator closes the box, and lost once more.
    gisLostCom = 0;
    f.Wait(100);
    visible = false;
    f.Wait(100);
    gisLostCom = 1;
    f.Wait(100);
    gisLostCom = 0;
    QCOMPARE(shown, QList<int>({ 589, 590, 589, 590, 589 }));
    QCOMPARE(f.Records().count(QStringLiteral("IO通讯异常")), 3);
}

void TestCycle::silentCameraReportedAfterSixSeconds()
{
    CycleFixture f;
    f.Start(2);
    f.cameras[0]->freeRun = f.cameras[1]->freeRun = false;
    QList<int> checked;
    CycleLink().cameraCheck = [&](int c) { checked << c; };
    f.Pass(1000); // counts the frames of the start-up pass
    for (int s = 0; s < 6; ++s) {
        f.cameras[1]->Deliver(); // camera 1 keeps delivering
        f.Pass(1000);
        QVERIFY2(checked.isEmpty() || s == 5, qPrintable(QString::number(s)));
    }
    QCOMPARE(checked, QList<int>({ 0 }));
    QCOMPARE(f.win->fps[1], 1);
}

void TestCycle::lostCameraHoldsClampOnlyWhileDetecting_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<bool>("clamp");
    QTest::newRow("detecting") << false << true;
    QTest::newRow("detection stopped") << true << false;
}

void TestCycle::lostCameraHoldsClampOnlyWhileDetecting()
{
    QFETCH(bool, stopped);
    QFETCH(bool, clamp);
    CycleFixture f;
    f.Start(1);
    if (stopped)
        f.win->StopDetect();
    int restarts = 0;
    CycleLink().cameraGone = [] { return true; };
    CycleLink().cameraRestart = [&] { ++restarts; };
    f.Pass();
    QCOMPARE(restarts, 1);
    QCOMPARE(f.Out(kOutClamp), clamp);
}

void TestCycle::heldUpLoopDoesNotLoseHealthyCamera()
{
    // A camera delivers a frame every 100 ms, but the loop is held up for 7 s
    // (passes only before and after): the frame waiting after the hold-up
    // is taken before the frame watchdog looks, which looks once.
    CycleFixture f;
    f.Start(1);
    f.cameras[0]->freeRun = false;
    QList<int> checked;
    CycleLink().cameraCheck = [&](int c) { checked << c; };
    for (int i = 0; i < 20; ++i) {
        f.cameras[0]->Deliver();
        f.Pass(100);
    }
    f.cameras[0]->Deliver();
    f.Pass(7000);
    QVERIFY(checked.isEmpty());
    QCOMPARE(f.win->staleSeconds[0], 0);
}

void TestCycle::lossNamesTheSilentCamera_data()
{
    QTest::addColumn<int>("silent"); // the camera that delivers nothing

    QTest::newRow("the second camera silent") << 1;
    QTest::newRow("the first camera silent") << 0;
}

void TestCycle::lossNamesTheSilentCamera()
{
    // The door judges the mould; one of two cameras brings no picture. A
    // second door shortly before the wait's deadline asks for newer
    // pictures, and the working camera's next one is not there yet when the
    // deadline comes: the loss names the silent camera, never the other.
    QFETCH(int, silent);
    CycleFixture f;
    ApplyCycleSettings(f.para, QStringLiteral("tsafe=1 d0=2 d1=3"));
    f.Start(2);
    for (FakeCamera* cam : f.cameras)
        cam->freeRun = false;
    FakeCamera* working = f.cameras[1 - silent];
    QList<int> checked;
    CycleLink().cameraCheck = [&](int c) { checked << c; };
    auto run = [&](int ms) {
        for (int t = 0; t < ms; t += 50) {
            if (t % 100 == 0)
                working->Deliver();
            f.Wait(50);
        }
    };
    run(500);
    f.SetInput(kInSafety, true);
    f.Pass();
    run(500);
    f.SetInput(kInSafety, false);
    run(2400);
    QVERIFY(checked.isEmpty());
    f.SetInput(kInSafety, true); // past the door's lock-out
    f.Pass();
    run(600);
    QCOMPARE(checked, QList<int> { silent });
}

void TestCycle::publishedFrameRunsThePassAtOnce_data()
{
    QTest::addColumn<int>("passInMs"); // the pass timer armed so; -1 not armed
    QTest::addColumn<bool>("judged");

    QTest::newRow("the pass waits its turn") << 3 << true;
    QTest::newRow("the pass held off after a loss") << 3000 << false;
    QTest::newRow("no pass armed") << -1 << false;
}

void TestCycle::publishedFrameRunsThePassAtOnce()
{
    // The mould detection waits for a picture taken after its delay; the
    // camera's frame comes between two passes. Its notice alone (no timer
    // fires here) runs the pass that judges it, unless the pass is held off.
    QFETCH(int, passInMs);
    QFETCH(bool, judged);
    CycleFixture f;
    f.para.trigInDelay[0] = 0;
    f.para.trigInDelay[1] = 2;
    f.Start(1);
    FakeCamera* cam = f.cameras[0];
    cam->freeRun = false;
    f.SetInput(kInOpen, true);
    f.Pass();
    f.Wait(500);
    const int before = cam->detected.size();
    QVERIFY(f.Out(kOutClamp));

    cam->Deliver();
    f.win->timerRun->stop(); // each pass of the test arms it again
    if (passInMs >= 0)
        f.win->timerRun->start(passInMs);
    emit FrameSignals::instance().framePublished(0);
    QCoreApplication::sendPostedEvents();
    f.win->timerRun->stop();
    QCOMPARE(cam->detected.size() > before, judged);
    QCOMPARE(f.Out(kOutClamp), !judged);
}

void TestCycle::outputsGoOutBeforeThePictures_data()
{
    QTest::addColumn<int>("cameras");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("picture"); // "detection:ok" of each camera's picture
    QTest::addColumn<int>("word"); // clamp and alarm as published when each picture is drawn

    QTest::newRow("one camera OK: closing freed before the OK picture") << 1 << true << "1:1" << 0x0;
    QTest::newRow("three cameras OK, their pictures drawn at once: closing freed before them")
        << 3 << true << "1:1" << 0x0;
    QTest::newRow("one camera NG: the alarm on before the NG picture") << 1 << false << "1:0" << 0x5;
}

void TestCycle::outputsGoOutBeforeThePictures()
{
    // The machine does not wait for a result picture: the pass that judges
    // the mould publishes what the verdict frees or holds before the
    // pictures are drawn and handed to the recorder.
    QFETCH(int, cameras);
    QFETCH(bool, ok);
    QFETCH(QString, picture);
    QFETCH(int, word);
    CycleFixture f;
    f.para.enable_prod_detect = 0;
    f.para.trigInDelay[1] = 2;
    f.Start(cameras);
    for (FakeCamera* cam : f.cameras)
        cam->ok = ok;
    f.SetInput(kInOpen, true);
    f.Pass();
    QVERIFY(f.Out(kOutClamp));
    f.Wait(500);
    for (FakeCamera* cam : f.cameras) {
        QCOMPARE(cam->saved, QStringList { picture });
        QCOMPARE(cam->wordAtSave.size(), 1);
        QCOMPARE(cam->wordAtSave.first() & 0x5, word);
    }
    QCOMPARE(f.Outputs() & 0x5, word);
}

void TestCycle::judgesOnlyNewPictures_data()
{
    QTest::addColumn<bool>("external");
    QTest::addColumn<int>("frameAfterMs"); // after the second opening; -1 none
    QTest::addColumn<bool>("judged");

    QTest::newRow("free run, a frame after the opening") << false << 300 << true;
    QTest::newRow("free run, the camera fell silent") << false << -1 << false;
    QTest::newRow("external trigger, the opening's picture") << true << 300 << true;
    QTest::newRow("external trigger, no picture of the opening") << true << -1 << false;
}

void TestCycle::judgesOnlyNewPictures()
{
    QFETCH(bool, external);
    QFETCH(int, frameAfterMs);
    QFETCH(bool, judged);
    CycleFixture f;
    f.para.external_trigger = external;
    f.para.trigInDelay[0] = f.para.trigInDelay[1] = 0;
    f.Start(1);
    FakeCamera* cam = f.cameras[0];
    cam->freeRun = false; // a picture only when the test says
    QList<int> checked;
    CycleLink().cameraCheck = [&](int c) { checked << c; };
    auto deliver = [cam] { cam->Deliver(); };
    // A first opening, judged on its picture; the mould closes.
    const int before = cam->detected.size();
    f.SetInput(kInOpen, true);
    f.Pass();
    f.Wait(100);
    deliver();
    f.Wait(3000);
    const int first = cam->detected.size() - before;
    QVERIFY(first > 0);
    QVERIFY(!f.Out(kOutClamp));
    f.SetInput(kInOpen, false);
    f.Wait(1000);

    // The next opening: judged only with a picture of its own; without
    // one the camera counts as lost and the mould may not close.
    f.SetInput(kInOpen, true);
    f.Pass();
    if (frameAfterMs >= 0) {
        f.Wait(frameAfterMs);
        deliver();
    }
    f.Wait(6000);
    if (judged) {
        QCOMPARE(cam->detected.size(), before + 2 * first);
        QVERIFY(checked.isEmpty());
        QVERIFY(!f.Out(kOutClamp));
    } else {
        QCOMPARE(cam->detected.size(), before + first);
        QVERIFY(!checked.isEmpty());
        QVERIFY(f.Out(kOutClamp));
    }
}

void TestCycle::doorLeavesDetectionInputAlone()
{
    // Closing is still held for a camera loss and the safety door is not set
    // to trigger detection; the door's input is the trigger input of
    // detection 0 of the multi-detection mode: its edge starts detection 0
    // and is not taken for the door's re-detection of the last detection.
    CycleFixture f;
    ApplyCycleSettings(f.para, "mode=4 count=2 rows=0,1 inputs=0,1 cut=2,2 notseq=1 prod=1");
    f.Start(1);
    f.para.detect_input[0] = kInSafety;
    f.win->loss_.holdsClamp = true;
    f.SetInput(kInSafety, true);
    f.Wait(100);
    QCOMPARE(f.cameras[0]->detected, QList<int> { 0 });
}

void TestCycle::doorTakesPicturesOfTriggeredCameras_data()
{
    QTest::addColumn<bool>("doorTriggers"); // the door is set to trigger detection
    QTest::newRow("door set to trigger detection") << true;
    QTest::newRow("door re-detects after a loss") << false;
}

void TestCycle::doorTakesPicturesOfTriggeredCameras()
{
    // The cameras wait for the machine's trigger, whose picture of the last
    // opening was judged; closing is held after a camera loss and the
    // machine stands with its mould open. The operator opens the safety
    // door: the cameras run free for the door's pictures, the mould is judged
    // on them and may close, and the cameras wait for the trigger again.
    QFETCH(bool, doorTriggers);
    CycleFixture f;
    f.para.external_trigger = 1;
    f.para.enable_trigger_safety = doorTriggers;
    f.Start(1);
    FakeCamera* cam = f.cameras[0];
    QVERIFY(cam->HardwareTriggered());
    cycleio::SetOut(kOutClamp, 1);
    f.win->loss_.holdsClamp = true;
    f.Wait(500);
    QVERIFY(cam->detected.isEmpty());

    f.SetInput(kInSafety, true);
    f.Wait(3000);
    QCOMPARE(cam->detected, QList<int> { 1 });
    QVERIFY(!f.Out(kOutClamp));
    QVERIFY(cam->HardwareTriggered());
}

// A camera that numbers its pictures: running free it delivers one every
// 30 ms, in hardware-trigger mode one per trigger of the machine. Each
// detection notes the number and delivery time of the picture it judged.
class PictureCamera : public FakeCamera {
public:
    explicit PictureCamera(int cameraSlot = 0)
        : FakeCamera(cameraSlot, 64, 48)
    {
        freeRun = false;
    }
    bool TakeFrame() override
    {
        if (!HardwareTriggered() && !silentWhenFree && Clock::monotonicMs() - lastShotMs_ >= 30)
            Shoot();
        return CycleCamera::TakeFrame();
    }
    // Running free, the camera brings no picture (yet).
    bool silentWhenFree = false;
    // The machine's trigger wire.
    void Trigger()
    {
        if (HardwareTriggered())
            Shoot();
    }
    void Detect(int d) override
    {
        const int number = record.frameWork.data[0];
        judged << number;
        judgedAtMs << shotAtMs.value(number, -1);
        FakeCamera::Detect(d);
    }
    QList<int> judged; // picture numbers, in order
    QList<qint64> judgedAtMs; // when each judged picture was delivered
    QHash<int, qint64> shotAtMs;
    int shots = 0;

private:
    void Shoot()
    {
        lastShotMs_ = Clock::monotonicMs();
        ++shots;
        shotAtMs[shots % 256] = lastShotMs_;
        {
            QMutexLocker lock(&mutex);
            in[0] = char(shots % 256);
        }
        Deliver();
    }
    qint64 lastShotMs_ = -1000;
};

// The machine opens the mould and triggers the camera.
void Opening(CycleFixture& f, PictureCamera* cam)
{
    f.SetInput(kInOpen, true);
    cam->Trigger();
    f.Pass();
}

// The detection start's first cycle, judged within ms, then the mould
// closes.
void FirstCycle(CycleFixture& f, PictureCamera* cam, int ms)
{
    Opening(f, cam);
    f.Wait(ms);
    f.SetInput(kInOpen, false);
    f.Wait(1000);
}

// A picture camera in slot `slot` of the fixture's cycle, already delivering.
PictureCamera* AddPictureCamera(CycleFixture& f, int slot = 0)
{
    auto* cam = new PictureCamera(slot);
    cam->frameSinceOpen = true;
    f.cameras << cam;
    f.win->cycleCameras << cam;
    return cam;
}

void TestCycle::judgementTakesItsPicture_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("external");
    for (const char* kind : { "opening", "later input", "separate signal", "re-check", "door",
             "latched release", "snapshot", "start, mould open" }) {
        QTest::addRow("%s, free run", kind) << QString::fromLatin1(kind) << false;
        QTest::addRow("%s, external trigger", kind) << QString::fromLatin1(kind) << true;
    }
}

void TestCycle::judgementTakesItsPicture()
{
    // Each kind of judgement judges a picture taken after its own trigger
    // (and delay): the opening the machine's picture of that opening (with
    // triggered cameras) or one from the end of its delay; every other
    // judgement one taken after it was asked for, with triggered cameras
    // running free for it and back on their trigger afterwards. No camera
    // counts as lost, and the judgement decides the clamp.
    QFETCH(QString, kind);
    QFETCH(bool, external);
    CycleFixture f;
    f.para.external_trigger = external;
    f.para.enable_prod_detect = 0; // the mould detection alone
    f.para.trigInDelay[1] = 5;
    f.para.semi_auto = kind == "later input" || kind == "separate signal";
    f.para.separate_detect_signal = kind == "separate signal";
    f.para.mold_redetect_times = kind == "re-check" ? 1 : 0;
    f.para.enable_trigger_safety = kind == "door";
    f.para.DeriveDetections();
    f.Start(0);
    PictureCamera* cam = AddPictureCamera(f);
    AllocFailImages(1);
    QList<int> checked;
    CycleLink().cameraCheck = [&](int c) { checked << c; };
    auto opening = [&] {
        f.SetInput(kInOpen, true);
        cam->Trigger();
        f.Pass();
    };
    // A first cycle: the detection start's opening is judged on a picture
    // taken running free; then the machine's cycles.
    opening();
    f.Wait(1000);
    f.SetInput(kInOpen, false);
    f.Wait(1000);
    QCOMPARE(checked, QList<int>());
    QCOMPARE(cam->HardwareTriggered(), external);

    qint64 asked = 0; // the judgement's trigger, and its delay's end
    int trigger = -1; // the machine's picture the judgement judges
    cam->judged.clear();
    cam->judgedAtMs.clear();
    if (kind == "opening") {
        asked = Clock::monotonicMs();
        opening();
        trigger = external ? cam->shots : -1;
        asked += external ? 0 : 500;
        f.Wait(1000);
    } else if (kind == "later input" || kind == "separate signal") {
        opening();
        f.Wait(300);
        asked = Clock::monotonicMs() + 500;
        f.SetInput(kInBack, true);
        f.Wait(1000);
    } else if (kind == "re-check") {
        cam->verdicts = { false, true };
        opening();
        f.Wait(600);
        QCOMPARE(cam->judged.size(), 2);
        asked = cam->judgedAtMs[0] + 1;
        cam->judged.removeFirst();
        cam->judgedAtMs.removeFirst();
    } else if (kind == "door" || kind == "latched release") {
        const bool latch = kind == "latched release";
        cam->verdicts = { !latch };
        opening();
        f.Wait(1000);
        QCOMPARE(f.win->viewState == 2, latch);
        QCOMPARE(cam->judged.size(), 1);
        cam->judged.clear();
        cam->judgedAtMs.clear();
        asked = Clock::monotonicMs() + 1;
        f.SetInput(kInSafety, true);
        f.Wait(500);
    } else if (kind == "snapshot") {
        opening();
        f.Wait(1000);
        cam->judged.clear();
        cam->judgedAtMs.clear();
        asked = Clock::monotonicMs() + 1;
        f.win->manualReq = 1;
        f.Wait(500);
    } else if (kind == "start, mould open") {
        f.win->StopDetect();
        f.Wait(100);
        f.SetInput(kInOpen, true); // the machine opened while detection stood
        f.Wait(100);
        asked = Clock::monotonicMs() + 1;
        f.win->StartDetect();
        QVERIFY(f.Out(kOutClamp)); // nobody has judged this mould yet
        f.Wait(1000);
    }
    QCOMPARE(cam->judged.size(), 1);
    if (trigger >= 0)
        QCOMPARE(cam->judged[0], trigger);
    else
        QVERIFY2(cam->judgedAtMs[0] >= asked,
            qPrintable(QStringLiteral("judged a picture of %1 ms, asked at %2 ms")
                           .arg(cam->judgedAtMs[0])
                           .arg(asked)));
    QCOMPARE(checked, QList<int>());
    QCOMPARE(f.win->viewState == 2, false);
    QVERIFY(!f.Out(kOutClamp));
    QCOMPARE(cam->HardwareTriggered(), external);
}

void TestCycle::stopEndsTheWaitForPictures()
{
    // Detection stops while the safety door's pictures are awaited: the
    // triggered cameras wait for the machine's trigger again, and an opening
    // after the restart is judged on the machine's picture.
    CycleFixture f;
    f.para.external_trigger = 1;
    f.para.enable_trigger_safety = 1;
    f.Start(0);
    PictureCamera* cam = AddPictureCamera(f);
    AllocFailImages(1);
    f.Wait(100);
    // The camera takes no picture while the door's pictures are awaited.
    cam->shots = 0;
    f.SetInput(kInSafety, true);
    f.Pass();
    QVERIFY(!cam->HardwareTriggered());
    f.win->StopDetect();
    QVERIFY(cam->HardwareTriggered());
    f.Wait(100);
    f.win->StartDetect();
    f.Wait(1000);
    QVERIFY(cam->HardwareTriggered());
}

void TestCycle::doorDuringCountdownJudgesTheDoorsPicture()
{
    // Triggered cameras. The safety door opens while the mould detection
    // counts down: the countdown goes on, and its judgement takes a picture
    // taken after the door opened, not the machine's picture of the opening.
    CycleFixture f;
    f.para.external_trigger = 1;
    f.para.enable_prod_detect = 0;
    f.para.enable_trigger_safety = 1;
    f.para.trigInDelay[1] = 10;
    f.para.DeriveDetections();
    f.Start(0);
    PictureCamera* cam = AddPictureCamera(f);
    AllocFailImages(1);
    FirstCycle(f, cam, 1500);
    cam->judged.clear();
    cam->judgedAtMs.clear();
    Opening(f, cam);
    const int trigger = cam->shots;
    f.Wait(300);
    QVERIFY(cam->judged.isEmpty());
    const qint64 door = Clock::monotonicMs();
    f.SetInput(kInSafety, true);
    f.Wait(1500);
    QCOMPARE(cam->judged.size(), 1);
    QVERIFY2(cam->judged[0] != trigger && cam->judgedAtMs[0] > door,
        qPrintable(QStringLiteral("judged picture %1 of %2 ms, the door opened at %3 ms")
                       .arg(cam->judged[0])
                       .arg(cam->judgedAtMs[0])
                       .arg(door)));
    QVERIFY(!f.Out(kOutClamp));
    QVERIFY(cam->HardwareTriggered());
}

void TestCycle::everyEndOfAWaitRestoresTheTrigger_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("\"Don't Detect\" releases a product alarm while the door's pictures are awaited")
        << "don't detect";
    QTest::newRow("the product's OK comes while the mould's re-check awaits its pictures") << "re-check";
}

void TestCycle::everyEndOfAWaitRestoresTheTrigger()
{
    // Triggered cameras run free for a judgement that no trigger brings a
    // picture for; they bring none yet. The wait ends another way: the
    // cameras go back on their trigger, and the next opening is judged on
    // the machine's picture.
    QFETCH(QString, end);
    const bool dontDetect = end == "don't detect";
    CycleFixture f;
    f.para.external_trigger = 1;
    if (dontDetect) {
        f.para.trigInDelay[1] = 5;
    } else {
        // Turntable: both detections counting from the opening, the mould's
        // first.
        f.para.sys_fun = 2;
        f.para.station_option = 0;
        f.para.mold_redetect_times = 1;
        f.para.trigInDelay[0] = 10;
        f.para.trigInDelay[1] = 1;
    }
    f.para.DeriveDetections();
    f.Start(0);
    PictureCamera* cam = AddPictureCamera(f);
    AllocFailImages(1);
    FirstCycle(f, cam, 2000);
    QVERIFY(!f.Out(kOutClamp));

    cam->verdicts = dontDetect ? QList<bool> { false } : QList<bool> { false, true };
    cam->silentWhenFree = true;
    cam->judged.clear();
    Opening(f, cam);
    if (dontDetect) {
        f.Wait(300);
        QCOMPARE(f.win->viewState, 2); // the product's alarm
        f.SetInput(kInSafety, true);
        f.Pass();
        QVERIFY(!cam->HardwareTriggered()); // the release's pictures are awaited
        // The operator's "Don't Detect" for all cameras.
        f.win->ResetRun();
        f.win->imageState[0][0] = 4;
        f.win->CheckNG();
        QVERIFY(f.win->viewState != 2);
    } else {
        const qint64 productDue = Clock::monotonicMs() + 1000;
        f.Wait(150);
        QVERIFY(f.win->reCheck_.active);
        QVERIFY(!cam->HardwareTriggered()); // the re-check's pictures are awaited
        // The first free-run picture comes in the pass in which the product
        // detection's delay ends. The re-check's free-run frames replaced
        // the machine's picture of the opening: the mould's re-check frees
        // closing, and the product waits for a picture of its own, taken
        // after its delay ended, never a frame the re-check took.
        while (Clock::monotonicMs() < productDue - 1)
            f.Pass(1);
        cam->silentWhenFree = false;
        f.Pass(3);
        // The mould NG, the mould re-checked.
        QCOMPARE(cam->detected.mid(cam->detected.size() - 2), QList<int>({ 1, 1 }));
        const int recheckPicture = cam->judged.last();
        f.Wait(300);
        QCOMPARE(cam->detected.last(), 0);
        QVERIFY(cam->judged.last() != recheckPicture);
        QVERIFY(cam->judgedAtMs.last() >= productDue);
        QVERIFY(!f.Out(kOutClamp));
    }
    f.Wait(500);
    QVERIFY(cam->HardwareTriggered());
    cam->silentWhenFree = false;
    f.SetInput(kInSafety, false);
    f.SetInput(kInOpen, false);
    f.Wait(1000);
    cam->judged.clear();
    cam->verdicts.clear();
    Opening(f, cam);
    const int trigger = cam->shots;
    f.Wait(2000);
    QVERIFY(!cam->judged.isEmpty());
    QCOMPARE(cam->judged.last(), trigger);
    QVERIFY(!f.Out(kOutClamp));
}

void TestCycle::sideJudgementAroundAnOpening_data()
{
    QTest::addColumn<QString>("side");
    QTest::addColumn<bool>("beforeOpening"); // the side judgement runs free as the mould opens
    QTest::newRow("a snapshot after the machine's picture came") << "snapshot" << false;
    QTest::newRow("the mould opens while a snapshot runs the cameras free") << "snapshot" << true;
    QTest::newRow("the mould opens while the door's judgement runs the cameras free") << "door" << true;
}

void TestCycle::sideJudgementAroundAnOpening()
{
    // Triggered cameras. A side judgement runs them free around an opening:
    // its free-run frames replace the machine's picture, or the machine's
    // trigger finds them running free and brings nothing. The opening's
    // detection then judges a picture of its own, taken running free after
    // its delay ended: never the side judgement's frame, and no camera is
    // taken as lost for a trigger it ran free through.
    QFETCH(QString, side);
    QFETCH(bool, beforeOpening);
    CycleFixture f;
    f.para.external_trigger = 1;
    f.para.enable_prod_detect = 0;
    f.para.enable_trigger_safety = side == "door";
    f.para.trigInDelay[1] = 5;
    f.para.DeriveDetections();
    f.Start(0);
    PictureCamera* cam = AddPictureCamera(f);
    AllocFailImages(1);
    FirstCycle(f, cam, 1000);
    QList<int> checked;
    CycleLink().cameraCheck = [&](int c) { checked << c; };
    cam->judged.clear();
    cam->judgedAtMs.clear();

    auto askSide = [&] {
        if (side == "snapshot") {
            f.win->manualReq = 1;
        } else {
            f.SetInput(kInSafety, true);
            f.Pass();
            f.SetInput(kInSafety, false);
        }
        f.Pass();
        QVERIFY(!cam->HardwareTriggered());
    };
    if (beforeOpening) {
        // The side judgement's pictures do not come at once.
        cam->silentWhenFree = true;
        askSide();
    }
    const qint64 due = Clock::monotonicMs() + 500;
    Opening(f, cam);
    QVERIFY(f.Out(kOutClamp));
    if (!beforeOpening) {
        f.Wait(100);
        askSide();
    }
    f.Wait(100);
    cam->silentWhenFree = false;
    f.Wait(100);
    QCOMPARE(cam->judged.size(), 1); // the side judgement's
    const int sidePicture = cam->judged.last();
    QVERIFY(cam->HardwareTriggered());
    f.Wait(1500);
    QCOMPARE(checked, QList<int>());
    QCOMPARE(cam->judged.size(), 2);
    QVERIFY2(cam->judged.last() != sidePicture && cam->judgedAtMs.last() >= due,
        qPrintable(QStringLiteral("judged picture %1 of %2 ms (the side judgement's: %3), due at %4 ms")
                       .arg(cam->judged.last())
                       .arg(cam->judgedAtMs.last())
                       .arg(sidePicture)
                       .arg(due)));
    QVERIFY(!f.Out(kOutClamp));
    QVERIFY(cam->HardwareTriggered());
}

void TestCycle::lossDeclaredInsideAPassEndsNoLaterThanIt()
{
    // A camera that brings no picture is declared lost inside a pass of the
    // cycle, with the lost-camera box shown first. Showing it runs no pass
    // of the cycle within that pass: the loss is taken, and the cameras'
    // return tried, only by the passes after it.
    CycleFixture f;
    f.para.camera_lost_optimize = 1;
    f.para.enable_prod_detect = 0;
    f.para.DeriveDetections();
    f.Start(0);
    PictureCamera* cam = AddPictureCamera(f);
    AllocFailImages(1);
    cam->silentWhenFree = true;
    const int family = gCameraID;
    gCameraID = kCameraMind;
    bool checking = false;
    int restarts = 0;
    int restartsWithin = 0;
    CycleLink().cameraGone = [] { return gisLost != 0; };
    CycleLink().cameraCheck = [&](int c) {
        checking = true;
        f.win->CameraCheck(c);
        checking = false;
    };
    CycleLink().cameraRestart = [&] {
        ++restarts;
        restartsWithin += checking ? 1 : 0;
    };
    f.SetInput(kInOpen, true);
    const qint64 until = Clock::monotonicMs() + 10000;
    while (!gisLost && Clock::monotonicMs() < until) {
        // The cycle's pass timer is due, as on a machine where a pass
        // takes a few milliseconds.
        QThread::msleep(5);
        f.Pass(10);
    }
    const bool lost = gisLost != 0;
    gisLost = 0;
    gCameraID = family;
    QVERIFY(lost);
    QCOMPARE(restartsWithin, 0);
    QCOMPARE(restarts, 0);
}

void TestCycle::bothStationsJudgeTheOpeningsPicture_data()
{
    QTest::addColumn<bool>("stationFirst");
    QTest::newRow("the station's signal before the mould-open input") << true;
    QTest::newRow("the mould-open input before the station's signal") << false;
}

void TestCycle::bothStationsJudgeTheOpeningsPicture()
{
    // Turntable, triggered cameras. The machine triggers the cameras once as
    // the mould opens, and the board reports the station's signal and the
    // mould-open input a few milliseconds apart: the second cycle of the
    // same opening, started after the first one's judgements, still has the
    // machine's picture, and no camera is taken as lost for a second
    // trigger that never comes.
    QFETCH(bool, stationFirst);
    CycleFixture f;
    ApplyCycleSettings(f.para, QStringLiteral("ext=1 mode=2 station=3 redetect=2 delays=5,1,5,1"));
    f.para.DeriveDetections();
    f.Start(0);
    PictureCamera* cam = AddPictureCamera(f);
    AllocFailImages(1);
    FirstCycle(f, cam, 1500);
    QVERIFY(cam->HardwareTriggered());
    QList<int> checked;
    CycleLink().cameraCheck = [&](int c) { checked << c; };
    cam->judged.clear();
    cam->judgedAtMs.clear();
    if (stationFirst) {
        f.SetInput(3, true);
        f.Wait(3);
    }
    cam->Trigger();
    const qint64 triggerAtMs = Clock::monotonicMs();
    f.Wait(3);
    f.SetInput(kInOpen, true);
    f.Wait(60);
    f.SetInput(3, true);
    f.Wait(3000);
    QCOMPARE(checked, QList<int>());
    // Every detection of both stations judged, on pictures of this opening.
    QCOMPARE(cam->judged.size(), 4);
    for (qint64 at : cam->judgedAtMs)
        QVERIFY(at >= triggerAtMs);
    QVERIFY(!f.Out(kOutClamp));
    QVERIFY(cam->HardwareTriggered());
}

void TestCycle::strayPictureCountsForNoOpening()
{
    // Two triggered cameras. Camera 0 takes a picture while the mould is
    // closed (outside any cycle); at the next opening only camera 1 is
    // triggered. Camera 0 has no picture of this opening: nothing is judged,
    // the camera counts as lost and closing stays held.
    CycleFixture f;
    f.para.external_trigger = 1;
    f.para.enable_prod_detect = 0;
    f.para.DeriveDetections();
    f.Start(0);
    PictureCamera* cam0 = AddPictureCamera(f, 0);
    PictureCamera* cam1 = AddPictureCamera(f, 1);
    AllocFailImages(2);
    QList<int> checked;
    CycleLink().cameraCheck = [&](int c) { checked << c; };
    // The detection start's cycle, then the mould closes.
    f.SetInput(kInOpen, true);
    f.Wait(1000);
    f.SetInput(kInOpen, false);
    f.Wait(1000);
    QCOMPARE(cam0->judged.size(), 1);
    QVERIFY(checked.isEmpty());

    cam0->Trigger(); // a stray picture
    f.Wait(1000);
    f.SetInput(kInOpen, true);
    cam1->Trigger();
    f.Wait(3000);
    QCOMPARE(cam0->judged.size(), 1);
    QVERIFY(checked.contains(0));
    QVERIFY(f.Out(kOutClamp));
}

// A camera that notes the output word as each of its detections starts.
class OutputsCamera : public FakeCamera {
public:
    OutputsCamera(CycleFixture& f)
        : FakeCamera(0, 64, 48)
        , f_(f)
    {
        frameSinceOpen = true;
    }
    void Detect(int d) override
    {
        outputsAt << f_.Outputs();
        FakeCamera::Detect(d);
    }
    QList<int> outputsAt;

private:
    CycleFixture& f_;
};

void TestCycle::lossLeavesNoDetectionUnjudged_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QList<int>>("judged"); // by the door, in order
    QTest::addColumn<int>("held"); // outputs blocked until the last judgement
    QTest::addColumn<int>("later"); // an input of the same opening after the return (-1 none)
    QTest::newRow("mode 0 with the product detection") << "d0=10 d1=5" << QList<int> { 0, 1 } << 0x3 << -1;
    QTest::newRow("mode 4, three detections")
        << "mode=4 count=3 rows=0,0,0 inputs=0 cut=0,0,0 delays=10,0,0" << QList<int> { 0, 1, 2 } << 0x1 << -1;
    // The separate detection signal's cycle is the same opening's: its
    // mould detection's OK frees nothing while the product detection the
    // loss left is still to be judged.
    QTest::newRow("mode 0, the separate detection signal before the door")
        << "semi=1 sep=1 d0=10 d1=5" << QList<int> { 0, 1 } << 0x2 << int(kInBack);
}

void TestCycle::lossLeavesNoDetectionUnjudged()
{
    // A camera is lost while the cycle's first detection counts down; it
    // comes back and the operator opens the safety door: every detection the
    // cycle left is judged on new pictures, the mould detection last, and
    // nothing is freed before its own judgement.
    QFETCH(QString, settings);
    QFETCH(QList<int>, judged);
    QFETCH(int, held);
    QFETCH(int, later);
    CycleFixture f;
    ApplyCycleSettings(f.para, settings);
    f.Start(0);
    auto* cam = new OutputsCamera(f);
    f.cameras << cam;
    f.win->cycleCameras << cam;
    AllocFailImages(1);
    bool gone = false;
    CycleLink().cameraGone = [&] { return gone; };
    f.SetInput(kInOpen, true);
    f.Wait(300);
    QVERIFY(cam->detected.isEmpty());
    QCOMPARE(f.Outputs() & held, held);
    gone = true; // lost, and back
    f.Pass();
    gone = false;
    f.Wait(1000);
    QVERIFY(cam->detected.isEmpty());
    QCOMPARE(f.Outputs() & held, held);
    if (later >= 0) {
        f.SetInput(later, true);
        f.Wait(1000);
        f.SetInput(later, false);
        f.Wait(100);
        QCOMPARE(cam->detected, QList<int> { 1 });
        QVERIFY2(f.Out(kOutClamp), "closing freed with a detection the loss left unjudged");
        cam->detected.clear();
    }
    f.SetInput(kInSafety, true);
    f.Wait(500);
    QCOMPARE(cam->detected, judged);
    // The mould closes only after its own judgement, the last.
    QVERIFY(cam->outputsAt.last() & (1 << kOutClamp));
    QCOMPARE(f.Outputs() & held, 0);
    QVERIFY(!f.win->loss_.holdsClamp);
}

// A camera that counts the images it turns into templates.
class ResampleCamera : public FakeCamera {
public:
    using FakeCamera::FakeCamera;
    void SaveReTrainImage(int d) override { taken << d; }
    QList<int> taken;
};

void TestCycle::resamplingTakesNewTemplates()
{
    CycleFixture f;
    f.Start(0);
    auto* cam = new ResampleCamera(0, 64, 48);
    f.cameras << cam;
    f.win->cycleCameras << cam;
    bool fromTrain = false;
    CycleLink().setFromTrain = [&](bool on) { fromTrain = on; };
    CycleLink().fromTrain = [&] { return fromTrain; };
    f.win->runState = 2;
    cam->owesTemplate[0] = cam->owesTemplate[1] = true;

    f.win->RunAlgorithm(0, 0);
    QCOMPARE(cam->taken, QList<int>({ 0 }));
    QCOMPARE(f.win->runState, 2); // still owes detection 1
    f.win->RunAlgorithm(0, 1);
    QCOMPARE(cam->taken, QList<int>({ 0, 1 }));
    QVERIFY(cam->detected.isEmpty()); // nothing was judged
    // All templates taken: detection restarts with clamping blocked and the
    // ROI editing is offered.
    QVERIFY(f.Out(0));
    QCOMPARE(f.win->viewState, 3);
    QVERIFY(fromTrain);

    // Back from the editing: clamping free, retraining at the next display.
    fromTrain = false;
    f.win->BackTrain();
    QVERIFY(!f.Out(0));
    QCOMPARE(f.win->runState, 1);
    QVERIFY(f.win->gisReTrain);
}

MONITOR_TEST_MAIN(TestCycle)
#include "tst_cycle.moc"
