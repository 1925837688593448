#pragma once
// Camera views for one test, built as start-up builds them: the camera side
// of CameraFixture (program directory, databases, toolkit, simulated cameras)
// plus the process-wide values the views read (image size, colour, detections
// and templates per detection, picture source). Either the simulated cameras
// are probed and the eight slots created (simulate), or single slots are built
// without a camera at a chosen image size (withoutCamera, build). The
// destructor takes the views down and puts the values back.

#include "support/camerafixture.h"

#include <QByteArray>
#include <QImage>

class CammerWidget;

class ViewFixture : public CameraFixture {
public:
    // detections: gDNum; templates: gTempNum.
    explicit ViewFixture(int detections = 2, int templates = 3);
    ~ViewFixture();

    // Probes the cameras of the JSON list ({"cameras": [...]}), creates the
    // eight slots and links the views to the cycle and the main screen.
    bool simulate(const QByteArray& cameras, int colour = 0);
    // No camera family; frames of w x h pixels.
    void withoutCamera(int w, int h, bool colour = false);
    // Builds the slot (an unopened slot above 0 stops after its open attempt).
    CammerWidget* build(int slot);
    CammerWidget* view(int i) const { return slot(i); }

    // The view's picture as painted at its current size.
    static QImage grab(CammerWidget* view);

    // One mono camera of the Hikvision family, w x h, for simulate().
    static QByteArray OneCamera(int w = 320, int h = 240, bool color = false);

private:
    int savedDetections_;
    int savedTemplates_;
};
