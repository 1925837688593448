#pragma once
// Connecting the fake network client to the link, for the link's tests.

class CNT_Net;
class FakeNetClient;

// Connects the client to the link's server and waits, as long as QTRY_VERIFY
// would, until the link has taken it as its client; false when either fails.
bool ConnectedToLink(FakeNetClient& client, CNT_Net& net);
