#include "netlink/netcard.h"

#include "platform/commandrunner.h"

#include <QFile>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace NetCardInfo {

namespace {

const QString kLoopback = QStringLiteral("lo");

// A card name taken from a kernel file becomes part of a path: it must stay
// one plain path component.
bool IsPlainCardName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')))
        return false;
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

QString Ipv4Text(const sockaddr* address)
{
    if (address == nullptr || address->sa_family != AF_INET)
        return QString::fromLatin1(kUnknown);
    char text[INET_ADDRSTRLEN] = { 0 };
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) == nullptr)
        return QString::fromLatin1(kUnknown);
    return QString::fromLatin1(text);
}

} // namespace

QStringList CardsOfProcNetDev(const QString& procNetDev)
{
    static const QRegularExpression card(QStringLiteral("\\s+(\\S+):\\s+(\\d+)"));
    QStringList names;
    auto it = card.globalMatch(procNetDev);
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        if (name != kLoopback && !names.contains(name))
            names.append(name);
    }
    return names;
}

bool RouteGateway(const QString& ipRoute, QString* gateway, QString* card)
{
    // Words are split at any white space: a route that ends its line with
    // the card name names that card, not the card joined to the next line.
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QStringList words = ipRoute.split(space, Qt::SkipEmptyParts);
    for (int i = 0; i + 3 < words.size(); ++i) {
        if (words.at(i).contains(QLatin1String("via"))) {
            *gateway = words.at(i + 1);
            *card = words.at(i + 3);
            return !gateway->isEmpty() && !card->isEmpty();
        }
    }
    return false;
}

QMap<QString, QStringList> BuildCards(
    const QString& procNetDev, const std::optional<QList<NetIfAddr>>& addresses, const QString& ipRoute)
{
    QMap<QString, QStringList> cards;
    const QString unknown = QString::fromLatin1(kUnknown);
    for (const QString& name : CardsOfProcNetDev(procNetDev))
        cards.insert(name, { unknown, unknown, unknown });

    if (!addresses)
        return {};
    for (const NetIfAddr& entry : *addresses) {
        if (!entry.ipv4 || entry.name == kLoopback)
            continue;
        cards.insert(entry.name, { entry.address, entry.netmask, unknown });
    }

    QString gateway;
    QString card;
    if (RouteGateway(ipRoute, &gateway, &card)) {
        auto it = cards.find(card);
        if (it != cards.end() && it->size() == 3)
            (*it)[2] = gateway;
    }
    return cards;
}

QMap<QString, QString> AddressesByCard(const QList<NetIfAddr>& addresses)
{
    QMap<QString, QString> result;
    for (const NetIfAddr& entry : addresses) {
        if (entry.ipv4 && entry.name != kLoopback)
            result.insert(entry.name, entry.address);
    }
    return result;
}

QMap<QString, QString> ReadMacs(const QString& procNetDev, const QString& sysClassNet)
{
    QMap<QString, QString> macs;
    const QStringList lines = procNetDev.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString line : lines) {
        line.remove(QLatin1Char(' '));
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString name = line.left(colon).trimmed();
        // Only the loopback card itself is left out; "wlo1" is a real card.
        if (name == kLoopback || !IsPlainCardName(name))
            continue;
        const std::optional<QString> address
            = ReadTextFile(sysClassNet + QLatin1Char('/') + name + QStringLiteral("/address"));
        if (!address)
            continue;
        QString text = *address;
        text.remove(QLatin1Char('\n'));
        text.remove(QLatin1Char('\r'));
        macs.insert(name, text);
    }
    return macs;
}

QMap<QString, QStringList> ReadCards()
{
    const QString procNetDev = ReadTextFile(QStringLiteral("/proc/net/dev")).value_or(QString());
    const auto addresses = ReadInterfaceAddresses();
    if (!addresses)
        return {};
    const CommandResult route = CommandRunner::instance().run(
        QStringLiteral("ip"), { QStringLiteral("route"), QStringLiteral("show") }, 30000);
    return BuildCards(procNetDev, addresses, QString::fromLocal8Bit(route.output));
}

std::optional<QList<NetIfAddr>> ReadInterfaceAddresses()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return std::nullopt;
    QList<NetIfAddr> result;
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr)
            continue;
        NetIfAddr item;
        item.name = QString::fromLocal8Bit(entry->ifa_name);
        item.ipv4 = entry->ifa_addr->sa_family == AF_INET;
        if (item.ipv4) {
            item.address = Ipv4Text(entry->ifa_addr);
            item.netmask = Ipv4Text(entry->ifa_netmask);
        }
        result.append(item);
    }
    freeifaddrs(list);
    return result;
}

std::optional<QString> ReadTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

} // namespace NetCardInfo
