#include "inspection/screenplaceholder.h"

#include "app/lanstr.h"
#include "widgets/colorbutton.h"
#include "widgets/dialoglook.h"
#include "widgets/toolkitstyle.h"

#include <QPainter>

ScreenPlaceholder::ScreenPlaceholder(QWidget* parent, int titleRow)
    : QWidget(parent)
    , title_(titleRow)
{
    returnButton = new ColorButton(LanStr(58), this, 4);
    connect(returnButton, &QPushButton::clicked, this, &QWidget::hide);
    hide();
}

void ScreenPlaceholder::showEvent(QShowEvent* event)
{
    if (parentWidget() != nullptr)
        setGeometry(parentWidget()->rect());
    const bool large = IsLargeScreen();
    const int w = large ? 220 : 140;
    const int h = large ? 100 : 60;
    returnButton->setGeometry((width() - w) / 2, height() * 2 / 3, w, h);
    raise();
    QWidget::showEvent(event);
}

void ScreenPlaceholder::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintDialogBackground(painter, this);
    const bool large = IsLargeScreen();
    painter.setPen(Qt::white);
    painter.setFont(UiFont(large ? 60 : 32));
    painter.drawText(QRect(0, 0, width(), height() / 3), Qt::AlignCenter, LanStr(title_));
    painter.setPen(Qt::red);
    painter.setFont(UiFont(large ? 40 : 22));
    painter.drawText(QRect(0, height() / 3, width(), height() / 3), Qt::AlignCenter | Qt::TextWordWrap, LanStr(1012));
}
