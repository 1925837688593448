#pragma once
// The main screen as the operator commands see it, for one test: a bare main
// window of the screen size asked for with the toolkit, the operation log on
// a fresh RECORD.db, the digital I/O on the board simulator, the side menu,
// the I/O status panel and the zoom buttons; and, in place of the parts
// built elsewhere, plain camera views (a solid colour each), engine views of
// a small image, a stand-in for the detection cycle's state and stop, and
// plain screens. The calls those stand-ins receive are kept in calls.

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <memory>

#include "app/wizardpara.h"

class BoardFixture;
class CammerSingleton;
class MainConnections;
class ProgramDir;
class ToolkitFixture;
class ZuZeWizard;
struct EngineView;

class MainScreenFixture {
public:
    MainScreenFixture(int showW, int showH, int cameras);
    ~MainScreenFixture();
    MainScreenFixture(const MainScreenFixture&) = delete;
    MainScreenFixture& operator=(const MainScreenFixture&) = delete;

    bool isValid() const;
    // The remarks of the operation log, oldest first.
    QStringList records() const;
    // 1 when the stopped lamp was last lit, 0 when dark, -1 when not set.
    static int stoppedLamp();
    // The colour of camera view slot.
    static QColor viewColour(int slot);

    std::unique_ptr<ProgramDir> dir;
    std::unique_ptr<ToolkitFixture> toolkit;
    std::unique_ptr<MainConnections> connections;
    std::unique_ptr<BoardFixture> board;
    ZuZeWizard* win = nullptr;

    QWidget* views[8] = {};
    std::unique_ptr<EngineView> engines[8];
    std::unique_ptr<CammerSingleton> editStores[8];

    // The detection cycle's state, as the stand-in keeps it.
    int viewState = 0;
    bool skipActive = false;
    int skipCount = -1;
    int manualReq = -1;
    int cycleInterval = 0;
    // The detection the ROI editor chooses when it opens.
    int editorDetection = 1;
    QStringList groups;
    QStringList calls;
    // The saveIgnorePoint calls ("ignore <slot> <d>") whose write fails.
    QStringList unwritable;

    // Screens that cover the main screen: settings, ROI editor, camera
    // renumbering, custom I/O names, cavity names; then help, statistics.
    QWidget screens[7];
    // The edit block of the settings (gpWParaBak).
    WizardPara bak;
};

// Names of the screens of MainScreenFixture::screens, in order.
extern const char* const kFixtureScreens[7];
