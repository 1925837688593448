#include "app/backgroundcommand.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace {

// Hands the result of background work to done on the GUI thread, unless the
// receiver is gone by then.
template <class Result>
void Deliver(
    const QPointer<QObject>& guard, const std::function<void(const Result&)>& done, const Result& result)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [guard, done, result]() {
            if (guard && done)
                done(result);
        },
        Qt::QueuedConnection);
}

} // namespace

void RunCommandInBackground(QObject* receiver, const QString& program, const QStringList& arguments,
    int timeoutMs, std::function<void(const CommandResult&)> done)
{
    QPointer<QObject> guard(receiver);
    QThreadPool::globalInstance()->start([guard, program, arguments, timeoutMs, done]() {
        Deliver(guard, done, CommandRunner::instance().run(program, arguments, timeoutMs));
    });
}

void RunInBackground(
    QObject* receiver, std::function<QString()> work, std::function<void(const QString&)> done)
{
    QPointer<QObject> guard(receiver);
    QThreadPool::globalInstance()->start(
        [guard, work, done]() { Deliver(guard, done, work ? work() : QString()); });
}
