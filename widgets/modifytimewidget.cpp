#include "widgets/modifytimewidget.h"

#include <QPainter>

#include "app/lanstr.h"
#include "widgets/colorbutton.h"
#include "widgets/dialoglook.h"
#include "widgets/editdatetime.h"
#include "widgets/toolkitstyle.h"

ModifyTimeWidget::ModifyTimeWidget(QWidget* parent)
    : ChooseBox(parent)
    , dateTimeEdit(new EditDateTime(QString(), this))
{
    dateTimeEdit->setGeometry(IsLargeScreen() ? QRect(0, 50, 280, 60) : QRect(0, 0, 150, 40));
    yesButton->setText(LanStr(121));
    noButton->setText(LanStr(124));
}

void ModifyTimeWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintDialogBackground(painter, this);
}
