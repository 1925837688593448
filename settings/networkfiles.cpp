#include "settings/networkfiles.h"

#include "netlink/netcard.h"

#include <QRegularExpression>

#include <cjson/cJSON.h>

#include <memory>

namespace NetworkFiles {

namespace {

const QString kOwnAddress = QStringLiteral("127.0.1.1");
const QString kLoopbackAddress = QStringLiteral("127.0.0.1");

bool IsHostNameCharacter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-';
}

// Names of the loopback address that a host-name change must never take away.
bool IsLoopbackName(const QString& name)
{
    return name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || name.startsWith(QLatin1String("localhost."), Qt::CaseInsensitive)
        || name.compare(QLatin1String("ip6-localhost"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("ip6-loopback"), Qt::CaseInsensitive) == 0;
}

// The address and names of a hosts line; empty for a blank or comment line.
QStringList WordsOfEntry(const QString& line)
{
    const int hash = line.indexOf(QLatin1Char('#'));
    const QString body = hash < 0 ? line : line.left(hash);
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return body.split(space, Qt::SkipEmptyParts);
}

bool IsIpv4(const QString& text)
{
    static const QRegularExpression dotted(
        QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})$"));
    const QRegularExpressionMatch match = dotted.match(text);
    if (!match.hasMatch())
        return false;
    for (int i = 1; i <= 4; ++i) {
        if (match.captured(i).toInt() > 255)
            return false;
    }
    return true;
}

} // namespace

bool IsValidHostName(const QString& name)
{
    if (name.isEmpty() || name.size() > kHostNameMax)
        return false;
    for (const QString& label : name.split(QLatin1Char('.'))) {
        if (label.isEmpty() || label.startsWith(QLatin1Char('-')) || label.endsWith(QLatin1Char('-')))
            return false;
        for (QChar c : label) {
            if (!IsHostNameCharacter(c))
                return false;
        }
    }
    return true;
}

QByteArray NetplanText(const NetCard& edited, const NetCard& current)
{
    using Json = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;
    Json root(cJSON_CreateObject(), &cJSON_Delete);
    cJSON* cards = cJSON_AddArrayToObject(root.get(), "netcard_info");
    for (auto it = edited.cards.cbegin(); it != edited.cards.cend(); ++it) {
        const QStringList& values = it.value();
        if (values.size() != 3)
            continue;
        cJSON* card = cJSON_CreateObject();
        cJSON_AddStringToObject(card, "name", it.key().toUtf8().constData());
        cJSON_AddStringToObject(card, "mac", current.macs.value(it.key()).toUtf8().constData());
        cJSON_AddStringToObject(card, "address", values.at(0).toUtf8().constData());
        cJSON_AddStringToObject(card, "netmask", values.at(1).toUtf8().constData());
        cJSON_AddStringToObject(card, "gateway", values.at(2).toUtf8().constData());
        cJSON_AddItemToArray(cards, card);
    }
    char* printed = cJSON_Print(root.get());
    if (printed == nullptr)
        return {};
    const QByteArray text(printed);
    cJSON_free(printed);
    return text;
}

QByteArray HostnameText(const QString& name)
{
    return name.toUtf8();
}

QByteArray RewriteHosts(const QByteArray& hosts, const QString& oldName, const QString& newName)
{
    // Latin-1 both ways: every byte of the lines that stay comes back as it was.
    QStringList lines = QString::fromLatin1(hosts).split(QLatin1Char('\n'));
    const QString ownLine = kOwnAddress + QLatin1Char('\t') + newName;
    const bool rename = !oldName.isEmpty() && !IsLoopbackName(oldName) && oldName != newName;
    const QRegularExpression oldWord(
        QStringLiteral("(?<=\\s)") + QRegularExpression::escape(oldName) + QStringLiteral("(?=\\s|$)"),
        QRegularExpression::CaseInsensitiveOption);

    bool named = false;
    bool ownReplaced = false;
    bool anyEntry = false;
    int lastLoopback = -1;
    for (int i = 0; i < lines.size(); ++i) {
        QString& line = lines[i];
        const QStringList words = WordsOfEntry(line);
        if (words.isEmpty())
            continue;
        anyEntry = true;
        if (words.first() == kLoopbackAddress)
            lastLoopback = i;
        if (words.first() == kOwnAddress && !ownReplaced) {
            line = ownLine + (line.endsWith(QLatin1Char('\r')) ? QStringLiteral("\r") : QString());
            ownReplaced = true;
            named = true;
            continue;
        }
        if (!rename || !words.mid(1).contains(oldName, Qt::CaseInsensitive))
            continue;
        const int hash = line.indexOf(QLatin1Char('#'));
        QString body = hash < 0 ? line : line.left(hash);
        const QString comment = hash < 0 ? QString() : line.mid(hash);
        body.replace(oldWord, newName);
        line = body + comment;
        named = true;
    }

    if (!named) {
        QStringList added;
        if (!anyEntry)
            added << kLoopbackAddress + QStringLiteral("\tlocalhost");
        added << ownLine;
        const int at = lastLoopback + 1;
        for (int k = 0; k < added.size(); ++k)
            lines.insert(at + k, added.at(k));
    }
    QString text = lines.join(QLatin1Char('\n'));
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    return text.toLatin1();
}

QStringList MarkedCards(const QByteArray& content)
{
    const int end = content.indexOf('\0');
    const QString text = QString::fromUtf8(end < 0 ? content : content.left(end));
    QStringList names;
    for (const QString& part : text.split(QLatin1Char(';'))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

QString GatewayOfRoutes(const QString& ipRouteOutput)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QStringList words = ipRouteOutput.split(space, Qt::SkipEmptyParts);
    for (int i = 0; i + 2 < words.size(); ++i) {
        if (words.at(i) != QLatin1String("via"))
            continue;
        const QString gateway = words.at(i + 1);
        return IsIpv4(gateway) ? gateway : QString();
    }
    return {};
}

bool PingAnswered(const QString& pingOutput)
{
    static const QRegularExpression time(QStringLiteral("time=\\s*([0-9]+(?:\\.[0-9]*)?)"));
    for (const QString& line : pingOutput.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = time.match(line);
        if (match.hasMatch() && match.captured(1).toDouble() > 0.0)
            return true;
    }
    return false;
}

} // namespace NetworkFiles
