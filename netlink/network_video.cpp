// The link's video sharing: the picture sources, their memory report to the
// client and the 50 ms picture timer.

#include "app/wizardpara.h"
#include "inspection/mojuwizard.h"
#include "netlink/cnt_thread_copyvideo.h"
#include "netlink/network.h"
#include "platform/clock.h"
#include "platform/kolv.h"
#include "widgets/toolkitstyle.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <cjson/cJSON.h>
#include <glog/logging.h>

namespace {

const char* const kSendTimer = "send_timer";
constexpr int kSendPeriodMs = 50;

} // namespace

QString CNT_VideoKeyPath()
{
    const QString path = qEnvironmentVariable("MONITOR_VIDEO_KEY_PATH");
    return path.isEmpty() ? QStringLiteral("/tmp") : path;
}

void CNT_Net::CNT_AddUseMemory(int cameraid, int width, int height, void* picture)
{
    if (videoSlots.contains(cameraid)) {
        // Registered once at start-up; a second registration only moves the
        // picture, the client already knows the segment.
        const VideoShareInfo known = videoSlots.value(cameraid);
        LOG(WARNING) << "video: slot " << cameraid << " registered again";
        if (known.shmid != -1 && picture != nullptr && width == known.pictureWidth
            && height == known.pictureHeight)
            videoPictures.insert(cameraid, picture);
        return;
    }
    if (cameraid < 0 || cameraid > 7) {
        LOG(ERROR) << "video: no slot " << cameraid;
        return;
    }

    const int fps = VideoFps(gpWPara != nullptr ? gpWPara->video_fps_index : -1);
    VideoShareInfo info = OpenVideoSlot(options_.videoKeyPath, cameraid, width, height, fps);
    videoSlots.insert(cameraid, info);

    if (memoryInfo == nullptr) {
        memoryInfo = cJSON_CreateObject();
        cJSON_AddItemToObject(memoryInfo, "memoryinfo", cJSON_CreateArray());
    }
    cJSON* element = cJSON_CreateObject();
    for (const auto& [name, value] : { std::pair<const char*, int> { "shmid", info.shmid },
             { "semid", info.semid }, { "cameraid", info.cameraid }, { "size", info.size },
             { "width", info.width }, { "height", info.height }, { "fps", info.fps } })
        ccJSON_AddItemToObject(element, name, qint64(value));
    cJSON_AddItemToArray(cJSON_GetObjectItem(memoryInfo, "memoryinfo"), element);
    videoPresent = true;

    if (info.shmid != -1 && picture != nullptr)
        videoPictures.insert(cameraid, picture);
    if (info.Usable()) {
        if (copyVideo == nullptr) {
            copyVideo = new CNT_Thread_CopyVideo();
            copyVideo->start();
        }
        copyVideo->AddSlot(info);
    }
    LOG(INFO) << "video: slot " << cameraid << " " << info.width << " x " << info.height << ", shmid "
              << info.shmid << ", semid " << info.semid;
}

void CNT_Net::CNT_FirstInit()
{
    if (gpWPara != nullptr && gpWPara->video_share_mode == 1 && !videoSlots.contains(0)) {
        CNT_AddUseMemory(0, gShowW, gShowH, nullptr);
        videoScreen = videoSlots.contains(0);
    }
    if (videoSlots.isEmpty() || timerNames.values().contains(QLatin1String(kSendTimer)))
        return;
    timerNames.insert(startTimer(kSendPeriodMs), QString::fromLatin1(kSendTimer));
    // A client that connected before the pictures were registered has not
    // been told about them.
    if (clientAlive && gpWPara != nullptr && gpWPara->video_share_mode != 0)
        CNT_SendMemoryInfo();
}

void CNT_Net::CNT_UpdateMemory(int cameraid, void* pixels)
{
    if (!clientAlive || !memoryInfoSent || copyVideo == nullptr)
        return;
    const auto slot = videoSlots.constFind(cameraid);
    if (slot == videoSlots.constEnd() || slot->shmid == -1 || slot->semid == -1)
        return;
    if (pixels == nullptr)
        pixels = videoPictures.value(cameraid);
    if (pixels == nullptr)
        return;
    copyVideo->Offer(cameraid, static_cast<const unsigned char*>(pixels), slot->Stride());
}

void CNT_Net::CNT_SendMemoryInfo()
{
    if (!IsSendOn(SendMemoryInfo) || memoryInfoSent || !videoPresent || memoryInfo == nullptr)
        return;
    LOG(INFO) << "send shared memory info";
    QueueFrame(SendMemoryInfo, PrintJson(memoryInfo));
    memoryInfoSent = true;
}

void CNT_Net::CNT_FreeShareMemory()
{
    // The copier writes into the segments: it ends first.
    if (copyVideo != nullptr) {
        copyVideo->Stop();
        delete copyVideo;
        copyVideo = nullptr;
    }
    for (VideoShareInfo& info : videoSlots)
        CloseVideoSlot(info);
    videoPictures.clear();
}

void CNT_Net::VideoClientGone()
{
    if (copyVideo != nullptr)
        copyVideo->Disconnected();
}

void CNT_Net::SendVideoFrames()
{
    const WizardPara* p = gpWPara;
    if (p == nullptr || p->video_share_mode == 0 || p->cnt_net_enable == 0 || !clientAlive
        || WizardPara::Text(p->cnt_card_name) == QLatin1String("null"))
        return;
    // Nothing is stamped or grabbed for a client that does not know the
    // segments yet.
    if (!memoryInfoSent || copyVideo == nullptr)
        return;

    // The slots follow the share mode the monitor started with.
    if (videoScreen) {
        if (gpWin == nullptr)
            return;
        const VideoShareInfo screen = videoSlots.value(0);
        const QSize size(screen.pictureWidth, screen.pictureHeight);
        QImage image = gpWin->grab().toImage();
        if (image.size() != size)
            image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32
            && image.format() != QImage::Format_ARGB32_Premultiplied)
            image = image.convertToFormat(QImage::Format_RGB32);
        CNT_UpdateMemory(0, const_cast<uchar*>(image.constBits()));
        return;
    }

    const QString stamp = Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss "));
    for (auto it = videoPictures.constBegin(); it != videoPictures.constEnd(); ++it) {
        const VideoShareInfo info = videoSlots.value(it.key());
        const int w = info.pictureWidth;
        const int h = info.pictureHeight;
        // The camera view's display image, stamped in place; the view builds
        // it afresh at its next repaint.
        QImage picture(static_cast<uchar*>(it.value()), w, h, info.Stride(), QImage::Format_RGB32);
        {
            QPainter painter(&picture);
            painter.setPen(Qt::green);
            painter.setFont(UiFont(50));
            painter.drawText(QRect(0, h - 100, w, 100), Qt::AlignRight | Qt::AlignVCenter, stamp);
        }
        CNT_UpdateMemory(it.key(), it.value());
    }
}

quint64 CNT_Net::VideoFramesWritten(int slot) const
{
    return copyVideo != nullptr ? copyVideo->Written(slot) : 0;
}

quint64 CNT_Net::VideoFramesSkipped(int slot) const
{
    return copyVideo != nullptr ? copyVideo->Skipped(slot) : 0;
}

bool CNT_Net::WaitVideoIdle(int timeoutMs)
{
    return copyVideo == nullptr || copyVideo->WaitIdle(timeoutMs);
}
