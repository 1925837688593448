#pragma once
// What a test of the main window's whole start-up makes afresh for each test
// function: a program directory with its databases, the simulated cameras and
// the start-up fixture on the board simulator. They are taken down in the
// reverse order, the start-up first.

#include "support/programdir.h"
#include "support/simcameras.h"
#include "support/startupfixture.h"

#include <QString>

#include <memory>

struct MonitorSetup {
    // Makes all three; empty when done, else what failed.
    QString make();
    // Takes down what is there.
    void clear();

    std::unique_ptr<ProgramDir> dir;
    std::unique_ptr<SimCameras> cameras;
    std::unique_ptr<StartupFixture> startup;
};
