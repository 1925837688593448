// Entry of the mould monitor: prepares hardware access and the process-wide
// state every component takes for granted, then runs the event loop until the
// machine is rebooted or powered off.

#include "app/glogsetup.h"
#include "app/lanstr.h"
#include "app/processglobals.h"
#include "platform/ioprivilege.h"
#include "platform/kolv.h"
#include "platform/leddevice.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScreen>

#include <glog/logging.h>

int main(int argc, char** argv)
{
    RaiseIoPrivilege(3);
    m_F75111 = 0x9C;
    gfLED = LedDeviceOpen();

    QApplication app(argc, argv);

    // Qt 6 decodes C strings and the locale as UTF-8 already.
    QDir().mkpath(QStringLiteral("./cnt_net/cnt_log_app/"));
    static GLog glog("./cnt_net/cnt_log_app/", argv, &app);
    LOG(INFO) << kMonitorVersion << " release";

    InitLanStr();

    QLabel window(LanStr(133));
    window.setAlignment(Qt::AlignCenter);
    window.setWindowTitle(QStringLiteral("Mould monitor"));
    // Without a window manager (the panel, Xvfb) maximising alone does nothing.
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window.showMaximized();
    return app.exec();
}
