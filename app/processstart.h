#pragma once
// What main prepares before the main window exists, and the two ways the
// process leaves in order: the frame locks of the eight camera slots, the
// camera count, the watchdog flag, the interface pictures, StopWTD and Exit.

#include "camera/cameraframe.h"

#include <QMutex>
#include <QString>

#include <functional>

class QPixmap;

// The frame locks pMutex, the frame-ready flags isImageFill and the camera
// count numCamera live with the camera frames (camera/cameraframe.h).
// Watchdog run flag: set when start-up is complete, cleared before an
// orderly reboot, power-off or exit.
extern bool gisRunWTD;

// Creates the I/O lock, the result-image lock and the eight frame locks, and
// clears the frame-ready flags. Locks that exist are kept.
void InitProcessLocks();

// The interface pictures of "./images/" that main loads (besides
// the toolkit's, declared in widgets/toolkitpixmaps.h). A missing file gives a
// null picture.
extern QPixmap* gpPixmapTitle;
extern QPixmap* gpPixmapLine;
extern QPixmap* gpPixmapOUT[2]; // I/O status lamp of a point at 0 [0], at 1 [1]
extern QPixmap* gpPixmapMove[7]; // zoom reset, up, down, left, right, in, out

constexpr int kInterfacePictures = 18;
// The files of the eighteen pictures, in the order they are loaded.
extern const char* const kInterfacePictureFiles[kInterfacePictures];
// Loads the eighteen pictures from dir (the program's "./images/").
void LoadInterfacePixmaps(const QString& dir = QStringLiteral("./images/"));

// Clears the watchdog flag and waits one second, before an orderly reboot or
// power-off.
void StopWTD();
// Clears the watchdog flag, waits one second and ends the process.
[[noreturn]] void Exit(int status);

// Routes SIGTERM, SIGINT, SIGHUP (a closed terminal) and SIGQUIT to stop, which the event loop of the calling
// thread (the GUI thread) runs with the signal's number: the signal handler
// only writes the number into a pipe. A second signal before the process has
// ended ends it at once, as the signal would have without the route.
// Needs the application object; a later call replaces stop.
void RouteStopSignals(std::function<void(int signal)> stop);
