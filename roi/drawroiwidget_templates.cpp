// The ROI panel's template library: adding the live or a recent NG picture
// as a template, deleting the shown template, and deleting every template
// but the first, which the resampling command runs before new templates are
// taken.

#include "roi/drawroiwidget.h"

#include "app/lanstr.h"
#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "camera/cameraframe.h"
#include "camera/cammerwidget.h"
#include "detection/cammerrecongnize.h"
#include "inspection/controlport.h"
#include "inspection/mojuwizard.h"
#include "netlink/network.h"
#include "roi/editorstate.h"
#include "widgets/choosebox.h"
#include "widgets/passwordbox.h"
#include "widgets/warnbox.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <glog/logging.h>

#include <algorithm>

namespace {

QString Folder(int camera, int d)
{
    return QStringLiteral("./cammer%1%2").arg(camera + 1).arg(d + 1);
}

// template<number>.bmp, the number written without leading zeros.
const QRegularExpression& TemplateName()
{
    static const QRegularExpression name(QStringLiteral("^template(0|[1-9][0-9]{0,8})\\.bmp$"));
    return name;
}

} // namespace

bool DrawROIWidget::LinkTakesNotices()
{
    return gpWPara != nullptr && gpWPara->cnt_net_enable && gpNet != nullptr && gpNet->isReady()
        && gpNet->isClientConnected();
}

bool DrawROIWidget::ActionPassword(bool ownQuestion, PasswordDialog*& dialog)
{
    if (!ownQuestion)
        return win->CheckPassword() != 0;
    if (dialog == nullptr)
        dialog = new PasswordDialog(win);
    return dialog->exec() == 1 && dialog->level != AccessUnlogged;
}

bool DrawROIWidget::DoorOpenedWhenNeeded()
{
    if (gisSafeDoorOpen || !gpWPara->enable_disarm_before_open)
        return true;
    ShowWarning(LanStr(195));
    return false;
}

QList<int> DrawROIWidget::TemplateFileNumbers(const QString& folder)
{
    QList<int> numbers;
    const QStringList names
        = QDir(folder).entryList({ QStringLiteral("template*.bmp") }, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QRegularExpressionMatch m = TemplateName().match(name);
        if (m.hasMatch())
            numbers << m.captured(1).toInt();
    }
    return numbers;
}

DrawROIWidget::TemplateSlot DrawROIWidget::ChooseTemplateSlot(
    const TemplateSet& set, int templates, const QString& folder)
{
    TemplateSlot choice;
    const int n = std::min(templates, int(set.present.size()));
    if (set.count < templates) {
        for (int k = 0; k < n; ++k) {
            if (set.present[size_t(k)] == 0) {
                choice.slot = k;
                choice.fresh = true;
                return choice;
            }
        }
    }

    // Full: the oldest file but template0.bmp gives way. Equal times go by
    // number, so the choice does not depend on the listing's order.
    struct File {
        QDateTime time;
        int number;
    };
    QList<File> files;
    for (int k : TemplateFileNumbers(folder)) {
        const QFileInfo info(QDir(folder).filePath(QStringLiteral("template%1.bmp").arg(k)));
        files << File { info.lastModified(), k };
    }
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) {
        return a.time != b.time ? a.time < b.time : a.number < b.number;
    });
    int k = -1;
    for (const File& f : files) {
        if (f.number != 0) {
            k = f.number;
            break;
        }
    }
    if (k < 0) {
        // No file to replace: the last slot takes the picture.
        choice.slot = templates - 1;
        return choice;
    }
    if (k < templates) {
        choice.slot = k;
        return choice;
    }
    choice.removeFile = QStringLiteral("template%1.bmp").arg(k);
    choice.removedNumber = k;
    choice.slot = templates - 1;
    return choice;
}

