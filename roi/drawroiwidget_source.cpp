// The ROI editing panel's picture sources: switching the source, showing a
// template, the recent NG images and the saved result pictures, and paging
// through them.

#include "roi/drawroiwidget.h"

#include "app/lanstr.h"
#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "camera/cameraframe.h"
#include "camera/cameraprobe.h"
#include "camera/cammerwidget.h"
#include "inspection/controlport.h"
#include "inspection/iostatus.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "roi/editorstate.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>

#include <cstring>

namespace {

// Copies a picture of the frame format into the view's display buffer; an
// empty or wrongly sized picture shows as black.
void ShowPicture(CammerWidget* v, const cv::Mat& picture)
{
    if (v->frameShow == nullptr || v->frameBytes <= 0)
        return;
    const size_t bytes = size_t(v->frameBytes);
    if (!picture.empty() && picture.isContinuous() && picture.total() * picture.elemSize() == bytes)
        std::memcpy(v->frameShow, picture.data, bytes);
    else
        std::memset(v->frameShow, 0, bytes);
}

} // namespace

void DrawROIWidget::SlotChangeSource(int n)
{
    // In an alarm review the templates need a login, asked before anything
    // changes: a refusal leaves the source and the combo box as they were.
    if (win->viewState == 2 && n == SourceTemplate && win->CheckPassword() == 0) {
        const QSignalBlocker block(comboSource);
        comboSource->setCurrentIndex(
            gSource >= SourceTemplate && gSource <= SourceNgRecord ? gSource : SourceLive);
        return;
    }
    gSource = n;
    panelAtLeft = false;
    win->copyAreaMode = false;

    if (win->viewState == 2) {
        if (n != SourceLive && gpControlIO != nullptr) {
            gpControlIO->IOSetOut(kOutAlarm, 0);
            gpControlIO->IOFlashOut();
        }
    }

    for (CammerWidget* v : OpenViews()) {
        v->engine.templateIndex = 0;
        v->DeselectROI();
        v->ShowHideROIPara();
    }

    const int last = n == SourceLive ? numCamera : numCamera - 1;
    if (win->curCamera < 0 || win->curCamera > last) {
        win->curCamera = 0;
        win->ChangeCammer();
    }
    {
        const QSignalBlocker block(comboCamera);
        comboCamera->setCurrentIndex(std::min(win->curCamera, comboCamera->count() - 1));
    }

    if (gpWPara->show_mold_no) {
        for (CammerWidget* v : OpenViews())
            v->ShowHideCheckBox(n == SourceTemplate);
    }
    if (win->ioStatusWidget != nullptr)
        win->ioStatusWidget->setVisible(n != SourceTemplate);

    buttonPrevious->setText(LanStr(59));
    buttonNext->setText(LanStr(62));

    CammerWidget* v = CurrentView();
    const int d = win->editDetect;
    switch (n) {
    case SourceTemplate:
        buttonPolygon->setText(LanStr(53));
        buttonPrevious->setText(LanStr(559));
        buttonNext->setText(LanStr(560));
        win->drawTool = 0;
        if (refreshOnTemplate) {
            refreshOnTemplate = false;
            CopyWorkingIntoEditing();
        }
        ShowTemplate();
        break;
    case SourceLive:
        if (win->viewState == 2) {
            for (CammerWidget* view : OpenViews())
                view->blinkState = 0;
            buttonShowIgnore->setText(LanStr(64));
        }
        SlotChangePage();
        return;
    case SourceRecentNg:
        if (v != nullptr && d >= 0 && d < kDetections) {
            v->ngShown = 0;
            ShowPicture(v, v->ngRing[d][0]);
        }
        break;
    case SourceOkRecord:
    case SourceNgRecord:
        recordIndex = 0;
        okFolder = n == SourceOkRecord ? 1 : 0;
        LoadPic();
        break;
    default:
        break;
    }
    if (v != nullptr)
        v->update();
    SlotChangePage();
}

void DrawROIWidget::ShowTemplate()
{
    CammerWidget* v = CurrentView();
    const int d = win->editDetect;
    if (v == nullptr || d < 0 || d >= kDetections)
        return;
    const int k = v->engine.templateIndex;
    const TemplateSet& set = v->engine.templates[d];
    ShowPicture(v, k >= 0 && k < int(set.images.size()) ? set.images[k] : cv::Mat());
    GetTempTIme(win->curCamera, d, k);
    if (gisColor && v->frameShow != nullptr && !v->engine.grayBuffer.empty()) {
        const int* rgba = reinterpret_cast<const int*>(v->frameShow);
        if (gisGrayHue)
            RGBA2Gray(v->engine.grayBuffer.data, rgba, gImageW, gImageH);
        else
            RGBA2Hue(v->engine.grayBuffer.data, rgba, gImageW, gImageH);
    }
}

void DrawROIWidget::GetTempTIme(int camera, int detection, int index)
{
    const QFileInfo file(CammerWidget::TemplatePath(camera, detection, index));
    gTempTime
        = file.exists() ? file.lastModified().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss")) : QString();
}

void DrawROIWidget::LoadPic()
{
    recordCamera = comboCamera->currentIndex();
    recordDetect = comboDetect->currentIndex();
    if (recordCamera < 0 || recordCamera >= numCamera)
        recordCamera = 0;
    if (recordDetect < 0 || recordDetect >= gDNum)
        recordDetect = 0;

    const QDir& folder = win->resultDir[recordCamera][recordDetect][okFolder ? 1 : 0];
    const QFileInfoList entries = folder.path().isEmpty()
        ? QFileInfoList()
        : folder.entryInfoList({ QStringLiteral("*.jpg") },
            QDir::Files | QDir::Dirs | QDir::Drives | QDir::NoDotAndDotDot, QDir::Time);
    recordCount = int(entries.size());
    if (recordCount == 0) {
        recordIndex = 0;
        recordName.clear();
        recordPicture = QImage();
        return;
    }
    recordIndex = std::min(recordIndex, recordCount - 1);
    const QFileInfo& entry = entries.at(recordIndex);
    recordName = entry.fileName().remove(QStringLiteral(".jpg"));
    recordPicture = QImage(entry.absoluteFilePath());
}

void DrawROIWidget::StepPicture(int step)
{
    CammerWidget* v = CurrentView();
    const int d = win->editDetect;
    if (v == nullptr || v->engine.templateIndex < 0 || v->engine.templateIndex >= gTempNum || d < 0
        || d >= gDNum)
        return;
    switch (gSource) {
    case SourceTemplate: {
        const TemplateSet& set = v->engine.templates[d];
        int k = v->engine.templateIndex;
        for (int tries = 0; tries < gTempNum; ++tries) {
            k = (k + step + gTempNum) % gTempNum;
            if (k < int(set.present.size()) && set.present[k] == 1)
                break;
        }
        v->engine.templateIndex = k;
        ShowTemplate();
        break;
    }
    case SourceRecentNg: {
        const int n = v->ngRingCount[d];
        const int held = std::min(n, 3);
        int r = v->ngShown;
        r = held == 0 ? 0 : (r + step + held) % held;
        v->ngShown = r;
        ShowPicture(v, v->ngRing[d][r]);
        break;
    }
    case SourceOkRecord:
    case SourceNgRecord:
        if (recordCount == 0)
            return;
        recordIndex = (recordIndex + step + recordCount) % recordCount;
        LoadPic();
        break;
    default:
        break;
    }
    v->update();
}

void DrawROIWidget::SlotTempLast()
{
    StepPicture(-1);
}

void DrawROIWidget::SlotTempNext()
{
    StepPicture(1);
}
