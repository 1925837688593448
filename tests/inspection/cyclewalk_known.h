#pragma once
// The cycle walk's rows that show a fault not mended yet: the row's name,
// the check it fails (a part of the failure's text) and the fault. The row
// is repeated with its seed to see the events. A row leaves the list once
// its fault is mended.

#include <QHash>
#include <QString>

struct KnownFault {
    const char* check;
    const char* fault;
};

inline QHash<QString, KnownFault> KnownCycleFaults()
{
    // The faults, by the names they were found under.
    static const char* const kCutoffSkipping
        = "W16, the ejector cut-off while skipping: the ejector held from a start stays held through a skipped "
          "opening, the machine stands";
    static const char* const kDoorStartsCycle
        = "W18, multi-detection out of sequence: the safety door (not triggering detection) is taken as an input "
          "that starts a cycle: while skipping it counts as a skipped cycle";
    return {
        { QStringLiteral("random configuration 100"), { "the machine stands", kCutoffSkipping } },
        { QStringLiteral("random configuration 74"), { "skipping ended after", kDoorStartsCycle } },
    };
}
