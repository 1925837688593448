#pragma once
// Style sheets for text fields, buttons, progress bars and sliders in four
// colour schemes.

#include <QWidget>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;

class C_Type_COM : public QWidget {
    Q_OBJECT
public:
    enum C_Color { C_Neutral = 0, C_Green = 1, C_Blue = 2, C_Red = 3 };

    explicit C_Type_COM(QWidget* parent = nullptr);

    static void setTxtQss(QLineEdit* edit, C_Color color);
    static void setTxtQss(QLineEdit* edit, const QString& normalBorder, const QString& focusBorder);

    static void setBtnQss(QPushButton* button, C_Color color);
    static void setBtnQss(QPushButton* button, const QString& normalBackground, const QString& normalText,
        const QString& hoverBackground, const QString& hoverText, const QString& pressedBackground,
        const QString& pressedText);

    static void setBarQss(QProgressBar* bar, const QString& barColor, const QString& chunkColor);
    static void setBarQss(QProgressBar* bar, C_Color color);

    static void setSliderQss(QSlider* slider, C_Color color);
    static void setSliderQss(
        QSlider* slider, const QString& groove, const QString& subPage, const QString& handle);

public slots:
    void initForm();
};
