#include "fakenumberbox.h"

#include "widgets/editparam.h"

FakeNumberBox::FakeNumberBox(int min, int max, QWidget* parent)
    : QWidget(parent)
    , minValue(min)
    , maxValue(max)
    , currentValue(min)
{
    paramEdit = new EditParam(9, QString(), this);
    paramEdit->setGeometry(0, 0, 80, 30);
    resize(100, 30);
}

int FakeNumberBox::value()
{
    return currentValue;
}

void FakeNumberBox::setValue(int v)
{
    ++setCalls;
    currentValue = qBound(minValue, v, maxValue);
    paramEdit->setValue(currentValue);
}
