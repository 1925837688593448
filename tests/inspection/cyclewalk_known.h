#pragma once
// The cycle walk's rows that show a fault the cycle still has: the row's
// name, the check it fails (a part of the failure's text) and the fault.
// /work/notes/walk-findings.md tells each one (configuration, seed, what the
// walk saw). A row leaves the list once its fault is mended.

#include <QHash>
#include <QString>

struct KnownFault {
    const char* check;
    const char* fault;
};

inline QHash<QString, KnownFault> KnownCycleFaults()
{
    // The faults, by the name the notes give them.
    static const char* const kLaterSignalDropped
        = "fault 1, semi-automatic: ejector back after the mould-open input fell is dropped where the opening "
          "holds nothing: the mould detection never runs";
    static const char* const kDebounceBehindWait
        = "fault 3, an opening under its debounce during another judgement's wait is held a wait late";
    static const char* const kClampPulseLoss
        = "fault 5, the clamp pulse: after a camera loss closing stays held with nothing under way";
    static const char* const kTurntableStation
        = "W1, turntable with one station: input 3 turns the cycle to the station the settings leave out, "
          "whose detections are judged";
    static const char* const kLossNamesWorking = "W3, a camera loss declared on a working camera";
    static const char* const kBackBehindCountdown
        = "W5 (fault 3's cause, likely), ejector back under its debounce during the product's countdown is "
          "dropped: the mould detection never runs, closing stays held with nothing under way";
    static const char* const kSeparateBehindCountdown
        = "W6, the separate detection signal during the product's countdown is held only once it ends";
    static const char* const kStandsUntold = "W9, the machine stands with outputs held, nothing under way, nothing told";
    static const char* const kTimeoutSilent
        = "W12, the input time-out does not fire (semi-automatic, the door's judgement of the mould)";
    static const char* const kCutoffSkipping
        = "W16, the ejector cut-off while skipping: the ejector held from a start stays held through a skipped "
          "opening, the machine stands";
    static const char* const kDoorStartsCycle
        = "W18, multi-detection out of sequence: the safety door (not triggering detection) is taken as an input "
          "that starts a cycle: while skipping it counts as a skipped cycle";
    return {
        { QStringLiteral("semi-automatic, separate signal, a mould-open pulse, free run"),
            { "the separate signal of opening", kLaterSignalDropped } },
        { QStringLiteral("semi-automatic, separate signal, a mould-open pulse, external trigger"),
            { "the separate signal of opening", kLaterSignalDropped } },
        { QStringLiteral("semi-automatic, the clamp pulse, a mould-open pulse, free run"),
            { "ejector back of opening", kLaterSignalDropped } },
        { QStringLiteral("random 1002: turntable, an opening behind the other station's countdown, external trigger"),
            { "did not hold closing at once", kDebounceBehindWait } },
        { QStringLiteral("random configuration 100"), { "the machine stands", kCutoffSkipping } },
        { QStringLiteral("random configuration 5"), { "did not hold closing at once", kDebounceBehindWait } },
        { QStringLiteral("random configuration 43"), { "did not hold closing at once", kDebounceBehindWait } },
        { QStringLiteral("random configuration 59"), { "did not hold closing at once", kDebounceBehindWait } },
        { QStringLiteral("random configuration 86"), { "the machine stands", kClampPulseLoss } },
        { QStringLiteral("random configuration 11"), { "judged with no cause", kTurntableStation } },
        { QStringLiteral("random configuration 12"), { "judged with no cause", kTurntableStation } },
        { QStringLiteral("random configuration 16"), { "judged with no cause", kTurntableStation } },
        { QStringLiteral("random configuration 53"), { "judged with no cause", kTurntableStation } },
        { QStringLiteral("random configuration 74"), { "skipping ended after", kDoorStartsCycle } },
        { QStringLiteral("random configuration 68"), { "declared lost while it works", kLossNamesWorking } },
        { QStringLiteral("random configuration 50"), { "declared lost while it works", kLossNamesWorking } },
        { QStringLiteral("random configuration 75"), { "the machine stands", kBackBehindCountdown } },
        { QStringLiteral("random configuration 82"), { "the machine stands", kBackBehindCountdown } },
        { QStringLiteral("random configuration 95"), { "did not hold closing at once", kSeparateBehindCountdown } },
        { QStringLiteral("random configuration 62"), { "the machine stands", kStandsUntold } },
        { QStringLiteral("random configuration 65"), { "did not hold closing at once", kDebounceBehindWait } },
        { QStringLiteral("random configuration 88"), { "did not hold closing at once", kDebounceBehindWait } },
        { QStringLiteral("random configuration 52"), { "judged with no cause", kTurntableStation } },
        { QStringLiteral("random configuration 87"), { "the input time-out", kTimeoutSilent } },
    };
}
