// The main window's camera part: creating the camera slots at start-up, the
// handling of a lost camera and its return, and the stored binding of
// cameras to slots (SN.db).

#include "inspection/mojuwizard.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cameraloss.h"
#include "camera/cameraprobe.h"
#include "camera/cammerwidget.h"
#include "detection/engineview.h"
#include "inspection/controlport.h"
#include "widgets/warnbox.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThreadPool>

#include <cstring>

#include <glog/logging.h>

int gisLost = 0;
int gLost = 0;
int gCamNO[8] = {};

namespace CameraLossHooks {
std::function<int()> runState;
std::function<void(int)> clearDetectOk;
} // namespace CameraLossHooks

namespace {

constexpr int kRunStopped = 3;

// The hold goes to the board at once, also in the middle of a pass of the
// cycle (whose other outputs wait for its end): closing the cameras may take
// seconds.
void HoldClamp()
{
    if (gpControlIO)
        gpControlIO->IOHoldNow(kOutClamp);
}

void SetSerial(int slot, const QByteArray& serial)
{
    std::memset(gSerialNB[slot], 0, kParaTextSize);
    std::memcpy(gSerialNB[slot], serial.constData(), size_t(std::min<int>(serial.size(), kParaTextSize - 1)));
}

} // namespace

bool CameraFamilyTellsSerials()
{
    return gCameraID == kCameraUeye || gCameraID == kCameraMind || gCameraID == kCameraHik;
}

QByteArray ReadCameraSerial(CammerWidget* w)
{
    if (!w)
        return QByteArray();
    switch (gCameraID) {
    case kCameraUeye: {
        UeyeCameraInfo info {};
        if (is_GetCameraInfo(w->ueyeCamera, &info) != kUeyeOk)
            return QByteArray();
        return QByteArray(info.serialNumber, int(strnlen(info.serialNumber, sizeof info.serialNumber)));
    }
    case kCameraMind: {
        unsigned char buffer[32] = {};
        CameraReadSN(w->mvCamera, buffer, 0, sizeof buffer);
        return QByteArray(reinterpret_cast<const char*>(buffer),
            int(strnlen(reinterpret_cast<const char*>(buffer), sizeof buffer)));
    }
    case kCameraHik: {
        const MV_CC_DEVICE_INFO_* info = w->hikDeviceInfo;
        if (!info || info->transportType != kMvsGigE)
            return QByteArray();
        return QByteArray(
            info->gige.serialNumber, int(strnlen(info->gige.serialNumber, sizeof info->gige.serialNumber)));
    }
    default:
        return QByteArray();
    }
}

void ZuZeWizard::CreateCameraSlots()
{
    CreateFrameMutexes();
    numCamera = 0;
    for (int slot = 0; slot < 8; ++slot) {
        noFrameSeconds[slot] = 0;
        cammerWidget[slot] = new CammerWidget(this, slot);
    }
}

bool ZuZeWizard::ReportedLossConfirmed()
{
    if (gCameraID == kCameraHik) {
        // The SDK reports a disconnection of any kind; the report counts only
        // when a camera is really missing from the list. A camera that stays
        // listed but brings no picture is found by the cycle instead.
        MV_CC_EnumDevices(kMvsGigE | kMvsUsb, &gDevList);
        if (int(gDevList.count) == numCamera) {
            cameraLost = false;
            return false;
        }
    }
    return true;
}

void ZuZeWizard::CameraReportCheck(int slot)
{
    if (gisLost || !cameraLost || !ReportedLossConfirmed())
        return;
    CameraCheck(slot);
}

