#include "support/roieditcase.h"

#include <QTest>

void RoiEditCase::initTestCase()
{
    f = std::make_unique<RoiEditFixture>(0);
    QVERIFY(f->isValid());
}

void RoiEditCase::cleanupTestCase()
{
    f.reset();
}

bool RoiEditCase::resetView()
{
    if (!f || !f->isValid())
        return false;
    f->reset(0);
    return true;
}

void RoiEditCase::keepWork()
{
    workBefore_ = std::make_unique<CammerSingleton>(f->work());
}

void RoiEditCase::checkWorkKept()
{
    const std::unique_ptr<CammerSingleton> before = std::move(workBefore_);
    if (f && f->isValid() && before)
        QVERIFY2(f->work() == *before, "the working store changed");
}
