#include "widgets/choosebox.h"

#include <QPainter>

#include "app/lanstr.h"
#include "widgets/colorbutton.h"
#include "widgets/dialoglook.h"
#include "widgets/modalscript.h"
#include "widgets/toolkitstyle.h"

ChooseBox* gpChooseBox = nullptr;

bool AskYes(const QString& question)
{
    if (gpChooseBox == nullptr)
        return false;
    gpChooseBox->setText(question);
    return gpChooseBox->exec() == 1;
}

ChooseBox::ChooseBox(QWidget* parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::CustomizeWindowHint);
    setGeometry(MessageBoxGeometry());
    const bool large = IsLargeScreen();
    yesButton = new ColorButton(LanStr(122), this, 3);
    noButton = new ColorButton(LanStr(123), this, 3);
    if (large) {
        yesButton->setGeometry(100, height() - 150, 220, 100);
        noButton->setGeometry(width() - 320, height() - 150, 220, 100);
    } else {
        yesButton->setGeometry(30, 105, 140, 60);
        noButton->setGeometry(240, 105, 140, 60);
    }
    connect(yesButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(noButton, &QPushButton::clicked, this, &QDialog::reject);
    hide();
}

void ChooseBox::setText(const QString& text)
{
    question = text;
}

int ChooseBox::exec()
{
    return ModalScript::instance().exec(this, ModalScript::Question, question);
}

void ChooseBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintDialogBackground(painter, this);
    painter.setPen(Qt::red);
    painter.setFont(UiFont(DialogTextPixelSize()));
    painter.drawText(QRect(0, 0, width(), height() / 2), Qt::AlignHCenter | Qt::AlignVCenter, question);
    PaintDialogFrame(painter, this);
}

void ChooseBox::showEvent(QShowEvent* event)
{
    setGeometry(MessageBoxGeometry());
    QDialog::showEvent(event);
}
