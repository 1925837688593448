#pragma once
// "./cnt_net/registermac.txt": the addresses of the machine's wired cards by
// hardware address, one line "MAC=address;netmask;gateway" per card, sorted
// by MAC. Software outside the monitor applies it at boot; the settings
// confirmation rewrites it when network settings changed.

#include <QMap>
#include <QString>

class NetCard;

// The merged file text: every line of existing that splits at "=" into
// exactly two parts keeps its entry, then every entry of cards (MAC ->
// "address;netmask;gateway") replaces the one of its MAC. Every line ends
// with "\n".
QString MergeRegisterMac(const QString& existing, const QMap<QString, QString>& cards);

// The entries of the cards of record whose hardware address can be read
// from "<sysClassNet>/<card>/address"; a card without that file is left out.
QMap<QString, QString> RegisterMacEntries(
    const NetCard& record, const QString& sysClassNet = QStringLiteral("/sys/class/net"));

// Merges the entries of record into the file at path (missing: empty) and
// rewrites it whole when the result is not empty. False when writing failed.
bool UpdateRegisterMac(const QString& path, const NetCard& record,
    const QString& sysClassNet = QStringLiteral("/sys/class/net"));
