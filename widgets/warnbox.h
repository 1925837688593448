#pragma once
// The shared message boxes: one general box with a Confirm button, and the
// boxes for a lost I/O link, a lost camera, a reconnected camera and the
// timed alarm. Created once at start-up and shown by every screen.

#include <QDialog>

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

    ColorButton* confirmButton;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

    QString message;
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

// Shows the message in the shared box until the operator closes it (nothing
// without a box).
void ShowWarning(const QString& text);
