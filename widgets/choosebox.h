#pragma once
// The shared yes/no box, and the base of the set-time and calibration-point
// dialogs of the settings screen.

#include <QDialog>

class ColorButton;

class ChooseBox : public QDialog {
    Q_OBJECT
public:
    explicit ChooseBox(QWidget* parent);

    // Drawn at the next paint; a caller that changes the text of a visible
    // box calls update().
    void setText(const QString& text);
    QString text() const { return question; }

    // Runs the box modally (through the modal script); 1 for yes, 0 for no.
    int exec() override;

    ColorButton* yesButton;
    ColorButton* noButton;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

    QString question;
};

extern ChooseBox* gpChooseBox;

// Asks the question in the shared box; true when the operator answers yes
// (false without a box).
bool AskYes(const QString& question);
