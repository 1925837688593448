#include "platform/ioprivilege.h"

#include "platform/panel.h"

#include <QDebug>

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
#include <sys/io.h>
#define MONITOR_HAS_IOPL 1
#endif

int RaiseIoPrivilege(int level)
{
    if (!IsPanel()) {
        qInfo() << "simulated: I/O privilege level" << level << "not raised off the panel";
        return -1;
    }
#ifdef MONITOR_HAS_IOPL
    return ::iopl(level);
#else
    return -1;
#endif
}
