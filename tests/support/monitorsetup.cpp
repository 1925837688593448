#include "support/monitorsetup.h"

QString MonitorSetup::make()
{
    dir = std::make_unique<ProgramDir>();
    const QString error = dir->createDatabases();
    if (!error.isEmpty())
        return error;
    cameras = std::make_unique<SimCameras>();
    startup = std::make_unique<StartupFixture>();
    return startup->boardIsValid() ? QString() : QStringLiteral("no board simulator");
}

void MonitorSetup::clear()
{
    startup.reset();
    cameras.reset();
    dir.reset();
}