void ZuZeWizard::CameraCheck(int slot)
{
    if (gisLost)
        return;
    switch (gCameraID) {
    case kCameraGalaxy:
    case kCameraUeye:
    case kCameraMind:
    case kCameraHik:
    case kCameraV4l2:
        break;
    default:
        return;
    }
    gisLost = 1;
    ++gLost;
    // A stopped detection does not hold the clamp for a lost camera, nor
    // does skipping, which judges nothing. The hold goes out before anything
    // that takes time, the loss's record among them.
    const int state = CameraLossHooks::runState ? CameraLossHooks::runState() : runState;
    if (state != kRunStopped && !skipActive) {
        HoldClamp();
        loss_.holdsClamp = true;
    }
    InsertRecord(LanStr(332).arg(gLost).arg(slot + 1));
    // The last verdict's pictures show its results, which the loss clears.
    DrawOwedPictures();
    reopened_ = false;
    const bool optimize = gpWPara && gpWPara->camera_lost_optimize;
    // The box is shown before the cameras close (which may take a while);
    // the pass never runs the event loop itself: a pass of the cycle or a
    // timer's handler would run in the middle of this one, as early or late
    // as real time happens to let its timer fire.
    if (optimize) {
        ShowCameraLoss();
        repaint();
    }
    for (int s = 0; s < numCamera && s < 8; ++s) {
        if (CameraLossHooks::clearDetectOk) {
            CameraLossHooks::clearDetectOk(s);
        } else {
            for (CycleCamera* cam : cycleCameras) {
                if (cam->slot == s && cam->view)
                    cam->view->result.detectOk = 0;
            }
        }
        CammerWidget* w = cammerWidget[s];
        if (!w)
            continue;
        if (w->IsOpen())
            w->CameraStop();
        w->CameraClose();
    }
    if (!optimize)
        ShowCameraLoss();
}

void ZuZeWizard::CameraRestart()
{
    const int used = std::min(numCamera, 8);
    if (reopened_) {
        // A reopened camera reported gone again: the loss goes on, and the
        // next try counts the cameras anew.
        if (cameraLost && ReportedLossConfirmed()) {
            cameraLost = false;
            CloseCameras(used);
            ShowCameraLoss();
            return;
        }
        // The cameras were reopened by an earlier try: the loss is over once
        // every one of them delivers again.
        const bool triggered = HardwareTriggeredCameras(used);
        bool all = true;
        for (int s = 0; s < used; ++s) {
            CammerWidget* w = cammerWidget[s];
            all = all && w && (triggered ? w->Capturing() : w->Delivering());
        }
        if (all) {
            FinishCameraRestart(used);
            return;
        }
        if (reopenedAt_.elapsed() < kReopenFramesMs)
            return;
        // A reopened camera that stays silent is not back (pulled again,
        // or it never started): close them all and count the cameras anew.
        CloseCameras(used);
        ShowCameraLoss();
        return;
    }
    ShowCameraLoss();
    int count = -1;
    switch (gCameraID) {
    case kCameraUeye:
        count = 0;
        is_GetNumberOfCameras(&count);
        break;
    case kCameraMind: {
        int listed = kMvMaxDevices;
        if (CameraEnumerateDevice(gCList, &listed) != kMvOk)
            listed = 0;
        count = listed;
        break;
    }
    case kCameraHik: {
        // The reachability check pings: a worker runs it, and the count is
        // taken at the next try after it is done (tries come every 3 s).
        std::shared_ptr<std::atomic<int>> state = reachCheck_;
        int expected = 0;
        if (state->compare_exchange_strong(expected, 1)) {
            const auto reach = gCameraProbeHooks.ensureDeviceReach;
            QThreadPool::globalInstance()->start([state, reach] {
                if (reach)
                    reach();
                *state = 2;
            });
            return;
        }
        if (expected == 1)
            return;
        *state = 0;
        MV_CC_EnumDevices(kMvsGigE | kMvsUsb, &gDevList);
        count = int(gDevList.count);
        break;
    }
    case kCameraV4l2:
        count = CheckUSBCameraNum();
        break;
    default:
        return; // no count: the lost state stays
    }
    if (count != numCamera)
        return; // the next try comes 3 s later
    // A disconnect reported from now on is one of the reopened cameras: it
    // keeps this loss going until they are really back, and starts a new
    // loss once this one is over.
    cameraLost = false;
    for (int s = 0; s < used; ++s) {
        if (!cammerWidget[s])
            continue;
        cammerWidget[s]->CameraOpen();
        cammerWidget[s]->CameraStart();
    }
    bool all = true;
    for (int s = 0; s < used; ++s)
        all = all && cameraOpen[s];
    if (!all) {
        // Not every camera is back (a camera of the list did not open, or
        // another one took its place): close them again and stay in this
        // loss; clamping stays blocked and the next try comes later.
        CloseCameras(used);
        return;
    }
    // The frame speed restarts the acquisition: the frames that end the
    // loss come after it.
    CameraSetSpeed();
    reopened_ = true;
    reopenedAt_.start();
    // Cameras that the machine triggers bring a frame only with its next
    // trigger, which may never come while the machine stands: they are back
    // once open and capturing.
    if (HardwareTriggeredCameras(used))
        CameraRestart();
}

