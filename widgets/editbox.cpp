#include "widgets/editbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <limits>

#include "widgets/colorbutton.h"
#include "widgets/editparam.h"
#include "widgets/toolkitstyle.h"

namespace {

// A step caption such as "- 5" or "+ 0.1": the step in displayed units,
// written in the shortest general form.
QString StepCaption(const char* sign, double step)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(sign)).arg(step, 0, 'g', -1);
}

} // namespace

EditBox::EditBox(
    int min, int max, QWidget* parent, const QString& title, QString unit, int displayType, int divisor)
    : QWidget(parent)
    , minValue(min)
    , maxValue(max)
    , currentValue(min)
    , allowZero(false)
    // A divisor below 1 would divide by zero or turn the display around.
    , divisor(divisor < 1 ? 1 : divisor)
    , displayType(displayType)
    , titleText(title)
{
    const bool large = IsLargeScreen();
    const int fontSize = large ? 27 : 12;
    const QSize titleSize = large ? QSize(160, 50) : QSize(65, 28);
    const QSize buttonSize = large ? QSize(127, 50) : QSize(40, 28);
    const QSize fieldSize(buttonSize.width() + 10, buttonSize.height());

    titleLabel = new QLabel(title, this);
    titleLabel->setFixedSize(titleSize);
    titleLabel->setFont(UiFont(fontSize));
    setLabelColor(Qt::yellow);
    titleLabel->setAlignment(Qt::AlignCenter);

    const double unitStep = 1.0 / this->divisor;
    const double fiveStep = 5.0 / this->divisor;
    auto makeButton = [&](const QString& caption, void (EditBox::*slot)()) {
        auto* button = new ColorButton(caption, this, 3);
        button->setFixedSize(buttonSize);
        connect(button, &QPushButton::clicked, this, slot);
        button->SetRepeat();
        return button;
    };
    minusFiveButton = makeButton(StepCaption("-", fiveStep), &EditBox::SubFive);
    minusOneButton = makeButton(StepCaption("-", unitStep), &EditBox::SubOne);

    paramEdit = new EditParam(9, unit, this);
    paramEdit->setFixedSize(fieldSize);
    paramEdit->setFrame(true);
    paramEdit->setFont(UiFont(fontSize));
    connect(paramEdit, &EditParam::focusOut, this, &EditBox::CheckRange);

    plusOneButton = makeButton(StepCaption("+", unitStep), &EditBox::AddOne);
    plusFiveButton = makeButton(StepCaption("+", fiveStep), &EditBox::AddFive);

    rowLayout = new QHBoxLayout(this);
    rowLayout->addWidget(titleLabel);
    rowLayout->addWidget(minusFiveButton);
    rowLayout->addWidget(minusOneButton);
    rowLayout->addWidget(paramEdit);
    rowLayout->addWidget(plusOneButton);
    rowLayout->addWidget(plusFiveButton);
    rowLayout->setSpacing(large ? 10 : 5);
    rowLayout->setSizeConstraint(QLayout::SetFixedSize);
}

void EditBox::setUse0(bool use)
{
    allowZero = use;
}

bool EditBox::Accepts(int v) const
{
    return (v >= minValue && v <= maxValue) || (v == 0 && allowZero);
}

void EditBox::setTypedValue(int v)
{
    currentValue = v > maxValue ? maxValue : v;
    setValue();
    if (Accepts(currentValue))
        emit valueChanged(currentValue);
}

void EditBox::AddFive()
{
    Step(5);
}

void EditBox::AddOne()
{
    Step(1);
}

void EditBox::SubFive()
{
    Step(-5);
}

void EditBox::SubOne()
{
    Step(-1);
}

void EditBox::Step(int delta)
{
    // Steps at the ends of int stay at the end instead of wrapping round.
    const qint64 lowest = std::numeric_limits<int>::min();
    const qint64 highest = std::numeric_limits<int>::max();
    currentValue = static_cast<int>(qBound(lowest, qint64(currentValue) + delta, highest));
    CheckRange();
}

void EditBox::CheckRange()
{
    if (currentValue < minValue) {
        if (!(currentValue == 0 && allowZero))
            currentValue = minValue;
    } else if (currentValue > maxValue) {
        currentValue = maxValue;
    }
    setValue();
    emit valueChanged(currentValue);
}

int EditBox::getType()
{
    return displayType;
}

void EditBox::setInputValue(int v)
{
    currentValue = v;
}

void EditBox::setLabelColor(QColor color)
{
    QPalette pal = titleLabel->palette();
    pal.setColor(QPalette::All, QPalette::WindowText, color);
    titleLabel->setPalette(pal);
}

void EditBox::setSampleShow()
{
    minusFiveButton->hide();
    minusOneButton->hide();
    plusOneButton->hide();
    plusFiveButton->hide();
}

void EditBox::setText(QString text)
{
    titleLabel->setText(text);
}

void EditBox::setValue()
{
    if (displayType == 0)
        paramEdit->setValue(currentValue);
    else if (displayType == 2)
        paramEdit->setValue(double(currentValue) / divisor);
}

void EditBox::setValue(int v)
{
    currentValue = v;
    CheckRange();
}

int EditBox::value()
{
    return currentValue;
}

void EditBox::paintEvent(QPaintEvent*) { }
