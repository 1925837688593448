#pragma once
// The look shared by the message, yes/no and password boxes: centred on the
// screen, the background picture, red (or yellow) text and a white frame.

#include <QRect>

class QPainter;
class QWidget;

// 420 x 180 (small screens) or 750 x 370 (large), centred on the screen.
QRect MessageBoxGeometry();

// The background picture stretched over the whole box.
void PaintDialogBackground(QPainter& painter, const QWidget* box);
// The white frame, 5 pixels wide, along the box's edges.
void PaintDialogFrame(QPainter& painter, const QWidget* box);
// Font pixel size of a box's text: 20 small, 40 large.
int DialogTextPixelSize();
