#include "widgets/toolkithooks.h"

#include "inspection/mojuwizard.h"

namespace ToolkitHooks {

std::function<void(int)> lcdOnOff;
std::function<void(const QString&)> insertRecord;
std::function<void()> stopWTD;
std::function<void()> flushAll;
std::function<int()> lostCom;
std::function<int()> cameraLost;
std::function<EditDateTime*(QWidget*, const QRect&)> createDateTimeEdit;

void LCDOnOff(int on)
{
    if (lcdOnOff) {
        lcdOnOff(on);
        return;
    }
    if (gpWin)
        gpWin->isLCDOff = on ? 0 : 1;
}

void InsertRecord(const QString& remark)
{
    if (insertRecord)
        insertRecord(remark);
}

void StopWTD()
{
    if (stopWTD)
        stopWTD();
}

void FLushAll()
{
    if (flushAll)
        flushAll();
}

int IsLostCom()
{
    return lostCom ? lostCom() : 0;
}

int IsCameraLost()
{
    return cameraLost ? cameraLost() : 0;
}

} // namespace ToolkitHooks
