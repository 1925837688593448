#pragma once
// The foundation's calls into the data-network link, gathered in one place:
// the operation log mirrors each record to the link, and saving the
// parameters sends the parameter report. By default they reach gpNet; tests
// put a recorder in their place.

#include <QDateTime>
#include <QString>

#include <functional>

struct LinkCalls {
    std::function<bool()> ready;        // the link's server listens
    std::function<bool()> clientAlive;  // the network client process is connected
    std::function<void(const QDateTime&, const QString&, const QString&)> sendRecord;
    std::function<void()> sendParam;
};

// The calls in force. Assign to replace them; ResetFoundationLink() returns
// to gpNet.
LinkCalls& FoundationLink();
void ResetFoundationLink();
