#include "support/settingsfileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace SettingsFiles {

QByteArray Read(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool Write(const QString& file, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

} // namespace SettingsFiles
