#pragma once
// Whether this process runs on the monitor's own panel computer.
//
// Only the panel may touch the machine: run shell commands that reboot, power
// off, mount, set the clock or change the network, raise the I/O privilege
// level. Everywhere else (a developer's machine, CI, the demo on simulated
// hardware) those calls are recorded instead. The panel is recognised by the
// marker file kPanelMarker, which the panel's installation creates.

constexpr const char* kPanelMarker = "/etc/mould-monitor/panel";

bool IsPanel();

// Tests and the simulator force the answer; -1 returns to the marker file.
void SetPanelOverride(int isPanel);
