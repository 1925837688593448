#pragma once
// The shared on-screen alphanumeric keyboard: digits and underscore, letters
// in upper and lower case, a page of symbols, backspace and confirm. It types
// into the main window's focused edit and never takes the focus itself.

#include <QWidget>

class ColorButton;
class QButtonGroup;

class NumCharInput : public QWidget {
    Q_OBJECT
public:
    explicit NumCharInput(QWidget* parent = nullptr);

    static constexpr int kKeys = 41;
    static constexpr int kCharKeys = 37;
    static constexpr int kPunctKey = 37; // letters <-> symbols
    static constexpr int kCapKey = 38; // upper <-> lower case
    static constexpr int kBackspaceKey = 39;
    static constexpr int kConfirmKey = 40;

    // Keys 0 to 36 are the character keys, their index being their id.
    ColorButton* keys[kKeys];
    QButtonGroup* charGroup;

public slots:
    void setContent(int id);
    void eraseContent();
    void HideUpdate();
    void SlotChgChar_Punc();
    void SlotCap();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum Page { UpperPage, LowerPage, SymbolPage };
    void showPage(Page page);
};

extern NumCharInput* gpNumCharPad;
