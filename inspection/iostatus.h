#pragma once
// The I/O status panel: the strip along the bottom of the main screen that
// shows the machine's digital inputs and outputs as lamps with their
// terminal labels, the active parameter group, whether an operator is logged
// in, the date and time and the last moulding-cycle time. It has no state of
// its own and no background: the camera views show through between its
// items. A press on it logs the operator out.

#include <QWidget>

class ZuZeWizard;

class IOStatusWidget : public QWidget {
    Q_OBJECT
public:
    explicit IOStatusWidget(ZuZeWizard* win);

    // Panel height: 50 on the small screen class, 180 on the large one.
    static int PanelHeight();
    // Repaints the panel when something it shows (a lamp, a text, the clock
    // to the second) differs from what it showed last. The cycle calls it at
    // every pass: the panel has no background, so each repaint of it also
    // repaints the camera views beneath it, frame and ROIs, though their
    // frame is shown already.
    void RefreshIfChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // What the panel shows, as one text.
    QString Shown() const;
    QString shown_;
};
