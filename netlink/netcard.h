#pragma once
// What the monitor knows of the machine's network cards: per card its IPv4
// address, netmask and gateway, per card its hardware address, and the host
// name, which names the monitor in every report of the link.
//
// The readers take their sources as text (the kernel's "/proc/net/dev", the
// output of "ip route show") or as a list (the C library's interface-address
// list), so that each rule can be checked without the machine's own cards.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class NetCard {
public:
    // Card name -> IPv4 address, netmask, gateway ("0.0.0.0" when not known).
    QMap<QString, QStringList> cards;
    // Card name -> hardware address as the kernel writes it ("00:1b:...").
    QMap<QString, QString> macs;
    QString hostName;

    bool operator==(const NetCard& other) const
    {
        return cards == other.cards && macs == other.macs && hostName == other.hostName;
    }
    bool operator!=(const NetCard& other) const { return !(*this == other); }
};

// One entry of the interface-address list.
struct NetIfAddr {
    QString name;
    bool ipv4 = false; // the entry has an IPv4 address
    QString address; // dotted decimal, IPv4 entries only
    QString netmask;
};

namespace NetCardInfo {

constexpr const char* kUnknown = "0.0.0.0";

// Card names in "/proc/net/dev", in their order, without the loopback card "lo".
QStringList CardsOfProcNetDev(const QString& procNetDev);

// The first route through a gateway in the output of "ip route show": the word
// after "via" is the gateway, the third word after it the card. False when
// there is none.
bool RouteGateway(const QString& ipRoute, QString* gateway, QString* card);

// The cards map: every card of "/proc/net/dev" (empty text when it did not
// open) with unknown values, then the IPv4 entries of the address list (a
// later entry of a card replacing an earlier one), then the gateway of the
// first route through one. No address list (nullopt) gives an empty map.
QMap<QString, QStringList> BuildCards(
    const QString& procNetDev, const std::optional<QList<NetIfAddr>>& addresses, const QString& ipRoute);

// Card name -> IPv4 address of the address list, without "lo".
QMap<QString, QString> AddressesByCard(const QList<NetIfAddr>& addresses);

// The hardware address of every card of "/proc/net/dev" but "lo", read from
// "<sysClassNet>/<card>/address"; a card without that file has no entry.
QMap<QString, QString> ReadMacs(
    const QString& procNetDev, const QString& sysClassNet = QStringLiteral("/sys/class/net"));

// The cards map of the running machine: "/proc/net/dev", the interface-address
// list and "ip route show" (through the command runner, waiting at most
// 30 s). Uses nothing but the machine, so any thread may call it.
QMap<QString, QStringList> ReadCards();

// The C library's interface-address list; nullopt when it cannot be read.
std::optional<QList<NetIfAddr>> ReadInterfaceAddresses();

// The whole text of a file, or nullopt when it does not open.
std::optional<QString> ReadTextFile(const QString& path);

} // namespace NetCardInfo
