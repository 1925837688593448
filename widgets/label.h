#pragma once
// A picture that reports presses of the left mouse button.

#include <QLabel>
#include <QPixmap>

class Label : public QLabel {
    Q_OBJECT
public:
    // Shows pixmap scaled to the label's size.
    Label(QWidget* parent, QPixmap pixmap);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
