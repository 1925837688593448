#include "app/logmanager.h"

#include "app/wizardpara.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <atomic>
#include <cstdio>
#include <cstdlib>

LogManager* LogManager::__instance = nullptr;
QString LogManager::__CurTaskPath;
QString LogManager::__CurName;

namespace {

const char* LevelLetter(QtMsgType type)
{
    switch (type) {
    case QtWarningMsg:
        return "W";
    case QtCriticalMsg:
        return "E";
    case QtFatalMsg:
        return "F";
    default:
        return "I";
    }
}

QString TimeStamp(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy/MM/dd-HH:mm:ss.zzz"));
}

// The open file and its lock. Made once and never destroyed: a thread may
// still write a line while the process ends and destroys its static objects.
struct DebugLogFile {
    QMutex mutex;
    QFile file; // guarded by mutex
    std::atomic<bool> closed { false };
};

DebugLogFile& LogFile()
{
    static DebugLogFile* const log = new DebugLogFile;
    return *log;
}

}  // namespace

LogManager::LogManager(QObject* parent, const QString& programDir) : QObject(parent)
{
    const QString base = programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir;
    __CurTaskPath = base + QStringLiteral("/RECORD/LOG");
    __CurName = Clock::now().toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral("_log.txt");

    QDir().mkpath(__CurTaskPath);
    // Closed before the file names are destroyed at the end of the process:
    // the handler registered after they were made runs before they go.
    static const bool closeAtExit = std::atexit(Close) == 0;
    (void)closeAtExit;
    LogFile().closed = false;
    qInstallMessageHandler(QtHandler);

    // Oldest first; one file goes per start.
    QFileInfoList files = QDir(__CurTaskPath).entryInfoList({QStringLiteral("*_log.txt")},
                                                          QDir::Files | QDir::NoSymLinks,
                                                          QDir::Time | QDir::Reversed);
    if (files.size() >= kMaxFiles)
        QFile::remove(files.first().absoluteFilePath());
}

QString LogManager::FormatLine(QtMsgType type, const QString& msg, const QDateTime& time)
{
    return QStringLiteral("[%1 %2] %3").arg(QLatin1String(LevelLetter(type)), TimeStamp(time), msg);
}

void LogManager::Close()
{
    DebugLogFile& log = LogFile();
    QMutexLocker lock(&log.mutex);
    log.closed = true;
    if (log.file.isOpen())
        log.file.close();
}

void LogManager::QtHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    (void)context;
    if (LogFile().closed) {
        // The end of the process: what is still said goes to the error output.
        std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
        return;
    }
    outputMessage(type, msg.toUtf8().constData());
}

void LogManager::outputMessage(QtMsgType type, const char* msg)
{
    if (gpWPara == nullptr || !gpWPara->use_log)
        return;

    const QDateTime time = Clock::now();
    const QString line = FormatLine(type, QString::fromUtf8(msg), time);

    DebugLogFile& log = LogFile();
    QMutexLocker lock(&log.mutex);
    if (log.closed)
        return;
    QFile& file = log.file;

    const QString path = __CurTaskPath + QLatin1Char('/') + __CurName;
    QByteArray out;
    if (!QFile::exists(path)) {
        if (file.isOpen())
            file.close();
        file.setFileName(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        out = QStringLiteral("create newlog version %1 %2\n")
                  .arg(QLatin1String(kVersion), TimeStamp(time))
                  .toUtf8();
    } else if (!file.isOpen() || file.fileName() != path) {
        file.close();
        file.setFileName(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
    }
    out += line.toUtf8();
    out += '\n';
    file.write(out);
    file.flush();
}
