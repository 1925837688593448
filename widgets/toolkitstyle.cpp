#include "widgets/toolkitstyle.h"

#include "platform/kolv.h"

bool IsLargeScreen()
{
    return gShowW > 1024;
}

QFont UiFont(int pixelSize)
{
    static const bool substituted = [] {
        QFont::insertSubstitution(QString::fromLatin1(kUiFontFamily),
                                  QStringLiteral("WenQuanYi Micro Hei"));
        return true;
    }();
    Q_UNUSED(substituted);
    QFont font(QString::fromLatin1(kUiFontFamily));
    font.setPixelSize(pixelSize);
    return font;
}
