#include "netlink/othernet.h"

#include "netlink/recordfile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <cjson/cJSON.h>

#include <ifaddrs.h>
#include <net/if.h>

#include <atomic>
#include <memory>

namespace OtherNet {

namespace {

const QString kLoopback = QStringLiteral("lo");

using JsonPtr = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

// The "result" array of an answer, or null.
const cJSON* ResultArray(const JsonPtr& root)
{
    if (!root)
        return nullptr;
    const cJSON* result = cJSON_GetObjectItemCaseSensitive(root.get(), "result");
    return cJSON_IsArray(result) ? result : nullptr;
}

JsonPtr Parse(const QString& body)
{
    const QByteArray bytes = body.toUtf8();
    return JsonPtr(cJSON_ParseWithLength(bytes.constData(), size_t(bytes.size())), &cJSON_Delete);
}

QString LocalTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yy-MM-dd hh:mm:ss"));
}

bool IsForbiddenInQuotes(QChar c)
{
    const ushort u = c.unicode();
    return u < 0x20 || u == 0x7f || c == QLatin1Char('"') || c == QLatin1Char('\\');
}

// One connection per use, named, removed again before returning.
class SysconfConnection {
public:
    explicit SysconfConnection(const QString& path)
        : name_(QStringLiteral("dbSysconf%1").arg(++counter_))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        open_ = db.open();
        if (!open_)
            error_ = db.lastError().text();
    }
    ~SysconfConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }
    bool isOpen() const { return open_; }
    QString error() const { return error_; }

private:
    static std::atomic<int> counter_;
    QString name_;
    bool open_ = false;
    QString error_;
};

std::atomic<int> SysconfConnection::counter_ { 0 };

} // namespace

std::optional<QStringList> ParseProductNames(const QString& body)
{
    const JsonPtr root = Parse(body);
    const cJSON* result = ResultArray(root);
    if (result == nullptr)
        return std::nullopt;
    QStringList names;
    const cJSON* element = nullptr;
    cJSON_ArrayForEach(element, result)
    {
        QString name;
        if (!cJSON_IsObject(element) || !RecordFile::GetText(element, "product_name", &name))
            return std::nullopt;
        names.append(name);
    }
    return names;
}

QStringList MergeProducts(const QString& shown, const QStringList& names)
{
    QStringList list = names;
    if (shown.isNull())
        return list;
    list.removeOne(shown);
    list.prepend(shown);
    return list;
}

std::optional<MemoAnswer> ParseMemoAnswer(const QString& body)
{
    const JsonPtr root = Parse(body);
    const cJSON* result = ResultArray(root);
    if (result == nullptr)
        return std::nullopt;
    MemoAnswer answer;
    answer.elements = cJSON_GetArraySize(result);
    const cJSON* element = nullptr;
    cJSON_ArrayForEach(element, result)
    {
        QStringList cells;
        bool complete = false;
        if (cJSON_IsObject(element)) {
            QString text;
            qint64 number = 0;
            // The members in column order; the first one missing ends it all.
            do {
                if (!RecordFile::GetText(element, "operator", &text))
                    break;
                cells << text;
                if (!RecordFile::GetInt64(element, "create_utc", &number))
                    break;
                cells << LocalTime(number);
                if (!RecordFile::GetInt64(element, "notify_utc", &number))
                    break;
                cells << LocalTime(number);
                if (!RecordFile::GetInt64(element, "duration", &number))
                    break;
                cells << QString::number(number);
                if (!RecordFile::GetText(element, "reminder_name", &text))
                    break;
                cells << text;
                complete = true;
            } while (false);
        }
        if (!cells.isEmpty())
            answer.rows.append(cells);
        if (!complete)
            break;
    }
    return answer;
}

QByteArray WifiFileText(const QString& ssid, const QString& password)
{
    QByteArray text("network={\r\n");
    text += "\tssid=\"" + ssid.toUtf8() + "\"\r\n";
    text += "\tpsk=\"" + password.toUtf8() + "\"\r\n";
    text += "\tproto=RSN\r\n";
    text += "}\r\n";
    return text;
}

int WifiTextProblem(const QString& ssid, const QString& password)
{
    for (const QString& text : { ssid, password }) {
        for (QChar c : text) {
            if (IsForbiddenInQuotes(c))
                return 1120;
        }
    }
    const qsizetype ssidBytes = ssid.toUtf8().size();
    if (ssidBytes < 1 || ssidBytes > 32 || password.toUtf8().size() > 63)
        return 1121;
    return 0;
}

