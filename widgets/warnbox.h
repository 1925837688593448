#pragma once
// The shared message boxes: one general box with a Confirm button, and the
// boxes for a lost I/O link, a lost camera, a reconnected camera and the
// timed alarm. Created once at start-up and shown by every screen.

#include <QDialog>
#include <QPointer>

class ColorButton;

class WarnBox : public QDialog {
    Q_OBJECT
public:
    explicit WarnBox(QWidget* parent);

    // Drawn at the next paint; a caller that changes the text of a visible
    // box calls update().
    void setText(const QString& text);
    QString text() const { return message; }

    // Runs the box modally (through the modal script); 1 once confirmed.
    int exec() override;

    // Shows the box without waiting, for a box the monitor raises on its own:
    // it answers a tap also while another box waits (ShowAboveWaitingBoxes).
    void showAbove();
    // The same with a new text, drawn at once.
    void showAbove(const QString& text);

    // Closes the box. A box the operator answers while another box waits
    // beneath it stays away until that box has been answered too: shown
    // again meanwhile, it comes back only then. Once that box is answered,
    // the box shows at once whenever it is shown again, also over a box that
    // waits later.
    void done(int result) override;
    // Hiding also drops a showing that waits to come back, and what it was
    // answered over.
    void setVisible(bool visible) override;
    // On the screen, or waiting to come back.
    bool isShown() const { return isVisible() || comingBack_; }

    ColorButton* confirmButton;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

    QString message;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void comeBack();
    void forgetAnsweredOver();

    QPointer<QWidget> answeredOver_;
    bool comingBack_ = false;
};

// Shown while the serial I/O board does not answer; Confirm closes it only
// once the link is back.
class LostComWarnBox : public WarnBox {
    Q_OBJECT
public:
    explicit LostComWarnBox(QWidget* parent);

protected:
    void hideEvent(QHideEvent* event) override;
};

// Shown when a camera is lost; its button powers the machine off while the
// camera is still lost.
class LostCameraWarnBox : public WarnBox {
    Q_OBJECT
public:
    explicit LostCameraWarnBox(QWidget* parent);

public slots:
    void acceptShutdown();
};

class ReconnectCameraWarnBox : public WarnBox {
    Q_OBJECT
public:
    explicit ReconnectCameraWarnBox(QWidget* parent);
};

class TimingWarnBox : public WarnBox {
    Q_OBJECT
public:
    explicit TimingWarnBox(QWidget* parent);
};

extern WarnBox* gpWarnBox;
extern LostComWarnBox* gpLostComWarnBox;
extern LostCameraWarnBox* gpLostCameraWarnBox;
extern ReconnectCameraWarnBox* gpReconnectCameraWarnBox;
extern TimingWarnBox* gpTimingWarnBox;
// The warnings the detection loop raises on its own, each in a box of its
// own so that no other message is re-texted or closed by them: the camera
// loss (while the SDK's loss events are off) and the input time-out.
extern WarnBox* gpCameraLossWarnBox;
extern WarnBox* gpNoInputWarnBox;

// The boxes of a camera loss: the lost-camera box, or the loss warning when
// lostCameraBox is false, while the loss lasts; the box of an earlier return
// goes.
void ShowCameraLossBox(bool lostCameraBox);
// The end of a loss: the loss boxes go, the reconnected box comes.
void ShowCameraReturnBox();

// Shows the message in the shared box until the operator closes it (nothing
// without a box).
void ShowWarning(const QString& text);
