// The ROI panel's deletion of every template but the first, which the
// resampling command runs before new templates are taken.

#include "roi/drawroiwidget.h"

#include "app/lanstr.h"
#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "camera/cameraframe.h"
#include "camera/cammerwidget.h"
#include "inspection/mojuwizard.h"
#include "netlink/network.h"

#include <QDir>

#include <glog/logging.h>

void DrawROIWidget::SlotTempDeleteAll()
{
    const bool report = gpWPara != nullptr && gpWPara->cnt_net_enable && gpNet != nullptr && gpNet->isReady()
        && gpNet->isClientConnected();
    for (int c = 0; c < qMin(numCamera, kCameraSlots); ++c) {
        CammerWidget* v = win->View(c);
        if (v == nullptr)
            continue;
        v->engine.templateIndex = 0;
        for (int d = 0; d < gDNum && d < kDetections; ++d) {
            TemplateSet& set = v->engine.templates[d];
            for (int k = 1; k < int(set.present.size()); ++k)
                set.remove(k);
            set.count = set.present.empty() ? 0 : int(set.present[0] != 0);

            // The folder's template files in name order; the first stays.
            const QString folder = QStringLiteral("./cammer%1%2").arg(c + 1).arg(d + 1);
            const QStringList files
                = QDir(folder).entryList({ QStringLiteral("template*") }, QDir::Files, QDir::Name);
            for (int i = 1; i < files.size(); ++i) {
                if (!QFile::remove(folder + QLatin1Char('/') + files.at(i))) {
                    LOG(ERROR) << "could not delete " << (folder + QLatin1Char('/') + files.at(i)).toStdString();
                    continue;
                }
                if (report)
                    gpNet->CNT_SendDelTempPic(c + 1, d + 1, files.at(i));
            }
        }
    }
    win->InsertRecord(LanStr(71));
}
