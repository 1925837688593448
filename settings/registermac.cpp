#include "settings/registermac.h"

#include "app/atomicfile.h"
#include "netlink/netcard.h"

#include <QFile>
#include <QStringList>

QString MergeRegisterMac(const QString& existing, const QMap<QString, QString>& cards)
{
    QMap<QString, QString> entries;
    for (QString line : existing.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringList parts = line.split(QLatin1Char('='));
        if (parts.size() == 2)
            entries.insert(parts.at(0), parts.at(1));
    }
    for (auto it = cards.cbegin(); it != cards.cend(); ++it)
        entries.insert(it.key(), it.value());

    QString text;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        text += it.key() + QLatin1Char('=') + it.value() + QLatin1Char('\n');
    return text;
}

QMap<QString, QString> RegisterMacEntries(const NetCard& record, const QString& sysClassNet)
{
    QMap<QString, QString> entries;
    for (auto it = record.cards.cbegin(); it != record.cards.cend(); ++it) {
        // A card name is a single path component.
        const QString& card = it.key();
        if (card.isEmpty() || card.contains(QLatin1Char('/')) || card == QLatin1String("..")
            || card == QLatin1String("."))
            continue;
        QFile file(sysClassNet + QLatin1Char('/') + card + QStringLiteral("/address"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString mac = QString::fromUtf8(file.readAll()).remove(QLatin1Char('\n')).trimmed();
        if (mac.isEmpty() || mac.contains(QLatin1Char('=')))
            continue;
        const QStringList& values = it.value();
        entries.insert(mac,
            values.value(0) + QLatin1Char(';') + values.value(1) + QLatin1Char(';') + values.value(2));
    }
    return entries;
}

bool UpdateRegisterMac(const QString& path, const NetCard& record, const QString& sysClassNet)
{
    QString existing;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        existing = QString::fromUtf8(file.readAll());
    const QString text = MergeRegisterMac(existing, RegisterMacEntries(record, sysClassNet));
    if (text.isEmpty())
        return true;
    return WriteFileAtomically(path, text.toUtf8());
}
