#pragma once
// The beginner wizard: a full-screen guide through a first set-up in three
// steps. Step 0 picks the camera, step 1 waits for the machine's trigger
// with live pictures, sets the product and mould delays and takes the
// templates (resampling), step 2 opens the area settings and takes a mould
// snapshot. The pictures of the selected camera, or of both cameras side by
// side, fill the screen behind the buttons; the instruction pictures and the
// delay boxes stand in the right-hand column (ImageWidget).
//
// Exit asks whether to save the parameters; a yes writes the delays into
// both parameter blocks and PARAM.db and records the change in the
// operation log.

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <vector>

class ColorButton;
class ImageWidget;
class QHBoxLayout;
class ZuZeWizard;

class NewUserWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCameraButtons = 5; // "Camera One" .. "Camera Four", "Multi camera"

    explicit NewUserWidget(ZuZeWizard* parent);

    // Shows the buttons and the column's part of step (clamped to 0..2).
    // Entering step 1 waits for the trigger with live pictures and loads the
    // delay boxes from the live parameters.
    void UpdateState(int step);

public slots:
    void SlotNext();
    void SlotLast();
    // Shows template 0 of the product or the mould detection (in turn) on
    // the selected camera, or on every camera; only after the wait ended.
    void SlotChangeTemp();
    // Starts waiting for the trigger (live pictures, delay boxes), or ends
    // it: the delays become live (the product delay at most the mould
    // delay), the templates are shown and resampling starts.
    void SlotDelay();
    // Hides the wizard and opens the area settings of the main window.
    void SlotAdjustArea();
    // Exit: hides the wizard, back to step 0 with live pictures, detection
    // after resampling, the side menu; asks whether to save the delays.
    void SlotReturn();
    void SlotChangeCamera0();
    void SlotChangeCamera1();
    void SlotChangeCamera2();
    void SlotChangeCamera3();
    void SlotChangeCameraMulti();

protected:
    void paintEvent(QPaintEvent* event) override;

public:
    ZuZeWizard* win;
    ImageWidget* imageWidget = nullptr;
    QWidget* buttonBar = nullptr;
    QHBoxLayout* barLayout = nullptr;
    ColorButton* exitButton = nullptr;
    ColorButton* nextButton = nullptr;
    ColorButton* lastButton = nullptr;
    ColorButton* tempButton = nullptr;
    ColorButton* delayButton = nullptr;
    ColorButton* areaButton = nullptr;
    ColorButton* snapButton = nullptr;
    // Null where the camera count gives no button.
    ColorButton* cameraButton[kCameraButtons] = {};
    // Waiting for the trigger with live pictures; false while the taken
    // templates are shown.
    bool waiting = true;
    int step = 0;
    // The detection whose template the template button shows next: 0
    // product, 1 mould.
    int templateKind = 0;
    // 0..cameraCount-1, or cameraCount for all cameras.
    int selectedCamera = 0;
    int cameraCount = 0;
    // What each camera shows: -1 its live display buffer, else template 0
    // of that detection.
    int shown[8];
    // The picture of each camera as painted: 32-bit pixels and an image
    // over them.
    std::vector<uint32_t> rgba[8];
    QImage image[8];

private:
    void SelectCamera(int c);
    void ShowLive();
    void ShowTemplates(int d, bool allCameras);
    // The delays of the two boxes, the product delay at most the mould
    // delay (tenths of a second).
    void BoxDelays(int* product, int* mould) const;
    // Exit's yes: the delays into both blocks and PARAM.db, and the record.
    void ConfirmDelays();
    // The camera's shown picture into image[c]; false when there is none.
    bool Convert(int c);

    // The live delays the wizard replaced and nobody has saved yet: what
    // PARAM.db holds, for the record of a confirmation.
    bool delaysReplaced_ = false;
    int delaysBefore_[2] = {};
};
