#include "widgets/numberinput.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPainter>
#include <limits>

#include "app/lanstr.h"
#include "inspection/mojuwizard.h"
#include "widgets/colorbutton.h"
#include "widgets/editbox.h"
#include "widgets/editparam.h"
#include "widgets/passwordbox.h"
#include "widgets/toolkitstyle.h"

NumberInput* gpNumPad = nullptr;

namespace {

QLineEdit* FocusedEdit()
{
    return gpWin ? gpWin->focusEdit : nullptr;
}

// The number box that holds a number-box field, or null for any other edit.
EditBox* NumberBoxOf(QLineEdit* edit)
{
    auto* field = qobject_cast<EditParam*>(edit);
    return field ? field->owner : nullptr;
}

// Hands a keypad entry to a number box, kept within int.
void TypeIntoBox(EditBox* box, qint64 value)
{
    const qint64 lowest = std::numeric_limits<int>::min();
    const qint64 highest = std::numeric_limits<int>::max();
    box->setTypedValue(static_cast<int>(qBound(lowest, value, highest)));
}

} // namespace

void PaintKeyboard(QWidget* keyboard)
{
    QPainter painter(keyboard);
    painter.fillRect(keyboard->rect(), QColor(255, 251, 240, 200));
    painter.setPen(QColor(QStringLiteral("#191532")));
    painter.drawRect(0, 0, keyboard->width() - 1, keyboard->height() - 1);
}

NumberInput::NumberInput(QWidget* parent)
    : QWidget(parent)
    , isNewInput(true)
{
    setWindowFlags(Qt::CustomizeWindowHint);
    const bool large = IsLargeScreen();
    const int keyW = large ? 100 : 80;
    const int keyH = large ? 70 : 45;
    const int gap = large ? 5 : 6;
    const int margin = 5;
    resize(large ? 427 : 345, large ? 230 : 155);

    digitGroup = new QButtonGroup(this);
    // Key order on the pad: row 0 "1" to "4", row 1 "5" to "8", row 2 "9" "0" BS Confirm.
    QList<ColorButton*> layout;
    for (int id = 0; id < 10; ++id) {
        digitKeys[id] = new ColorButton(QString::number((id + 1) % 10), this, 3);
        digitGroup->addButton(digitKeys[id], id);
        layout.append(digitKeys[id]);
    }
    backspaceKey = new ColorButton(LanStr(157), this, 3);
    confirmKey = new ColorButton(LanStr(121), this, 3);
    layout.append(backspaceKey);
    layout.append(confirmKey);
    for (int i = 0; i < layout.size(); ++i) {
        ColorButton* key = layout[i];
        key->setFocusPolicy(Qt::NoFocus);
        key->setGeometry(margin + (i % 4) * (keyW + gap), margin + (i / 4) * (keyH + gap), keyW, keyH);
    }
    connect(digitGroup, &QButtonGroup::idClicked, this, &NumberInput::setContent);
    connect(backspaceKey, &QPushButton::clicked, this, &NumberInput::eraseContent);
    connect(confirmKey, &QPushButton::clicked, this, &NumberInput::HideUpdate);
    hide();
}

void NumberInput::setContent(int id)
{
    QLineEdit* edit = FocusedEdit();
    if (!edit || id < 0 || id > 9)
        return;
    const QString key = digitKeys[id]->text();
    const QString digit = key.left(1);
    const int n = key.toInt();

    if (EditBox* box = NumberBoxOf(edit)) {
        if (isNewInput) {
            isNewInput = false;
            TypeIntoBox(box, n);
        } else {
            TypeIntoBox(box, qint64(box->value()) * 10 + n);
        }
    } else if (isNewInput) {
        isNewInput = false;
        edit->setText(digit);
    } else {
        edit->setText(edit->text() + digit);
    }
    edit->setCursorPosition(edit->text().size());
}

void NumberInput::eraseContent()
{
    QLineEdit* edit = FocusedEdit();
    if (!edit)
        return;
    EditBox* box = NumberBoxOf(edit);
    if (box && !edit->text().isEmpty()) {
        // A number box shows its value; taking off the last digit takes it
        // off the value, so that what is shown is what is stored.
        TypeIntoBox(box, box->value() / 10);
    } else {
        edit->setText(edit->text().left(edit->text().size() - 1));
    }
    edit->setCursorPosition(edit->text().size() - 1);
    if (edit->text().isEmpty())
        isNewInput = true;
}

void NumberInput::eraseAll()
{
    QLineEdit* edit = FocusedEdit();
    if (edit) {
        edit->setText(QString());
        edit->setCursorPosition(0);
    }
    isNewInput = true;
}

void NumberInput::HideUpdate()
{
    if (isVisible()) {
        hide();
        if (gpWin)
            gpWin->update();
    }
    if (gpPasswordBox && gpPasswordBox->isVisible()) {
        emit chkpassword();
        return;
    }
    if (QLineEdit* edit = FocusedEdit())
        edit->clearFocus();
}

void NumberInput::mousePressEvent(QMouseEvent*) { }

void NumberInput::mouseReleaseEvent(QMouseEvent*) { }

void NumberInput::paintEvent(QPaintEvent*)
{
    PaintKeyboard(this);
}