void DrawROIWidget::SlotAddTemp()
{
    const WizardPara& p = *gpWPara;
    const bool liveReview = win->viewState == 2 && gSource == SourceLive;
    if (liveReview) {
        if (AlarmCamera() == nullptr || !DoorOpenedWhenNeeded())
            return;
    }
    if (gTempNum < 2) {
        ShowWarning(LanStr(258));
        return;
    }
    if (!ActionPassword(p.template_pass_protect && !p.isPswUsed, addTempPassword))
        return;
    const int t = liveReview ? win->curDetect : win->editDetect;
    if (!AskYes(LanStr(108)))
        return;
    CammerWidget* v = CurrentView();
    if (v == nullptr || t < 0 || t >= gDNum || t >= kDetections)
        return;
    // The safety door may have released the alarm while the question was
    // open: the live picture of the review is gone then.
    if (liveReview && (win->viewState != 2 || gSource != SourceLive))
        return;
    if (win->viewState == 2 && gSource != SourceLive && gSource != SourceRecentNg)
        return;
    if (win->viewState == 3 && gSource != SourceRecentNg)
        return;
    const int c = v->slot;

    const cv::Mat& picture = gSource == SourceLive ? v->engine.corrected
                                                   : v->ngRing[win->editDetect][std::clamp(v->ngShown, 0, 2)];
    TemplateSet& set = v->engine.templates[t];
    if (picture.empty() || picture.size() != cv::Size(v->engine.width, v->engine.height)
        || picture.type() != v->engine.frameType() || set.present.empty()) {
        ShowWarning(LanStr(1131));
        return;
    }

    const QString folder = Folder(c, t);
    const TemplateSlot choice = ChooseTemplateSlot(set, std::min(gTempNum, int(set.present.size())), folder);
    if (choice.slot < 0)
        return;

    // The file first: a failed write leaves the library as it was.
    QDir().mkpath(folder);
    if (!CammerWidget::WriteTemplateFile(c, t, choice.slot, picture)) {
        ShowWarning(LanStr(1130).arg(CammerWidget::TemplatePath(c, t, choice.slot)));
        return;
    }
    win->InsertRecord(LanStr(109).arg(c + 1));
    if (!choice.removeFile.isEmpty()) {
        if (!QFile::remove(QDir(folder).filePath(choice.removeFile)))
            LOG(ERROR) << "could not delete " << QDir(folder).filePath(choice.removeFile).toStdString();
        if (LinkTakesNotices())
            gpNet->CNT_SendDelTempPic(c + 1, t + 1, QStringLiteral("template%1").arg(choice.removedNumber));
    }
    set.set(choice.slot, picture); // counts a fresh slot
    if (LinkTakesNotices())
        gpNet->CNT_SendTempPic(QFileInfo(CammerWidget::TemplatePath(c, t, choice.slot)).absoluteFilePath());

    if (gSource != SourceLive) {
        retrain[c] = true;
        return;
    }
    if (v->recong != nullptr)
        v->recong->VarTrain(t);
    v->alarmHandled[t] = true;
    if (win->imageState[c][t] == 3)
        win->imageState[c][t] = 5;
    SlotReCheck();
}

void DrawROIWidget::SlotTempDeleteCur()
{
    if (CurrentView() == nullptr)
        return;
    if (CurrentView()->engine.templateIndex == 0) {
        ShowWarning(LanStr(68));
        return;
    }
    if (!AskYes(LanStr(69)))
        return;
    CammerWidget* v = CurrentView();
    const int d = win->editDetect;
    if (v == nullptr || d < 0 || d >= kDetections)
        return;
    TemplateSet& set = v->engine.templates[d];
    const int i = v->engine.templateIndex;
    if (i <= 0 || i >= int(set.present.size()))
        return;
    const int c = v->slot;
    if (set.present[size_t(i)] != 0)
        --set.count;
    set.present[size_t(i)] = 0;
    retrain[c] = true;

    const QString path = CammerWidget::TemplatePath(c, d, i);
    if (QFile::exists(path) && !QFile::remove(path))
        LOG(ERROR) << "could not delete " << path.toStdString();
    if (LinkTakesNotices())
        gpNet->CNT_SendDelTempPic(c + 1, d + 1, QStringLiteral("template%1.bmp").arg(i));
    SlotTempNext();
    win->InsertRecord(LanStr(70).arg(c + 1).arg(i + 1));
}

void DrawROIWidget::SlotTempDeleteAll()
{
    const bool report = LinkTakesNotices();
    for (int c = 0; c < qMin(numCamera, kCameraSlots); ++c) {
        CammerWidget* v = win->View(c);
        if (v == nullptr)
            continue;
        v->engine.templateIndex = 0;
        retrain[c] = true;
        for (int d = 0; d < gDNum && d < kDetections; ++d) {
            TemplateSet& set = v->engine.templates[d];
            for (int k = 1; k < int(set.present.size()); ++k)
                set.remove(k);
            set.count = set.present.empty() ? 0 : int(set.present[0] != 0);

            // Exactly template0.bmp stays, whatever else the folder holds.
            const QString folder = Folder(c, d);
            const QStringList files
                = QDir(folder).entryList({ QStringLiteral("template*") }, QDir::Files, QDir::Name);
            for (const QString& name : files) {
                if (name == QLatin1String("template0.bmp"))
                    continue;
                if (!QFile::remove(QDir(folder).filePath(name))) {
                    LOG(ERROR) << "could not delete " << QDir(folder).filePath(name).toStdString();
                    continue;
                }
                if (report)
                    gpNet->CNT_SendDelTempPic(c + 1, d + 1, name);
            }
        }
    }
    win->InsertRecord(LanStr(71));
}
