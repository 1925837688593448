#include "roi/editorstate.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"

int gSource = SourceMonitoring;
bool gFromTrain = false;
bool gDrawHint = false;
QString gTempTime;
int gHelpC = 0;

QString DetectionName(int d)
{
    if (d < 0 || d > 7)
        return QString();
    const int mode = gpWPara ? gpWPara->sys_fun : 0;
    if ((mode == 0 || mode == 3) && d < 2)
        return LanStr(263 + d);
    if ((mode == 1 || mode == 2) && d < 4)
        return LanStr(372 + d);
    return LanStr(477 + d);
}
