#pragma once
// The touch toolkit as start-up builds it, for one test: a bare main window of
// the screen size asked for, the live parameter block, both keyboards, the
// shared boxes and the password box, with the modal script switched on. The
// destructor removes all of it and puts the globals back to null. Where the
// monitor would end its process, ends notes it (ProcessEnds).

#include <QList>
#include <QPixmap>
#include <QPointer>

#include "app/wizardpara.h"
#include "processend.h"

class ZuZeWizard;

class ToolkitFixture {
public:
    // 800 x 600 is the small screen class, 1280 x 1024 the large one.
    explicit ToolkitFixture(int showW = 800, int showH = 600, int language = 1);
    ~ToolkitFixture();
    ToolkitFixture(const ToolkitFixture&) = delete;
    ToolkitFixture& operator=(const ToolkitFixture&) = delete;

    // Sets the user password of the live parameters.
    void setUserPassword(const QByteArray& password);

    ZuZeWizard* win;
    WizardPara para;
    QPixmap background;
    QPixmap buttonUp;
    QPixmap buttonDown;
    ProcessEnds ends;

private:
    // What the fixture made, in order; a test may have moved a keyboard into
    // a screen of its own that is gone already.
    QList<QPointer<QObject>> made_;
};

// Solid colours of the pictures the fixture paints with, for pixel probes.
extern const QRgb kFixtureBackground;
extern const QRgb kFixtureButtonUp;
extern const QRgb kFixtureButtonDown;
