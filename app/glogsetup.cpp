#include "app/glogsetup.h"

#include <QDir>
#include <QFileInfo>

#include <glog/logging.h>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Path of the crash report, prepared before any failure: the signal handler
// may not allocate.
char gFailurePath[4096] = {0};

}  // namespace

void SignalHandle(const char* data, size_t size)
{
    if (data == nullptr || size == 0)
        return;
    if (gFailurePath[0] != '\0') {
        int fd = ::open(gFailurePath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const char* p = data;
            size_t left = size;
            while (left > 0) {
                ssize_t n = ::write(fd, p, left);
                if (n <= 0)
                    break;
                p += n;
                left -= static_cast<size_t>(n);
            }
            ::close(fd);
            return;
        }
    }
    // No folder to write to: the console is the last resort.
    ssize_t ignored = ::write(STDERR_FILENO, data, size);
    (void)ignored;
}

GLog::GLog(std::string const& dir, char** argv, QObject* parent)
{
    (void)parent;
    FLAGS_log_dir = dir;
    FLAGS_logbufsecs = 0;
    FLAGS_max_log_size = 100;
    FLAGS_stop_logging_if_full_disk = true;
    FLAGS_logtostderr = false;

    google::SetLogFilenameExtension("log");
    FLAGS_logtostderr = false;
    // glog may be set up once per process.
    if (!google::IsGoogleLoggingInitialized())
        google::InitGoogleLogging(argv != nullptr && argv[0] != nullptr ? argv[0] : "mouldmonitor");

    std::string failurePath = dir;
    if (!failurePath.empty() && failurePath.back() != '/')
        failurePath += '/';
    failurePath += "failure_report.log";
    if (failurePath.size() < sizeof(gFailurePath))
        std::memcpy(gFailurePath, failurePath.c_str(), failurePath.size() + 1);

    google::InstallFailureSignalHandler();
    google::InstallFailureWriter(SignalHandle);

    PruneFolder(QString::fromStdString(dir));
}

GLog::~GLog()
{
    if (google::IsGoogleLoggingInitialized())
        google::ShutdownGoogleLogging();
}

void GLog::PruneFolder(const QString& dir)
{
    // Newest first; the oldest stand at the end.
    QFileInfoList files = QDir(dir).entryInfoList({QStringLiteral("*")},
                                                  QDir::Files | QDir::NoSymLinks | QDir::Hidden,
                                                  QDir::Time);
    while (files.size() > kKeptFiles) {
        QFile::remove(files.takeLast().absoluteFilePath());
    }
}
