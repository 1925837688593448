#include "widgets/c_slider.h"

#include <QMouseEvent>

C_Slider::C_Slider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    setStyleSheet(QStringLiteral("QSlider{border-color: #bcbcbc;}QSlider::groove:horizontal {border: 1px "
                                 "solid #999999;height: 10px}")
        + QStringLiteral("QSlider::handle:horizontal {width: 8px;background: rgb(0, 160, 230); "
                         "margin: -7px -7px -7px -7px;border-radius: 1px;}")
        + QStringLiteral("QSlider::sub-page:horizontal{background:#439cf3;}")
        + QStringLiteral("QSlider::add-page:horizontal{background:#bcbcbc;}"));
}

void C_Slider::mouseReleaseEvent(QMouseEvent* event)
{
    const int w = width();
    const int x = event->position().toPoint().x();
    int at = x;
    if (x > w - w / 50)
        at = w;
    else if (x < w / 50)
        at = 0;
    if (w > 0) {
        const int v = minimum() + static_cast<int>(qint64(maximum() - minimum()) * at / w);
        setValue(v);
        emit cChgValue(value());
    }
    QSlider::mouseReleaseEvent(event);
}
