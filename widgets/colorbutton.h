#pragma once
// The push button of every screen: painted with the shared button pictures
// and a white caption, or with a picture of its own.

#include <QPixmap>
#include <QPushButton>

class ColorButton : public QPushButton {
    Q_OBJECT
public:
    // A text button; textStyle 3 is the normal caption size, 4 the large one.
    ColorButton(const QString& text, QWidget* parent, int textStyle);
    // A picture button: the picture fills the button, pressed or not.
    ColorButton(QPixmap pixmap, QWidget* parent);

    // Repeats clicked() while held: first after 300 ms, then every 50 ms.
    void SetRepeat();
    // Replaces the picture; a text button stays a text button.
    void setPixmap(QPixmap pixmap);

    // Caption pixel size for a text style on the current screen class and
    // in the current language.
    static int CaptionPixelSize(int textStyle);
    // The font the caption is drawn in: that size, shrunk with the screen
    // that holds the button where the screen was shrunk (layoutscale.h).
    QFont CaptionFont() const;

    int textStyle;
    bool usePixmap;
    QPixmap pixmap;

protected:
    void paintEvent(QPaintEvent* event) override;
};
