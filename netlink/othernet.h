#pragma once
// The rules behind the other-network-settings dialog, as functions of their
// input texts: the client's product and reminder answers, the Wi-Fi file,
// the network client's server settings and the receive rates of the cards.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace OtherNet {

// --- Answers of the network client ---

// The product names of an answer {"result": [{"product_name": ...}, ...]},
// in their order. nullopt when the body is not JSON, has no "result" array,
// or an element lacks its text "product_name": such an answer changes
// nothing.
std::optional<QStringList> ParseProductNames(const QString& body);

// The product list after an answer: the product shown before (empty when
// there was none) stays first, followed by the answer's names without a
// second copy of it.
QStringList MergeProducts(const QString& shown, const QStringList& names);

// A reminder answer {"result": [{"operator", "create_utc", "notify_utc",
// "duration", "reminder_name"}, ...]} as table rows of up to five cells:
// operator, created and reminder time (local, "yy-MM-dd hh:mm:ss"),
// duration in minutes, reminder name. The first element or member that is
// missing ends the list: the row it is in keeps the cells before it.
struct MemoAnswer {
    int elements = 0; // elements of "result"
    QList<QStringList> rows;
};
std::optional<MemoAnswer> ParseMemoAnswer(const QString& body);

// --- Wi-Fi ---

constexpr const char* kWifiFile = "./cnt_net/wlanpwd.conf";
constexpr const char* kWifiInstalled = "/etc/wpa_supplicant/wlanpwd.conf";
constexpr const char* kWifiFolder = "/etc/wpa_supplicant/";

// The network block for the WPA supplicant, lines ended by CR LF.
QByteArray WifiFileText(const QString& ssid, const QString& password);

// 0 when the two texts can go into the Wi-Fi file, else the text row that
// says why not: a quote, backslash, line break or other control character
// would end the quoted text early or break the file; a name must have 1 to
// 32 bytes, a password at most 63.
int WifiTextProblem(const QString& ssid, const QString& password);

// Name and password of an installed file: the last "ssid=" and "psk=" lines
// win; a text not found stays empty.
void ReadWifiFile(const QString& text, QString* ssid, QString* password);

// --- Server settings of the network client ---

constexpr const char* kSysconfDb = "./cnt_net/sysconf.db";

// The four rows of table info_sysconf the dialog shows, in their order.
enum ServerRow { InfoAddress = 0, FileAddress, InfoPort, FilePort, ServerRowCount };
QString ServerRowName(int row);

// The values of the rows that exist; false (with the reason) when the
// database does not open. A missing file is not opened, and so not made.
bool ReadServerSettings(const QString& path, QMap<int, QString>* values, QString* error);

// Updates the rows that exist with the given values, in one transaction.
// The number of rows updated, or -1 (with the reason) when the database does
// not open or an update fails; then nothing is changed.
int WriteServerSettings(const QString& path, const QMap<int, QString>& values, QString* error);

// --- Port state ---

// Received bytes per card in "/proc/net/dev", without the loopback card.
QMap<QString, qint64> ReceivedBytes(const QString& procNetDev);

// One refresh: the rate of every card that was read before is the bytes
// received since then; a count that went down (the card was reset) gives no
// rate. received keeps the new counts.
void UpdateRates(
    const QMap<QString, qint64>& now, QMap<QString, qint64>* received, QMap<QString, qint64>* rates);

// The running state of the machine's cards (the kernel's "running" flag),
// without the loopback card.
QMap<QString, bool> RunningCards();

} // namespace OtherNet
