#pragma once
// Runs a command of the command runner on a worker thread, so that the GUI
// thread, which runs the detection cycle, never waits for it. The result
// comes back on the GUI thread; it is dropped when the receiver is gone by
// then.

#include "platform/commandrunner.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

void RunCommandInBackground(QObject* receiver, const QString& program, const QStringList& arguments,
    int timeoutMs, std::function<void(const CommandResult&)> done);

// Runs any work on a worker thread and hands its result text back the same
// way.
void RunInBackground(QObject* receiver, std::function<QString()> work, std::function<void(const QString&)> done);
