#include "app/backgroundcommand.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

void RunCommandInBackground(QObject* receiver, const QString& program, const QStringList& arguments,
    int timeoutMs, std::function<void(const CommandResult&)> done)
{
    QPointer<QObject> guard(receiver);
    QThreadPool::globalInstance()->start([guard, program, arguments, timeoutMs, done]() {
        const CommandResult result = CommandRunner::instance().run(program, arguments, timeoutMs);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done, result]() {
                if (guard && done)
                    done(result);
            },
            Qt::QueuedConnection);
    });
}

void RunInBackground(QObject* receiver, std::function<QString()> work, std::function<void(const QString&)> done)
{
    QPointer<QObject> guard(receiver);
    QThreadPool::globalInstance()->start([guard, work, done]() {
        const QString result = work ? work() : QString();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done, result]() {
                if (guard && done)
                    done(result);
            },
            Qt::QueuedConnection);
    });
}
