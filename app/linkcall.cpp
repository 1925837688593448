#include "app/linkcall.h"

#include <QMutex>
#include <QSet>
#include <QtGlobal>

void ReportUnsetLinkCall(const char* name)
{
    static QMutex mutex;
    static QSet<QByteArray> reported;
    {
        QMutexLocker lock(&mutex);
        if (reported.contains(QByteArray(name)))
            return;
        reported.insert(QByteArray(name));
    }
    qWarning("link call %s has no receiver", name);
}
