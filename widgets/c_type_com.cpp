#include "widgets/c_type_com.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

namespace {

struct Scheme {
    const char* focusBorder;
    const char* normalText;
    const char* normalBackground;
    const char* hoverText;
    const char* hoverBackground;
    const char* pressedText;
    const char* pressedBackground;
    const char* sliderColor;
};

const Scheme kSchemes[4] = {
    { "#34495E", "#FFFFFF", "#323232", "#FFFFFF", "#323232", "#FFFFFF", "#C8934A", "#191532" },
    { "#1ABC9C", "#E6F8F5", "#1ABC9C", "#FFFFFF", "#2EE1C1", "#A7EEE6", "#16A086", "#1ABC9C" },
    { "#3498DB", "#FFFFFF", "#3498DB", "#E5FEFF", "#5DACE4", "#A0DAFB", "#2483C7", "#3498DB" },
    { "#E74C3C", "#FFFFFF", "#E74C3C", "#FFF5E7", "#EC7064", "#F5A996", "#DC2D1A", "#E74C3C" },
};

const char* const kNormalBorder = "#DCE4EC";
const char* const kSliderGroove = "#FFFBF0";

const Scheme& SchemeOf(C_Type_COM::C_Color color)
{
    const int i = static_cast<int>(color);
    return kSchemes[i >= 0 && i < 4 ? i : 0];
}

} // namespace

C_Type_COM::C_Type_COM(QWidget* parent)
    : QWidget(parent)
{
}

void C_Type_COM::initForm() { }

void C_Type_COM::setTxtQss(QLineEdit* edit, C_Color color)
{
    setTxtQss(edit, QString::fromLatin1(kNormalBorder), QString::fromLatin1(SchemeOf(color).focusBorder));
}

void C_Type_COM::setTxtQss(QLineEdit* edit, const QString& normalBorder, const QString& focusBorder)
{
    edit->setStyleSheet(
        QStringLiteral("QLineEdit{border-style:none;padding:1px;border-radius:5px;border:2px solid %1;}")
            .arg(normalBorder)
        + QStringLiteral("QLineEdit:focus{border:2px solid %1;}").arg(focusBorder));
}

void C_Type_COM::setBtnQss(QPushButton* button, C_Color color)
{
    const Scheme& s = SchemeOf(color);
    setBtnQss(button, QString::fromLatin1(s.normalBackground), QString::fromLatin1(s.normalText),
        QString::fromLatin1(s.hoverBackground), QString::fromLatin1(s.hoverText),
        QString::fromLatin1(s.pressedBackground), QString::fromLatin1(s.pressedText));
}

void C_Type_COM::setBtnQss(QPushButton* button, const QString& normalBackground, const QString& normalText,
    const QString& hoverBackground, const QString& hoverText, const QString& pressedBackground,
    const QString& pressedText)
{
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(
        QStringLiteral("QPushButton{border-style:none;padding:3px;border-radius:5px;color:%1;background:%2;}")
            .arg(normalText, normalBackground)
        + QStringLiteral("QPushButton:hover{color:%1;background:%2;}").arg(hoverText, hoverBackground)
        + QStringLiteral("QPushButton:pressed{color:%1;background:%2;}").arg(pressedText, pressedBackground));
}

void C_Type_COM::setBarQss(QProgressBar* bar, const QString& barColor, const QString& chunkColor)
{
    bar->setStyleSheet(QStringLiteral("QProgressBar{font:9pt;height:%2px;background:%1;border-radius:%3px;"
                                      "text-align:center;border:1px solid %1;}")
                           .arg(barColor)
                           .arg(8)
                           .arg(8)
        + QStringLiteral("QProgressBar:chunk{border-radius:%2px;background-color:%1;}")
              .arg(chunkColor)
              .arg(8));
}

void C_Type_COM::setBarQss(QProgressBar*, C_Color) { }

void C_Type_COM::setSliderQss(QSlider* slider, C_Color color)
{
    const QString other = QString::fromLatin1(SchemeOf(color).sliderColor);
    setSliderQss(slider, QString::fromLatin1(kSliderGroove), other, other);
}

void C_Type_COM::setSliderQss(
    QSlider* slider, const QString& groove, const QString& subPage, const QString& handle)
{
    const QString qss = QStringLiteral("QSlider::groove:horizontal,QSlider::add-page:horizontal{height:14px;"
                                       "border-radius:4px;background:%1;}")
                            .arg(groove)
        + QStringLiteral("QSlider::sub-page:horizontal{height:14px;border-radius:4px;background:%1;}")
              .arg(subPage)
        + QStringLiteral("QSlider::handle:horizontal{width:16px;margin:-3px;"
                         "border-radius:6px;background:qradialgradient(spread:pad,cx:0.5,cy:0.5,"
                         "radius:0.5,fx:0.5,fy:0.5,stop:0.6 #FFFFFF,stop:0.8 %1);}")
              .arg(handle)
        + QStringLiteral("QSlider {background:rgb(170,170,170);margin:5px;padding:2px;height:10px;"
                         "border-radius:4px}")
        + QStringLiteral("QSlider::sub-page:horizontal{background:qlineargradient(spread:pad, x1:0, y1:0, "
                         "x2:1, y2:0, stop:1 rgba(50,50,50, 255), stop:0 blue)}");
    slider->setStyleSheet(qss);
}
