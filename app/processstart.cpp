#include "app/processstart.h"

#include "camera/cameraframe.h"

#include "inspection/controlport.h"
#include "inspection/failimage.h"
#include "widgets/toolkitpixmaps.h"

#include <QPixmap>
#include <QThread>

#include <cstdlib>

bool gisRunWTD = false;

QPixmap* gpPixmapTitle = nullptr;
QPixmap* gpPixmapLine = nullptr;
QPixmap* gpPixmapOUT[2] = {};
QPixmap* gpPixmapMove[7] = {};

const char* const kInterfacePictureFiles[kInterfacePictures] = {
    "background.png",
    "title.png",
    "line.png",
    "edit.png",
    "slideru.png",
    "sliderd.png",
    "slidert.png",
    "buttonu.png",
    "buttond.png",
    "OUT1.png",
    "OUT0.png",
    "Origin.png",
    "MoveUp.png",
    "MoveDown.png",
    "MoveLeft.png",
    "MoveRight.png",
    "EnlargeScale.png",
    "ReductionScale.png",
};

void InitProcessLocks()
{
    IOMutexInit();
    CreateSaveFailMutex();
    CreateFrameMutexes();
    for (std::atomic<bool>& fill : isImageFill)
        fill = false;
}

void LoadInterfacePixmaps(const QString& dir)
{
    QPixmap** const targets[kInterfacePictures] = {
        &gpPixmapBG,
        &gpPixmapTitle,
        &gpPixmapLine,
        &gpPixmapEdit,
        &gpPixmapSlideru,
        &gpPixmapSliderd,
        &gpPixmapSlidert,
        &gpPixmapButton[0],
        &gpPixmapButton[1],
        &gpPixmapOUT[0],
        &gpPixmapOUT[1],
        &gpPixmapMove[0],
        &gpPixmapMove[1],
        &gpPixmapMove[2],
        &gpPixmapMove[3],
        &gpPixmapMove[4],
        &gpPixmapMove[5],
        &gpPixmapMove[6],
    };
    const QString base = dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
    for (int i = 0; i < kInterfacePictures; ++i)
        *targets[i] = new QPixmap(base + QLatin1String(kInterfacePictureFiles[i]));
}

void StopWTD()
{
    gisRunWTD = false;
    QThread::sleep(1);
}

void Exit(int status)
{
    gisRunWTD = false;
    QThread::sleep(1);
    std::exit(status);
}
