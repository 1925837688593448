#pragma once
// Keeps every box, keyboard and dialog of the toolkit above the screen that
// opened it, with or without a window manager.
//
// Without a window manager nobody restacks a window that is shown: under X a
// window that is mapped again keeps the place in the stack it had, and on the
// off-screen platform the order is the order in which the windows were made.
// A shared box that was first shown during start-up (the "initializing"
// notice), before the main window had a window of its own, therefore came up
// beneath the main window the next time it was shown, and, being modal, took
// every touch away from the screen the operator could see.

class QWidget;

// Called by the main window before any shared box or keyboard is made: gives
// the main window its native window now, so that every window made after it
// lies above it, and from then on raises every window as it is shown.
void StackToolkitWindowsAbove(QWidget* mainWindow);
