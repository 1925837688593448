#pragma once
// The main window: builds every component at start-up and runs the detection
// cycle. Its members are spread over the subsystems that own them; each
// subsystem keeps its part of the implementation in a .cpp of its own folder
// (app/ for the operation log and counters, inspection/ for the cycle, ...).

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QWidget>

#include "widgets/accesslevel.h"

class QLineEdit;
class QTimer;

class ZuZeWizard;

// The main window, set by its constructor before anything nested runs.
extern ZuZeWizard* gpWin;

class ZuZeWizard : public QWidget {
    Q_OBJECT
public:
    explicit ZuZeWizard(QWidget* parent = nullptr);

    // Builds the bare object without the start-up, so that tests can drive
    // single members on a window whose parts they set up themselves.
    struct Bare {};
    explicit ZuZeWizard(Bare, QWidget* parent = nullptr);

    // --- Operation log, daily archive and counters (app/) ---


    // --- Touch toolkit: text entry, access level, backlight (widgets/) ---
    // The line edit that has the focus, or null; the on-screen keyboards type
    // only into it.
    QLineEdit* focusEdit = nullptr;
    // The login level of the panel, granted by the shared password box.
    AccessLevel accessLevel = AccessUnlogged;
    // 1 while the backlight is off.
    int isLCDOff = 0;
    // Switches the backlight off after the screen-off time; made by start-up.
    QTimer* timerLCD = nullptr;


    // --- Digital I/O (inspection/) ---


    // --- Camera acquisition (camera/) ---


    // --- Detection engine (detection/) ---


    // --- Data-network link (netlink/) ---

};
