#include "settings/recordbrowser.h"

QList<RecordDay> RecordDays(const QDir& recordDir, const QDate& today)
{
    QList<RecordDay> days { { today.toString(QStringLiteral("yyyy-MM-dd")), QString() } };
    const QStringList entries = recordDir.entryList(
        QStringList { QStringLiteral("*.db") }, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    // The archives are named by date: the last name is the newest day.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        QString text = *it;
        text.remove(QStringLiteral(".db"), Qt::CaseSensitive);
        days.append(RecordDay { text, *it });
    }
    return days;
}
