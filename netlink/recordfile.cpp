#include "netlink/recordfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cjson/cJSON.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace RecordFile {

std::optional<QByteArray> Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

cJSON* ReadJson(const QString& path)
{
    const auto bytes = Read(path);
    if (!bytes)
        return nullptr;
    return cJSON_ParseWithLength(bytes->constData(), size_t(bytes->size()));
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "open: %s\n", qPrintable(file.errorString()));
        return false;
    }
    return true;
}

bool GetText(const cJSON* object, const char* name, QString* value)
{
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, name);
    if (!cJSON_IsString(item) || item->valuestring == nullptr)
        return false;
    *value = QString::fromUtf8(item->valuestring);
    return true;
}

bool GetInt64(const cJSON* object, const char* name, qint64* value)
{
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, name);
    if (!cJSON_IsNumber(item) || !std::isfinite(item->valuedouble))
        return false;
    const double v = item->valuedouble;
    // Limits as doubles: the largest qint64 itself is not a double.
    if (v >= 9.2e18)
        *value = std::numeric_limits<qint64>::max();
    else if (v <= -9.2e18)
        *value = std::numeric_limits<qint64>::min();
    else
        *value = qint64(v);
    return true;
}

bool GetInt(const cJSON* object, const char* name, int32_t* value)
{
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, name);
    if (!cJSON_IsNumber(item))
        return false;
    *value = item->valueint; // the library saturates at the int limits
    return true;
}

} // namespace RecordFile
