#include "camera/simcameracontrol.h"

#include "platform/camsdk/simcamhub.h"
#include "platform/panel.h"

#include <QDebug>
#include <QFile>
#include <QTimer>

SimCameraControl::SimCameraControl(const QString& path, QObject* parent)
    : QObject(parent)
    , path_(path)
    , timer_(new QTimer(this))
{
    // Lines left from before this run (a trigger pulse, a pull) happened to
    // cameras of another run.
    QFile::remove(path_);
    connect(timer_, &QTimer::timeout, this, &SimCameraControl::Poll);
    timer_->start(100);
}

bool SimCameraControl::Execute(const QString& line)
{
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() != 2)
        return false;
    const std::string serial = words[1].toStdString();
    SimCameraHub& hub = SimCameraHub::instance();
    if (words[0] == QLatin1String("unplug"))
        return hub.Unplug(serial);
    if (words[0] == QLatin1String("replug"))
        return hub.Replug(serial);
    if (words[0] == QLatin1String("trigger"))
        return hub.TriggerFrame(serial);
    return false;
}

void SimCameraControl::Poll()
{
    if (!QFile::exists(path_))
        return;
    const QString taken = path_ + QStringLiteral(".reading");
    QFile::remove(taken);
    if (!QFile::rename(path_, taken))
        return;
    QFile file(taken);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QByteArray text = file.readAll();
    file.close();
    file.remove();
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty())
            continue;
        if (Execute(line))
            qInfo().noquote() << "simulated cameras:" << line;
        else
            qWarning().noquote() << "simulated cameras: cannot carry out" << line;
    }
}

SimCameraControl* StartSimCameraControl(QObject* parent)
{
    if (IsPanel())
        return nullptr;
    return new SimCameraControl(QStringLiteral("./simcameras.cmd"), parent);
}
