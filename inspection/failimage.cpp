#include "inspection/failimage.h"

#include "app/lanstr.h"
#include "app/waitcondition.h"
#include "platform/kolv.h"

#include <QDebug>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QWaitCondition>

#include <deque>
#include <mutex>

unsigned char* gpFailImage[kFailCameras][kFailDetections][2] = {};
QMutex* pMutexSaveFail = nullptr;

namespace {

// Geometry of the slots, fixed when they are allocated, and the cameras
// that have slots.
int gSlotW = 0;
int gSlotH = 0;
int gSlotCameras = 0;
// The picture of each slot; gpFailImage points at its pixels. A stored
// picture is never written again: a new one replaces it, so the recorder's
// queue and a slot can share one picture without copying it.
QImage gSlotPicture[kFailCameras][kFailDetections][2];

struct FailQueue {
    QWaitCondition ready;
    std::deque<FailImageJob> jobs;
    int pictures = 0;
};

// Never destroyed, as the mutex that guards it: the recorder may still wait
// on it while the process ends.
FailQueue& Queue()
{
    static FailQueue* const queue = new FailQueue;
    return *queue;
}

bool ValidSlot(int camera, int detection, int kind)
{
    return camera >= 0 && camera < kFailCameras && detection >= 0 && detection < kFailDetections
        && (kind == 0 || kind == 1);
}

qsizetype SlotBytes()
{
    return qsizetype(gSlotW) * gSlotH * 4;
}

bool SlotKept(int camera)
{
    return camera < gSlotCameras && SlotBytes() > 0;
}

// A slot's picture (shared, not copied: whoever paints on it paints on a
// copy of its own); the caller holds the mutex. A kept slot that has held no
// picture yet is black.
QImage CopySlot(int camera, int detection, int kind)
{
    const QImage& slot = gSlotPicture[camera][detection][kind];
    if (slot.isNull()) {
        if (!SlotKept(camera))
            return QImage();
        QImage black(gSlotW, gSlotH, QImage::Format_RGB32);
        black.fill(Qt::black);
        return black;
    }
    return slot;
}

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);

QPen OnePixelPen(const QColor& colour)
{
    QPen pen(colour, 1);
    // One pixel also under the ring's scaled painter.
    pen.setCosmetic(true);
    return pen;
}

QFont PictureFont(int pixelSize)
{
    QFont font(QStringLiteral("wqy-microhei"));
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

QMutex* CreateSaveFailMutex()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (pMutexSaveFail == nullptr)
            pMutexSaveFail = new QMutex;
    });
    return pMutexSaveFail;
}

void AllocFailImages(int cameras)
{
    QMutexLocker lock(CreateSaveFailMutex());
    if (gSlotW != gImageW || gSlotH != gImageH) {
        // A new geometry: the old pictures do not fit any more.
        for (int c = 0; c < kFailCameras; ++c) {
            for (int d = 0; d < kFailDetections; ++d) {
                for (int k = 0; k < 2; ++k) {
                    gSlotPicture[c][d][k] = QImage();
                    gpFailImage[c][d][k] = nullptr;
                }
            }
        }
        gSlotW = gImageW;
        gSlotH = gImageH;
        gSlotCameras = 0;
    }
    // The memory of a slot is taken when its first picture is stored: most
    // detections of most cameras never hold one, and eight cameras' slots
    // would be hundreds of megabytes.
    gSlotCameras = qMax(gSlotCameras, qBound(0, cameras, kFailCameras));
}

int FailImageTop(int showW)
{
    return showW <= 1024 ? 70 : 80;
}

QString FailImageLimit(const FailImageRoi& roi, int enableDisplayDetail, int minimumArea)
{
    if (roi.algorithm == 0 && enableDisplayDetail == 0)
        return QString::number(minimumArea);
    if (roi.algorithm == 6)
        return QString::number(roi.sensibility);
    if (roi.algorithm == 1)
        return QStringLiteral("%1--%2").arg(roi.sensibility).arg(roi.maxArea);
    return QString::number(roi.maxArea);
}

