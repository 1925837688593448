#include "app/linkcall.h"

#include <QMutex>
#include <QSet>
#include <QtGlobal>

#include <glog/logging.h>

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
    // A defect, not a debugging aid: the technical log is always written,
    // the debug log only when the operator switched it on.
    LOG(ERROR) << "link call " << name << " has no receiver";
    qWarning("link call %s has no receiver", name);
}

void ReportUnsetLinks(const QStringList& names)
{
    if (names.isEmpty())
        return;
    const QString list = names.join(QLatin1String(", "));
    LOG(ERROR) << "start-up: link calls without a receiver: " << list.toStdString();
    qCritical("start-up: link calls without a receiver: %s", qUtf8Printable(list));
}
