#include "camera/simcameracontrol.h"

#include "platform/camsdk/simcamhub.h"
#include "platform/panel.h"

#include <QDebug>
#include <QFile>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Where the file system grants no lease: a taken file is let go after this
// many polls without new lines (a second).
constexpr int kQuietPolls = 50;

} // namespace

SimCameraControl::SimCameraControl(const QString& path, QObject* parent)
    : QObject(parent)
    , path_(path)
    , timer_(new QTimer(this))
{
    // Lines left from before this run (a trigger pulse, a pull) happened to
    // cameras of another run.
    QFile::remove(path_);
    QFile::remove(path_ + QStringLiteral(".reading"));
    connect(timer_, &QTimer::timeout, this, &SimCameraControl::Poll);
    timer_->start(20);
}

SimCameraControl::~SimCameraControl()
{
    for (const Taken& taken : taken_)
        ::close(taken.fd);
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

void SimCameraControl::CarryOut(const QByteArray& raw)
{
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.isEmpty())
        return;
    if (Execute(line))
        qInfo().noquote() << "simulated cameras:" << line;
    else
        qWarning().noquote() << "simulated cameras: cannot carry out" << line;
}

bool SimCameraControl::ReadMore(Taken& taken)
{
    bool grew = false;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(taken.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        grew = true;
        taken.partial.append(buffer, int(got));
        int end;
        while ((end = taken.partial.indexOf('\n')) >= 0) {
            CarryOut(taken.partial.left(end));
            taken.partial.remove(0, end + 1);
        }
    }
    return grew;
}

bool SimCameraControl::Drain(Taken& taken)
{
    taken.quietPolls = ReadMore(taken) ? 0 : taken.quietPolls + 1;
    // A writer whose open found the file as it was being renamed has its
    // open done by the next poll.
    if (++taken.polls < 2)
        return false;
    bool done = false;
    if (::fcntl(taken.fd, F_SETLEASE, F_RDLCK) == 0) {
        // Nobody has it open for writing, and nobody can open it by its name
        // any more: what was written is all there.
        ReadMore(taken);
        ::fcntl(taken.fd, F_SETLEASE, F_UNLCK);
        done = true;
    } else {
        // EAGAIN: a writer still has it open.
        done = errno != EAGAIN && taken.quietPolls >= kQuietPolls;
    }
    if (!done)
        return false;
    CarryOut(taken.partial);
    ::close(taken.fd);
    return true;
}

void SimCameraControl::Poll()
{
    // Files taken earlier first: their lines came first.
    for (auto it = taken_.begin(); it != taken_.end();)
        it = Drain(*it) ? taken_.erase(it) : it + 1;

    // Taking the file away frees its name for the next writer at once; the
    // taken file stays open for the writers that have it open still.
    const QByteArray name = QFile::encodeName(path_);
    const QByteArray reading = QFile::encodeName(path_ + QStringLiteral(".reading"));
    if (::rename(name.constData(), reading.constData()) != 0)
        return; // no file: nothing came
    Taken taken;
    taken.fd = ::open(reading.constData(), O_RDONLY | O_CLOEXEC);
    ::unlink(reading.constData());
    if (taken.fd < 0) {
        qWarning().noquote() << "simulated cameras: cannot read" << path_;
        return;
    }
    if (!Drain(taken))
        taken_.push_back(taken);
}

SimCameraControl* StartSimCameraControl(QObject* parent)
{
    if (IsPanel())
        return nullptr;
    return new SimCameraControl(QStringLiteral("./simcameras.cmd"), parent);
}
