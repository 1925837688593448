#include "platform/leddevice.h"

#include <QMutex>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
QMutex gRequestsMutex;
QList<unsigned long> gRequests;
}

int LedDeviceOpen(const char* path)
{
    return ::open(path, O_RDWR | O_CLOEXEC);
}

int LedDeviceRequest(int fd, unsigned long request)
{
    {
        QMutexLocker lock(&gRequestsMutex);
        gRequests.append(request);
    }
    if (fd <= 0)
        return -1;
    return ::ioctl(fd, request);
}

QList<unsigned long> LedDeviceRequests()
{
    QMutexLocker lock(&gRequestsMutex);
    return gRequests;
}

void LedDeviceClearRequests()
{
    QMutexLocker lock(&gRequestsMutex);
    gRequests.clear();
}
