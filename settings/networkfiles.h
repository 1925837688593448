#pragma once
// The network-settings files of "./cnt_net/" that the settings' network page
// writes, and the readings of command output its reachability test makes.
// Software outside the monitor applies the files at boot; the monitor never
// configures a network interface itself. Everything here is a pure function
// of its input, so each rule can be checked on sample texts.

#include <QByteArray>
#include <QString>
#include <QStringList>

class NetCard;

namespace NetworkFiles {

// The longest host name the monitor writes: one label of a DNS name, and
// within the kernel's own limit.
constexpr int kHostNameMax = 63;

// True when name can become the machine's host name: 1 to 63 characters,
// labels of ASCII letters, digits and "-" separated by single dots, no label
// beginning or ending with "-". Anything else (blanks, shell characters, a
// leading "-" that a program would read as an option) is refused.
bool IsValidHostName(const QString& name);

// The text of "netplan_prejson.txt": {"netcard_info": [...]} as cJSON's
// formatted printer writes it, one object per card of edited whose settings
// hold exactly address, netmask and gateway, in card-name order, each with
// "name", "mac" (from current, empty when it has none), "address",
// "netmask" and "gateway". UTF-8.
QByteArray NetplanText(const NetCard& edited, const NetCard& current);

// The text of "ls_hostname": the name, no line end.
QByteArray HostnameText(const QString& name);

// The text of "ls_hosts" made from the system's hosts file when the host
// name changes from oldName to newName. Only the line that names this host
// changes: the "127.0.1.1" line becomes "127.0.1.1<TAB>newName", and oldName
// is replaced by newName on any other line that lists it. Without such a
// line one "127.0.1.1<TAB>newName" line is added after the localhost lines.
// Every other line (localhost, IPv6, comments, blank lines) is kept byte for
// byte, whatever the file's size. The loopback names themselves are never
// renamed.
QByteArray RewriteHosts(const QByteArray& hosts, const QString& oldName, const QString& newName);

// The card names of "u2rj45name.txt": UTF-8 text up to its first zero byte,
// split at ";", each part trimmed, empty parts skipped.
QStringList MarkedCards(const QByteArray& content);

// The gateway of the output of "ip route show": the word after the first
// word "via" that has at least two words after it. Empty when there is none
// or when that word is not an IPv4 address (it becomes an argument of ping).
QString GatewayOfRoutes(const QString& ipRouteOutput);

// True when the output of ping shows an answer: a line with "time=" and a
// round-trip time above 0 ms. A failed ping prints no such line.
bool PingAnswered(const QString& pingOutput);

} // namespace NetworkFiles
