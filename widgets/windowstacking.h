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

// Shows a box that the monitor raises on its own (a loss, a return, a
// time-out) so that it answers a tap whatever else is open. A modal box
// (message, yes/no, password) takes every tap away from the windows shown
// after it; while one runs, the box is shown modally above it instead, and
// the waiting box answers again once this one is closed. Otherwise the box is
// shown without holding the screen. A box already shown is brought to the
// top, and above a modal box that was opened after it.
void ShowAboveWaitingBoxes(QWidget* box);
