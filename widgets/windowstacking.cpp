#include "widgets/windowstacking.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

bool TakesFocus(const QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    return (type == Qt::Window || type == Qt::Dialog) && !(window->windowFlags() & Qt::WindowDoesNotAcceptFocus)
        && !window->testAttribute(Qt::WA_ShowWithoutActivating);
}

// Raises a window as it is shown, and makes it the active window: without a
// window manager nobody else does, and the first tap on a window that is not
// active only activates it, so a field tapped there would get no keyboard.
// The show event comes before the window is mapped, so the window appears on
// top at once. When the active window is hidden, the dialog still running
// under it, else the window it belongs to (or the main window), becomes
// active again.
class StackOnShow : public QObject {
public:
    StackOnShow(QWidget* mainWindow, QObject* parent)
        : QObject(parent)
        , mainWindow_(mainWindow)
    {
    }

    void setMainWindow(QWidget* mainWindow) { mainWindow_ = mainWindow; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Hide) || event->spontaneous() || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow())
            return false;
        if (type == QEvent::Show) {
            widget->raise();
            if (TakesFocus(widget))
                widget->activateWindow();
        } else if (TakesFocus(widget)
            && (QApplication::activeWindow() == widget || QApplication::activeWindow() == nullptr)) {
            // A dialog still running under the box takes the input back.
            QWidget* next = QApplication::activeModalWidget();
            if (next == nullptr || next == widget)
                next = widget->parentWidget() != nullptr ? widget->parentWidget()->window() : mainWindow_.data();
            if (next != nullptr && next != widget && next->isVisible())
                next->activateWindow();
        }
        return false;
    }

private:
    QPointer<QWidget> mainWindow_;
};

} // namespace

void StackToolkitWindowsAbove(QWidget* mainWindow)
{
    if (mainWindow != nullptr)
        mainWindow->winId();
    // The off-screen platform has no stacking of its own to change: there the
    // order in which the windows were made is the stack.
    if (qApp == nullptr || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    static QPointer<StackOnShow> filter;
    if (filter == nullptr) {
        filter = new StackOnShow(mainWindow, qApp);
        qApp->installEventFilter(filter);
    } else {
        filter->setMainWindow(mainWindow);
    }
}

void ShowAboveWaitingBoxes(QWidget* box)
{
    QWidget* waiting = QApplication::activeModalWidget();
    const bool overWaiting = waiting != nullptr && waiting != box;
    if (box->isVisible() && !overWaiting) {
        box->raise();
        return;
    }
    // The modality of a window counts from its next show: a box shown before
    // the waiting box opened is shown again, above it.
    if (box->isVisible())
        box->hide();
    box->setWindowModality(overWaiting ? Qt::ApplicationModal : Qt::NonModal);
    box->show();
    box->raise();
}
