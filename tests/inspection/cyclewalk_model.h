#pragma once
// The cycle walk's own knowledge of the machine: what each input of the
// machine triggers and owes by mode and settings, what holds what, how long
// a cause may take to be answered, and the random configurations the walk
// draws. It reads the settings only, never the cycle's state: the walk's
// oracle judges the cycle by this model and by what the machine and the
// operator see.

#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "inspection/controlport.h"

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace cyclewalk {

constexpr int kMaxCameras = 3;
// A judgement's wait for pictures, as long as the longest the cycle may
// take: the machine's picture waits half a cycle, at most 10 s; a camera
// switched to run free 3 s.
constexpr qint64 kMachineWaitMs = 10000;
constexpr qint64 kFreeWaitMs = 3000;
// What a pass, a debounce's last step and the board's report add.
constexpr qint64 kMarginMs = 500;

struct WalkModel {
    const WizardPara& p;

    int Mode() const { return p.sys_fun; }
    bool TwoStations() const { return p.sys_fun == 1 || p.sys_fun == 2; }

    // The detections the machine's input triggers, by mode, from the
    // detections' trigger inputs as the settings give them.
    QList<int> Triggers(int input) const
    {
        const int mode = p.sys_fun;
        QList<int> ds;
        if (TwoStations()) {
            for (int s = 0; s < 2; ++s) {
                const int in = p.detect_input[s];
                if (in == 255) {
                    // Either input, each for its own side.
                    const int left = mode == 2 ? kInOpen : kInBack;
                    if (input == left)
                        ds << s;
                    else if (input == kInReserve)
                        ds << s + 2;
                } else if (in == input) {
                    ds << s << s + 2;
                }
            }
        } else if (mode == 4) {
            for (int d = 0; d < gDNum && d < 8; ++d) {
                if (p.detect_input[d] == input)
                    ds << d;
            }
        } else {
            for (int d = 0; d < 2; ++d) {
                if (p.detect_input[d] == input)
                    ds << d;
            }
            // The separate detection signal starts the mould detection's cycle.
            if (p.separate_detect_signal && input == kInBack && !ds.contains(1))
                ds << 1;
        }
        QList<int> enabled;
        for (int d : ds) {
            if (d < gDNum && p.detect_enable[d])
                enabled << d;
        }
        return enabled;
    }

    QList<int> MouldDetections() const
    {
        if (p.sys_fun == 4)
            return { gDNum - 1 };
        if (TwoStations())
            return { 1, 3 };
        return { 1 };
    }

    QList<int> AllDetections() const
    {
        QList<int> ds;
        for (int d = 0; d < gDNum && d < 8; ++d) {
            if (p.detect_enable[d])
                ds << d;
        }
        return ds;
    }

    // The safety rule's account is kept per detection, on the two-station
    // machines per side of the station (product, mould).
    int OwedBit(int d) const { return 1 << (TwoStations() ? d % 2 : d); }

    // Closing is held as a level (no pulse mode, no pre-cut).
    bool LevelHold() const
    {
        return !p.ok_ng_pulse && !p.mold_ng_clamp_pulse && p.pre_cut == 0 && !p.mold_alarm_cut_clamp;
    }

    // The opening itself holds closing in the pass its input is seen.
    bool OpeningHoldsClosing() const
    {
        if (!LevelHold())
            return false;
        if (p.sys_fun == 0 || p.sys_fun == 3)
            return !p.separate_detect_signal; // else the separate signal's cycle holds it
        if (p.sys_fun != 4)
            return true;
        // Multi-detection mode: where the opening's cut mode holds the last
        // detection, and every group holds its own (else an NG holds
        // nothing). In sequence the opening starts the sequence at detection
        // 0, whose group's cut mode it applies also with the product
        // detection off (detection 0 then has no cut output of its own); out
        // of sequence it applies that of its own input's first detection.
        int first = -1;
        const int row0 = p.multi_det_row_live[0];
        if (!p.multi_not_sequential && gDNum > 0 && row0 >= 0 && row0 < 8)
            first = 0;
        for (int d = 0; d < gDNum && d < 8 && first < 0; ++d) {
            if (p.detect_enable[d])
                first = d;
        }
        for (int d = 0; d < gDNum && d < 8; ++d) {
            const int cut = p.detect_enable[d] ? p.multi_row_cut_mode[p.multi_det_row_live[d]] : 0;
            if (cut == 2 || cut == 5)
                return false;
        }
        if (first < 0)
            return false;
        const int cut = p.multi_row_cut_mode[p.multi_det_row_live[first]];
        if (cut == 0 || cut == 4)
            return true;
        if (cut != 1 && cut != 3)
            return false;
        return p.detect_enable[gDNum - 1] && p.multi_det_row_live[first] == p.multi_det_row_live[gDNum - 1];
    }

    // The mould closes only once the opening's detections were judged OK:
    // closing held as a level, and in the multi-detection mode where the
    // cut modes hold it (else the machine may close before a verdict, and
    // the verdicts are only owed in their time).
    bool ClosingWaitsForVerdicts() const
    {
        if (!LevelHold())
            return false;
        if (p.sys_fun == 0 || p.sys_fun == 3)
            return true; // the opening or the separate signal's cycle holds it
        return p.sys_fun != 4 || OpeningHoldsClosing();
    }

    // A detection whose NG holds closing (with "stop, not alarm" a product
    // NG pulses the ejector instead).
    bool NgHoldsClosing(int d) const
    {
        if (p.sys_fun != 4 && d % 2 == 0 && p.enable_stop_not_alarm)
            return false;
        return true;
    }

    // The multi-detection mode: detection 0's NG with "stop, not alarm" is
    // answered by the NG pulse (no alarm, no latch); the sequence goes on
    // and the pulse's end frees its cut output (output 1, the ejector),
    // also where the ejector is not controlled otherwise: a cut output held
    // after an NG that stops nothing would stand the machine untold.
    bool NgAnsweredByPulse(int d) const
    {
        return p.sys_fun == 4 && d == 0 && p.enable_stop_not_alarm && !p.ok_ng_pulse;
    }
    qint64 NgPulseMs() const { return qint64(qMax(0, p.thimble_pulse)) * 100; }

    // The multi-detection mode: the time the OK of the last detection frees
    // closing where its group's cut mode is "Self delay" or "All delay"
    // (the clamp is set again then), 0 where it frees it for good.
    qint64 ClampWindowMs() const
    {
        if (p.sys_fun != 4 || p.ok_ng_pulse || gDNum < 1 || gDNum > 8 || p.mold_pulse <= 0)
            return 0;
        const int row = p.multi_det_row_live[gDNum - 1];
        if (row < 0 || row >= 8)
            return 0;
        const int cut = p.multi_row_cut_mode[row];
        return cut == 3 || cut == 4 ? qint64(p.mold_pulse) * 100 : 0;
    }

    // The multi-detection mode: an output that a "Self delay"/"All delay"
    // group sets again after its OK's clamp time.
    bool DelayRecut(int output) const
    {
        if (p.sys_fun != 4 || p.mold_pulse <= 0)
            return false;
        for (int d = 0; d < gDNum && d < 8; ++d) {
            const int row = p.multi_det_row_live[d];
            if (p.detect_enable[d] && row >= 0 && row < 8 && CutOutput(d) == output
                && (p.multi_row_cut_mode[row] == 3 || p.multi_row_cut_mode[row] == 4))
                return true;
        }
        return false;
    }

    // The output a detection's verdict frees.
    int CutOutput(int d) const
    {
        static const int kCut[8] = { kOutEjector, 3, 4, 5, 6, 7, 8, kOutClamp };
        return d == gDNum - 1 ? kOutClamp : kCut[d];
    }

    bool FreesClamp(int d) const
    {
        if (p.sys_fun == 4)
            return d == gDNum - 1;
        return d % 2 == 1;
    }

    // The inputs that start a cycle: what skipping counts.
    bool StartsCycle(int input) const
    {
        switch (p.sys_fun) {
        case 0:
            return input == kInOpen || (input == kInBack && p.separate_detect_signal);
        case 1:
        case 3:
            return input == kInOpen;
        case 2:
            return (input == kInOpen && p.station_option != 1) || (input == kInReserve && p.station_option != 0);
        case 4:
            if (p.multi_not_sequential)
                return !Triggers(input).isEmpty();
            return input == kInOpen;
        default:
            return false;
        }
    }

    qint64 DelayMs(int d) const
    {
        const int slot = TwoStations() ? d % 2 : d;
        return slot >= 0 && slot < 8 ? qint64(qMax(0, p.trigInDelay[slot])) * 100 : 0;
    }

    qint64 Debounce() const { return qint64(qMax(0, p.debounce_time)) * 100; }

    // The time within which a cause of detection d must be answered by a
    // verdict (or a camera declared lost): its countdown, the wait for its
    // pictures, and a margin; with the re-checks each NG may bring.
    qint64 AnswerMs(int d) const
    {
        const qint64 wait = p.external_trigger ? kMachineWaitMs : kFreeWaitMs;
        return Debounce() + DelayMs(d) + wait + kMarginMs;
    }

    // The longest any one judgement of the settings may take.
    qint64 LongestAnswerMs() const
    {
        qint64 longest = 0;
        for (int d : AllDetections())
            longest = qMax(longest, AnswerMs(d));
        return longest;
    }
};

// A configuration the walk draws: the cycle's settings (as
// ApplyCycleSettings reads them) and the walk's own keys: cams (1-3),
// period and latency (each camera's frame period and exposure with read-out,
// ms), stopmold (stopping holds the mould), openpulse (the machine's
// mould-open input is a pulse that drops before ejector back).
struct WalkConfig {
    QString settings;
    bool external = false;
};

inline WalkConfig RandomConfig(quint32 seed)
{
    QRandomGenerator r(seed ^ 0xc0f1911u);
    const auto pick = [&r](int from, int to) { return int(r.bounded(from, to + 1)); };
    const auto chance = [&r](int percent) { return int(r.bounded(100)) < percent; };
    const auto n = [](int v) { return QString::number(v); };
    QStringList s;
    const int mode = pick(0, 4);
    s << "mode=" + n(mode);
    QStringList delays;
    if (mode == 0 || mode == 3) {
        s << "prod=" + n(chance(80) ? 1 : 0);
        const bool semi = chance(40);
        s << "semi=" + n(semi ? 1 : 0);
        if (mode == 0 && semi && chance(40))
            s << "sep=1";
        delays << n(pick(0, 5)) << n(pick(0, 5));
    } else if (mode == 1 || mode == 2) {
        // (The right station alone opens on another input, which the
        // walk's machine does not give.)
        static const int kStations[3] = { 0, 2, 3 };
        s << "station=" + n(kStations[pick(0, 2)]);
        s << "prod=" + n(chance(80) ? 1 : 0);
        if (mode == 2 && chance(30))
            s << "semi=1";
        for (int k = 0; k < 4; ++k)
            delays << n(pick(0, 5));
    } else {
        const int count = pick(2, 4);
        // Groups in order: each detection stays in its predecessor's group
        // or opens the next; a group's input is its own (the first group's
        // the opening).
        QStringList rows;
        QStringList inputs;
        QStringList cuts;
        int group = 0;
        for (int d = 0; d < count; ++d) {
            if (d > 0 && chance(50))
                ++group;
            rows << n(group);
            delays << n(pick(0, 3));
        }
        for (int g = 0; g <= group; ++g) {
            inputs << n(g);
            cuts << n(pick(0, 5));
        }
        s << "count=" + n(count) << "rows=" + rows.join(',') << "inputs=" + inputs.join(',')
          << "cut=" + cuts.join(',');
        if (group > 0 && chance(30))
            s << "notseq=1";
        s << "prod=" + n(chance(85) ? 1 : 0);
    }
    s << "delays=" + delays.join(',');
    if (chance(30))
        s << "deb=" + n(pick(1, 3));
    if (chance(30))
        s << "tsafe=1";
    if (chance(35))
        s << "redetect=" + n(pick(1, 3));
    if (chance(15))
        s << "mncp=1" << "mpulse=" + n(pick(2, 8));
    if (chance(8))
        s << "okng=1";
    if (chance(10))
        s << "noeject=1" << "tpulse=" + n(pick(2, 8));
    if (chance(8))
        s << "cutontime=1";

    if (mode == 0 && chance(10))
        s << "precut=" + n(qMax(1, delays.value(1).toInt()) + pick(0, 2)); // at or over the mould's delay
    if (chance(20))
        s << "timeout=" + n(pick(4, 10));
    if (chance(20))
        s << "skip=" + n(pick(1, 3));
    if (chance(20))
        s << "esna=1";
    if (chance(25))
        s << "stopmold=1";
    if (chance(30))
        s << "openpulse=1";
    const int cameras = pick(1, kMaxCameras);
    QStringList periods;
    QStringList latencies;
    for (int c = 0; c < cameras; ++c) {
        periods << n(pick(30, 250));
        latencies << n(pick(15, 200));
    }
    s << "cams=" + n(cameras) << "period=" + periods.join(',') << "latency=" + latencies.join(',');
    // The cut options, from a generator of their own (the draws above stay
    // as they were).
    QRandomGenerator cuts(seed ^ 0xc07c07u);
    const auto cutChance = [&cuts](int percent) { return int(cuts.bounded(100)) < percent; };
    if (cutChance(8))
        s << "cutthimble=1";
    if (cutChance(10))
        s << "cutoff=1";
    if (cutChance(6))
        s << "alarmcutclamp=1";
    if (cutChance(6))
        s << "alarmcutejector=1";
    return WalkConfig { s.join(' '), chance(50) };
}

} // namespace cyclewalk
