#pragma once
// The cycle walk's rows that show a fault not mended yet, the cycle's or the
// walk's own: the row's name, the check it fails (a part of the failure's
// text) and the fault. The row is repeated with its seed to see the events.
// A row leaves the list once its fault is mended.

#include <QHash>
#include <QString>

struct KnownFault {
    const char* check;
    const char* fault;
};

inline QHash<QString, KnownFault> KnownCycleFaults()
{
    // The faults, by the names they were found under.
    static const char* const kClampPulseLoss
        = "fault 5, the clamp pulse: after a camera loss closing stays held with nothing under way";
    // Not the cycle's: the walk's machine takes the last detection's cut
    // under "Self delay" or "All delay" for a level, while the cut frees
    // closing only for the clamp time and then holds it again (the machine
    // that missed the window stands, as the settings make it).
    static const char* const kSelfDelayWindow
        = "the walk's own: \"Self delay\" or \"All delay\" on the last detection frees closing for the clamp time only; the "
          "walk's machine that misses the window is taken for a machine standing untold";
    static const char* const kDoorIgnored
        = "W11, the walk's own: a door within 2 s of the last door the cycle took falls in the safety door's "
          "lockout (at most one re-detection in 2,000 ms) and judges nothing, as it should";
    static const char* const kCutoffSkipping
        = "W16, the ejector cut-off while skipping: the ejector held from a start stays held through a skipped "
          "opening, the machine stands";
    return {
        { QStringLiteral("random configuration 100"), { "the machine stands", kCutoffSkipping } },
        { QStringLiteral("random configuration 86"), { "the machine stands", kClampPulseLoss } },
        { QStringLiteral("random configuration 74"), { "the machine stands", kSelfDelayWindow } },
        { QStringLiteral("multi-detection, the door's release over an opening's sequence, free run"),
            { "the door (at", kDoorIgnored } },
    };
}
