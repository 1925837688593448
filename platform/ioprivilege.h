#pragma once
// Raising the process's I/O privilege level for direct port access.
//
// Only done on the panel (see panel.h); elsewhere the call is logged and
// answered with failure, which the callers ignore anyway.

// Returns 0 on success, -1 on failure or when not on the panel.
int RaiseIoPrivilege(int level);
