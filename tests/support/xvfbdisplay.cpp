#include "support/xvfbdisplay.h"

#include "support/childprocess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool Taken(int n)
{
    return QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))
        || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n));
}

// The X server's lock file of display n holds its process id.
bool LockedBy(int n, pid_t pid)
{
    QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(n));
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 2000) {
        if (lock.open(QIODevice::ReadOnly)) {
            bool ok = false;
            const long owner = lock.readAll().trimmed().toLong(&ok);
            lock.close();
            if (ok)
                return owner == pid;
        }
        QThread::msleep(20);
    }
    return false;
}

} // namespace

XvfbDisplay::XvfbDisplay(const QSize& screen)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        error_ = QStringLiteral("no Xvfb on this machine (scripts/install-deps.sh installs it)");
        return;
    }
    const QByteArray program = QFile::encodeName(xvfb);
    const QByteArray geometry
        = QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()).toLatin1();
    for (int n = 90; n < 140; ++n) {
        if (Taken(n))
            continue;
        const QByteArray display = ":" + QByteArray::number(n);
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid == 0) {
            EndWithParent(parent);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execl(program.constData(), "Xvfb", display.constData(), "-screen", "0", geometry.constData(),
                "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid < 0)
            break;
        // Up once its socket is there; a server that ends at once lost the
        // number to another one.
        QElapsedTimer waited;
        waited.start();
        bool ended = false;
        while (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) && waited.elapsed() < 10000) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                break;
            }
            QThread::msleep(20);
        }
        if (ended)
            continue;
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            break;
        }
        // The socket may be another test's server that took the number at
        // the same moment (ours then ends on its lock): the display is ours
        // only where its lock names our server.
        if (!LockedBy(n, pid)) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            continue;
        }
        pid_ = pid;
        name_ = display;
        return;
    }
    error_ = QStringLiteral("Xvfb did not start");
}

XvfbDisplay::~XvfbDisplay()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

void XvfbDisplay::use() const
{
    if (!isRunning())
        return;
    qputenv("DISPLAY", name_);
    qputenv("QT_QPA_PLATFORM", "xcb");
}
