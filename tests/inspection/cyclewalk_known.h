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
    return {};
}
