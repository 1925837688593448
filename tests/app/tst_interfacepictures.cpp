// The interface pictures the build draws into the program directory, and
// their loading at start-up.

#include "support/testmain.h"

#include "app/processstart.h"
#include "widgets/toolkitpixmaps.h"

#include <QFile>
#include <QImage>
#include <QPixmap>

class TestInterfacePictures : public QObject {
    Q_OBJECT
private slots:
    void everyPictureLoads();
    void missingFolderGivesNullPictures();
};

void TestInterfacePictures::everyPictureLoads()
{
    const QString dir = QStringLiteral(MONITOR_PROGRAM_DIR "/images/");
    LoadInterfacePixmaps(dir);
    QPixmap* const loaded[kInterfacePictures] = { gpPixmapBG, gpPixmapTitle, gpPixmapLine, gpPixmapEdit,
        gpPixmapSlideru, gpPixmapSliderd, gpPixmapSlidert, gpPixmapButton[0], gpPixmapButton[1],
        gpPixmapOUT[0], gpPixmapOUT[1], gpPixmapMove[0], gpPixmapMove[1], gpPixmapMove[2], gpPixmapMove[3],
        gpPixmapMove[4], gpPixmapMove[5], gpPixmapMove[6] };
    for (int i = 0; i < kInterfacePictures; ++i) {
        QVERIFY2(loaded[i] != nullptr && !loaded[i]->isNull(), kInterfacePictureFiles[i]);
        delete loaded[i];
    }
    // Read by the side menu and by style sheets.
    for (const char* name : { "logo2.png", "check.png", "left.png", "right.png" })
        QVERIFY2(!QImage(dir + QLatin1String(name)).isNull(), name);

    // The two button pictures differ, so a press shows.
    QImage up(dir + QStringLiteral("buttonu.png"));
    QImage down(dir + QStringLiteral("buttond.png"));
    QVERIFY(up.pixel(up.width() / 2, up.height() / 2) != down.pixel(down.width() / 2, down.height() / 2));
}

void TestInterfacePictures::missingFolderGivesNullPictures()
{
    LoadInterfacePixmaps(QStringLiteral("./no-such-folder"));
    QVERIFY(gpPixmapBG != nullptr && gpPixmapBG->isNull());
    QVERIFY(gpPixmapMove[6] != nullptr && gpPixmapMove[6]->isNull());
    delete gpPixmapBG;
    gpPixmapBG = nullptr;
}

MONITOR_TEST_MAIN(TestInterfacePictures)
#include "tst_interfacepictures.moc"
