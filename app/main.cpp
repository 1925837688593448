// Entry of the mould monitor: prepares hardware access and the process-wide
// state every component takes for granted, creates the network link and the
// main window, and runs the event loop until the machine is rebooted or
// powered off, the operator leaves with "Exit" or a stop signal comes.

#include "app/glogsetup.h"
#include "app/lanstr.h"
#include "app/mapplication.h"
#include "app/processglobals.h"
#include "app/processstart.h"
#include "app/wizardpara.h"
#include "inspection/mojuwizard.h"
#include "netlink/network.h"
#include "platform/ioprivilege.h"
#include "platform/kolv.h"
#include "platform/leddevice.h"
#include "settings/wizardparawidget.h"
#include "widgets/toolkitstyle.h"

#include <QDir>

#include <glog/logging.h>

int main(int argc, char** argv)
{
    RaiseIoPrivilege(3);
    m_F75111 = 0x9C;
    gfLED = LedDeviceOpen();

    MApplication app(argc, argv);
    // Qt 6 decodes C strings, the locale and translations as UTF-8 already.
    InstallUiFontSubstitution();

    QDir().mkpath(QStringLiteral("./cnt_net/cnt_log_app/"));
    static GLog glog("./cnt_net/cnt_log_app/", argv, &app);
    LOG(INFO) << kMonitorVersion << " release";
    // A service manager or the start command stops the monitor with SIGTERM
    // or SIGINT, a closed terminal with SIGHUP, a quit key with SIGQUIT: it
    // ends as "Exit" does, and no crash is recorded.
    RouteStopSignals([](int) { WizardParaWidget::endProcess(0); });

    InitProcessLocks();
    InitLanStr();
    LoadInterfacePixmaps();

    gpNet = new CNT_Net(nullptr);

    ZuZeWizard* win = new ZuZeWizard(nullptr);

    if (gpWPara->cnt_net_enable && gpNet->isReady()) {
        gpNet->CNT_FirstInit();
        gpNet->CNT_ReStart();
        LOG(INFO) << "(start init) 'NetClinet' will restart...";
    }

    win->showMaximized();
    return app.exec();
}
