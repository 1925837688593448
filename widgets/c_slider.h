#pragma once
// A styled horizontal slider that jumps to the point of release.

#include <QSlider>

class C_Slider : public QSlider {
    Q_OBJECT
public:
    explicit C_Slider(QWidget* parent = nullptr);

signals:
    void cChgValue(int value);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