bool ZuZeWizard::HardwareTriggeredCameras(int used) const
{
    for (int s = 0; s < used; ++s) {
        if (!cammerWidget[s] || !cammerWidget[s]->HardwareTriggered())
            return false;
    }
    return used > 0;
}

void ZuZeWizard::FinishCameraRestart(int used)
{
    reopened_ = false;
    gisLost = 0;
    // A camera that was out missed the machine's trigger of an opening that
    // came meanwhile: the next opening is judged on pictures taken running
    // free.
    run_.freeUntilCycle = true;
    ShowCameraReturnBox();
    InsertRecord(QLatin1String(kCameraRestartRecord));
    for (int s = 0; s < used; ++s) {
        // The frame watchdog starts afresh with the reopened cameras.
        noFrameSeconds[s] = staleSeconds[s] = 0;
        lastFrameCount[s] = frameCount[s];
    }
    JudgeAfterReturn();
}

void ZuZeWizard::CloseCameras(int used)
{
    reopened_ = false;
    for (int s = 0; s < used; ++s) {
        CammerWidget* w = cammerWidget[s];
        if (w && w->IsOpen()) {
            w->CameraStop();
            w->CameraClose();
        }
        noFrameSeconds[s] = staleSeconds[s] = 0;
    }
}

void ZuZeWizard::ShowCameraLoss()
{
    // The operator sees why the machine stands for as long as the loss
    // lasts, also after closing the box; the box of an earlier return no
    // longer tells the truth.
    ShowCameraLossBox(gpWPara && gpWPara->camera_lost_optimize);
}

void ZuZeWizard::SaveSN(int flag)
{
    // Galaxy and V4L2 cameras cannot tell their serial numbers: storing the
    // used' cameras keeps the binding there is rather than erasing it.
    const bool readable = CameraFamilyTellsSerials();
    if (flag != 0 || readable) {
        for (int s = 0; s < 8; ++s)
            SetSerial(s, QByteArrayLiteral("0"));
    }
    if (flag == 0 && readable) {
        for (int i = 0; i < numCamera && i < 8; ++i) {
            const int target = gCamNO[i];
            if (target < 0 || target >= 8)
                continue;
            SetSerial(target, ReadCameraSerial(cammerWidget[i]));
        }
    }
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("dbT"), false);
    QSqlQuery query(db);
    bool ok = db.isOpen() && db.transaction()
        && query.prepare(QStringLiteral("update sysparam set value=:value where name=:name"));
    for (int s = 0; ok && s < 8; ++s) {
        query.bindValue(QStringLiteral(":value"), QString::fromLatin1(gSerialNB[s]));
        query.bindValue(QStringLiteral(":name"), QStringLiteral("serialNB%1").arg(s));
        // A slot without its row would lose its binding.
        ok = query.exec() && query.numRowsAffected() == 1;
    }
    query.finish();
    ok = ok && db.commit();
    if (!ok) {
        const QString error = query.lastError().isValid() ? query.lastError().text() : db.lastError().text();
        db.rollback();
        LOG(ERROR) << "camera serial numbers not stored in SN.db: "
                   << (error.isEmpty() ? std::string("a serialNB row is missing") : error.toStdString());
        ShowWarning(LanStr(1130).arg(QStringLiteral("SN.db")));
        return;
    }
    for (int s = 0; s < numCamera && s < 8; ++s)
        InsertRecord(QStringLiteral("Save SN %1: %2").arg(s + 1).arg(QString::fromLatin1(gSerialNB[s])));
}
