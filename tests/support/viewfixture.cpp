#include "support/viewfixture.h"

#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "camera/cameraprobe.h"
#include "camera/cammerwidget.h"
#include "inspection/mainscreenlinks.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "roi/editorstate.h"

#include <QApplication>

ViewFixture::ViewFixture(int detections, int templates)
    : savedDetections_(gDNum)
    , savedTemplates_(gTempNum)
{
    gDNum = detections;
    gTempNum = templates;
    gSource = SourceMonitoring;
    toolkit->para.detect_enable[0] = 1;
    toolkit->para.detect_enable[1] = 1;
}

ViewFixture::~ViewFixture()
{
    gMainScreenLinks = MainScreenLinks {};
    if (ZuZeWizard* w = win())
        w->cycleCameras.clear();
    for (int c = 0; c < 8; ++c) {
        if (ZuZeWizard* w = win()) {
            delete w->cammerWidget[c];
            w->cammerWidget[c] = nullptr;
        }
    }
    gDNum = savedDetections_;
    gTempNum = savedTemplates_;
    gSource = SourceMonitoring;
    gImageW = 0;
    gImageH = 0;
    gImageLen = 0;
    gColorLen = 0;
}

bool ViewFixture::simulate(const QByteArray& cameras, int colour)
{
    if (!probe(cameras, colour))
        return false;
    gShowAW = float(gShowW) / float(gImageW);
    gShowAH = float(gShowH) / float(gImageH);
    createSlots();
    win()->LinkCameraViews();
    return true;
}

void ViewFixture::withoutCamera(int w, int h, bool colour)
{
    gCameraID = kCameraNone;
    gFindCamera = 0;
    gImageW = w;
    gImageH = h;
    gisColor = colour ? 1 : 0;
    DeriveImageLengths();
    gShowAW = float(gShowW) / float(gImageW);
    gShowAH = float(gShowH) / float(gImageH);
}

CammerWidget* ViewFixture::build(int i)
{
    delete win()->cammerWidget[i];
    win()->cammerWidget[i] = new CammerWidget(win(), i);
    return win()->cammerWidget[i];
}

QImage ViewFixture::grab(CammerWidget* view)
{
    return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QByteArray ViewFixture::OneCamera(int w, int h, bool color)
{
    return QByteArray(R"({"cameras": [{"family": "mvs", "serial": "HK0000001", "width": )")
        + QByteArray::number(w) + R"(, "height": )" + QByteArray::number(h) + R"(, "color": )"
        + (color ? "true" : "false") + "}]}";
}
