#pragma once
// Reading and writing the link's record files under "./cnt_net/data/".

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

struct cJSON;

namespace RecordFile {

// The whole file, or nothing when it does not exist or cannot be read.
std::optional<QByteArray> Read(const QString& path);
// The file parsed as JSON, or null (missing file, not JSON). The caller
// deletes the result with cJSON_Delete.
cJSON* ReadJson(const QString& path);
// Replaces the file atomically: a cut of the power leaves the old or the new
// content, never a part. On failure writes "open: <reason>" to the standard
// error stream and returns false.
bool Write(const QString& path, const QByteArray& bytes);

// Members of a parsed object; false when missing or of another type.
bool GetText(const cJSON* object, const char* name, QString* value);
bool GetInt(const cJSON* object, const char* name, int32_t* value);
bool GetInt64(const cJSON* object, const char* name, qint64* value);

} // namespace RecordFile
