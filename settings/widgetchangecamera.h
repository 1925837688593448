#pragma once
// The camera renumbering screen: every open camera gets the slot number it
// shall have from the next start on. Each camera is bound to its slot by its
// serial number in SN.db; confirming stores the serial numbers under their
// new slots and offers to shut down, and the cameras are bound afresh when
// the monitor starts again. Until then nothing changes: slots, folders,
// counters and statistics keep the old numbering.
//
// The main window builds the screen once, with one choice per camera open at
// that moment, and keeps it hidden until the settings screen's "reordering"
// shows it. Each showing keeps the choices of the last one.

#include <QWidget>

class ColorButton;
class ComboBox;
class ZuZeWizard;

class WidgetChangeCamera : public QWidget {
    Q_OBJECT
public:
    explicit WidgetChangeCamera(ZuZeWizard* parent);

    // The number of choices: the cameras open when the screen was built.
    int cameraCount() const { return count_; }

    // Stores the new numbering in SN.db: the serial number of the camera
    // open in slot i becomes the serial of slot gCamNO[i]. Slots that no
    // camera moves to keep their stored serial numbers. All rows are written
    // in one transaction; when one fails nothing is stored and false comes
    // back. Each slot of a camera is written to the operation log.
    bool SaveSN();

    // Where the caption of choice slot is drawn: left of its combo box.
    QRect captionRect(int slot) const;

    ComboBox* cameraCombo[8] = {};
    ColorButton* okButton = nullptr;

public slots:
    // Choice k: the camera now in slot k moves to the slot of the item.
    void SetCameraNO0(int index);
    void SetCameraNO1(int index);
    void SetCameraNO2(int index);
    void SetCameraNO3(int index);
    void SetCameraNO4(int index);
    void SetCameraNO5(int index);
    void SetCameraNO6(int index);
    void SetCameraNO7(int index);
    // gCamNO[slot] := number, both 0 to 7; anything else is ignored.
    void SetCameraNO(int slot, int number);
    // Confirm: refuses two cameras with one number (the message names the
    // number), else hides the screen, stores the numbering and runs the
    // settings screen's shut-down. A numbering that cannot be stored is
    // reported and the screen stays open.
    void SlotOK();
    // Leaves without storing anything: the choices go back to the slots the
    // cameras have, and the settings screen it was opened from comes back.
    // The side menu's "System Parameter" leaves this way.
    void Leave();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Sizes;
    static Sizes Current();

    ZuZeWizard* win_;
    int count_ = 0;
};
