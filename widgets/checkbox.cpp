#include "widgets/checkbox.h"

#include "widgets/toolkitstyle.h"

CheckBox::CheckBox(QWidget* parent, const QString& text)
    : QCheckBox(text, parent)
{
    const bool large = IsLargeScreen();
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::WindowText, Qt::yellow);
    setPalette(pal);
    setFont(UiFont(large ? 28 : 14));
    const int side = large ? 32 : 16;
    setStyleSheet(QStringLiteral("QCheckBox::indicator {width: %1px; height: %2px;} "
                                 "QCheckBox::indicator:checked {border-image: url(images/check.png);}")
                      .arg(side)
                      .arg(side));
}

int CheckBox::value() const
{
    return checkState() == Qt::Checked ? 1 : 0;
}

void CheckBox::setValue(int v)
{
    setCheckState(v != 0 ? Qt::Checked : Qt::Unchecked);
}
