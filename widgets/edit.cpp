#include "widgets/edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "app/lanstr.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "widgets/c_type_com.h"
#include "widgets/numberinput.h"
#include "widgets/numcharinput.h"

Edit::Edit(int flags, QWidget* parent, int style)
    : QLineEdit(parent)
    , editFlags(flags)
    , rangeMin(-1)
    , rangeMax(-1)
{
    if (style == 1)
        C_Type_COM::setTxtQss(this, C_Type_COM::C_Blue);
    connect(this, &QLineEdit::textChanged, this, &Edit::SlotRange);
}

void Edit::setRange(int min, int max)
{
    rangeMin = min;
    rangeMax = max;
}

int Edit::value() const
{
    return text().toInt();
}

double Edit::valueToDouble() const
{
    return text().toDouble();
}

void Edit::init()
{
    setText(QString());
}

void Edit::setValue(int v)
{
    setText(QString::number(v));
}

void Edit::setValue(double v)
{
    setText(QString::number(v, 'g', 6));
}

void Edit::SlotRange(QString text)
{
    if (rangeMin == -1 || rangeMax == -1)
        return;
    if (rangeMin > rangeMax)
        std::swap(rangeMin, rangeMax);
    int v = text.toInt();
    if (v > rangeMax)
        v = rangeMax;
    if (v < rangeMin)
        v = rangeMin;
    setText(QString::number(v));
}

bool Edit::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::FocusIn:
        if (echoMode() == QLineEdit::Password) {
            setText(QString());
            clearFocus();
            setPlaceholderText(LanStr(125));
        }
        if (gpWin)
            gpWin->focusEdit = this;
        break;
    case QEvent::FocusOut:
        if (gpWin)
            gpWin->focusEdit = nullptr;
        if (gpNumCharPad)
            gpNumCharPad->setVisible(false);
        if (gpNumPad)
            gpNumPad->setVisible(false);
        break;
    case QEvent::MouseButtonRelease:
        if (gpWin && gpWin->focusEdit)
            ShowKeyboard();
        break;
    default:
        break;
    }
    return QLineEdit::event(e);
}

void Edit::ShowKeyboard()
{
    QWidget* keyboard = nullptr;
    if (editFlags & kAlphanumeric) {
        keyboard = gpNumCharPad;
    } else if (gpNumPad) {
        gpNumPad->eraseAll();
        keyboard = gpNumPad;
    }
    if (!keyboard)
        return;

    int x = this->x();
    int y = this->y() + height() + 5;
    // The container is the screen that holds the edit: its parent, or the
    // parent of the composite widget the edit sits in. The walk stops at the
    // outermost widget there is.
    const int levels = (editFlags & kInComposite) ? 1 : (editFlags & kInComposite2) ? 2 : 0;
    QWidget* container = parentWidget();
    for (int i = 0; i < levels && container && container->parentWidget(); ++i) {
        x += container->x();
        y += container->y();
        container = container->parentWidget();
    }

    const int kw = keyboard->width();
    const int kh = keyboard->height();

    // A dialog keeps its fields and buttons clear: the keyboard goes beside
    // it on the screen, below it or else above it, as a window that belongs
    // to the dialog (so the dialog's modality lets it be touched).
    QWidget* dialog = container ? container->window() : nullptr;
    if (dialog && dialog != gpWin && dialog->isWindow()) {
        const QRect outside = dialog->frameGeometry();
        const int gap = 5;
        int top = -1;
        if (outside.bottom() + 1 + gap + kh <= gShowH)
            top = outside.bottom() + 1 + gap;
        else if (outside.top() - gap - kh >= 0)
            top = outside.top() - gap - kh;
        if (top >= 0) {
            const int left = qBound(0, mapToGlobal(QPoint(0, 0)).x(), qMax(0, gShowW - kw));
            const Qt::WindowFlags floating
                = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::CustomizeWindowHint;
            if (keyboard->parentWidget() != container || !keyboard->isWindow()) {
                keyboard->setParent(container, floating);
                keyboard->setAttribute(Qt::WA_ShowWithoutActivating);
            }
            keyboard->move(left, top);
            keyboard->show();
            keyboard->raise();
            return;
        }
    }

    const int cw = container ? container->width() : gShowW;
    const int ch = container ? container->height() : gShowH;
    if (x + kw > cw)
        x = cw - kw;
    if (y + kh >= gShowH - 49)
        y = y - kh - 45;
    if (y + kh > ch)
        y = ch - kh;

    if (keyboard->parentWidget() != container || keyboard->isWindow())
        keyboard->setParent(container, keyboard->windowFlags() & ~Qt::WindowType_Mask);
    keyboard->move(x, y);
    keyboard->show();
    keyboard->raise();
}

void Edit::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Period || e->key() == 13) {
        emit sig_Dot();
    } else if (e->key() == Qt::Key_Return) {
        if (gpNumCharPad && gpNumCharPad->isVisible()) {
            gpNumCharPad->HideUpdate();
        } else if (gpNumPad && gpNumPad->isVisible()) {
            gpNumPad->HideUpdate();
        } else {
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 0), mapToGlobal(QPointF(0, 0)),
                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(this, &release);
        }
    }
    QLineEdit::keyPressEvent(e);
}
