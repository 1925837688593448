#include "widgets/edit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "app/lanstr.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "widgets/c_type_com.h"
#include "widgets/numberinput.h"
#include "widgets/numcharinput.h"

namespace {

// The dialog that holds a screen: its window when that is not the main
// window, or a dialog made a child of the main window; null for a screen of
// the main window.
QWidget* DialogHolding(QWidget* container)
{
    for (QWidget* w = container; w != nullptr && w != gpWin; w = w->parentWidget()) {
        if (w->isWindow() || qobject_cast<QDialog*>(w) != nullptr)
            return w;
    }
    return nullptr;
}

// The screen places of the dialog's buttons and fields, not counting the
// keyboard's own keys.
QList<QRect> ControlsOf(QWidget* dialog, QWidget* keyboard)
{
    QList<QRect> controls;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) != nullptr
            || qobject_cast<QLineEdit*>(w) != nullptr || qobject_cast<QComboBox*>(w) != nullptr;
        if (control && w->isVisibleTo(dialog) && w != keyboard && !keyboard->isAncestorOf(w))
            controls.append(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
    }
    return controls;
}

bool Covers(const QRect& place, const QList<QRect>& controls)
{
    for (const QRect& c : controls) {
        if (place.intersects(c))
            return true;
    }
    return false;
}

// The first place on the screen, nearest the field first, where a keyboard
// of this size covers none of the controls; (-1, -1) when there is none.
QPoint ClearPlace(const QRect& field, const QSize& size, const QList<QRect>& controls)
{
    const int gap = 5;
    const int x = qBound(0, field.x(), qMax(0, gShowW - size.width()));
    for (int top :
        { field.bottom() + 1 + gap, field.top() - gap - size.height(), 0, gShowH - size.height() }) {
        for (int left : { x, 0, gShowW - size.width() }) {
            const QRect place(QPoint(left, top), size);
            if (top >= 0 && left >= 0 && place.bottom() < gShowH && place.right() < gShowW
                && !Covers(place, controls))
                return place.topLeft();
        }
    }
    return QPoint(-1, -1);
}

} // namespace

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
    case QEvent::FocusIn: {
        if (echoMode() == QLineEdit::Password) {
            setText(QString());
            clearFocus();
            setPlaceholderText(LanStr(125));
        }
        if (gpWin)
            gpWin->focusEdit = this;
        // A box raised over the field's window took the keyboard away; its
        // window active again, the field has it back as it was.
        const bool giveBack = keyboardTakenAway_
            && static_cast<QFocusEvent*>(e)->reason() == Qt::ActiveWindowFocusReason && hasFocus();
        keyboardTakenAway_ = false;
        if (giveBack)
            ShowKeyboard(false);
        break;
    }
    case QEvent::FocusOut: {
        QWidget* keyboard = (editFlags & kAlphanumeric) ? static_cast<QWidget*>(gpNumCharPad) : gpNumPad;
        keyboardTakenAway_ = static_cast<QFocusEvent*>(e)->reason() == Qt::ActiveWindowFocusReason
            && keyboard != nullptr && keyboard->isVisible() && window()->isVisible();
        if (gpWin)
            gpWin->focusEdit = nullptr;
        if (gpNumCharPad)
            gpNumCharPad->setVisible(false);
        if (gpNumPad)
            gpNumPad->setVisible(false);
        break;
    }
    case QEvent::Hide:
        keyboardTakenAway_ = false;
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

void Edit::ShowKeyboard(bool fresh)
{
    QWidget* keyboard = nullptr;
    if (editFlags & kAlphanumeric) {
        keyboard = gpNumCharPad;
    } else if (gpNumPad) {
        if (fresh)
            gpNumPad->eraseAll();
        keyboard = gpNumPad;
    }
    if (!keyboard)
        return;

    // The field in the container, the screen that holds the edit: its
    // parent, or the parent of the composite widget the edit sits in. The
    // walk stops at the outermost widget there is.
    QRect field = geometry();
    const int levels = (editFlags & kInComposite) ? 1 : (editFlags & kInComposite2) ? 2 : 0;
    QWidget* container = parentWidget();
    for (int i = 0; i < levels && container && container->parentWidget(); ++i) {
        field.translate(container->pos());
        container = container->parentWidget();
    }

    const int kw = keyboard->width();
    const int kh = keyboard->height();
    const int cw = container ? container->width() : gShowW;
    const int ch = container ? container->height() : gShowH;

    // In the container: below the field, shifted left to stay inside it. A
    // keyboard with no room below the field on the screen goes above it, and
    // so does one with no room below it in its container when there is room
    // above: 10 pixels clear of a field up to 30 pixels high, and a taller
    // field keeps the same gap rather than going under the keyboard. It never
    // reaches below the container's bottom.
    int x = field.x();
    int y = field.bottom() + 1 + 5;
    if (x + kw > cw)
        x = cw - kw;
    const int above = qMin(y - kh - 45, field.top() - kh - 10);
    if (y + kh >= gShowH - 49 || (y + kh > ch && above >= 0))
        y = above;
    if (y + kh > ch)
        y = ch - kh;
    const QRect inside(x, y, kw, kh);

    // A dialog keeps its fields and buttons clear: the keyboard goes beside
    // it on the screen, below it or else above it, as a window that belongs
    // to the dialog (so the dialog's modality lets it be touched). On a
    // screen without that room it stays in the dialog where the dialog holds
    // it clear of the field, and else lies over the dialog below the field or
    // above it; wherever that would cover one of the dialog's buttons or
    // fields, it goes to a place on the screen clear of them.
    QWidget* dialog = DialogHolding(container);
    if (dialog) {
        const QRect outside(dialog->mapToGlobal(QPoint(0, 0)), dialog->size());
        const QRect global(mapToGlobal(QPoint(0, 0)), size());
        const int gap = 5;
        int left = qBound(0, global.x(), qMax(0, gShowW - kw));
        int top = -1;
        if (outside.bottom() + 1 + gap + kh <= gShowH) {
            top = outside.bottom() + 1 + gap;
        } else if (outside.top() - gap - kh >= 0) {
            top = outside.top() - gap - kh;
        } else {
            const bool over = kw > cw || inside.intersects(field);
            if (over)
                top = global.bottom() + 1 + gap + kh <= gShowH ? global.bottom() + 1 + gap
                                                               : qMax(0, global.top() - gap - kh);
            const QRect planned = over ? QRect(left, top, kw, kh)
                                       : QRect(container->mapToGlobal(inside.topLeft()), inside.size());
            const QList<QRect> controls = ControlsOf(dialog, keyboard);
            if (Covers(planned, controls)) {
                const QPoint clear = ClearPlace(global, QSize(kw, kh), controls);
                if (clear.x() >= 0) {
                    left = clear.x();
                    top = clear.y();
                }
            }
        }
        if (top >= 0) {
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

    if (keyboard->parentWidget() != container || keyboard->isWindow())
        keyboard->setParent(container, keyboard->windowFlags() & ~Qt::WindowType_Mask);
    keyboard->move(inside.topLeft());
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
