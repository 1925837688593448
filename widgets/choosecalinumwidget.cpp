#include "widgets/choosecalinumwidget.h"

#include <QPainter>

#include "widgets/combobox.h"
#include "widgets/dialoglook.h"
#include "widgets/toolkitstyle.h"

ChooseCaliNumWidget::ChooseCaliNumWidget(QWidget* parent)
    : ChooseBox(parent)
{
    pointCombo = new ComboBox(this);
    pointCombo->setFont(UiFont(IsLargeScreen() ? 33 : 16));
    pointCombo->setGeometry(width() / 2 + 100, height() / 4 - 30, 200, 50);
    pointCombo->addItem(QStringLiteral(" 4 "));
    pointCombo->addItem(QStringLiteral(" 9 "));
    pointCombo->addItem(QStringLiteral(" 25 "));
    pointCombo->setFixedSize(200, 50);
    pointCombo->setItemHeight(50);
}

void ChooseCaliNumWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintDialogBackground(painter, this);
    painter.setPen(Qt::red);
    painter.setFont(UiFont(DialogTextPixelSize()));
    painter.drawText(QRect(50, 0, width(), height() / 2), Qt::AlignVCenter, question);
    PaintDialogFrame(painter, this);
}
