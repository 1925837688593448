#include "support/netns.h"

#include "support/childprocess.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <thread>
#include <unistd.h>

TestNetworkNamespaces::TestNetworkNamespaces()
{
    const QString tag = QString::number(QCoreApplication::applicationPid());
    panel_ = QStringLiteral("mmgev-%1-p").arg(tag);
    camera_ = QStringLiteral("mmgev-%1-c").arg(tag);
}

TestNetworkNamespaces::~TestNetworkNamespaces()
{
    destroy();
}

bool TestNetworkNamespaces::ip(const QStringList& arguments, QString* why)
{
    QProcess p;
    EndsWithTest(p);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("ip"), arguments);
    if (!p.waitForStarted(3000) || !p.waitForFinished(5000)) {
        if (why)
            *why = QStringLiteral("\"ip %1\" did not run").arg(arguments.join(' '));
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (why)
            *why = QStringLiteral("\"ip %1\" failed: %2")
                       .arg(arguments.join(' '), QString::fromLocal8Bit(p.readAll()).trimmed());
        return false;
    }
    return true;
}

bool TestNetworkNamespaces::create(QString* why)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ip")).isEmpty()) {
        if (why)
            *why = QStringLiteral("iproute2's \"ip\" is not installed");
        return false;
    }
    // Left over from a test that was killed with the same process id.
    destroy();
    ip({ "netns", "del", panel_ });
    ip({ "netns", "del", camera_ });

    created_ = true;
    const QList<QStringList> steps = {
        { "netns", "add", panel_ },
        { "netns", "add", camera_ },
        { "-n", panel_, "link", "add", panelInterface(), "type", "veth", "peer", "name", cameraInterface(),
            "netns", camera_ },
        { "-n", panel_, "link", "set", panelInterface(), "up" },
        { "-n", camera_, "link", "set", cameraInterface(), "up" },
        { "-n", panel_, "link", "set", "lo", "up" },
        { "-n", camera_, "link", "set", "lo", "up" },
    };
    for (const QStringList& step : steps) {
        if (!ip(step, why)) {
            destroy();
            return false;
        }
    }
    return true;
}

void TestNetworkNamespaces::destroy()
{
    if (!created_)
        return;
    created_ = false;
    ip({ "netns", "del", panel_ });
    ip({ "netns", "del", camera_ });
}

bool EnterNamespace(const QString& name, QString* why)
{
    const QByteArray path = QStringLiteral("/run/netns/%1").arg(name).toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (why)
            *why = QStringLiteral("cannot open %1: %2")
                       .arg(QString::fromLocal8Bit(path), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const bool ok = ::setns(fd, CLONE_NEWNET) == 0;
    if (!ok && why)
        *why = QStringLiteral("cannot enter %1: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno)));
    ::close(fd);
    return ok;
}

bool RunInNamespace(const QString& name, const std::function<void()>& fn, QString* why)
{
    bool entered = false;
    std::thread t([&] {
        entered = EnterNamespace(name, why);
        if (entered)
            fn();
    });
    t.join();
    return entered;
}
