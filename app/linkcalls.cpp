#include "app/linkcalls.h"

#include "netlink/network.h"

namespace {

LinkCalls NetLinkCalls()
{
    LinkCalls calls;
    calls.ready = [] { return gpNet != nullptr && gpNet->isReady(); };
    calls.clientAlive = [] { return gpNet != nullptr && gpNet->isClientConnected(); };
    calls.sendRecord = [](const QDateTime& time, const QString& level, const QString& remark) {
        if (gpNet != nullptr)
            gpNet->CNT_SendRecord(time, level, remark);
    };
    calls.sendParam = [] {
        if (gpNet != nullptr)
            gpNet->CNT_SendParam();
    };
    return calls;
}

}  // namespace

LinkCalls& FoundationLink()
{
    static LinkCalls calls = NetLinkCalls();
    return calls;
}

void ResetFoundationLink()
{
    FoundationLink() = NetLinkCalls();
}
