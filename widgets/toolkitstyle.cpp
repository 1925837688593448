#include "widgets/toolkitstyle.h"

#include "platform/kolv.h"

bool IsLargeScreen()
{
    return gShowW > 1024;
}

void InstallUiFontSubstitution()
{
    static const bool substituted = [] {
        QFont::insertSubstitution(QString::fromLatin1(kUiFontFamily), QStringLiteral("WenQuanYi Micro Hei"));
        QFont::insertSubstitution(
            QString::fromLatin1(kEditorFontFamily), QStringLiteral("WenQuanYi Micro Hei"));
        return true;
    }();
    Q_UNUSED(substituted);
}

QFont UiFont(int pixelSize)
{
    InstallUiFontSubstitution();
    QFont font(QString::fromLatin1(kUiFontFamily));
    font.setPixelSize(pixelSize);
    return font;
}

QFont EditorFont(int pixelSize)
{
    InstallUiFontSubstitution();
    QFont font(QString::fromLatin1(kEditorFontFamily));
    font.setPixelSize(pixelSize);
    return font;
}
