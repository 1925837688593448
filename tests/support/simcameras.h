#pragma once
// The simulated cameras for one test: on construction the hub is emptied
// (and stays away from the program directory's configuration and the
// machine's own video devices) and the camera probe is made to wait for
// nothing; on destruction everything is put back.

#include "platform/camsdk/simcamhub.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

class SimCameras {
public:
    SimCameras();
    ~SimCameras();
    SimCameras(const SimCameras&) = delete;
    SimCameras& operator=(const SimCameras&) = delete;

    SimCameraHub& hub() { return SimCameraHub::instance(); }
    // Adds cameras from a JSON text (see SimCameraHub::LoadJson); images are
    // found relative to the working directory. Fails the test on a bad text.
    bool load(const QByteArray& json);
    // Adds count Galaxy cameras with small pictures, which keep the
    // result-image buffers of the start-up small.
    bool loadGalaxy(int count);
    // The call log as texts.
    QStringList calls() const;
    // Log lines that begin with the function name.
    QStringList callsOf(const QString& function) const;

    // What the probe asked of its hooks.
    static int repairResult; // answered by the GigE repair hook
    static std::vector<unsigned> sleeps; // waits, in microseconds
    static int reachCalls; // calls of the reachability hook
};
