#pragma once
// The shared on-screen numeric keypad: ten digits, backspace and confirm. It
// types into the main window's focused edit and never takes the focus
// itself. Its confirm key also confirms the shared password box.

#include <QWidget>

class ColorButton;
class QButtonGroup;

class NumberInput : public QWidget {
    Q_OBJECT
public:
    explicit NumberInput(QWidget* parent = nullptr);

    // Keys "1" to "9" have ids 0 to 8, key "0" id 9.
    QButtonGroup* digitGroup;
    ColorButton* digitKeys[10];
    ColorButton* backspaceKey;
    ColorButton* confirmKey;
    // The next digit replaces the content instead of being appended.
    bool isNewInput;

public slots:
    void setContent(int id);
    void eraseContent();
    void eraseAll();
    void HideUpdate();

signals:
    // Confirm while the shared password box is shown.
    void chkpassword();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

extern NumberInput* gpNumPad;

// Paints the background and frame shared by both keyboards.
void PaintKeyboard(QWidget* keyboard);
