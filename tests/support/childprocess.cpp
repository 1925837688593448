#include "support/childprocess.h"

#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

void EndWithParent(pid_t parent)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The test ended between the fork and the line above: no signal comes.
    if (getppid() != parent)
        _exit(1);
}

void EndsWithTest(QProcess& process)
{
    const pid_t parent = getpid();
    process.setChildProcessModifier([parent] { EndWithParent(parent); });
}
