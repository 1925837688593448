#include "widgets/windowstacking.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

// Raises a window as it is shown. The show event comes before the window is
// mapped, so the window appears on top at once.
class RaiseWhenShown : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && !event->spontaneous()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow())
                widget->raise();
        }
        return false;
    }
};

} // namespace

void StackToolkitWindowsAbove(QWidget* mainWindow)
{
    if (mainWindow != nullptr)
        mainWindow->winId();
    static RaiseWhenShown* filter = nullptr;
    // The off-screen platform has no stacking of its own to change: there the
    // order in which the windows were made is the stack.
    if (filter == nullptr && qApp != nullptr && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        filter = new RaiseWhenShown(qApp);
        qApp->installEventFilter(filter);
    }
}
