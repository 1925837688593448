#pragma once
// The application's touch filter: it sees every raw touch once, before any
// widget, wakes the switched-off backlight, keeps the auto-logout and
// screen-off timers of the main window alive and, on a panel without a
// camera family, lets a three-second press start the touch calibration.

class QEvent;
class QObject;

enum class TouchKind {
    None, // not a touch: passed on untouched
    Press, // the finger went down, or moves while down
    Release, // the finger was lifted
};

// What a window-system event is for the filter. Only the left button (the
// touch) counts: a press or a move with the left button alone held is a
// press, the left button's release is a release; moves without a button
// (hover) and other buttons are no touch at all.
TouchKind ClassifyTouch(const QEvent* event);

// The filter's work for one raw touch; true swallows the event.
bool FilterTouch(TouchKind kind);

// Looks at one delivery of an event: only the delivery to a top-level
// window is the raw event (Qt then passes it on to the widgets, and on to
// their parents), so the filter acts once per event. True swallows it.
bool FilterRawEvent(QObject* receiver, QEvent* event);
