#include "app/screenscale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVector>

#include <algorithm>

namespace {

constexpr int kSmallClassWidth = 1024;
constexpr int kLayoutW = 1920;
constexpr int kLayoutH = 1080;

} // namespace

QByteArray ScreenScaleText(const QSize& screen)
{
    if (screen.width() <= kSmallClassWidth || screen.height() <= 0)
        return QByteArray();
    const double factor = std::min(double(screen.width()) / kLayoutW, double(screen.height()) / kLayoutH);
    if (factor >= 1.0)
        return QByteArray();
    // Ten digits are enough for Qt's rounding to give back the whole
    // layout (1280 / 0.6666666667 is 1920 once rounded).
    return QByteArray::number(factor, 'g', 10);
}

double ScreenScaleFactor(const QSize& screen)
{
    const QByteArray text = ScreenScaleText(screen);
    return text.isEmpty() ? 1.0 : text.toDouble();
}

QSize ShowSizeForScreen(const QSize& screen)
{
    const double factor = ScreenScaleFactor(screen);
    if (factor == 1.0)
        return screen;
    // Qt's own mapping of a native size to scaled pixels.
    return (QSizeF(screen) / factor).toSize();
}

QSize ChooseScreenScale(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        return QSize();
    QSize screen;
    {
        // The probe takes the platform options out of its own copy of the
        // arguments; the application object that follows gets them all.
        QVector<char*> args(argv, argv + argc);
        args.append(nullptr);
        int count = argc;
        QGuiApplication probe(count, args.data());
        if (QScreen* primary = QGuiApplication::primaryScreen())
            screen = primary->size();
    }
    const QByteArray factor = ScreenScaleText(screen);
    if (!factor.isEmpty())
        qputenv("QT_SCALE_FACTOR", factor);
    return screen;
}
