#include "support/linktestsetup.h"

#include <QTest>

void LinkTestSetup::init()
{
    dir = std::make_unique<ProgramDir>();
    QVERIFY(dir->isValid());
    QCOMPARE(dir->createParamDb(), QString());
    para = WizardPara();
    para.cnt_net_enable = 1;
    para.video_share_mode = 0;
    gpWPara = &para;
}

void LinkTestSetup::cleanup()
{
    gpWPara = nullptr;
    dir.reset();
}
