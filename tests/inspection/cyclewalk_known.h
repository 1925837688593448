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
    static const char* const kTurntableStation
        = "W1, turntable with one station: input 3 turns the cycle to the station the settings leave out, "
          "whose detections are judged";
    static const char* const kLossNamesWorking = "W3, a camera loss declared on a working camera";
    static const char* const kCutoffSkipping
        = "W16, the ejector cut-off while skipping: the ejector held from a start stays held through a skipped "
          "opening, the machine stands";
    static const char* const kDoorStartsCycle
        = "W18, multi-detection out of sequence: the safety door (not triggering detection) is taken as an input "
          "that starts a cycle: while skipping it counts as a skipped cycle";
    return {
        { QStringLiteral("random configuration 100"), { "the machine stands", kCutoffSkipping } },
        { QStringLiteral("random configuration 11"), { "judged with no cause", kTurntableStation } },
        { QStringLiteral("random configuration 12"), { "judged with no cause", kTurntableStation } },
        { QStringLiteral("random configuration 16"), { "judged with no cause", kTurntableStation } },
        { QStringLiteral("random configuration 53"), { "judged with no cause", kTurntableStation } },
        { QStringLiteral("random configuration 74"), { "skipping ended after", kDoorStartsCycle } },
        { QStringLiteral("random configuration 68"), { "declared lost while it works", kLossNamesWorking } },
        { QStringLiteral("random configuration 50"), { "declared lost while it works", kLossNamesWorking } },
    };
}
