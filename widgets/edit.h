#pragma once
// The touch line edit. When the operator taps it, it becomes the target of
// the shared on-screen keyboards and shows the right keyboard beside itself,
// inside the screen that holds it.

#include <QLineEdit>

class Edit : public QLineEdit {
    Q_OBJECT
public:
    // editFlags bits.
    static constexpr int kAlphanumeric = 0x02; // alphanumeric keyboard instead of the keypad
    static constexpr int kInComposite = 0x08; // keyboard goes one level further out
    static constexpr int kInComposite2 = 0x10; // two levels further out (when 0x08 is clear)

    // style 1 gives the shared edit look.
    Edit(int flags, QWidget* parent, int style);

    // An optional integer range enforced on every change; -1 in either bound
    // means none.
    void setRange(int min, int max);
    int value() const;
    double valueToDouble() const;
    void init();
    void setValue(int v);
    void setValue(double v);

    int editFlags;
    int rangeMin;
    int rangeMax;

public slots:
    void SlotRange(QString text);

signals:
    // The key '.' (or key code 13): the IP editor moves to the next field.
    void sig_Dot();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Shows the keyboard of the field beside it; fresh starts the keypad's
    // number anew (a tap), else what is typed stays (the keyboard given back).
    void ShowKeyboard(bool fresh = true);

    // The field's keyboard was open when a window raised over the field's
    // window took the focus.
    bool keyboardTakenAway_ = false;
};
