#pragma once
// The camera side of start-up for one test: a program directory with its
// databases and the main window's connections, the toolkit with a bare main
// window and the parameter blocks, and the simulated cameras. probe() loads
// cameras and runs the family probe; createSlots() builds the eight camera
// slots as start-up does. The destructor closes every camera and puts the
// process-wide camera state back.

#include "app/wizardpara.h"
#include "support/mainconnections.h"
#include "support/programdir.h"
#include "support/simcameras.h"
#include "support/toolkitfixture.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

class CammerWidget;
class ZuZeWizard;

class CameraFixture {
public:
    CameraFixture();
    ~CameraFixture();
    CameraFixture(const CameraFixture&) = delete;
    CameraFixture& operator=(const CameraFixture&) = delete;

    // Loads the cameras ({"cameras": [...]} text), sets colour processing
    // and runs the probe. False when the text is bad.
    bool probe(const QByteArray& json, int colour = 0);
    void createSlots();
    ZuZeWizard* win() const;
    CammerWidget* slot(int i) const;
    // The operation-log remarks, oldest first.
    static QStringList records();
    // The value of row serialNB<slot> of SN.db.
    static QString storedSerial(int slot);

    ProgramDir dir;
    WizardPara bak;
    std::unique_ptr<MainConnections> connections;
    std::unique_ptr<ToolkitFixture> toolkit;
    SimCameras cameras;
};
