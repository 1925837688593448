#pragma once
// The side menu: the column of large buttons at the right edge of the main
// screen through which the operator reaches every function. Each button is
// connected to a command of the main window; the menu itself only shows and
// hides its buttons. A tap on the logo collapses it to the logo alone or
// expands it again; it disappears two minutes after the last touch of a
// camera view.

#include <QWidget>

class ColorButton;
class ComboBox;
class QLabel;
class QTimer;
class ZuZeWizard;

class IndexButton : public QWidget {
    Q_OBJECT
public:
    explicit IndexButton(ZuZeWizard* win);

    // 0: the whole menu hidden, its buttons set as if expanded; 1: buttons
    // shown as isExpanded says; other: buttons shown. The parameters decide
    // the skip and snapshot controls each time.
    void ShowHide(int mode);
    // Expands the menu when it is collapsed (a press on a camera view).
    void checkShowHide();
    // Clears and refills the detection choice of the snapshot button.
    void ResetComboChooseManualTrig();
    // The detection the snapshot button triggers, 0-based.
    int CurChooseTrig() const;

    QLabel* logo;
    int logoHeight = 110;
    bool isExpanded = true;

    ColorButton* returnButton; // "Multi-screen"
    ColorButton* startStopButton; // "Stop Detection" / "Start Detection"
    ColorButton* systemParaButton;
    ColorButton* reTrainButton;
    ColorButton* adjustAreaButton;
    ColorButton* statisticsButton = nullptr; // only with result statistics
    ColorButton* accountButton; // opens the account panel
    ColorButton* skipButton; // "start skip" / "stop skip"
    ColorButton* helpButton;
    ColorButton* snapshotButton; // multi-detection snapshot
    ComboBox* chooseTrigCombo;
    ColorButton* moldSnapButton;
    ColorButton* prodSnapButton;

    // Hides the menu 120 s after the last press on a camera view.
    QTimer* timerHide;

public slots:
    // Hides the whole menu and stops timerHide.
    void SlotShowHideTimeout();

protected:
    // Makes the shown rows low enough for the menu to end above the I/O
    // status panel.
    void FitButtons();

    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
