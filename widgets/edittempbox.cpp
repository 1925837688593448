#include "widgets/edittempbox.h"

#include <QHBoxLayout>
#include <QLabel>

#include "widgets/editparam.h"
#include "widgets/toolkitstyle.h"

EditTempBox::EditTempBox(int min, int max, QWidget* parent, const QString& title, QString unit)
    : QWidget(parent)
    , lowerBound(min)
    , upperBound(max)
{
    const bool large = IsLargeScreen();
    const int fontSize = large ? 27 : 12;
    const QSize fieldSize = large ? QSize(137, 50) : QSize(50, 28);

    titleLabel = new QLabel(title, this);
    titleLabel->setFixedSize(large ? QSize(160, 50) : QSize(65, 28));
    titleLabel->setFont(UiFont(fontSize));
    QPalette pal = titleLabel->palette();
    pal.setColor(QPalette::All, QPalette::WindowText, Qt::yellow);
    titleLabel->setPalette(pal);
    titleLabel->setAlignment(Qt::AlignCenter);

    minEdit = new EditTempParam(9, unit, this);
    maxEdit = new EditTempParam(9, unit, this);
    for (EditTempParam* edit : { minEdit, maxEdit }) {
        edit->setFixedSize(fieldSize);
        edit->setFont(UiFont(fontSize));
        edit->setValue(min);
        connect(edit, &EditTempParam::focusOut, this, &EditTempBox::CheckRange);
    }

    rowLayout = new QHBoxLayout(this);
    rowLayout->addWidget(titleLabel);
    rowLayout->addWidget(minEdit);
    rowLayout->addWidget(maxEdit);
    rowLayout->setSpacing(large ? 10 : 5);
    rowLayout->setSizeConstraint(QLayout::SetFixedSize);
}

void EditTempBox::setMinValue(int v)
{
    minEdit->setValue(v);
}

void EditTempBox::setMaxValue(int v)
{
    maxEdit->setValue(v);
}

int EditTempBox::getMinValue() const
{
    return minEdit->value();
}

int EditTempBox::getMaxValue() const
{
    return maxEdit->value();
}

bool EditTempBox::checkFocus(QLineEdit* edit) const
{
    return edit == maxEdit;
}

void EditTempBox::CheckRange()
{
    for (EditTempParam* edit : { minEdit, maxEdit })
        edit->setValue(qBound(lowerBound, edit->value(), qMax(lowerBound, upperBound)));
    emit valueChanged(getMinValue());
}
