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
    // Not the cycle's: the walk's machine takes the last detection's cut
    // under "Self delay" or "All delay" for a level, while the cut frees
    // closing only for the clamp time and then holds it again (the machine
    // that missed the window stands, as the settings make it).
    static const char* const kSelfDelayWindow
        = "the walk's own: \"Self delay\" or \"All delay\" on the last detection frees closing for the clamp time only; the "
          "walk's machine that misses the window is taken for a machine standing untold";
    static const char* const kBackBehindCountdown
        = "W5 (fault 3's cause, likely), ejector back under its debounce during the product's countdown is "
          "dropped: the mould detection never runs, closing stays held with nothing under way";
    static const char* const kSeparateBehindCountdown
        = "W6, the separate detection signal during the product's countdown is held only once it ends";
    static const char* const kDoorIgnored
        = "W11, the walk's own: a door within 2 s of the last door the cycle took falls in the safety door's "
          "lockout (at most one re-detection in 2,000 ms) and judges nothing, as it should";
    static const char* const kCutoffSkipping
        = "W16, the ejector cut-off while skipping: the ejector held from a start stays held through a skipped "
          "opening, the machine stands";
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
        { QStringLiteral("random configuration 74"), { "the machine stands", kSelfDelayWindow } },
        { QStringLiteral("random configuration 57"), { "the machine stands", kSelfDelayWindow } },
        { QStringLiteral("random configuration 75"), { "the machine stands", kBackBehindCountdown } },
        { QStringLiteral("random configuration 82"), { "the machine stands", kBackBehindCountdown } },
        { QStringLiteral("random configuration 95"), { "did not hold closing at once", kSeparateBehindCountdown } },
        { QStringLiteral("random configuration 65"), { "did not hold closing at once", kDebounceBehindWait } },
        { QStringLiteral("random configuration 88"), { "did not hold closing at once", kDebounceBehindWait } },
        { QStringLiteral("multi-detection, the door's release over an opening's sequence, free run"),
            { "the door (at", kDoorIgnored } },
    };
}
