#include "widgets/choosecalinumwidget.h"

#include <QPainter>

#include "widgets/combobox.h"
#include "widgets/dialoglook.h"
#include "widgets/toolkitstyle.h"

namespace {

// The combo stands centred between the question above it and the yes and no
// buttons below it, inside the box.
int ComboTop()
{
    return IsLargeScreen() ? 150 : 50;
}

} // namespace

ChooseCaliNumWidget::ChooseCaliNumWidget(QWidget* parent)
    : ChooseBox(parent)
{
    pointCombo = new ComboBox(this);
    pointCombo->setFont(UiFont(IsLargeScreen() ? 33 : 16));
    pointCombo->setGeometry((width() - 200) / 2, ComboTop(), 200, 50);
    pointCombo->addItem(QStringLiteral(" 4 "));
    pointCombo->addItem(QStringLiteral(" 9 "));
    pointCombo->addItem(QStringLiteral(" 25 "));
    pointCombo->setFixedSize(200, 50);
    pointCombo->setItemHeight(50);
}

QRect ChooseCaliNumWidget::questionRect() const
{
    // From x 50, as every point-count question was, to the frame's margin.
    return QRect(50, 0, width() - 50 - (IsLargeScreen() ? 50 : 20), ComboTop());
}

void ChooseCaliNumWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintDialogBackground(painter, this);
    painter.setPen(Qt::red);
    painter.setFont(UiFont(DialogTextPixelSize()));
    painter.drawText(questionRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, question);
    PaintDialogFrame(painter, this);
}
