#include "support/camerafixture.h"

#include "camera/cameraloss.h"
#include "camera/cameraprobe.h"
#include "camera/cammerwidget.h"
#include "inspection/mojuwizard.h"

#include <QTest>

CameraFixture::CameraFixture()
{
    const QString made = dir.createDatabases();
    if (!made.isEmpty())
        qWarning("camera fixture: %s", qPrintable(made));
    connections = std::make_unique<MainConnections>();
    toolkit = std::make_unique<ToolkitFixture>();
    gpWParaBak = &bak;
    bak = toolkit->para;
    for (auto& serial : gSerialNB)
        qstrncpy(serial, "0", kParaTextSize);
    for (int i = 0; i < 8; ++i)
        gCamNO[i] = i;
    CreateFrameMutexes();
}

CameraFixture::~CameraFixture()
{
    // Connection callbacks still on their way name the slots as context.
    cameras.hub().DrainEvents();
    if (ZuZeWizard* w = win()) {
        for (CammerWidget*& slot : w->cammerWidget) {
            delete slot;
            slot = nullptr;
        }
    }
    for (auto& fill : isImageFill)
        fill = false;
    numCamera = 0;
    gisLost = 0;
    gLost = 0;
    gCameraID = kCameraNone;
    gFindCamera = 0;
    gisColor = 0;
    gpSettingsScreen = nullptr;
    CameraLossHooks::runState = nullptr;
    CameraLossHooks::clearDetectOk = nullptr;
    for (auto& serial : gSerialNB)
        qstrncpy(serial, "0", kParaTextSize);
    toolkit.reset();
    gpWParaBak = nullptr;
    connections.reset();
}

bool CameraFixture::probe(const QByteArray& json, int colour)
{
    if (!cameras.load(json))
        return false;
    gisColor = colour;
    CheckCameraID();
    DeriveImageLengths();
    return true;
}

void CameraFixture::createSlots()
{
    win()->CreateCameraSlots();
}

ZuZeWizard* CameraFixture::win() const
{
    return toolkit ? toolkit->win : nullptr;
}

CammerWidget* CameraFixture::slot(int i) const
{
    return win()->cammerWidget[i];
}

QStringList CameraFixture::records()
{
    return MainConnections::rows(QStringLiteral("dbRecord"), QStringLiteral("select remarks from RECORD"));
}

QString CameraFixture::storedSerial(int slot)
{
    const QStringList rows = MainConnections::rows(QStringLiteral("dbT"),
        QStringLiteral("select value from sysparam where name='serialNB%1'").arg(slot));
    return rows.value(0);
}
