#pragma once
// Reading the members of a JSON object parsed from a report body. A missing
// member or one of the wrong type reads as -99999 or "<none>", so that a test
// comparing it fails with a clear value.

#include <QString>

#include <cjson/cJSON.h>

int Int(const cJSON* object, const char* name);
qint64 Int64(const cJSON* object, const char* name);
QString Str(const cJSON* object, const char* name);
