#include "support/simcameras.h"

#include "camera/cameraprobe.h"

#include <QDir>
#include <QTest>

int SimCameras::repairResult = 0;
std::vector<unsigned> SimCameras::sleeps;
int SimCameras::reachCalls = 0;

namespace {

CameraProbeHooks savedHooks;

int Repair()
{
    return SimCameras::repairResult;
}

int Reach()
{
    ++SimCameras::reachCalls;
    return 0;
}

void Sleep(unsigned microseconds)
{
    SimCameras::sleeps.push_back(microseconds);
}

} // namespace

SimCameras::SimCameras()
{
    hub().Reset();
    repairResult = 0;
    sleeps.clear();
    reachCalls = 0;
    savedHooks = gCameraProbeHooks;
    gCameraProbeHooks = CameraProbeHooks { Repair, Reach, Sleep };
}

SimCameras::~SimCameras()
{
    gCameraProbeHooks = savedHooks;
    hub().Reset();
}

bool SimCameras::load(const QByteArray& json)
{
    QString error;
    const bool ok = hub().LoadJson(json, QDir::currentPath(), &error);
    if (!ok)
        qWarning("simulated cameras: %s", qPrintable(error));
    return ok;
}

bool SimCameras::loadGalaxy(int count)
{
    QByteArray list;
    for (int i = 0; i < count; ++i)
        list += QByteArray(i ? "," : "") + R"({"family": "galaxy", "width": 160, "height": 120})";
    return load("{\"cameras\": [" + list + "]}");
}

QStringList SimCameras::calls() const
{
    QStringList out;
    for (const std::string& line : SimCameraHub::instance().CallLog())
        out << QString::fromStdString(line);
    return out;
}

QStringList SimCameras::callsOf(const QString& function) const
{
    QStringList out;
    for (const QString& line : calls())
        if (line.startsWith(function + QLatin1Char('(')))
            out << line;
    return out;
}