QString FailImageLabel(
    int number, int roiCount, const FailImageRoi& roi, int enableDisplayDetail, int minimumArea)
{
    if (roiCount < 11) {
        return QStringLiteral("%1: %2 / %3 ")
            .arg(number)
            .arg(FailImageLimit(roi, enableDisplayDetail, minimumArea))
            .arg(roi.value);
    }
    return QStringLiteral("%1: %2").arg(number).arg(roi.value);
}

QImage DrawFailImage(const FailImageInput& in)
{
    if (in.image == nullptr || in.width <= 0 || in.height <= 0)
        return QImage();

    // The judged image as 32-bit RGB. Colour frames are R, G, B, A bytes,
    // which is not the byte order of a 32-bit RGB pixel: convert, not copy.
    QImage picture = in.color ? QImage(in.image, in.width, in.height, in.width * 4, QImage::Format_RGBA8888)
                                    .convertToFormat(QImage::Format_RGB32)
                              : QImage(in.image, in.width, in.height, in.width, QImage::Format_Grayscale8)
                                    .convertToFormat(QImage::Format_RGB32);

    const int top = FailImageTop(in.showW);
    QPainter p(&picture);
    p.setBrush(Qt::NoBrush);

    // Verdict and, for a safety-door re-detection, its caption.
    p.setFont(PictureFont(26));
    p.setPen(OnePixelPen(in.ok ? kGreen : kRed));
    p.drawText(QPoint(5, top), in.ok ? QStringLiteral("OK") : QStringLiteral("NG"));
    if (in.doorRedetect)
        p.drawText(QPoint(5, top + 30), LanStr(265));

    p.setFont(PictureFont(16));
    QPoint anchor(5, top);
    const int count = in.rois.size();
    for (int j = 1; j <= count; ++j) {
        const FailImageRoi& roi = in.rois.at(j - 1);
        p.setPen(OnePixelPen(roi.ok ? kGreen : kRed));
        if (!roi.ok) {
            for (int b = 0; b < roi.marks.size() && b < 99; ++b) {
                const FailImageBox& box = roi.marks.at(b);
                p.drawRect(box.x1, box.y1, box.x2 - box.x1, box.y2 - box.y1);
            }
        }
        switch (roi.roiType) {
        case 1:
            p.drawRect(roi.imageRect);
            anchor = roi.imageRect.topLeft();
            break;
        case 2:
            if (!roi.imagePoints.isEmpty()) {
                p.drawPolygon(roi.imagePoints, Qt::OddEvenFill);
                anchor = roi.imagePoints.first();
            }
            break;
        case 4:
            anchor = roi.imageRect.topLeft();
            if (roi.drawRing && in.showAW > 0 && in.showAH > 0) {
                p.save();
                p.scale(1.0 / in.showAW, 1.0 / in.showAH);
                roi.drawRing(p);
                p.restore();
            }
            break;
        default:
            break;
        }
        p.drawText(QRect(anchor.x(), anchor.y() - 26, 400, 25), Qt::AlignLeft | Qt::AlignVCenter,
            FailImageLabel(j, count, roi, in.enableDisplayDetail, in.minimumArea));
    }
    p.end();
    return picture;
}

bool StoreFailImage(int camera, int detection, int kind, const QImage& picture)
{
    if (!ValidSlot(camera, detection, kind) || picture.isNull())
        return false;
    QImage rgb
        = picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    // The slot's rows lie one after the other (gpFailImage).
    if (rgb.bytesPerLine() != qsizetype(rgb.width()) * 4)
        rgb = rgb.copy();
    QMutexLocker lock(CreateSaveFailMutex());
    if (!SlotKept(camera) || rgb.width() != gSlotW || rgb.height() != gSlotH)
        return false;
    // The slot takes the picture over (the pixels are shared, not copied);
    // the old picture stays with whoever still holds it.
    QImage& slot = gSlotPicture[camera][detection][kind];
    slot = rgb;
    gpFailImage[camera][detection][kind] = const_cast<unsigned char*>(slot.constBits());
    return true;
}

