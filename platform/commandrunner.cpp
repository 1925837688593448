#include "platform/commandrunner.h"

#include "platform/panel.h"

#include <QDebug>
#include <QProcess>

static bool IsShellLine(const QString& program, const QStringList& arguments)
{
    return program == QLatin1String("sh") && arguments.size() == 2
        && arguments.first() == QLatin1String("-c");
}

QString RecordedCommand::key() const
{
    if (IsShellLine(program, arguments))
        return arguments.at(1).trimmed().section(QLatin1Char(' '), 0, 0);
    return program;
}

QString RecordedCommand::line() const
{
    if (IsShellLine(program, arguments))
        return arguments.at(1);
    if (arguments.isEmpty())
        return program;
    return program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
}

CommandRunner& CommandRunner::instance()
{
    static CommandRunner runner;
    return runner;
}

bool CommandRunner::isLive() const
{
    QMutexLocker lock(&mutex_);
    if (live_ >= 0)
        return live_ != 0;
    return IsPanel();
}

void CommandRunner::setLive(int live)
{
    QMutexLocker lock(&mutex_);
    live_ = live < 0 ? -1 : (live ? 1 : 0);
}

CommandResult CommandRunner::record(const QString& program, const QStringList& arguments)
{
    Handler handler;
    CommandResult result;
    const RecordedCommand command{program, arguments};
    {
        QMutexLocker lock(&mutex_);
        recorded_.append(command);
        handler = handler_;
        if (!handler) {
            auto it = queued_.find(command.key());
            if (it != queued_.end() && !it->isEmpty())
                result = it->takeFirst();
        }
    }
    // The handler runs without the lock so that it may itself record or queue.
    if (handler)
        result = handler(program, arguments);
    qInfo().noquote() << "simulated command:" << command.line();
    return result;
}

CommandResult CommandRunner::run(const QString& program, const QStringList& arguments, int timeoutMs)
{
    if (!isLive())
        return record(program, arguments);

    CommandResult result;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForStarted(timeoutMs)) {
        result.started = false;
        result.exitCode = -1;
        return result;
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        result.timedOut = true;
        result.exitCode = -1;
    } else {
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    result.output = process.readAllStandardOutput();
    return result;
}

CommandResult CommandRunner::runShell(const QString& fixedCommandLine, int timeoutMs)
{
    return run(QStringLiteral("sh"), {QStringLiteral("-c"), fixedCommandLine}, timeoutMs);
}

bool CommandRunner::startDetached(const QString& program, const QStringList& arguments,
                                  const QString& workingDirectory)
{
    if (!isLive())
        return record(program, arguments).ok();
    return QProcess::startDetached(program, arguments, workingDirectory);
}

QList<RecordedCommand> CommandRunner::recorded() const
{
    // Copied element by element under the lock: a copy sharing the list's
    // memory would be read here while record() on another thread, finding
    // the memory no longer shared, moves the elements out of it.
    QMutexLocker lock(&mutex_);
    QList<RecordedCommand> copy;
    copy.reserve(recorded_.size());
    for (const RecordedCommand& c : recorded_)
        copy.append(c);
    return copy;
}

QStringList CommandRunner::recordedLines() const
{
    QStringList lines;
    for (const RecordedCommand& c : recorded())
        lines << c.line();
    return lines;
}

void CommandRunner::clearRecorded()
{
    QMutexLocker lock(&mutex_);
    recorded_.clear();
}

void CommandRunner::setHandler(Handler handler)
{
    QMutexLocker lock(&mutex_);
    handler_ = std::move(handler);
}

void CommandRunner::queueResult(const QString& program, const CommandResult& result)
{
    QMutexLocker lock(&mutex_);
    queued_[program].append(result);
}

void CommandRunner::resetScript()
{
    QMutexLocker lock(&mutex_);
    handler_ = nullptr;
    queued_.clear();
}