void ReadWifiFile(const QString& text, QString* ssid, QString* password)
{
    static const QRegularExpression ssidLine(QStringLiteral("^.*ssid=\"(.*)\".*$"));
    static const QRegularExpression pskLine(QStringLiteral("^.*psk=\"(.*)\".*$"));
    QString source = text;
    QTextStream lines(&source, QIODevice::ReadOnly);
    while (!lines.atEnd()) {
        const QString line = lines.readLine();
        QRegularExpressionMatch m = ssidLine.match(line);
        if (m.hasMatch())
            *ssid = m.captured(1);
        m = pskLine.match(line);
        if (m.hasMatch())
            *password = m.captured(1);
    }
}

QString ServerRowName(int row)
{
    static const char* const kNames[ServerRowCount]
        = { "serverip_info", "serverip_file", "serverport_info", "serverport_file" };
    return row >= 0 && row < ServerRowCount ? QLatin1String(kNames[row]) : QString();
}

bool ReadServerSettings(const QString& path, QMap<int, QString>* values, QString* error)
{
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("no file %1").arg(path);
        return false;
    }
    SysconfConnection connection(path);
    if (!connection.isOpen()) {
        *error = connection.error();
        return false;
    }
    for (int row = 0; row < ServerRowCount; ++row) {
        QSqlQuery q(connection.db());
        q.prepare(QStringLiteral("select 值 from info_sysconf where 信息名称=:name"));
        q.bindValue(QStringLiteral(":name"), ServerRowName(row));
        if (q.exec() && q.next())
            values->insert(row, q.value(0).toString());
    }
    return true;
}

int WriteServerSettings(const QString& path, const QMap<int, QString>& values, QString* error)
{
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("no file %1").arg(path);
        return -1;
    }
    SysconfConnection connection(path);
    if (!connection.isOpen()) {
        *error = connection.error();
        return -1;
    }
    QSqlDatabase db = connection.db();
    if (!db.transaction()) {
        *error = db.lastError().text();
        return -1;
    }
    int updated = 0;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QString name = ServerRowName(it.key());
        QSqlQuery select(db);
        select.prepare(QStringLiteral("select 值 from info_sysconf where 信息名称=:name"));
        select.bindValue(QStringLiteral(":name"), name);
        if (!select.exec()) {
            *error = select.lastError().text();
            db.rollback();
            return -1;
        }
        if (!select.next())
            continue; // only rows that exist are written
        select.finish();
        QSqlQuery update(db);
        update.prepare(QStringLiteral("update info_sysconf set 值=:value where 信息名称=:name"));
        update.bindValue(QStringLiteral(":value"), it.value());
        update.bindValue(QStringLiteral(":name"), name);
        if (!update.exec()) {
            *error = update.lastError().text();
            db.rollback();
            return -1;
        }
        ++updated;
    }
    if (!db.commit()) {
        *error = db.lastError().text();
        db.rollback();
        return -1;
    }
    return updated;
}

QMap<QString, qint64> ReceivedBytes(const QString& procNetDev)
{
    static const QRegularExpression card(QStringLiteral("\\s+(\\S+):\\s+(\\d+)"));
    QMap<QString, qint64> bytes;
    auto it = card.globalMatch(procNetDev);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1) == kLoopback)
            continue;
        bool ok = false;
        const qint64 count = m.captured(2).toLongLong(&ok);
        if (ok)
            bytes.insert(m.captured(1), count);
    }
    return bytes;
}

void UpdateRates(
    const QMap<QString, qint64>& now, QMap<QString, qint64>* received, QMap<QString, qint64>* rates)
{
    rates->clear();
    for (auto it = now.begin(); it != now.end(); ++it) {
        const auto before = received->constFind(it.key());
        if (before != received->constEnd() && it.value() >= before.value())
            rates->insert(it.key(), it.value() - before.value());
        received->insert(it.key(), it.value());
    }
}

QMap<QString, bool> RunningCards()
{
    QMap<QString, bool> running;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return running;
    for (const ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
        if (a->ifa_name == nullptr)
            continue;
        const QString name = QString::fromLocal8Bit(a->ifa_name);
        if (name == kLoopback)
            continue;
        running[name] = running.value(name) || (a->ifa_flags & IFF_RUNNING) != 0;
    }
    freeifaddrs(list);
    return running;
}

} // namespace OtherNet
