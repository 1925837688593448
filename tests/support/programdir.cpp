#include "support/programdir.h"
#include "support/testmain.h"

#include "platform/clock.h"
#include "platform/commandrunner.h"
#include "platform/panel.h"
#include "tools/dbtools/sqlscript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <csignal>
#include <sys/prctl.h>

void PrepareTestProcess()
{
    // The test ends with what runs it: ctest, ended by a signal, leaves its
    // running tests behind, each with the monitor, simulator or X server it
    // started, to run on for minutes. Killed, the test takes its children
    // along (support/childprocess.h). Qt Test's own handler of a stop
    // signal first has a debugger write every thread's stack, which on a
    // busy machine takes half a minute and more.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    SetPanelOverride(0);
    CommandRunner::instance().setLive(0);
#if defined(__SANITIZE_THREAD__)
    // A pool thread idle for 30 s ends, and Qt hands the finished thread's
    // memory to the thread that restarts or deletes it under locks that
    // ThreadSanitizer does not see. Slowed down by the sanitizer, a test
    // program lives that long: its pool threads stay until the end.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
#endif
}

namespace {

QString SqlPath(const char* name)
{
    return QStringLiteral(MONITOR_SOURCE_DIR "/sql/") + QLatin1String(name);
}

}  // namespace

ProgramDir::ProgramDir() : previousDir_(QDir::currentPath())
{
    // Whatever a test does, it stays in simulation.
    SetPanelOverride(0);
    CommandRunner::instance().setLive(0);
    CommandRunner::instance().clearRecorded();
    CommandRunner::instance().resetScript();
    Clock::reset();
    if (dir_.isValid())
        QDir::setCurrent(dir_.path());
}

ProgramDir::~ProgramDir()
{
    QDir::setCurrent(previousDir_);
    Clock::reset();
}

QString ProgramDir::createParamDb(const QString& relative)
{
    QDir().mkpath(QFileInfo(filePath(relative)).absolutePath());
    return MakeDatabase(filePath(relative), SqlPath("PARAM.sql"));
}

QString ProgramDir::createSnDb(const QString& relative)
{
    QDir().mkpath(QFileInfo(filePath(relative)).absolutePath());
    return MakeDatabase(filePath(relative), SqlPath("SN.sql"));
}

QString ProgramDir::createRecordDb(const QString& relative)
{
    QDir().mkpath(QFileInfo(filePath(relative)).absolutePath());
    return MakeDatabase(filePath(relative), SqlPath("RECORD.sql"));
}

QString ProgramDir::createDatabases()
{
    QString error;
    for (QString e : {createParamDb(), createSnDb(), createRecordDb(),
                      createParamDb(QStringLiteral("paraGroup/default/PARAM.db")),
                      createSnDb(QStringLiteral("paraGroup/default/SN.db")),
                      createRecordDb(QStringLiteral("RECORDNULL.db"))}) {
        if (error.isEmpty())
            error = e;
    }
    return error;
}

bool ProgramDir::writeFile(const QString& relative, const QByteArray& content)
{
    const QString path = filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(content) == content.size();
}

QByteArray ProgramDir::readFile(const QString& relative) const
{
    QFile file(filePath(relative));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}
