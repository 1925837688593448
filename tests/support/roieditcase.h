#pragma once
// The frame the ROI editing tests share: one RoiEditFixture built for the
// whole test program, put back to its starting state before each case, and
// a guard that editing leaves the working store alone. Test classes derive
// from RoiEditCase in place of QObject.

#include "support/roieditfixture.h"

#include <QObject>

#include <memory>

class RoiEditCase : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

protected:
    // The view back to its starting state, editing detection 0; false when
    // the view could not be built.
    bool resetView();
    // Remembers the working store as it is now.
    void keepWork();
    // Fails the running case when the working store differs from the one
    // keepWork() remembered, and forgets it.
    void checkWorkKept();

    std::unique_ptr<RoiEditFixture> f;

private:
    std::unique_ptr<CammerSingleton> workBefore_;
};
