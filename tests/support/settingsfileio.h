#pragma once
// Plain file reads and writes for the tests of the settings screen's file
// operations, relative to the working directory.

#include <QByteArray>
#include <QString>

namespace SettingsFiles {

// The whole file, or "<missing>" when it cannot be read.
QByteArray Read(const QString& file);

// Writes the whole file, making its folder first.
bool Write(const QString& file, const QByteArray& content);

} // namespace SettingsFiles
