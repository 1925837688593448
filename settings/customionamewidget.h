#pragma once
// The custom I/O names of the multi-detection mode: each of the eight input
// terminals and eight output terminals gets one standard signal name from a
// fixed list. The names label the inputs and detection outputs of the I/O
// settings screen at once; they reach the parameter block (and with it the
// I/O status panel) when the settings are confirmed.
//
// A child of the main window, built once and hidden; the settings screen's
// "IO name" button shows it in place of the settings screen, and its
// Confirm is the way back.

#include <QWidget>

class ColorButton;
class ComboBox;
class IOWidget;
class QGridLayout;
class QLabel;
class WizardParaWidget;
class ZuZeWizard;

class CustomIONameWidget : public QWidget {
    Q_OBJECT
public:
    // The settings screen and its I/O settings screen exist already.
    explicit CustomIONameWidget(ZuZeWizard* win);

    // Sets every combo to the name its slot has on the I/O settings screen;
    // a stored index outside the table leaves the combo without a choice.
    void init();

    WizardParaWidget* settings;
    IOWidget* ioWidget;
    QLabel* inputLabel[8] = {};
    ComboBox* inputCombo[8] = {};
    QLabel* outputLabel[8] = {};
    ComboBox* outputCombo[8] = {};
    ColorButton* confirmButton = nullptr;
    QGridLayout* grid = nullptr;

public slots:
    // Confirm: the chosen names go to the I/O settings screen and the edit
    // block (a combo without a choice keeps its slot's name); the screen
    // hides and the settings screen shows again.
    void accept();

protected:
    void paintEvent(QPaintEvent* event) override;
    // Centres the screen over the main window and shows the edit block's
    // names.
    void showEvent(QShowEvent* event) override;

private:
    ZuZeWizard* win_;
};
