#pragma once
// One camera view in the ROI editor's template source, for the tests of the
// touch editing: a simulated camera of 400 x 300 pixels on an 800 x 600
// screen (two show pixels per image pixel), slot 0 over the whole screen, view state 3 (editing), the
// detection being edited chosen, and the editing store and masks taken from the working side as entering the
// editor takes them.

#include "support/viewfixture.h"

#include "app/wizardpara.h"
#include "detection/cammersingleton.h"

#include <QPoint>
#include <QRect>
#include <QVector>

class CammerWidget;
class ZuZeWizard;

// Switches the ROI functions on and off: bit c of mask offers function code c.
void EnableFunctions(WizardPara& p, int mask);

class RoiEditFixture {
public:
    explicit RoiEditFixture(int detection = 0);
    ~RoiEditFixture();
    RoiEditFixture(const RoiEditFixture&) = delete;
    RoiEditFixture& operator=(const RoiEditFixture&) = delete;

    // Back to the state right after construction, editing detection: empty
    // ROI stores and masks, no ignore points, nothing selected or being
    // drawn, the panel hidden, the parameters as they were, no boxes shown.
    void reset(int detection = 0);

    // False when the view could not be built.
    bool isValid() const { return view != nullptr; }

    CammerSingleton& edit() const;
    CammerSingleton& work() const;

    // Adds a ROI to detection d of the editing store (or, working, of the
    // working store) with its mask, as drawing would; returns its index.
    int addRect(int d, const QRect& show, int code = AlgDefect, bool working = false);
    int addRing(int d, const QPoint& centre, int outer, int inner, bool working = false);
    int addPolygon(int d, const QVector<QPoint>& vertices, bool working = false);

    // Finger gestures on the view, in view pixels.
    void press(const QPoint& p);
    void move(const QPoint& p);
    void release(const QPoint& p);
    void tap(const QPoint& p);
    // Press at from, moves in `steps` even steps to to, release there.
    void drag(const QPoint& from, const QPoint& to, int steps = 4);

    ViewFixture views;
    WizardPara startParameters;
    ZuZeWizard* win = nullptr;
    CammerWidget* view = nullptr;
};