void MarkFailImage(int camera, int detection, int kind, int& imageState, int showW)
{
    if (!ValidSlot(camera, detection, kind))
        return;
    QImage picture;
    {
        QMutexLocker lock(CreateSaveFailMutex());
        picture = CopySlot(camera, detection, kind);
    }

    // The state of the picture: the text rows written on it (no method: -1)
    // and the state it goes to.
    static constexpr struct {
        int state;
        int heading;
        int method;
        int next;
    } kMarks[] = { { 4, 120, 47, 9 }, { 5, 120, 48, 9 }, { 7, 120, 61, 8 }, { 8, 143, -1, 10 } };
    QString heading;
    QString method;
    for (const auto& mark : kMarks) {
        if (mark.state != imageState)
            continue;
        heading = LanStr(mark.heading);
        if (mark.method >= 0)
            method = LanStr(mark.method);
        imageState = mark.next;
        break;
    }
    if (picture.isNull())
        return;

    {
        QPainter p(&picture);
        p.setFont(PictureFont(26));
        p.setPen(OnePixelPen(kRed));
        p.drawText(QPoint(55, FailImageTop(showW)), QStringLiteral("%1%2").arg(heading, method));
    }
    StoreFailImage(camera, detection, kind, picture);
}

bool HandOverFailImages(int camera, int detection, bool ng, bool ok)
{
    if (!ValidSlot(camera, detection, 0) || (!ng && !ok))
        return false;
    FailQueue& queue = Queue();
    FailImageJob job;
    job.camera = camera;
    job.detection = detection;
    job.wantNg = ng;
    job.wantOk = ok;
    bool dropped = false;
    {
        QMutexLocker lock(CreateSaveFailMutex());
        if (queue.jobs.size() >= size_t(kMaxQueuedJobs)) {
            lock.unlock();
            qWarning() << "result images: recorder queue full, result of camera" << camera + 1 << "detection"
                       << detection + 1 << "not counted";
            return false;
        }
        const int needed = (ng ? 1 : 0) + (ok ? 1 : 0);
        if (queue.pictures + needed <= kMaxQueuedPictures) {
            if (ng)
                job.ng = CopySlot(camera, detection, 0);
            if (ok)
                job.ok = CopySlot(camera, detection, 1);
            queue.pictures += (job.ng.isNull() ? 0 : 1) + (job.ok.isNull() ? 0 : 1);
            queue.jobs.push_back(job);
            queue.ready.wakeAll();
        } else {
            dropped = true;
        }
    }
    if (dropped) {
        // The recorder counts only what it saves: the judgement gives way
        // whole, uncounted.
        qWarning() << "result images: recorder behind, picture of camera" << camera + 1 << "detection"
                   << detection + 1 << "not kept - result not counted";
        return false;
    }
    return true;
}

bool TakeFailImageJob(FailImageJob& job, int timeoutMs)
{
    FailQueue& queue = Queue();
    QMutexLocker lock(CreateSaveFailMutex());
    if (queue.jobs.empty())
        WaitLocked(queue.ready, CreateSaveFailMutex(), QDeadlineTimer(timeoutMs));
    if (queue.jobs.empty())
        return false;
    job = std::move(queue.jobs.front());
    queue.jobs.pop_front();
    queue.pictures -= (job.ng.isNull() ? 0 : 1) + (job.ok.isNull() ? 0 : 1);
    return true;
}

void WakeFailImageQueue()
{
    QMutexLocker lock(CreateSaveFailMutex());
    Queue().ready.wakeAll();
}

int QueuedFailImageJobs()
{
    QMutexLocker lock(CreateSaveFailMutex());
    return int(Queue().jobs.size());
}

int QueuedFailImagePictures()
{
    QMutexLocker lock(CreateSaveFailMutex());
    return Queue().pictures;
}

void ClearFailImageQueue()
{
    QMutexLocker lock(CreateSaveFailMutex());
    Queue().jobs.clear();
    Queue().pictures = 0;
}
