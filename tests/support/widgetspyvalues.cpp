#include "support/widgetspyvalues.h"

QList<int> ReportedInts(const QSignalSpy& spy)
{
    QList<int> values;
    for (const QList<QVariant>& args : spy)
        values << args.at(0).toInt();
    return values;
}
