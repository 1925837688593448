#pragma once
// Set-up shared by the tests of the data-network link.

#include "netlink/network.h"

#include <QString>

// Stores value as the row "CntNet" of "./PARAM.db" (made when missing).
// Returns an empty text on success, else what failed.
QString WriteCntNetRow(const QString& value);

// Options for a link under test: a port the system picks, time-outs short
// enough for a quick suite, a watchdog that ticks only when the test calls
// HeartCheck(), and video keys made from the current (program) directory.
CNT_NetOptions TestNetOptions(int ackTimeoutMs = 3000);
