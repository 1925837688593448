#include "support/netlinkconnect.h"

#include "netlink/network.h"
#include "support/fakenetclient.h"

#include <QTest>

bool ConnectedToLink(FakeNetClient& client, CNT_Net& net)
{
    return client.connectTo(net.serverPort()) && QTest::qWaitFor([&net] { return net.isClientConnected(); });
}
