#include "widgets/toolkithooks.h"

#include "app/processstart.h"
#include "camera/cameraloss.h"
#include "inspection/controlport.h"
#include "inspection/ledlamps.h"
#include "inspection/mojuwizard.h"
#include "settings/wizardparawidget.h"

namespace ToolkitHooks {

std::function<void(int)> lcdOnOff;
std::function<void(const QString&)> insertRecord;
std::function<void()> stopWTD;
std::function<void()> flushAll;
std::function<void()> powerOff;
std::function<int()> lostCom;
std::function<int()> cameraLost;

void LCDOnOff(int on)
{
    if (lcdOnOff) {
        lcdOnOff(on);
        return;
    }
    ::LCDOnOff(on);
}

void InsertRecord(const QString& remark)
{
    if (insertRecord)
        insertRecord(remark);
    else if (gpWin)
        gpWin->InsertRecord(remark);
}

void StopWTD()
{
    if (stopWTD)
        stopWTD();
    else
        ::StopWTD();
}

void FLushAll()
{
    if (flushAll)
        flushAll();
    else if (gpWin)
        gpWin->FLushAll();
}

void PowerOff()
{
    if (powerOff)
        powerOff();
    else
        WizardParaWidget::RestartMachine(QStringLiteral("init 0"));
}

int IsLostCom()
{
    return lostCom ? lostCom() : gisLostCom.load();
}

int IsCameraLost()
{
    return cameraLost ? cameraLost() : gisLost;
}

} // namespace ToolkitHooks
