#include "inspection/mojuwizard.h"

ZuZeWizard* gpWin = nullptr;

ZuZeWizard::ZuZeWizard(QWidget* parent) : QWidget(parent)
{
    gpWin = this;
}

ZuZeWizard::ZuZeWizard(Bare, QWidget* parent) : QWidget(parent)
{
    gpWin = this;
}
