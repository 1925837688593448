#pragma once
// The start of each test of the data-network link: a fresh program directory
// with PARAM.db, and live system parameters that switch the link on without
// video sharing.

#include "app/wizardpara.h"
#include "support/programdir.h"

#include <memory>

struct LinkTestSetup {
    // Makes the directory and PARAM.db and installs para as gpWPara; fails
    // the running test when the directory or the database cannot be made.
    void init();
    // Clears gpWPara and removes the directory.
    void cleanup();

    std::unique_ptr<ProgramDir> dir;
    WizardPara para;
};
