#include "widgets/toolkitstyle.h"

#include "platform/kolv.h"

bool IsLargeScreen()
{
    return gShowW > 1024;
}

void InstallUiFontSubstitution()
{
    static const bool substituted = [] {
        for (const PinnedFont& pin : kPinnedFonts)
            QFont::insertSubstitution(QString::fromLatin1(pin.family), QString::fromLatin1(pin.face));
        return true;
    }();
    Q_UNUSED(substituted);
}

namespace {

QFont PinnedFamilyFont(const char* family, int pixelSize)
{
    InstallUiFontSubstitution();
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

QFont UiFont(int pixelSize)
{
    return PinnedFamilyFont(kUiFontFamily, pixelSize);
}

QFont EditorFont(int pixelSize)
{
    return PinnedFamilyFont(kEditorFontFamily, pixelSize);
}

QFont TimesFont(int pixelSize)
{
    return PinnedFamilyFont(kTimesFontFamily, pixelSize);
}
