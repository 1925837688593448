// The link's readers of the machine's network cards.

#include "netlink/network.h"

#include <QHostInfo>

namespace {

const QString kProcNetDev = QStringLiteral("/proc/net/dev");

} // namespace

QMap<QString, QStringList> CNT_Net::getNewNetCardInfo()
{
    return NetCardInfo::ReadCards();
}

QMap<QString, QString> CNT_Net::getNetMac()
{
    const QString procNetDev = NetCardInfo::ReadTextFile(kProcNetDev).value_or(QString());
    if (procNetDev.isEmpty())
        return {};
    return NetCardInfo::ReadMacs(procNetDev);
}

QString CNT_Net::getNetHostName()
{
    return QHostInfo::localHostName();
}

QMap<QString, QString> CNT_Net::getNetCardInfo()
{
    const auto addresses = NetCardInfo::ReadInterfaceAddresses();
    if (!addresses)
        return {};
    return NetCardInfo::AddressesByCard(*addresses);
}
