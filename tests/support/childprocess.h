#pragma once
// Children a test starts (the monitor, the board simulator, Xvfb, the fake
// network client, this program started again) end with the test: also when
// it fails, crashes or is ended by Qt Test's watchdog, none of them is left
// running on the machine.

#include <sys/types.h>

class QProcess;

// The child of process, started after this call, is killed (SIGKILL) when
// the test process ends, however it ends. Call it from the thread that
// starts the process and stays until the process has ended: the kernel ties
// the child to the thread that made it.
void EndsWithTest(QProcess& process);

// The same in a child made with fork(), right after it: parent is the test
// process's id, taken before the fork. Ends the child at once when the test
// has already ended.
void EndWithParent(pid_t parent);
