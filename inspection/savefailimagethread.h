#pragma once
// The result-image recorder: a thread that takes the judgements handed over
// by the verdict logic (HandOverFailImages, inspection/failimage.h), counts
// each one once in the camera's counters and the result statistics, writes
// its pictures as JPEG files into the camera's OK or NG folder, keeps each
// folder to its limit and reports every written picture to the network link.
// The GUI thread never waits for the disk or the network. A result is
// counted when its picture is saved: a judgement the queue could not take,
// or whose pictures could not be written, is logged and not counted.
//
// Counters and files it changes: gAllNum, gFailNum, count.txt and the
// statistics as one step (CountResult, app/counters.h), the main window's
// saveImageCount
// (saveImageCount.txt through ZuZeWizard::SaveCountWrite); only this thread
// changes them after start-up.

#include "inspection/failimage.h"

#include <QDir>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

class SaveFialImageThread : public QThread {
    Q_OBJECT
public:
    // Created without a parent by the main window and started with the
    // priority of the creating thread; it runs until the process ends.
    SaveFialImageThread();
    ~SaveFialImageThread() override;

    // Ends the loop after the judgement in hand and waits for it; what is
    // still queued stays in the queue.
    void stop();
    // The end of the process: writes every judgement still queued, then ends
    // the loop and waits for it. Nothing may be handed over meanwhile.
    void finish();

    // Writes the pictures of one judgement and counts it once the first of
    // them is saved; the loop runs it for every job it takes. An NG
    // judgement (also one whose OK picture shows a successful re-detection)
    // is one NG result; its pictures go into the NG folder. A picture that
    // cannot be written is logged and not reported, and a judgement none of
    // whose pictures was saved is not counted.
    void SaveJob(const FailImageJob& job);

    // The link's two reports; by default the calls of gpNet. Sent only while
    // networking is on and the link is ready with a live client.
    std::function<void(const QString& path)> sendAlarmPic;
    std::function<void(const QString& relativePath)> sendStatistics;
    // The pause between the NG and the OK picture of a re-detected alarm
    // (1,000 ms). Pictures are written as fast as the disk takes them
    // otherwise: eight cameras judge two detections a cycle.
    std::function<void(int ms)> pause;

protected:
    void run() override;

private:
    static constexpr int kNumberWriteEvery = 8;
    int numbersUnwritten_ = 0; // pictures numbered since saveImageCount.txt was written
    // Waits for the loop to end.
    void Join();
    std::atomic<bool> finishing_ { false }; // end once the queue is empty
    std::atomic<bool> loopEnded_ { false };
};

// Writes one picture into folder: deletes the oldest "*.jpg" entries so that
// the folder holds at most limit pictures afterwards, names the file by the
// running number (continued after the highest number in the folder, should
// the stored number be behind) and the time, and saves it as JPEG. number
// is advanced when it was used. Returns the file's absolute path, or an
// empty text when it could not be written.
QString WriteResultPicture(const QImage& picture, const QDir& folder, int limit, qint64& number);
