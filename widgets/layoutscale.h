#pragma once
// The large-class screens (settings, I/O settings, custom I/O names, the
// other-network dialog, the hardware viewer, the ROI panel) are laid out for
// a 1920x1080 display. A smaller large-class display (1280x1024, 1366x768,
// 1280x800) shows the same layout whole by shrinking such a screen as one:
// every control's rectangle, size limits, layout margins and spacing,
// style-sheet sizes and font shrink by one factor (no font below 12 pixels).
// At 1920x1080 and on the small class the factor is 1 and nothing changes.

#include <QRect>

class QWidget;

// min(1, width / 1920, height / 1080) on the large class, 1 on the small one.
double LayoutScale();

// Shrinks screen and everything in it by LayoutScale(), keeping the centre of
// screen where it is. Call it once, after the screen has placed its controls
// at their 1920x1080 sizes; places chosen later go through ScaledPx.
void ScaleLayout(QWidget* screen);

// As ScaleLayout, by factor rather than LayoutScale(): for a screen that
// needs to shrink further to find room (factor below 1; 1 changes nothing).
void ScaleLayoutBy(QWidget* screen, double factor);

// For a widget that others place and size (a camera view) and that holds
// controls laid out for 1920x1080: shrinks every control in holder as
// ScaleLayout does and marks holder as shrunk by LayoutScale(), leaving
// holder's own place and size alone. Call it once the controls are built;
// the places of holder's controls are chosen afterwards through ScaledPx.
void ScaleControls(QWidget* holder);

// The factor by which ScaleLayout has shrunk the screen that holds widget,
// else 1. Paint code that draws at 1920x1080 places scales its painter by it.
double LayoutScaleOf(const QWidget* widget);

// A font size of the 1920x1080 layout as shown in widget: shrunk like
// ScaledPx, but a text stays at least 12 pixels high (or its own size, if
// that is smaller), so that the small texts of the layout stay legible.
int ScaledFontPx(const QWidget* widget, int px);

// widget's rectangle in its parent as the 1920x1080 layout placed it.
QRect DesignRect(const QWidget* widget);

// A size in pixels of the 1920x1080 layout as shown in widget. Widgets that
// paint with fixed sizes (captions) and screens that move controls after they
// were built use it.
int ScaledPx(const QWidget* widget, int px);
