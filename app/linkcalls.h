#pragma once
// The foundation's calls into the data-network link, gathered in one place:
// the operation log mirrors each record to the link, and saving the
// parameters sends the parameter report. By default they reach gpNet; tests
// put a recorder in their place.

#include <QDateTime>
#include <QString>

#include "app/linkcall.h"

struct LinkCalls {
    LinkCall<bool()> ready { "ready" }; // the link's server listens
    LinkCall<bool()> clientAlive { "clientAlive" }; // the network client process is connected
    LinkCall<void(const QDateTime&, const QString&, const QString&)> sendRecord { "sendRecord" };
    LinkCall<void()> sendParam { "sendParam" };

    QStringList Unset() const { return UnsetLinkCalls(ready, clientAlive, sendRecord, sendParam); }
};

// The calls in force. Assign to replace them; ResetFoundationLink() returns
// to gpNet.
LinkCalls& FoundationLink();
void ResetFoundationLink();
