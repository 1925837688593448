#include "widgets/editparam.h"

#include <QHBoxLayout>
#include <QLabel>

#include "widgets/editbox.h"
#include "widgets/edittempbox.h"
#include "widgets/toolkitstyle.h"

namespace {

// Builds the unit label inside the right end of edit; null for no unit.
QLabel* MakeUnitLabel(QLineEdit* edit, const QString& unit, int* pixelSize)
{
    const bool large = IsLargeScreen();
    *pixelSize = large ? 27 : 10;
    if (unit.isEmpty())
        return nullptr;
    auto* label = new QLabel(unit, edit);
    label->setFixedSize(*pixelSize * unit.size() + 10, large ? 50 : 30);
    label->setFont(UiFont(*pixelSize));
    label->setAlignment(Qt::AlignCenter);
    QMargins margins = edit->textMargins();
    margins.setRight(label->width());
    edit->setTextMargins(margins);
    auto* layout = new QHBoxLayout(edit);
    layout->addStretch();
    layout->addWidget(label);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return label;
}

// Where the unit label goes so that it follows the end of the centred number.
int UnitLabelX(const QLineEdit* edit, const QLabel* label, const QString& text)
{
    return (edit->width() - label->width() + static_cast<int>(13.5 * text.size())) / 2;
}

} // namespace

UnitEdit::UnitEdit(int flags, const QString& unit, QWidget* parent)
    : Edit(flags, parent, 1)
    , unitLabel(nullptr)
    , unitPixelSize(0)
    , unitLabelX(0)
{
    unitLabel = MakeUnitLabel(this, unit, &unitPixelSize);
    if (unitLabel)
        connect(this, &QLineEdit::textChanged, this, &UnitEdit::ChangeLabelP);
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(Qt::AlignCenter);
}

void UnitEdit::ChangeLabelP(QString text)
{
    if (!unitLabel)
        return;
    unitLabelX = UnitLabelX(this, unitLabel, text);
    unitLabel->move(unitLabelX, 1);
}

void UnitEdit::focusInEvent(QFocusEvent* e)
{
    Edit::focusInEvent(e);
}

void UnitEdit::focusOutEvent(QFocusEvent* e)
{
    emit focusOut();
    Edit::focusOutEvent(e);
}

EditParam::EditParam(int flags, const QString& unit, EditBox* owner)
    : UnitEdit(flags, unit, owner)
    , owner(owner)
{
}

EditTempParam::EditTempParam(int flags, const QString& unit, EditTempBox* owner)
    : UnitEdit(flags, unit, owner)
    , owner(owner)
{
}
