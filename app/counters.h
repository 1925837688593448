#pragma once
// The production counters of the eight camera slots: total and NG results.
// The result-image thread counts, the GUI thread shows and resets them; each
// entry is atomic so that any thread may read or change it. count.txt keeps
// a copy (ZuZeWizard::CountRead / CountWrite).
//
// A counted result lands in two places: count.txt and, with result
// statistics on, the statistics store's day file. The panel is switched off
// by cutting its power, so one result is saved so that a cut leaves both
// counting it or neither: before anything changes, the result and the
// counters it leads to are written (whole or not at all) to
// countpending.txt; the statistics file records the result's tag in the same
// transaction as its counts; count.txt follows; then countpending.txt goes.
// A start finding countpending.txt finishes the result: the statistics count
// it unless their file already carries its tag, and count.txt gets the
// counters of the pending file.

#include <QByteArray>
#include <QDateTime>

#include <atomic>
#include <cstdint>

extern std::atomic<int32_t> gAllNum[8];
extern std::atomic<int32_t> gFailNum[8];

// The file name of a result being saved.
extern const char* const kPendingResultFile;

// One result being saved, as countpending.txt holds it.
struct PendingResult {
    quint32 tag = 0; // not 0; marks the result in the statistics file
    qint64 time = 0; // when it was counted, Unix seconds
    int camera = 0; // 0-7
    int detection = 0; // 0-7
    bool ng = false;
    QByteArray counters; // count.txt as it is with this result counted

    QByteArray text() const;
    // False for a text that is not a whole pending result.
    static bool parse(const QByteArray& text, PendingResult& result);
};

// The counters in the format of count.txt: for slots 0 to 7 the total and
// the NG count, each followed by one blank.
QByteArray CountText();

// Rewrites count.txt from the counters as they are. Any thread; it never
// waits for a result being saved on another thread: that thread writes the
// file once more when it is done.
void RequestCountFileWrite();

// Counts one result of camera (0-7) and detection (0-7): the counters,
// count.txt and, when result statistics are on, the statistics store, as one
// step that a cut leaves whole or not at all. Called on the result-image
// thread; it may wait for a write of count.txt on another thread.
void CountResult(int camera, int detection, bool ng);

// Finishes a result that a cut interrupted (countpending.txt), before the
// counters are read at start-up: the statistics store counts it unless it
// holds it already, count.txt gets its counters, and the pending file goes.
// True when there was one.
bool FinishPendingResult();
