#pragma once
// What the tests of the settings screen share: a fresh program directory for
// each case, the screen built on a bare main window with the backup block it
// edits, and the names of the controls its pages show. A test class derives
// from QObject and from ParaScreenCase.

#include "app/wizardpara.h"
#include "settings/wizardparawidget.h"
#include "support/programdir.h"
#include "support/toolkitfixture.h"

#include <QStringList>

#include <memory>

class ParaScreenCase {
protected:
    // The camera page's controls on the visibility rules: always, and with
    // the factory parameters.
    static const QStringList kCameraBasic;
    static const QStringList kCameraFactory;

    static QStringList Sorted(QStringList names);

    // A fresh program directory; false when it could not be made.
    bool makeDir();
    // Takes the screen and its main window down and forgets the backup block.
    void closeScreen();

    // A screen on a bare main window of the given size, in language lan,
    // with the live block in machine mode mode.
    void Build(int width, int height, int lan, int mode);
    // Page page shown after loading the backup block with these switches of
    // the visibility rules: detections, factory parameters, all parameters
    // shown and the data network.
    void ShowPage(int page, int count, int factory, int displayAll, int network);
    // The names of the controls the six pages show, sorted.
    QStringList Visible() const;

    std::unique_ptr<ProgramDir> dir_;
    std::unique_ptr<ToolkitFixture> toolkit_;
    std::unique_ptr<WizardParaWidget> screen_;
    WizardPara bak_;
};
