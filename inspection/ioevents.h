#pragma once
// Where the digital I/O hands its events to the rest of the main window.
//
// The operation log and the main window's screen-off flag belong to other
// parts of the window; these two functions are the one place the I/O code
// reaches them, so that the I/O code builds and is tested on its own.

#include <QString>
#include <functional>

// Records one line in the operation log. GUI thread only.
void IOInsertRecord(const QString& remark);
// Sets the main window's screen-off flag: 1 backlight off, 0 on. GUI thread.
void IOSetScreenOff(int off);

// Tests watch both: each sink replaces the default handling while set.
void IOSetRecordSink(std::function<void(const QString&)> sink);
void IOSetScreenOffSink(std::function<void(int)> sink);
